#pragma once
// A ready-made scene placed in the world by master templates, biomes (hazards) and build
// trades: hazards, the space port and its buildings, the landing craft, placed drones.
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Texture.h"
#include "game/content/BlockData.h"
#include "game/content/Record.h"

namespace game {

struct FactionData;
struct ImageData;
struct TaskData;

struct ConstructData : RecordT<ConstructData> {
  static constexpr std::string_view kSystem = "Construct";
  // How far below the cursor a construct being placed looks for ground to sit on; any
  // positive `placement_snap_distance` switches the snapping on, whatever its size.
  static constexpr int kSnapReach = 60;

  std::string title;
  std::string category;
  std::string prefab_path;  // the scene the construct is made from
  Link<ImageData> image;
  Link<FactionData> faction;
  int placement_snap_distance = 60;
  std::vector<Link<TaskData>> tasks;  // positions matter: a name without a record keeps its place

  // Working members.
  std::string prefab;  // set by postLoad from prefab_path

  template <class V>
  void fields(V& v) {
    v.field("title", title);
    v.field("category", category);
    v.field("prefab_path", prefab_path);
    v.field("image", image, Hint::link("Image"));
    v.field("faction", faction, Hint::link("Faction"));
    v.field("placement_snap_distance", placement_snap_distance);
    v.field("tasks", tasks, Hint::link("Task"));
  }

  void postLoad() override { prefab = prefab_path; }
  Json getEditorInfo() override { return Json{{"showPreview", true}}; }
  std::string getDisplayName() override { return displayNameOf(name); }

  // The icon cut from `image` (at most 19 x 20 pixels, preview offset honoured); empty
  // without a resolved image or its sheet.
  engine::TextureRegion getPrevewTexture() const;
  bool snapsToGround() const { return placement_snap_distance > 0; }
  // Pixels below the cursor searched for ground; 0 places the construct freely.
  int snapReach() const { return snapsToGround() ? kSnapReach : 0; }
};

}  // namespace game
