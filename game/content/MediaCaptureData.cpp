/*
 * Reads, writes and describes the capture options by name, running a different visitor over the
 * one field list each time, then tells listeners and the pointer or sky hooks.
 */
#include "game/content/MediaCaptureData.h"

#include "engine/core/Log.h"

namespace game {

Json MediaCaptureData::describe() {
  Json out = Json::array();
  options::Describer d{out};
  fields(d);
  return out;
}

Json MediaCaptureData::get(std::string_view name) {
  options::Getter g{name, Json()};
  fields(g);
  return g.out;
}

bool MediaCaptureData::setValue(const std::string& name, const Json& value) {
  options::Setter s{name, value};
  fields(s);
  if (!s.found || !s.stored) {
    engine::Log::warn("Media capture: " + name + (s.found ? " cannot take " + engine::json::dump(value) : " is not an option"));
    return false;
  }
  // Reads the value back, so listeners get what was stored; they run before the hooks below.
  onMediaCaptureChanged.emit(name, get(name));
  if (name == "mouse_visible" && setCursor) setCursor(mouse_visible);
  if (name == "time_of_day" && updateSkyTime) updateSkyTime(time_of_day);
  return true;
}

void MediaCaptureData::notify(const std::string& name) {
  Json v = get(name);
  if (!v.is_null()) onMediaCaptureChanged.emit(name, v);
}

}  // namespace game
