#pragma once
// An upgrade fitted into a machine slot; it travels with the equipment bought there.
#include <string>
#include <string_view>

#include "game/content/BlockData.h"
#include "game/content/Record.h"

namespace game {

struct ImageData;

struct ModuleData : RecordT<ModuleData> {
  static constexpr std::string_view kSystem = "Module";

  std::string title;
  std::string description;
  std::string type;  // empty: improves nothing
  Link<ImageData> image;
  Link<ImageData> blip_image;
  int placement_snap_distance = 90;
  std::string filter = "craft";

  template <class V>
  void fields(V& v) {
    v.field("title", title);
    v.field("description", description);
    v.field("type", type, Hint::choice({"speed", "drone", "power", "slot", "fuel"}));
    v.field("image", image, Hint::link("Image"));
    v.field("blip_image", blip_image, Hint::link("Image"));
    v.field("placement_snap_distance", placement_snap_distance);
    v.field("filter", filter, Hint::choice({"store", "craft", "sell"}));
  }
};

}  // namespace game
