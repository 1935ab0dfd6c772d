/*
 * Writes saves on a background thread and reads them back under checks of size and shape. saveGame
 * queues a job, writerLoop takes the jobs in turn, write makes each into a file, and update hands
 * the results to onSaveFinished on its caller's thread. The queue, the finished results and the
 * two state flags are shared under m_mutex; m_wake rouses the writer and m_idle those waiting for
 * it. Loading runs on the caller's thread: loadGame reads the file, and decodeSave parses it with
 * SaveBuilder and then asks shapeProblem.
 */
#include "game/session/Persist.h"

#include <sys/stat.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <exception>
#include <unordered_set>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/session/Globals.h"

namespace game {

using engine::Json;
namespace files = engine::files;

namespace {

bool endsWith(std::string_view s, std::string_view end) {
  // The length is tested first because the subtraction is unsigned and would wrap for a text
  // shorter than the ending.
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

int64_t systemUnixNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A player id as the save keys it: a decimal int64.
bool isPlayerId(std::string_view s) {
  int64_t id = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), id);
  // The whole text has to be consumed: "12" and "-3" pass, while "12a", "+5", an empty text and
  // numbers beyond int64 do not.
  return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

// Keys come from the file: a log line shows only their start.
std::string shown(const std::string& key) { return key.size() <= 40 ? key : key.substr(0, 40) + "..."; }

// Builds the document of a save from parser events, with what the plain parser lacks for
// files of this size and origin: an object's keys are appended, not searched for (an
// ordered object looks a key up linearly, so a file of many chunks would parse in
// quadratic time), a repeated key is refused, and nesting depth and the number of values
// are bounded before anything is built past them.
class SaveBuilder {
 public:
  using object_t = Json::object_t;
  bool notJson = false;  // a syntax error: there is no JSON value to speak of
  std::string problem;

  SaveBuilder(Json& root, const Persist::Limits& limits) : m_root(root), m_limits(limits) {}

  // The parser stops as soon as a handler returns false, so each one passes on the verdict of
  // value, open or fail.
  bool null() { return value(Json()); }
  bool boolean(bool v) { return value(Json(v)); }
  bool number_integer(Json::number_integer_t v) { return value(Json(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return value(Json(v)); }
  bool number_float(Json::number_float_t v, const std::string&) { return value(Json(v)); }
  bool string(std::string& v) { return value(Json(std::move(v))); }
  bool binary(Json::binary_t&) { return fail("binary data"); }
  bool start_object(size_t) { return open(Json::object()); }
  bool start_array(size_t) { return open(Json::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool key(std::string& k) {
    Frame& f = m_stack.back();
    // The set takes a copy of the key, which leaves `k` free to be moved into the object below.
    if (!f.keys.insert(k).second) return fail("the key '" + shown(k) + "' is repeated");
    object_t* obj = f.node->get_ptr<object_t*>();
    obj->emplace_back(std::move(k), nullptr);
    // The key is stored with a null placeholder, and the next value overwrites it. The pointer
    // holds until then because no other key joins this object in between.
    m_slot = &obj->back().second;
    return true;
  }
  bool parse_error(size_t, const std::string&, const nlohmann::detail::exception&) {
    // An empty `problem` means the text itself is malformed, not that one of the rules here
    // refused it.
    if (problem.empty()) notJson = true;
    return false;
  }

 private:
  struct Frame {
    // Stays valid while the frame is open: the parent gains no element before this container is
    // closed, so its storage does not move.
    Json* node;
    std::unordered_set<std::string> keys;  // objects only
  };

  bool fail(std::string why) {
    problem = std::move(why);
    return false;
  }
  // Where the next value goes: the slot of the last key, the end of an array, or the root.
  Json* place(Json&& v) {
    if (m_stack.empty()) {
      m_root = std::move(v);
      return &m_root;
    }
    Json* top = m_stack.back().node;
    if (top->is_array()) {
      top->push_back(std::move(v));
      return &top->back();
    }
    *m_slot = std::move(v);
    return m_slot;
  }
  bool value(Json&& v) {
    // Containers count as values too, keys do not: {"a": [1, 2]} makes four, the object, the array
    // and two numbers.
    if (++m_values > m_limits.values)
      return fail("more than " + std::to_string(m_limits.values) + " values");
    place(std::move(v));
    return true;
  }
  bool open(Json&& container) {
    // With a depth limit of 2, [[1]] is accepted and the third opening bracket of [[[1]]] is
    // refused.
    if (m_stack.size() >= m_limits.depth)
      return fail("nested deeper than " + std::to_string(m_limits.depth));
    if (++m_values > m_limits.values)
      return fail("more than " + std::to_string(m_limits.values) + " values");
    // The container is put into the document first, and the frame then points at it there, so
    // later values land in the stored one and not in a temporary.
    m_stack.push_back({place(std::move(container)), {}});
    return true;
  }
  bool close() {
    // m_slot needs no restoring: inside an object a key comes before the next value and sets it
    // anew, and arrays do not use it.
    m_stack.pop_back();
    return true;
  }

  Json& m_root;
  const Persist::Limits& m_limits;
  std::vector<Frame> m_stack;
  Json* m_slot = nullptr;
  size_t m_values = 0;
};

// Why a parsed save is no game state, or empty when it is one. Only the shape the session
// reads is checked here; the chunk records and player states are checked by their readers,
// which skip bad parts.
std::string shapeProblem(const Json& state, const Persist::Limits& limits) {
  // Absent keys pass, apart from "world"; the others are checked only when they are there.
  if (const Json* players = engine::json::find(state, "players")) {
    if (!players->is_object()) return "\"players\" is not a dictionary";
    for (auto it = players->begin(); it != players->end(); ++it) {
      if (!isPlayerId(it.key())) return "player id '" + shown(it.key()) + "' is not a number";
      if (!it->is_object()) return "the state of player " + shown(it.key()) + " is not a dictionary";
    }
  }
  if (const Json* savedOn = engine::json::find(state, "savedOn"))
    if (!savedOn->is_number()) return "\"savedOn\" is not a number";
  const Json* world = engine::json::find(state, "world");
  if (!world) return "no \"world\"";
  if (!world->is_object()) return "\"world\" is not a dictionary";

  // Gives an empty text for an absent key as well as for one of the right type, so the loops below
  // return only on a real mismatch.
  auto typed = [&](const char* key, bool (Json::*is)() const noexcept, const char* what) -> std::string {
    const Json* v = engine::json::find(*world, key);
    if (v && !((*v).*is)()) return std::string("\"") + key + "\" is not " + what;
    return "";
  };
  for (auto [key, what] : {std::pair{"gameName", "a text"}, std::pair{"scenario", "a text"}})
    if (auto p = typed(key, &Json::is_string, what); !p.empty()) return p;
  for (const char* key : {"chunks", "tradeChanges", "dataMap"})
    if (auto p = typed(key, &Json::is_object, "a dictionary"); !p.empty()) return p;

  if (const Json* seed = engine::json::find(*world, "seed"))
    if (!engine::json::as<int64_t>(*seed)) return "\"seed\" is not a whole number";
  if (const Json* ticks = engine::json::find(*world, "ticksSinceStart")) {
    auto t = engine::json::as<int64_t>(*ticks);
    if (!t || *t < 0) return "\"ticksSinceStart\" is not a count";
  }
  if (const Json* time = engine::json::find(*world, "timeSinceStart")) {
    auto t = engine::json::as<double>(*time);
    if (!t || !std::isfinite(*t) || *t < 0) return "\"timeSinceStart\" is not a time";
  }
  if (const Json* count = engine::json::find(*world, "entityCount")) {
    auto n = engine::json::as<int64_t>(*count);
    if (!n || *n < 0) return "\"entityCount\" is not a count";
    // The number is known not to be negative here, so the cast keeps its value. A count of exactly
    // the limit passes.
    if (uint64_t(*n) > Globals::MAX_ENTITY_SLOTS)
      return "\"entityCount\" " + std::to_string(*n) + " is above the limit of " +
             std::to_string(Globals::MAX_ENTITY_SLOTS);
  }
  if (const Json* chunks = engine::json::find(*world, "chunks")) {
    // Compared before the walk, so an oversized table is refused without visiting its entries.
    if (chunks->size() > limits.chunks)
      return std::to_string(chunks->size()) + " chunks, above the limit of " +
             std::to_string(limits.chunks);
    for (auto it = chunks->begin(); it != chunks->end(); ++it)
      if (!it->is_object()) return "chunk '" + shown(it.key()) + "' is not a dictionary";
  }
  // "dataMap" is known to be a dictionary by now, through the loop over `typed` above.
  if (const Json* dataMap = engine::json::find(*world, "dataMap"))
    for (const char* list : {"Block", "System", "Entity"}) {
      const Json* names = engine::json::find(*dataMap, list);
      if (!names) continue;
      if (!names->is_array()) return std::string("\"dataMap\" \"") + list + "\" is not a list";
      if (names->size() > limits.names)
        return std::string("\"dataMap\" \"") + list + "\" is above the limit of " +
               std::to_string(limits.names) + " names";
      for (const Json& n : *names)
        if (!n.is_string()) return std::string("\"dataMap\" \"") + list + "\" holds a name that is not a text";
    }
  return "";
}

}  // namespace

// The folder is read from `options` before m_options takes it by move. Members are initialised in
// the order of their declaration, so that order in the class matters.
Persist::Persist(Options options)
    : SAVE_GAME_FOLDER(files::join(options.userDataDir, "savegame")), m_options(std::move(options)) {
  if (!files::makeDirs(SAVE_GAME_FOLDER)) engine::Log::error("Cannot create the save folder " + SAVE_GAME_FOLDER);
  // Runs before the writer thread starts, so none of the files removed can belong to a write of
  // this object.
  removeStaleTempFiles();
  m_thread = std::thread([this] { writerLoop(); });
}

Persist::~Persist() {
  {
    // Set under the mutex, or the writer could test the flag just before the change and then sleep
    // through the notification.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
  }
  m_wake.notify_all();
  // Blocks until the saves still waiting are written.
  if (m_thread.joinable()) m_thread.join();
}

void Persist::removeStaleTempFiles() const {
  // A writer killed in the middle of a save leaves its temporary file; the save it was
  // replacing is intact, so the leftover is only clutter.
  for (const std::string& f : files::listDir(SAVE_GAME_FOLDER, files::ListKind::Files))
    if (!f.empty() && f[0] == '.' && f.find(std::string(SAVE_EXTENSION) + ".tmp-") != std::string::npos)
      files::removeFile(files::join(SAVE_GAME_FOLDER, f));
}

std::string Persist::cleanName(std::string_view gameName, std::string_view fallback) {
  std::string out;
  for (char c : gameName) {
    if (c == ' ') c = '_';
    const unsigned char u = static_cast<unsigned char>(c);
    // The ranges are spelt out so that no locale has a say; the bytes of a multi-byte character
    // are dropped one by one.
    const bool alnum = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
    if (!alnum && c != '!' && c != '.' && c != '?' && c != '_' && c != '-') continue;
    // A leading dot would hide the file and give it the look of the temporary files removed at
    // start. "../My Cave" becomes "My_Cave": both dots meet an empty result and the slash is not
    // an accepted character.
    if (c == '.' && out.empty()) continue;
    // Tested after the filters, so dropped characters do not use up the length.
    if (out.size() == MAX_NAME_LENGTH) break;
    out += c;
  }
  // The fallback is returned as given, without cleaning.
  return out.empty() ? std::string(fallback) : out;
}

std::string Persist::savePath(std::string_view gameName) const {
  // The cleaned name cannot leave the folder; confine also refuses a save folder that is a
  // link out of the user folder's reach.
  return files::confine(SAVE_GAME_FOLDER, cleanName(gameName) + std::string(SAVE_EXTENSION)).value_or("");
}

void Persist::saveGame(Json gameState, const std::string& gameName, std::function<void(Json&)> complete) {
  // Built before the lock is taken, so the writer is not held up by path work.
  Job job{std::move(gameState), cleanName(gameName), savePath(gameName), std::move(complete)};
  std::lock_guard<std::mutex> lock(m_mutex);
  if (job.path.empty()) {
    engine::Log::error("Save of '" + job.gameName + "' not written: no path in " + SAVE_GAME_FOLDER);
    // The failure goes the same way as a finished write, so listeners of onSaveFinished hear of it
    // at the next update.
    m_done.push_back({job.gameName, "", false});
    return;
  }
  // The newer state takes over the place in the queue, and the replaced save gets no result of its
  // own. A save already being written has left the queue and is not touched; a newer one of the
  // same name is then queued behind it.
  for (Job& w : m_waiting)
    if (w.path == job.path) {
      engine::Log::info("A newer save of '" + job.gameName + "' replaces the one waiting");
      w = std::move(job);
      return;
    }
  if (m_writing || !m_waiting.empty())
    engine::Log::info("Save of '" + job.gameName + "' waits for the one being written");
  m_waiting.push_back(std::move(job));
  m_wake.notify_one();
}

void Persist::writerLoop() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [this] { return m_stop || !m_waiting.empty(); });
    // Stopping still writes what waits: those are the leaving and quitting saves.
    if (m_waiting.empty()) return;
    Job job = std::move(m_waiting.front());
    m_waiting.pop_front();
    // Set before the lock is released, so waitUntilIdle cannot find the queue empty while this job
    // is still to be written.
    m_writing = true;
    // Writing happens without the lock, so saveGame, update and isSaving do not wait for the disk.
    lock.unlock();
    const auto started = std::chrono::steady_clock::now();
    SaveResult r = write(job);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The state is large; free it before taking the lock again.
    job.state = Json();
    lock.lock();
    m_writing = false;
    // Recorded under the same lock that clears m_writing, so isSaving sees no gap between the
    // write and its result.
    m_done.push_back(std::move(r));
    m_idle.notify_all();
  }
}

Persist::SaveResult Persist::write(Job& job) {
  // The result starts as failed, and only the end of the function marks it good, so each early
  // return reports a failure.
  SaveResult r{job.gameName, job.path, false};
  // An exception leaving the thread function would end the program; here it costs only this one
  // save.
  try {
    if (m_options.beforeWrite) m_options.beforeWrite(job.gameName);
    // Runs on the writer thread, so the callback must not touch state that the main thread may be
    // changing. For saves from GameRoot it fills in the chunks.
    if (job.complete) job.complete(job.state);
    if (!job.state.is_object()) {
      engine::Log::error("Save of '" + job.gameName + "' not written: the game state is not a dictionary");
      return r;
    }
    // Stamped at the time of writing, which can be later than the request if the save had to wait.
    job.state["savedOn"] = m_options.unixNow ? m_options.unixNow() : systemUnixNow();
    // Texts the game holds may come from peers and packages; bytes that are not UTF-8 are
    // replaced rather than failing the whole save.
    std::string text = job.state.dump(-1, ' ', false, Json::error_handler_t::replace);
    text += '\n';
    // The folder is made again in case it has vanished since the start.
    if (!files::makeDirs(SAVE_GAME_FOLDER) || !files::writeAtomic(job.path, text)) {
      engine::Log::error("Save of '" + job.gameName + "' not written: " + job.path);
      return r;
    }
  } catch (const std::exception& e) {
    engine::Log::error("Save of '" + job.gameName + "' not written: " + e.what());
    return r;
  }
  r.ok = true;
  return r;
}

bool Persist::isSaving() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  // A finished save counts as saving until update has collected its result.
  return m_writing || !m_waiting.empty() || !m_done.empty();
}

void Persist::update() {
  std::vector<SaveResult> done;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Results are swapped out and reported after the lock is released, because a handler may call
    // saveGame or isSaving, which take the same mutex.
    done.swap(m_done);
  }
  for (const SaveResult& r : done) {
    if (r.ok) engine::Log::info("Game saved: " + r.path);
    onSaveFinished.emit(r);
  }
}

void Persist::waitUntilIdle() {
  std::unique_lock<std::mutex> lock(m_mutex);
  // Waits for the writing, not for the reporting: the results stay queued until update, so
  // isSaving can still be true afterwards.
  m_idle.wait(lock, [this] { return !m_writing && m_waiting.empty(); });
}

std::optional<Json> Persist::decodeSave(std::string_view text, std::string_view source, const Limits& limits) {
  const std::string src(source);
  if (text.size() > limits.bytes) {
    engine::Log::error("Invalid game data: '" + src + "': larger than " + std::to_string(limits.bytes) +
                       " bytes");
    return std::nullopt;
  }
  std::optional<Json> state = Json();
  SaveBuilder builder(*state, limits);
  bool parsed = false;
  try {
    parsed = Json::sax_parse(text.begin(), text.end(), &builder);
  } catch (const std::exception& e) {
    // `parsed` is still false after an exception, so the text is refused below with this message.
    builder.problem = e.what();
  }
  if (!parsed) {
    // Text that is not JSON counts as having no save and gives a warning; JSON that breaks a rule
    // is an error with its reason.
    if (builder.notJson) engine::Log::warn("No game data found: '" + src + "'");
    else engine::Log::error("Invalid game data: '" + src + "': " + builder.problem);
    return std::nullopt;
  }
  // A bare number or a list is valid JSON too, so the root's type needs its own test.
  if (!state->is_object()) {
    engine::Log::error("Invalid game data: '" + src + "'");
    return std::nullopt;
  }
  if (std::string why = shapeProblem(*state, limits); !why.empty()) {
    engine::Log::error("Invalid game data: '" + src + "': " + why);
    return std::nullopt;
  }
  return state;
}

std::optional<Json> Persist::loadGame(const std::string& gameName) const {
  const std::string path = savePath(gameName);
  struct stat st {};
  // A directory or other special file under the save's name is treated as no save.
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    engine::Log::warn("No game data found: '" + (path.empty() ? cleanName(gameName) : path) + "'");
    return std::nullopt;
  }
  // Refused before reading: a huge file must not be pulled into memory.
  if (uint64_t(st.st_size) > m_options.limits.bytes) {
    engine::Log::error("Invalid game data: '" + path + "': larger than " + std::to_string(m_options.limits.bytes) +
                       " bytes");
    return std::nullopt;
  }
  std::optional<std::string> text = files::readText(path);
  if (!text) {
    engine::Log::warn("No game data found: '" + path + "'");
    return std::nullopt;
  }
  // The size is measured again there, which covers a file that grew after the stat call.
  return decodeSave(*text, path, m_options.limits);
}

bool Persist::deleteSave(const std::string& gameName) {
  const std::string path = savePath(gameName);
  if (path.empty()) return false;
  // A save that is not there counts as deleted; false means a refused path or a failed removal.
  if (!files::exists(path)) return true;
  if (!files::removeFile(path)) {
    engine::Log::error("Cannot delete the save " + path);
    return false;
  }
  return true;
}

std::vector<Persist::SavedGame> Persist::getSavedGames() const {
  std::vector<SavedGame> out;
  for (const std::string& f : files::listDir(SAVE_GAME_FOLDER, files::ListKind::Files)) {
    // A file named by the extension alone would give a save without a name.
    if (!endsWith(f, SAVE_EXTENSION) || f.size() == SAVE_EXTENSION.size()) continue;
    struct stat st {};
    const std::string path = files::join(SAVE_GAME_FOLDER, f);
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // The time is the file's own modification time, not "savedOn", so listing does not have to
    // open and parse the saves.
    out.push_back({f.substr(0, f.size() - SAVE_EXTENSION.size()), int64_t(st.st_mtime)});
  }
  return out;
}

}  // namespace game
