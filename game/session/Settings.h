#pragma once
// The player's settings and controls, applied: "settings.cfg" and "controls.cfg" in the
// user data folder (both rewritten at every change), audio bus volumes, window mode,
// picture size, frame-rate cap, vertical sync, language and its font, the pointer, pad
// vibration, the input actions and their bindings, the last-used device and the prompt
// icons. Owned by App; created before any scene, then start() runs the start-up steps.
//
// Platform parts come in through Options and may be missing (tests, headless runs):
// without a window nothing is applied to one, without pads nothing vibrates.
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "engine/core/Signal.h"
#include "engine/i18n/Translation.h"
#include "engine/input/GamePadService.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputMap.h"
#include "engine/render/Texture.h"
#include "game/content/MediaCaptureData.h"
#include "game/content/SettingsData.h"
#include "game/session/SettingsWindow.h"

namespace engine {
class Node;
}

namespace game {

using ActionControls = std::unordered_map<std::string, std::vector<engine::BindingRef>>;

class Settings {
 public:
  struct Options {
    std::string userDataDir;   // settings.cfg, controls.cfg, savegame/
    std::string downloadsDir;  // the mods folder lies in it
    std::string resDir;        // built-in content; empty: engine::files::resDir()
    SettingsWindow* window = nullptr;
    engine::GamePadService* pads = nullptr;
    std::function<void(const std::string& bus, float db)> setBusVolumeDb;
    std::function<void(const std::string& bus, bool mute)> setBusMute;
    std::function<void(bool)> enableAnimatedTiles;
  };

  explicit Settings(Options options);
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  // Start-up, once: reads and applies both files (writing them back), registers the
  // translations, sets the pointer and the stored language.
  void start();

  // Folders. MODS_DIR ends with "/".
  std::string SETTINGS_DIR;
  std::string MODS_DIR;
  std::string settingsPath() const;
  std::string controlsPath() const;

  SettingsData data;
  MediaCaptureData mediaCaptureData;

  // --- language and fonts
  // (button label, code) in the order of the languages tab.
  static const std::vector<std::pair<std::string, std::string>>& languages();
  // Every translation table registered at start-up.
  static const std::vector<std::string>& translationCodes();
  const std::string& language() const { return m_language; }
  // Makes the code current: stores it in `lang` (no change signal), switches the
  // translations, emits onReTranslate and writes the settings file.
  void set_language(const std::string& code);
  void registerTranslations();
  engine::Translation& translation() { return m_translation; }
  std::string tr(std::string_view key) const { return m_translation.tr(key); }
  // Gives the node and everything below it the Japanese font while the language is
  // "ja", remembering each node's own font; otherwise hands the remembered fonts back.
  void updateFont(engine::Node* node);
  std::string japaneseFont;  // found at run time (Noto CJK, else DejaVu Sans)
  std::string standardFont;

  // --- applying settings
  void onSettingChanged(const std::string& name, const Json& value);
  // Writes `data` to "settings.cfg".
  void onSaveSettings();
  // "WxH" with two whole numbers above 0 that differ from the current base size becomes
  // the base size; anything else changes nothing.
  void setResolution(const std::string& text);
  engine::Vec2i baseSize() const;
  void setCursor(bool visible);
  bool cursorVisible() const { return m_cursorVisible; }
  // The game's pointer picture, under the built-in content folder.
  static constexpr const char* CURSOR_IMAGE = "images/cursor.png";
  std::string cursorImage;
  // Strengths 0..1, scaled by the `vibration` setting, on the last pad used.
  void vibrate(float weak, float strong, double duration);
  bool virt_buttons_visible = true;

  // --- actions and bindings
  // The rebindable actions, in the order of the controls screen.
  static const std::vector<std::string>& actions();
  static bool isRebindable(std::string_view action);
  ActionControls actionControls;
  ActionControls defaultActionControls;
  // The game's input map back to its defaults; both tables take its lists.
  void default_controls();
  // Applies a stored key-binding table (action -> list of binding records). Bad entries
  // are logged and skipped; returns how many.
  int set_input_data(const Json& stored);
  Json get_input_data() const;
  // Writes get_input_data() to "controls.cfg", then emits onSwitchInput.
  void saveControls();
  // The controls screen's edits (saving is its own step: saveControls()).
  engine::BindingRef addActionBinding(const std::string& action, const engine::Binding& binding);
  // By value: callers often pass an element of the very list it edits.
  bool removeActionBinding(const std::string& action, engine::BindingRef binding);

  static Json bindingRecord(const engine::Binding& b);
  // nullopt, with the reason, for a record that does not make a binding.
  static std::optional<engine::Binding> bindingFromRecord(const Json& record, std::string* why = nullptr);

  // --- prompt icons (regions of the sheet at promptSheet)
  std::string promptSheet;
  // The sheet as a texture, read once; null when the picture does not open.
  engine::TexturePtr promptTexture();
  std::optional<engine::Rect2i> get_action_atlas(std::string_view action, bool pressed) const;
  std::optional<engine::Rect2i> get_InputEvent_atlas(const engine::Binding& b, bool pressed) const;
  std::string get_InputEvent_name(const engine::Binding& b) const;
  std::string get_InputEvent_name(const engine::InputEvent& e) const;

  // --- devices and injected input
  bool lastInputController = false;
  int lastControllerDevice = 0;
  // Touch buttons' prepared action events, by index: 0 INTERACT, 1 SECONDARY,
  // 2 INVENTORY, 3 PLACE, 4 REMOVE, 5 TAKE, 6 LAUNCH, 7 NEXT, 8 PREVIOUS, 9 OPENMENU,
  // 10 ui_accept.
  std::vector<engine::InputEvent> my_actions;
  // Sets the entry's flag and feeds it as if a device had sent it: through injectEvent
  // when set (the main loop routes it like any event), else straight to feedInput.
  void injectMyAction(size_t index, bool pressed, float strength = 1.0f);
  std::function<void(const engine::InputEvent&)> injectEvent;
  // Device detection on every event that reaches Settings.
  void onInputEvent(const engine::InputEvent& e);
  // Device detection plus the per-frame action state.
  void feedInput(const engine::InputEvent& e);
  engine::InputMap& inputMap() { return m_inputMap; }
  const engine::InputMap& inputMap() const { return m_inputMap; }
  engine::Input& input() { return m_input; }

  engine::Signal<> onSwitchInput;
  engine::Signal<> onReTranslate;

  // Files written so far (tests count writes).
  int settingsWrites() const { return m_settingsWrites; }
  int controlsWrites() const { return m_controlsWrites; }

 private:
  engine::TexturePtr m_promptTexture;
  bool m_promptTextureRead = false;
  bool readSettingsFile();
  void writeSettingsFile();
  void loadControls();
  bool writeControlsFile();
  void prepareMyActions();
  void applyBusVolume(const std::string& bus, const Json& value);
  void updateFontTree(engine::Node* node);

  Options m_options;
  engine::Translation m_translation;
  engine::InputMap m_inputMap;
  engine::Input m_input{m_inputMap};
  std::string m_language;
  std::unordered_map<std::string, std::string> m_fontMemory;  // node path -> its own font
  engine::Vec2i m_baseSize;  // used while there is no window
  bool m_cursorVisible = true;
  bool m_started = false;
  int m_settingsWrites = 0;
  int m_controlsWrites = 0;
  // Set when a file may not be replaced: it leads out of the user data folder, or it was
  // broken and no copy of it could be kept. The game then runs without saving it.
  bool m_keepSettingsFile = false;
  bool m_keepControlsFile = false;
};

}  // namespace game
