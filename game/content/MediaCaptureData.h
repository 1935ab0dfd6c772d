#pragma once
// Media-capture options (pointer, HUD, fixed time of day, camera mode, coordinates,
// background) for recording videos and screenshots. Never saved: every start begins with
// the defaults. Same field-list protocol as SettingsData.
#include <functional>
#include <string>

#include "game/content/SettingsData.h"

namespace game {

class MediaCaptureData {
 public:
  bool mouse_visible = true;
  bool show_HUD = true;
  // 0..1 fixes the sky at that fraction of its day; below 0 the sky follows the clock.
  double time_of_day = -0.1;
  std::string camera_mode = "Default";
  bool show_coordinate = false;
  bool show_background = true;

  std::string name;

  template <class V>
  void fields(V& v) {
    using options::groupMarker;
    using options::in;
    groupMarker(v, "group_display");
    v.field("mouse_visible", mouse_visible, in("display"));
    v.field("show_HUD", show_HUD, in("display"));
    v.field("time_of_day", time_of_day, in("display", Hint::range(-0.05, 1, 0.05)));
    v.field("camera_mode", camera_mode,
            in("display", Hint::choice({"Default", "Center", "Free fly"})
                              .with("labels", Json::array({"CHOICE_DEFAULT", "CHOICE_CENTER", "CHOICE_FREE_FLY"}))));
    v.field("show_coordinate", show_coordinate, in("display"));
    v.field("show_background", show_background, in("display"));
  }

  Json describe();
  Json get(std::string_view name);

  // Stores and emits onMediaCaptureChanged; "mouse_visible" also sets the pointer,
  // "time_of_day" also moves a sky that exists. Unknown names and wrong types are logged.
  bool setValue(const std::string& name, const Json& value);
  void notify(const std::string& name);
  void postLoad() {}
  void notifyAll() {}

  engine::Signal<const std::string&, const Json&> onMediaCaptureChanged;

  // Set by Settings.
  std::function<void(bool)> setCursor;
  // Set by whoever owns the sky while it exists; empty otherwise.
  std::function<void(double)> updateSkyTime;
};

}  // namespace game
