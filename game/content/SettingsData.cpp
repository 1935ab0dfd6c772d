/*
 * Reads, writes, checks and announces the player's settings by walking the one field list with a
 * different visitor for each job. fromJson() fills the values without emitting anything;
 * postLoad() and notifyAll() then announce chosen settings to listeners. A later change through
 * setValue() is both announced and followed by a save signal.
 */
#include "game/content/SettingsData.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace game {

namespace options {

// Returns an empty text when the value is acceptable, otherwise a reason that CheckedReader
// prefixes with the field name.
std::string checkAgainstHint(const Json& stored, const Hint& hint, bool isText) {
  if (const Json* r = engine::json::find(hint.data, "range"); r && !isText) {
    // A value that is not a number becomes NaN, which the finite check below rejects. A missing
    // bound becomes infinite and limits nothing.
    double v = engine::json::as<double>(stored).value_or(NAN);
    double lo = engine::json::at<double>(*r, 0, -INFINITY), hi = engine::json::at<double>(*r, 1, INFINITY);
    // Allow for the decimal steps (0.7 written as 0.7000000000000001).
    const double eps = 1e-9;
    if (!std::isfinite(v) || v < lo - eps || v > hi + eps)
      return "out of range " + engine::json::dump(stored) + " (" + engine::json::dump(*r) + ")";
  }
  if (const Json* c = engine::json::find(hint.data, "choices"); c && c->is_array()) {
    if (isText) {
      if (std::find(c->begin(), c->end(), stored) == c->end()) return "not one of the choices " + engine::json::dump(stored);
    } else {
      auto i = engine::json::as<int64_t>(stored);
      // Indexes start at zero: with three choices 2 passes and 3 is refused.
      if (!i || *i < 0 || *i >= int64_t(c->size())) return "not a choice index " + engine::json::dump(stored);
    }
  }
  return "";
}

}  // namespace options

const std::vector<std::string>& SettingsData::fieldNames() {
  // Built once from a throwaway object, because fields() needs an instance to walk.
  static const std::vector<std::string> names = [] {
    options::NameLister l;
    SettingsData d;
    d.fields(l);
    return l.names;
  }();
  return names;
}

Json SettingsData::describe() {
  Json out = Json::array();
  options::Describer d{out};
  fields(d);
  return out;
}

Json SettingsData::toJson() {
  Json out = Json::object();
  JsonWriter w{out};
  fields(w);
  return out;
}

void SettingsData::fromJson(const Json& stored, std::vector<std::string>& problems) {
  if (!stored.is_object()) {
    problems.push_back("settings are not a table of values");
    return;
  }
  options::CheckedReader r{stored, problems, {}};
  fields(r);
  // The reader notes every field it visits, stored or not, so a key absent from `seen` belongs to
  // no setting.
  for (auto it = stored.begin(); it != stored.end(); ++it)
    if (std::find(r.seen.begin(), r.seen.end(), it.key()) == r.seen.end()) problems.push_back(it.key() + ": unknown setting");
}

Json SettingsData::get(std::string_view name) {
  options::Getter g{name, Json()};
  fields(g);
  return g.out;
}

bool SettingsData::setValue(const std::string& name, const Json& value) {
  options::Setter s{name, value};
  fields(s);
  if (!s.found) {
    engine::Log::warn("Settings: unknown setting " + name + " not changed");
    return false;
  }
  if (!s.stored) {
    engine::Log::warn("Settings: " + name + " cannot take " + engine::json::dump(value));
    return false;
  }
  // Announce the stored form (an integer given as 3.0 goes out as 3).
  onSettingChanged.emit(name, get(name));
  onSaveSettings.emit();
  return true;
}

// Announces the current value without asking for a save. A name that matches no field is dropped
// silently, so the lists below must spell field names exactly.
void SettingsData::notify(const std::string& name) {
  Json v = get(name);
  if (v.is_null()) return;
  onSettingChanged.emit(name, v);
}

void SettingsData::postLoad() {
  for (const char* n : {"volume", "music", "resolution", "fullscreen", "target_fps", "vsync", "lang", "virt_buttons"})
    notify(n);
}

void SettingsData::notifyAll() {
  for (const char* n : {"distortion", "screenshake", "particles", "showfps"}) notify(n);
}

// A height of 720 switches to the smaller resolution, while 1080 keeps the default. This emits no
// save signal.
void SettingsData::firstLoad(int screenHeight) {
  if (screenHeight > 0 && screenHeight < 805) {
    resolution = "480x270";
    notify("resolution");
  }
}

}  // namespace game
