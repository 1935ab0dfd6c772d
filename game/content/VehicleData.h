#pragma once
// The vehicle a scenario may hand the player at the start. The vehicle entity moves at its
// own fixed speed; the record's motion fields and legs are kept for content and the editor.
#include <string>
#include <string_view>
#include <vector>

#include "game/content/BlockData.h"
#include "game/content/EnemyData.h"
#include "game/content/Record.h"

namespace game {

struct ImageData;

struct VehicleData : RecordT<VehicleData> {
  static constexpr std::string_view kSystem = "Vehicle";
  static constexpr std::string_view kPrefab = "vehicle";

  // A leg: the creature's leg, the same stored form and the same stride rules.
  using legData = EnemyData::enemyLegData;
  using type_legs = legData;

  int id = 0;
  std::string category;
  Link<ImageData> image_vehicle;
  double move_speed = 0.4;
  double rotation_speed = 5.0;
  bool is_crawling = false;
  std::vector<legData> legs;

  // Working members.
  std::string prefab{kPrefab};

  template <class V>
  void fields(V& v) {
    v.field("id", id);
    v.field("category", category);
    v.field("image_vehicle", image_vehicle, Hint::link("Image"));
    v.field("move_speed", move_speed);
    v.field("rotation_speed", rotation_speed);
    v.field("is_crawling", is_crawling);
    v.field("legs", legs);
  }

  Json getEditorInfo() override { return Json{{"showPreview", true}}; }
  std::string getDisplayName() override { return displayNameOf(name); }
};

}  // namespace game
