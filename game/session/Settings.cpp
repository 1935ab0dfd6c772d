/*
 * Loads, applies and saves the player's settings and key bindings, which live in two separate
 * config files. After construction, start runs once: it reads the settings, writes them back,
 * connects the change signals, then loads the bindings and the translations. From then on a
 * changed setting passes through onSettingChanged to the window, the sound or the tiles, and a
 * save request rewrites the file. Current bindings are held both in actionControls and in
 * m_inputMap, which have to change together, while defaultActionControls is the reference that
 * decides what gets saved. Incoming events record which device was used last, and that steers
 * prompt pictures, cursor and rumble.
 */
#include "game/session/Settings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ConfigFile.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/i18n/FontOverridable.h"
#include "engine/input/SdlNumbering.h"
#include "engine/render/Image.h"
#include "game/session/DefaultInputMap.h"
#include "game/session/PromptIcons.h"

namespace game {

namespace fs = engine::files;
using engine::Binding;
using engine::BindingKind;
using engine::BindingRef;
using engine::InputEvent;
using engine::InputEventType;
using engine::Log;

namespace {

constexpr const char* kSettingsFile = "settings.cfg";
constexpr const char* kControlsFile = "controls.cfg";
constexpr const char* kSettingsSection = "settings";
constexpr const char* kControlsSection = "controls";

// These names are part of the controls file: bindingRecord writes them and bindingFromRecord
// compares against them. Changing one makes records already stored under the old name fail as an
// unknown "EventType".
constexpr const char* kKeyType = "InputEventKey";
constexpr const char* kPadButtonType = "InputEventJoypadButton";
constexpr const char* kPadAxisType = "InputEventJoypadMotion";
constexpr const char* kMouseButtonType = "InputEventMouseButton";

// The order of the list is the order of preference; the result is empty when none of the paths
// exists.
std::string firstExisting(std::initializer_list<std::string> paths) {
  for (const auto& p : paths)
    if (fs::exists(p)) return p;
  return "";
}

// A hand-edited file that had to be repaired is kept next to the new one, never over an
// earlier copy. False when no copy could be kept: the file must then stay as it is.
bool keepBrokenCopy(const std::string& path, const std::string& text) {
  auto copy = fs::keepCopy(path, text, ".bad");
  if (!copy) {
    Log::warn("Settings: " + path + " is left as it is and not saved this time");
    return false;
  }
  Log::warn("Settings: the old file is kept as " + *copy);
  return true;
}

// Whether `name` in `dir` may be read and replaced: a link that leads out of the folder is
// neither (writing would replace the link, reading would follow it out).
bool insideFolder(const std::string& dir, const char* name) {
  if (fs::confine(dir, name)) return true;
  Log::warn("Settings: " + fs::join(dir, name) + " is a symbolic link that leads out of " + dir +
            "; it is neither read nor written");
  return false;
}

// A garbage file may have a problem on every line; the first few tell the story.
constexpr size_t kProblemsShown = 8;

// With 11 problems the first 8 are printed, followed by one line saying "3 more problems".
void logProblems(const std::string& what, const std::vector<std::string>& problems) {
  for (size_t i = 0; i < problems.size() && i < kProblemsShown; ++i)
    Log::warn("Settings: " + what + ": " + problems[i] + " (default kept)");
  if (problems.size() > kProblemsShown)
    Log::warn("Settings: " + what + ": " + std::to_string(problems.size() - kProblemsShown) + " more problems");
}

}  // namespace

// Pairs of shown label and language code. set_language accepts a code only if it appears here, so
// a new language needs an entry in this list as well as a table in translationCodes.
const std::vector<std::pair<std::string, std::string>>& Settings::languages() {
  static const std::vector<std::pair<std::string, std::string>> l = {
      {"EN", "en"}, {"DE", "de"}, {"ET", "et"}, {"JA", "ja"}, {"RU", "ru"}};
  return l;
}

// Each code is also a file name, "<code>.json" in the translations folder. The list is wider than
// languages(): "fr" has its table loaded but cannot be chosen.
const std::vector<std::string>& Settings::translationCodes() {
  static const std::vector<std::string> c = {"en", "de", "es", "fr", "it", "lv", "pt_BR", "ru", "sv_SE", "tr", "ja", "et"};
  return c;
}

// The actions whose bindings the player may change. The same list drives which defaults are
// captured, which bindings are saved and which stored entries are accepted, so an action left out
// here, such as "OPENMENU", is skipped by all three.
const std::vector<std::string>& Settings::actions() {
  static const std::vector<std::string> a = {"LEFT",   "RIGHT",      "UP",         "DOWN",   "JUMP",
                                             "PRIMARY", "SECONDARY", "INTERACT",   "INVENTORY", "PLACE",
                                             "REMOVE", "SCREENSHOT", "FULLSCREEN", "TAKE",   "LAUNCH",
                                             "NEXT",   "PREVIOUS",   "NEXT2",      "PREVIOUS2"};
  return a;
}

bool Settings::isRebindable(std::string_view action) {
  const auto& a = actions();
  return std::find(a.begin(), a.end(), action) != a.end();
}

// Only fills in paths, fonts and hooks; reading and writing the config files waits for start. The
// resource folder must be settled first because the font, cursor and prompt sheet paths are built
// from it.
Settings::Settings(Options options) : m_options(std::move(options)) {
  if (m_options.resDir.empty()) m_options.resDir = fs::resDir();
  SETTINGS_DIR = m_options.userDataDir;
  MODS_DIR = fs::join(m_options.downloadsDir, "Korvanshade") + "/";
  m_language = data.lang;
  japaneseFont = firstExisting({"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                                "/usr/share/fonts/opentype/noto/NotoSansCJKjp-Regular.otf",
                                "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
                                "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
  standardFont = firstExisting({fs::join(m_options.resDir, "fonts/Game.ttf"),
                                "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
  // Placeholder until content supplies the pictures.
  cursorImage = fs::join(m_options.resDir, CURSOR_IMAGE);
  promptSheet = fs::join(m_options.resDir, "sheets/prompts.png");
  // The hook captures this object's address, so the Settings object has to stay in place for as
  // long as the hook can be called.
  mediaCaptureData.setCursor = [this](bool visible) { setCursor(visible); };
  if (m_options.window) m_baseSize = m_options.window->baseSize();
}

std::string Settings::settingsPath() const { return fs::join(SETTINGS_DIR, kSettingsFile); }
std::string Settings::controlsPath() const { return fs::join(SETTINGS_DIR, kControlsFile); }

// The order of the steps matters: the settings file is read before it is written, the signals are
// connected before postLoad, and the translation tables are loaded before a language is set.
void Settings::start() {
  if (m_started) {
    Log::warn("Settings: start-up runs once; second call ignored");
    return;
  }
  m_started = true;
  // 1. Desktop systems ask for no permissions.
  prepareMyActions();
  if (!fs::isDir(SETTINGS_DIR) && !fs::makeDirs(SETTINGS_DIR))
    Log::error("Settings: cannot create the user data folder " + SETTINGS_DIR);
  // A write cut short (the game killed at the wrong moment) leaves its temp file behind.
  for (const auto& dir : {SETTINGS_DIR, fs::join(SETTINGS_DIR, "savegame"), MODS_DIR}) fs::removeStaleTemps(dir);
  // False means no stored values were taken over, so first-start values are chosen from the screen
  // height, or from 0 when there is no window.
  if (!readSettingsFile()) data.firstLoad(m_options.window ? m_options.window->screenSize().y : 0);
  // Puts first-start or repaired values on disk at once. It has to follow the read, since reading
  // is what sets m_keepSettingsFile when the existing file must not be replaced.
  writeSettingsFile();
  // Connected ahead of postLoad so that a change it emits already reaches onSettingChanged.
  data.onSettingChanged.connect([this](const std::string& n, const Json& v) { onSettingChanged(n, v); });
  data.onSaveSettings.connect([this] { onSaveSettings(); });
  data.postLoad();
  loadControls();
  registerTranslations();
  setCursor(true);
  // Comes last because it switches the locale to the tables just registered, emits onReTranslate
  // and writes the settings file again.
  set_language(m_language);
}

// ---------------------------------------------------------------- settings file

bool Settings::readSettingsFile() {
  // Returns true once values were handed to data, even if some of them had problems. That way one
  // bad entry does not send start into firstLoad, which is meant for a start without stored
  // settings.
  const std::string path = settingsPath();
  if (!fs::exists(path)) {
    Log::info("Settings: no " + path + "; first start");
    return false;
  }
  if (!insideFolder(SETTINGS_DIR, kSettingsFile)) {
    // The flag makes writeSettingsFile return early, so the link found here is not replaced by the
    // write that start does right after this call.
    m_keepSettingsFile = true;
    return false;
  }
  auto text = fs::readText(path);
  if (!text) {
    Log::warn("Settings: cannot read " + path + "; starting with the defaults");
    return false;
  }
  engine::ConfigFile cf;
  std::vector<std::string> problems;
  cf.parse(*text, &problems);
  Json values = Json::object();
  for (const auto& section : cf.sections())
    if (section != kSettingsSection) problems.push_back("section [" + section + "] ignored");
  if (const Json* s = cf.section(kSettingsSection)) values = *s;
  // Reached by an empty file, by pure garbage and by a file that has only foreign sections. The
  // text is still copied aside, because start will write the defaults over it.
  if (values.empty()) {
    logProblems(path, problems);
    Log::warn("Settings: " + path + " holds no settings; starting with the defaults");
    if (!keepBrokenCopy(path, *text)) m_keepSettingsFile = true;
    return false;
  }
  data.fromJson(values, problems);
  if (!problems.empty()) {
    logProblems(path, problems);
    // Without a kept copy, the player's hand-edited text would be lost at the next write, so
    // saving is switched off instead.
    if (!keepBrokenCopy(path, *text)) m_keepSettingsFile = true;
  }
  return true;
}

// Each save builds the whole file anew from data, so sections and comments that were in the old
// file do not carry over.
void Settings::writeSettingsFile() {
  if (m_keepSettingsFile) return;
  data.preSave();
  engine::ConfigFile cf;
  Json values = data.toJson();
  for (auto it = values.begin(); it != values.end(); ++it) cf.set(kSettingsSection, it.key(), it.value());
  // Counts attempts, not successes: it goes up before the save and stays up when the save fails.
  ++m_settingsWrites;
  if (!cf.save(settingsPath())) Log::error("Settings: cannot write " + settingsPath());
}

void Settings::onSaveSettings() { writeSettingsFile(); }

// ---------------------------------------------------------------- applying

void Settings::applyBusVolume(const std::string& bus, const Json& value) {
  // Maps the slider linearly to decibels: 1.0 gives 0 dB, 0.5 gives -15 dB and 0 gives -30 dB.
  // Since -30 dB can still be heard, values under 0.01 also mute the bus. Values that are not
  // finite numbers leave the bus unchanged.
  auto v = engine::json::as<double>(value);
  if (!v || !std::isfinite(*v)) return;
  const float db = float(*v * 30.0 - 30.0);
  if (m_options.setBusVolumeDb) m_options.setBusVolumeDb(bus, db);
  if (m_options.setBusMute) m_options.setBusMute(bus, *v < 0.01);
}

// Each branch converts the value to the type it needs and does nothing when that fails, so a value
// of the wrong type leaves the current state alone. Window and sound hooks are optional and are
// tested before use.
void Settings::onSettingChanged(const std::string& name, const Json& value) {
  using engine::json::as;
  if (name == "tileanimations") {
    if (auto b = as<bool>(value); b && m_options.enableAnimatedTiles) m_options.enableAnimatedTiles(*b);
  } else if (name == "volume") {
    applyBusVolume("Master", value);
  } else if (name == "music") {
    applyBusVolume("Music", value);
  } else if (name == "resolution") {
    if (auto s = as<std::string>(value)) setResolution(*s);
  } else if (name == "fullscreen") {
    if (auto b = as<bool>(value); b && m_options.window) m_options.window->setFullscreen(*b);
  } else if (name == "vsync") {
    if (auto b = as<bool>(value); b && m_options.window) m_options.window->setVsync(*b);
  } else if (name == "lang") {
    // Takes effect at the next set_language (the next start).
    if (auto s = as<std::string>(value)) m_language = *s;
  } else if (name == "target_fps") {
    auto s = as<std::string>(value);
    if (!s) return;
    int fps = 0;
    // "-" skips the parsing and passes 0 to setMaxFps.
    if (*s != "-") {
      char* end = nullptr;
      long n = std::strtol(s->c_str(), &end, 10);
      // The whole text must be a number from 1 to 1000: "60" passes, while "60Hz" stops at the "H"
      // and is refused. A number too large for long comes back as the largest long and fails the
      // upper bound, so the cast to int below cannot overflow.
      if (s->empty() || *end != '\0' || n <= 0 || n > 1000) {
        Log::warn("Settings: frame-rate cap \"" + *s + "\" is not a number; cap unchanged");
        return;
      }
      fps = int(n);
    }
    if (m_options.window) m_options.window->setMaxFps(fps);
  } else if (name == "virt_buttons") {
    if (auto b = as<bool>(value)) virt_buttons_visible = *b;
  }
}

// The window is the authority on the size; m_baseSize stands in when there is none, which is why
// setResolution updates both.
engine::Vec2i Settings::baseSize() const { return m_options.window ? m_options.window->baseSize() : m_baseSize; }

void Settings::setResolution(const std::string& text) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return;
  // Accepts digits only, without sign or blanks, and no zero. The limit of six digits keeps
  // std::stoi within the range of int, so it cannot throw.
  auto whole = [](const std::string& s, int& out) {
    if (s.empty() || s.size() > 6) return false;
    for (char c : s)
      if (c < '0' || c > '9') return false;
    out = std::stoi(s);
    return out > 0;
  };
  int w = 0, h = 0;
  std::string rest = text.substr(x + 1);
  // Anything from a second "x" on is dropped: "1920x1080x60" is read as 1920 by 1080.
  if (size_t y = rest.find('x'); y != std::string::npos) rest = rest.substr(0, y);
  if (!whole(text.substr(0, x), w) || !whole(rest, h)) {
    Log::warn("Settings: resolution \"" + text + "\" is not width x height; picture size unchanged");
    return;
  }
  const engine::Vec2i cur = baseSize();
  // Sizes are whole numbers, so a squared distance of at most 0.1 means the same size; a
  // difference of one pixel already gives 1. Returning here spares the window a needless resize.
  if (engine::Vec2(float(w - cur.x), float(h - cur.y)).lengthSquared() <= 0.1f) return;
  m_baseSize = {w, h};
  if (m_options.window) m_options.window->setBaseSize(w, h);
}

void Settings::setCursor(bool visible) {
  m_cursorVisible = visible;
  if (m_options.window) m_options.window->setCursorImage(visible ? cursorImage : std::string());
}

// Rumbles the pad that was used last. The tests are written as !(x > 0) so that NaN is turned away
// together with zero and negative numbers.
void Settings::vibrate(float weak, float strong, double duration) {
  const double v = data.vibration;
  if (!(v > 0) || !m_options.pads || !m_options.pads->hasPad(lastControllerDevice)) return;
  if (!(duration > 0)) return;
  // The player's vibration setting scales both motors, and the result is kept within 0 to 1:
  // strength 0.8 at vibration 0.5 gives 0.4. A strength that is not finite becomes 0.
  auto scaled = [v](float s) { return std::isfinite(s) ? float(std::clamp(double(s) * v, 0.0, 1.0)) : 0.0f; };
  m_options.pads->rumble(lastControllerDevice, scaled(weak), scaled(strong), duration);
}

// ---------------------------------------------------------------- language

void Settings::registerTranslations() {
  const std::string dir = fs::join(m_options.resDir, "translations");
  for (const auto& code : translationCodes()) m_translation.loadTableFile(code, fs::join(dir, code + ".json"));
}

// A code outside languages() is refused before anything changes. For an accepted one, the locale
// is switched before onReTranslate, so listeners that fetch their texts again get the new
// language. The file is written even when the code is the same as before.
void Settings::set_language(const std::string& code) {
  const auto& l = languages();
  if (std::none_of(l.begin(), l.end(), [&](const auto& e) { return e.second == code; })) {
    Log::warn("Settings: language \"" + code + "\" cannot be chosen; language unchanged");
    return;
  }
  m_language = code;
  data.lang = code;
  m_translation.setLocale(code);
  onReTranslate.emit();
  writeSettingsFile();
}

void Settings::updateFont(engine::Node* node) {
  if (node) updateFontTree(node);
}

// Walks the node and everything below it. Switching to Japanese remembers each node's own font
// under its path; switching away puts that font back. The memory is keyed by path, so a node
// renamed or moved in between is not found under its new one.
void Settings::updateFontTree(engine::Node* node) {
  if (auto* f = dynamic_cast<engine::FontOverridable*>(node)) {
    const std::string key = node->path();
    const std::string current = f->fontOverride();
    if (m_language == "ja") {
      // On a repeated pass in Japanese the font is already set. Without this test the Japanese
      // font would be remembered as the node's own, and switching back would restore the wrong
      // one.
      if (current != japaneseFont) {
        m_fontMemory[key] = current;
        f->setFontOverride(japaneseFont);
      }
    } else if (auto it = m_fontMemory.find(key); it != m_fontMemory.end()) {
      f->setFontOverride(it->second);
      // Dropped after use, so the next switch to Japanese remembers the font the node has by then.
      m_fontMemory.erase(it);
    } else if (current == japaneseFont && current != standardFont) {
      f->setFontOverride(standardFont);
    }
  }
  for (const auto& c : node->children()) updateFontTree(c.get());
}

// ---------------------------------------------------------------- bindings

void Settings::default_controls() {
  // Both tables are filled from the freshly loaded map, so right after this call get_input_data
  // finds no difference and returns an empty object.
  DefaultInputMap::load(m_inputMap);
  actionControls.clear();
  defaultActionControls.clear();
  for (const auto& a : actions()) {
    actionControls[a] = m_inputMap.bindings(a);
    defaultActionControls[a] = m_inputMap.bindings(a);
  }
}

// The counterpart of bindingFromRecord: field names and type names have to stay the same in both.
Json Settings::bindingRecord(const Binding& b) {
  switch (b.kind) {
    case BindingKind::Key: return Json{{"EventType", kKeyType}, {"scancode", b.keycode}};
    case BindingKind::PadButton:
      return Json{{"EventType", kPadButtonType}, {"device", b.device}, {"button_index", b.button}};
    case BindingKind::PadAxis:
      return Json{{"EventType", kPadAxisType}, {"device", b.device}, {"axis", b.axis}, {"axis_value", b.axisValue}};
    case BindingKind::MouseButton: return Json{{"EventType", kMouseButtonType}, {"button_index", b.button}};
  }
  return Json::object();
}

// Turns one stored record into a binding, or returns nothing and puts the reason into `why` when
// the caller passed one. Values are range-checked here, ahead of any use in the input map.
std::optional<Binding> Settings::bindingFromRecord(const Json& r, std::string* why) {
  using engine::json::find;
  auto fail = [&](std::string w) -> std::optional<Binding> {
    if (why) *why = std::move(w);
    return std::nullopt;
  };
  if (!r.is_object()) return fail("binding is not a record");
  const std::string type = engine::json::get(r, "EventType", "");
  // Whole numbers within [lo, hi] only; anything else refuses the record.
  auto num = [&](const char* key, int lo, int hi, int& out) {
    const Json* v = find(r, key);
    auto i = v ? engine::json::as<int>(*v) : std::nullopt;
    if (!i || *i < lo || *i > hi) return false;
    out = *i;
    return true;
  };
  if (type == kKeyType) {
    int code = 0;
    if (!num("scancode", 1, INT32_MAX, code)) return fail("key without a valid \"scancode\"");
    return Binding::key(code);
  }
  if (type == kPadButtonType) {
    int device = 0, button = 0;
    if (!num("device", -1, 15, device) || !num("button_index", 0, 127, button))
      return fail("pad button without a valid \"device\" and \"button_index\"");
    return Binding::padButton(button, device);
  }
  if (type == kPadAxisType) {
    int device = 0, axis = 0;
    const Json* v = find(r, "axis_value");
    // A missing or non-numeric value turns into 0, and the test below refuses it together with a
    // stored 0.
    const double value = v ? engine::json::as<double>(*v).value_or(0.0) : 0.0;  // 0 is no direction
    if (!num("device", -1, 15, device) || !num("axis", 0, 63, axis) || !std::isfinite(value) || value == 0)
      return fail("pad axis without a valid \"device\", \"axis\" and \"axis_value\"");
    return Binding::padAxis(axis, float(value), device);
  }
  if (type == kMouseButtonType) {
    int button = 0;
    if (!num("button_index", 1, 31, button)) return fail("mouse button without a valid \"button_index\"");
    return Binding::mouseButton(button);
  }
  const Json* t = find(r, "EventType");
  return fail("unknown \"EventType\" " + (t ? engine::json::dump(*t) : std::string("(none)")));
}

// Lays the stored bindings over the current ones and returns the number of problems, which
// loadControls takes as the sign of a damaged file. Expects default_controls to have run, since
// actions without a usable entry keep what actionControls already holds.
int Settings::set_input_data(const Json& stored) {
  std::vector<std::string> problems;
  if (!stored.is_object()) {
    Log::warn("Settings: key bindings are not a table; defaults kept");
    // Counts as one problem, so the caller treats the file as damaged.
    return 1;
  }
  // An action's stored list replaces its bindings only when it is a list that is empty
  // or yields a binding: a broken entry must not leave the action without controls.
  std::unordered_map<std::string, std::vector<BindingRef>> lists;
  std::vector<std::string> order;
  for (auto it = stored.begin(); it != stored.end(); ++it) {
    const std::string& action = it.key();
    if (!isRebindable(action)) {
      problems.push_back(action + ": not a rebindable action, skipped");
      continue;
    }
    if (!it.value().is_array()) {
      problems.push_back(action + ": not a list of bindings, skipped");
      continue;
    }
    auto& list = lists[action];
    if (std::find(order.begin(), order.end(), action) == order.end()) order.push_back(action);
    for (const Json& rec : it.value()) {
      std::string why;
      if (auto b = bindingFromRecord(rec, &why)) list.push_back(engine::makeBinding(*b));
      else problems.push_back(action + ": " + why + ", skipped");
    }
    // An empty stored list means the player removed all bindings, and it stays. A list of two
    // records with one broken keeps the good one; a list with nothing but broken records is
    // dropped here, so the defaults remain.
    if (list.empty() && !it.value().empty()) {
      problems.push_back(action + ": no usable binding, defaults kept");
      lists.erase(action);
      std::erase(order, action);
    }
  }
  for (const auto& a : order) actionControls[a] = lists[a];
  // Runs over all rebindable actions, not just the stored ones, and rebuilds each in the input map
  // from actionControls. Reading the bindings back afterwards leaves both sides with the same
  // list.
  for (const auto& a : actions()) {
    m_inputMap.actionEraseBindings(a);
    for (const auto& b : actionControls[a]) m_inputMap.actionAddBinding(a, b);
    actionControls[a] = m_inputMap.bindings(a);
  }
  for (const auto& p : problems) Log::warn("Settings: key bindings: " + p);
  return int(problems.size());
}

// Returns only the actions that differ from the defaults, so an untouched action follows the
// defaults of the running game instead of a stored copy.
Json Settings::get_input_data() const {
  Json out = Json::object();
  static const std::vector<BindingRef> none;
  for (const auto& a : actions()) {
    auto ci = actionControls.find(a);
    auto di = defaultActionControls.find(a);
    const auto& cur = ci == actionControls.end() ? none : ci->second;
    const auto& def = di == defaultActionControls.end() ? none : di->second;
    auto contains = [](const std::vector<BindingRef>& list, const BindingRef& b) {
      return std::find(list.begin(), list.end(), b) != list.end();
    };
    int changed = 0;
    // Differences are counted in both directions, because a removed default shows up only in the
    // second loop. With defaults {A, B} and current {A, C}, C and B each count once and the full
    // list {A, C} is stored. A mere change of order counts as no difference.
    for (const auto& b : cur) changed += !contains(def, b);
    for (const auto& b : def) changed += !contains(cur, b);
    if (changed == 0) continue;
    Json list = Json::array();
    for (const auto& b : cur) list.push_back(bindingRecord(*b));
    out[a] = std::move(list);
  }
  return out;
}

bool Settings::writeControlsFile() {
  // False here means the file is deliberately left alone; further down it means the write failed.
  if (m_keepControlsFile) return false;
  engine::ConfigFile cf;
  Json stored = get_input_data();
  for (auto it = stored.begin(); it != stored.end(); ++it) cf.set(kControlsSection, it.key(), it.value());
  ++m_controlsWrites;
  if (!cf.save(controlsPath())) {
    Log::error("Settings: cannot write " + controlsPath());
    return false;
  }
  return true;
}

// The signal is sent whether or not the write worked, since the changed bindings are already
// active in memory and prompts have to show them.
void Settings::saveControls() {
  writeControlsFile();
  onSwitchInput.emit();
}

// Collects the stored table and its problems first, then sets the defaults, then lays the stored
// entries over them. The defaults come in on every path, so a missing or unreadable file still
// leaves working controls.
void Settings::loadControls() {
  const std::string path = controlsPath();
  Json stored = Json::object();
  std::vector<std::string> problems;
  std::optional<std::string> text;
  if (fs::exists(path) && !insideFolder(SETTINGS_DIR, kControlsFile)) {
    m_keepControlsFile = true;
  } else if (fs::exists(path)) {
    text = fs::readText(path);
    if (!text) {
      Log::warn("Settings: cannot read " + path + "; default key bindings");
    } else {
      engine::ConfigFile cf;
      cf.parse(*text, &problems);
      for (const auto& section : cf.sections())
        if (section != kControlsSection) problems.push_back("section [" + section + "] ignored");
      if (const Json* s = cf.section(kControlsSection)) stored = *s;
    }
  }
  default_controls();
  int bad = 0;
  // Has to follow default_controls, which clears actionControls and would wipe out the stored
  // bindings.
  if (!stored.empty()) bad = set_input_data(stored);
  for (size_t i = 0; i < problems.size() && i < kProblemsShown; ++i) Log::warn("Settings: " + path + ": " + problems[i]);
  if (problems.size() > kProblemsShown)
    Log::warn("Settings: " + path + ": " + std::to_string(problems.size() - kProblemsShown) + " more problems");
  // A file without problems is not rewritten. A damaged one is replaced only after its text was
  // copied aside; if no copy could be made, m_keepControlsFile blocks writing from here on.
  if (text && (bad > 0 || !problems.empty())) {
    if (keepBrokenCopy(path, *text)) writeControlsFile();
    else m_keepControlsFile = true;
  }
}

// Puts the same reference into both tables, which lets removeActionBinding find it in each of them
// later. The change lives in memory until saveControls is called. Returns null for an action that
// cannot be rebound.
engine::BindingRef Settings::addActionBinding(const std::string& action, const Binding& binding) {
  if (!isRebindable(action)) {
    Log::warn("Settings: " + action + " cannot be rebound");
    return nullptr;
  }
  BindingRef b = engine::makeBinding(binding);
  actionControls[action].push_back(b);
  m_inputMap.actionAddBinding(action, b);
  return b;
}

// The binding is taken by value: a caller may pass an element of the very list it is erased from,
// and a reference to it would no longer be valid for the second erase below.
bool Settings::removeActionBinding(const std::string& action, BindingRef binding) {
  auto it = actionControls.find(action);
  bool removed = false;
  if (it != actionControls.end()) {
    auto pos = std::find(it->second.begin(), it->second.end(), binding);
    if (pos != it->second.end()) {
      it->second.erase(pos);
      removed = true;
    }
  }
  // The call stands on the left of || so that it runs in any case; the other way round, a hit in
  // actionControls would skip the input map and leave the binding active.
  removed = m_inputMap.actionEraseBinding(action, binding) || removed;
  return removed;
}

// ---------------------------------------------------------------- prompt icons

engine::TexturePtr Settings::promptTexture() {
  if (m_promptTextureRead) return m_promptTexture;
  // Set before loading, so a missing or broken picture is tried and reported once and later calls
  // return null directly.
  m_promptTextureRead = true;
  if (promptSheet.empty()) return nullptr;
  engine::Image img = engine::Image::load(promptSheet);
  if (img.empty()) {
    Log::warn("Settings: the prompt icons '" + promptSheet + "' do not open; prompts show no icon");
    return nullptr;
  }
  m_promptTexture = engine::Texture::make(std::move(img), promptSheet);
  return m_promptTexture;
}

// Starts from the first binding and prefers the first one that fits the device used last. If none
// fits, the first stays: an action bound only to keys shows its key picture even while a pad is in
// use.
std::optional<engine::Rect2i> Settings::get_action_atlas(std::string_view action, bool pressed) const {
  const auto& list = m_inputMap.bindings(action);
  if (list.empty()) return std::nullopt;
  const Binding* chosen = list.front().get();
  if (lastInputController) {
    // With a pad in use, PRIMARY shows the picture of button 9 whatever it is bound to. buttonCell
    // has a cell for 0 to 15, so the result can be dereferenced without a test.
    if (action == "PRIMARY") return PromptIcons::region(*PromptIcons::buttonCell(9), pressed);
    for (const auto& b : list)
      if (b->kind == BindingKind::PadButton || b->kind == BindingKind::PadAxis) {
        chosen = b.get();
        break;
      }
  } else {
    for (const auto& b : list)
      if (b->kind == BindingKind::Key || b->kind == BindingKind::MouseButton) {
        chosen = b.get();
        break;
      }
  }
  return get_InputEvent_atlas(*chosen, pressed);
}

std::optional<engine::Rect2i> Settings::get_InputEvent_atlas(const Binding& b, bool pressed) const {
  auto cell = PromptIcons::cellOf(b);
  if (!cell) return std::nullopt;
  return PromptIcons::region(*cell, pressed);
}

std::string Settings::get_InputEvent_name(const Binding& b) const {
  // A negative device in the binding names no particular pad, so the one used last decides which
  // names apply.
  const int device = b.device >= 0 ? b.device : lastControllerDevice;
  const bool known = m_options.pads && m_options.pads->isKnownPad(device);
  switch (b.kind) {
    case BindingKind::Key: return "Keyboard: " + engine::sdlnum::keyText(b.keycode, b.mods);
    case BindingKind::PadButton:
      if (known) {
        std::string n = engine::sdlnum::padButtonName(b.button);
        if (!n.empty()) return "Gamepad: " + n;
      }
      // Reached for an unknown pad as well as for a button without a name; button 17 then reads
      // "Gamepad: Btn. 17".
      return "Gamepad: Btn. " + std::to_string(b.button);
    case BindingKind::PadAxis: {
      const long dir = std::lround(b.axisValue);
      std::string n = known ? engine::sdlnum::padAxisName(b.axis) : std::string();
      if (!n.empty()) {
        // The last letter of the axis name picks the words: a name ending in "X" with value 1 ends
        // in "Right", with -1 in "Left"; other axes use "Down" and "Up".
        const bool isX = n.back() == 'X';
        return "Gamepad: " + n + " " + (isX ? (dir > 0 ? "Right" : "Left") : (dir > 0 ? "Down" : "Up"));
      }
      return "Gamepad: Axis: " + std::to_string(b.axis) + " " + std::to_string(dir);
    }
    case BindingKind::MouseButton: {
      static const char* names[] = {"Left", "Right", "Middle", "Wheel up", "Wheel down"};
      if (b.button >= 1 && b.button <= 5) return std::string("Mouse: ") + names[b.button - 1];
      return "Mouse: " + std::to_string(b.button);
    }
  }
  return "";
}

std::string Settings::get_InputEvent_name(const InputEvent& e) const {
  auto b = Binding::fromEvent(e);
  return b ? get_InputEvent_name(*b) : std::string();
}

// ---------------------------------------------------------------- devices

void Settings::prepareMyActions() {
  // These events are built once and reused. Callers of injectMyAction address them by position, so
  // a new action belongs at the end of the list, or the existing indexes shift.
  my_actions.clear();
  for (const char* a : {"INTERACT", "SECONDARY", "INVENTORY", "PLACE", "REMOVE", "TAKE", "LAUNCH", "NEXT", "PREVIOUS",
                        "OPENMENU", "ui_accept"}) {
    InputEvent e;
    e.type = InputEventType::Action;
    e.action = a;
    e.pressed = false;
    my_actions.push_back(e);
  }
}

void Settings::injectMyAction(size_t index, bool pressed, float strength) {
  if (index >= my_actions.size()) {
    Log::warn("Settings: no prepared action " + std::to_string(index));
    return;
  }
  InputEvent& e = my_actions[index];
  e.pressed = pressed;
  e.strength = pressed ? strength : 0.0f;
  // Handlers get a copy, because one that injects the same action again would otherwise change the
  // event while it is still being handled.
  const InputEvent copy = e;
  // With the hook set, the event takes that route; without it, it goes straight into this object's
  // own input.
  if (injectEvent) injectEvent(copy);
  else feedInput(copy);
}

void Settings::onInputEvent(const InputEvent& e) {
  if (e.type == InputEventType::Text) return;
  // Remembers the previous state so that the signal and the cursor change happen only on a real
  // switch between pad and other devices, not on each event.
  const bool was = lastInputController;
  if (e.isPad()) {
    // A stick resting near the centre (drift) is no sign of the pad being used.
    if (!engine::Input::countsAsDeviceUse(e)) return;
    lastInputController = true;
    // Updated on every counted pad event, also without a switch, so with two pads the rumble
    // follows the one used last.
    lastControllerDevice = e.device;
    if (!was) {
      onSwitchInput.emit();
      setCursor(false);
    }
    return;
  }
  lastInputController = false;
  if (was) {
    onSwitchInput.emit();
    // Goes back to the visibility the game asked for, not simply to visible: a cursor hidden by
    // the game stays hidden when the mouse is touched.
    setCursor(mediaCaptureData.mouse_visible);
  }
}

void Settings::feedInput(const InputEvent& e) {
  // Runs before the event is fed on, so code reacting to the input already sees the right device
  // in lastInputController.
  onInputEvent(e);
  m_input.feed(e);
}

}  // namespace game
