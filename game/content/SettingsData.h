#pragma once
// The player's settings: one object for the whole run, held by Settings as `data`,
// read from and written to "settings.cfg". Every change goes through setValue, which
// announces it by name and has the file written.
//
// The field list below is the only description of the settings: the file reader and
// writer, the settings screens (by the "group" hint; translation key = the field name in
// upper case, choice keys in the "labels" hint) and single-field changes all walk it.
// Whole-number fields with choices store the index of the choice; text fields with
// choices store the text.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Signal.h"
#include "game/content/Record.h"

namespace game {

namespace options {

// Group markers carry no value; visitors that care offer group(name).
template <class V>
void groupMarker(V& v, const char* name) {
  if constexpr (requires { v.group(name); }) v.group(name);
}

inline Hint in(const char* group, Hint h = {}) { return std::move(h).with("group", group); }

// Reads fields from untrusted stored values: a wrong type, a number out of its range or a
// text or index outside its choices keeps the default and is reported as "name: reason".
struct CheckedReader {
  const Json& in;
  std::vector<std::string>& problems;
  std::vector<std::string> seen;
  template <class T>
  void field(const char* name, T& value, const Hint& hint = {});
};

// One field's value as a stored value (null for an unknown name).
struct Getter {
  std::string_view name;
  Json out;
  bool found = false;
  template <class T>
  void field(const char* n, T& value, const Hint& = {}) {
    if (found || name != n) return;
    out = codec::toJson(value);
    found = true;
  }
};

// Stores one field from a value of the field's own type (no range check: the screens
// offer only values in range, and the file reader checks what comes from disk).
struct Setter {
  std::string_view name;
  const Json& value;
  bool found = false;
  bool stored = false;
  template <class T>
  void field(const char* n, T& v, const Hint& = {}) {
    if (found || name != n) return;
    found = true;
    T tmp = v;
    if (codec::fromJson(value, tmp)) {
      v = std::move(tmp);
      stored = true;
    }
  }
};

struct NameLister {
  std::vector<std::string> names;
  template <class T>
  void field(const char* n, T&, const Hint& = {}) { names.emplace_back(n); }
};

// Field description plus the group markers, in list order.
struct Describer {
  Json& out;
  FieldDescriber inner{out};
  void group(const char* name) { out.push_back(Json{{"name", name}, {"kind", "group"}}); }
  template <class T>
  void field(const char* n, T& v, const Hint& hint = {}) { inner.field(n, v, hint); }
};

std::string checkAgainstHint(const Json& stored, const Hint& hint, bool isText);

template <class T>
void CheckedReader::field(const char* name, T& value, const Hint& hint) {
  seen.emplace_back(name);
  const Json* j = engine::json::find(in, name);
  if (!j) return;
  T tmp = value;
  if (!codec::fromJson(*j, tmp)) {
    problems.push_back(std::string(name) + ": wrong type " + std::string(j->type_name()));
    return;
  }
  if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
    std::string why = checkAgainstHint(Json(tmp), hint, false);
    if (!why.empty()) {
      problems.push_back(std::string(name) + ": " + why);
      return;
    }
  } else if constexpr (std::is_same_v<T, std::string>) {
    std::string why = checkAgainstHint(Json(tmp), hint, true);
    if (!why.empty()) {
      problems.push_back(std::string(name) + ": " + why);
      return;
    }
  }
  value = std::move(tmp);
}

}  // namespace options

class SettingsData {
 public:
  // audio
  double volume = 0.7;
  double music = 0.8;
  // graphics
  bool fullscreen = true;
  std::string resolution = "640x360";
  std::string editor_resolution = "800x600";
  bool distortion = true;
  bool screenshake = true;
  bool flashes = true;
  int particles = 2;
  bool tileanimations = true;
  bool lighting = true;
  std::string target_fps = "60";
  bool vsync = true;
  std::string lang = "ru";
  bool virt_buttons = true;
  // general
  bool showfps = false;
  int autosave = 2;
  double vibration = 1.0;
  std::string discord_username;
  bool show_player_names = true;
  bool darkness = true;
  int camera_speed = 10;
  int water = 1;
  int items_lost_on_death = 2;
  bool autoplay = true;
  // Disabled chunks kept built before the farthest are released (negative: all).
  int chunk_budget = 1024;
  // feedback: where reports go ("https://..."), and the board's label and list ids of the
  // four report categories, separated by commas; all empty: no reports are sent.
  std::string feedback_url;
  std::string feedback_label_ids;
  std::string feedback_list_ids;
  // Lobby passwords travel as the hash of password + this salt: every copy of the game that
  // shares lobbies must have the same text (44 Base64 characters).
  static constexpr const char* kLobbyPasswordSalt = "k0rVaNsHaDe+LoBbY/sAlT7q2XwP9mZr4TnB8cE1vY0=";
  std::string lobby_password_salt = kLobbyPasswordSalt;

  std::string name;  // not a setting, never stored

  template <class V>
  void fields(V& v) {
    using options::groupMarker;
    using options::in;
    groupMarker(v, "group_audio");
    v.field("volume", volume, in("audio", Hint::range(0, 1, 0.1)));
    v.field("music", music, in("audio", Hint::range(0, 1, 0.1)));
    groupMarker(v, "group_graphics");
    v.field("fullscreen", fullscreen, in("graphics"));
    v.field("resolution", resolution, in("graphics", Hint::choice({"", "480x270", "640x360"})));
    v.field("editor_resolution", editor_resolution,
            in("graphics", Hint::choice({"640x360", "720x480", "800x600", "1280x720"})));
    v.field("distortion", distortion, in("graphics"));
    v.field("screenshake", screenshake, in("graphics"));
    v.field("flashes", flashes, in("graphics"));
    v.field("particles", particles,
            in("graphics", Hint::choice({"None", "Few", "Many"})
                               .with("labels", Json::array({"CHOICE_NONE", "CHOICE_FEW", "CHOICE_MANY"}))));
    v.field("tileanimations", tileanimations, in("graphics"));
    v.field("lighting", lighting, in("graphics"));
    v.field("target_fps", target_fps, in("graphics", Hint::choice({"-", "30", "40", "60", "120", "144"})));
    v.field("vsync", vsync, in("graphics"));
    v.field("lang", lang, in("graphics", Hint::choice({"en", "de", "et", "ja", "ru"})));
    v.field("virt_buttons", virt_buttons, in("graphics"));
    groupMarker(v, "group_general");
    v.field("showfps", showfps, in("general"));
    v.field("autosave", autosave,
            in("general", Hint::choice({"Never", "1 minute", "3 minutes", "10 minutes", "30 minutes"})
                              .with("labels", Json::array({"CHOICE_NEVER", "CHOICE_1_MINUTE", "CHOICE_3_MINUTES",
                                                           "CHOICE_10_MINUTES", "CHOICE_30_MINUTES"}))));
    v.field("vibration", vibration, in("general", Hint::range(0, 1, 0.1)));
    v.field("discord_username", discord_username, in("general"));
    v.field("show_player_names", show_player_names, in("general"));
    v.field("darkness", darkness, in("general"));
    v.field("camera_speed", camera_speed, in("general", Hint::range(1, 20, 1)));
    v.field("water", water,
            in("general", Hint::choice({"disabled", "enabled"})
                              .with("labels", Json::array({"CHOICE_DISABLED", "CHOICE_ENABLED"}))));
    v.field("items_lost_on_death", items_lost_on_death,
            in("general", Hint::choice({"0%", "25%", "50%", "75%", "100%"})));
    v.field("autoplay", autoplay, in("general", Hint::hidden()));
    v.field("chunk_budget", chunk_budget, in("general", Hint::hidden()));
    groupMarker(v, "group_feedback");
    v.field("feedback_url", feedback_url, in("general", Hint::text(512)));
    v.field("feedback_label_ids", feedback_label_ids, in("general", Hint::text(128)));
    v.field("feedback_list_ids", feedback_list_ids, in("general", Hint::text(128)));
    v.field("lobby_password_salt", lobby_password_salt, in("general", Hint::hidden()));
  }

  // Names of the stored fields, in list order.
  static const std::vector<std::string>& fieldNames();
  // [{"name", "kind", "hint"}] with {"name": "group_...", "kind": "group"} markers.
  Json describe();
  // The stored form: {field: value} in list order.
  Json toJson();
  // Reads stored values; bad ones keep their defaults and are reported (unknown keys too).
  void fromJson(const Json& stored, std::vector<std::string>& problems);
  // The field's value, or null for an unknown name.
  Json get(std::string_view name);

  // Stores the value, emits onSettingChanged(name, value), then onSaveSettings. An
  // unknown name or a value of the wrong type is logged and changes nothing.
  bool setValue(const std::string& name, const Json& value);
  void notify(const std::string& name);
  void postLoad();
  void notifyAll();
  void preSave() {}
  // No settings file could be read. screenHeight 0: unknown, nothing to adapt.
  void firstLoad(int screenHeight);

  engine::Signal<const std::string&, const Json&> onSettingChanged;
  engine::Signal<> onSaveSettings;
};

}  // namespace game
