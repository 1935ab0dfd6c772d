#pragma once
// The record a new game starts with: layout, special places ("locations") at seeded
// positions with their own master templates and biomes, the depth bands of biomes, the
// player's start kit and rules that adjust or remove records for the length of the game.
//
// Threads: generation workers read `biomes`, `biome_map` and `location_map`. setup() fills
// the maps on the main thread and must be complete before the first chunk of a game is
// submitted; after that nothing changes them while generation runs.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "game/content/BiomeData.h"
#include "game/content/BlockData.h"
#include "game/content/EquipmentData.h"
#include "game/content/LayoutData.h"
#include "game/content/MasterTemplateData.h"
#include "game/content/Record.h"
#include "game/content/TaskData.h"
#include "game/content/VehicleData.h"
#include "game/content/stateData.h"

namespace game {

// What the scenario rules need of the content database. Removing a record takes it out of
// its system's collection (and so out of the named collections); the implementation keeps
// the object alive until the next full load, since other records may still point at it.
class RuleTarget {
 public:
  virtual ~RuleTarget() = default;
  virtual bool hasSystem(std::string_view system) const = 0;
  virtual Record* find(std::string_view system, std::string_view pan) const = 0;
  virtual std::vector<Record*> records(std::string_view system) const = 0;  // collection order
  virtual void remove(std::string_view system, Record& record) = 0;
};

struct ScenarioData : RecordT<ScenarioData> {
  static constexpr std::string_view kSystem = "Scenario";

  struct scenarioBiomeData {
    Link<const BiomeData> biome;
    double start_distance = 0;
    double end_distance = 0;

    template <class V>
    void fields(V& v) {
      v.field("biome", biome, Hint::link("Biome"));
      v.field("start_distance", start_distance);
      v.field("end_distance", end_distance);
    }
    bool appliesAt(double distance) const { return BiomeData::bandContains(start_distance, end_distance, distance); }
  };

  struct startResourceData {
    Link<const BlockData> block;
    int count = 1;

    template <class V>
    void fields(V& v) {
      v.field("block", block, Hint::link("Block"));
      v.field("count", count);
    }
  };

  struct startStatData {
    Link<const stateData> stat;
    int count = 1;

    template <class V>
    void fields(V& v) {
      v.field("stat", stat, Hint::link("Stat"));
      v.field("count", count);
    }
  };

  struct scenarioLocation {
    Link<const MasterTemplateData> master_template;  // stored as "template"
    Vec2 x_range;                                    // bounds of the master cell's x
    Vec2 y_range;
    bool rand_direction = false;
    Link<const BiomeData> biome;

    template <class V>
    void fields(V& v) {
      v.field("template", master_template, Hint::link("MasterTemplate"));
      v.field("x_range", x_range);
      v.field("y_range", y_range);
      v.field("rand_direction", rand_direction);
      v.field("biome", biome, Hint::link("Biome"));
    }
    // Master cell of the location for the world seed.
    Vec2i get_location(int64_t sseed) const;
  };

  struct scenarioRule {
    std::string system;
    std::string data_name;
    std::string data_category;
    std::string field;
    std::string inner_field;
    std::string where_field;
    std::string where_inner_field;
    std::string where_string;
    double add = 0;
    double multiply = 1;
    bool rounding = false;
    bool remove = false;

    template <class V>
    void fields(V& v) {
      v.field("system", system, Hint::link("System"));
      v.field("data_name", data_name);
      v.field("data_category", data_category);
      v.field("field", field);
      v.field("inner_field", inner_field);
      v.field("where_field", where_field);
      v.field("where_inner_field", where_inner_field);
      v.field("where_string", where_string);
      v.field("add", add);
      v.field("multiply", multiply);
      v.field("rounding", rounding);
      v.field("remove", remove);
    }
    void apply(RuleTarget& target) const;
  };

  bool enabled = true;
  std::string image_path;
  std::string description;
  std::string world_seed;
  std::string lock;  // achievement key
  int time_limit = 10;
  std::vector<scenarioBiomeData> biomes;
  Link<const LayoutData> layout;
  std::vector<scenarioLocation> locations;
  Link<const TaskData> first_task;
  std::string start_mode;  // "", "landing" or "construction"
  std::vector<scenarioRule> rules;
  Link<const EquipmentData> start_weapon;
  Link<const EquipmentData> start_jetpack;
  // Tools of the start kit besides the weapon, each in a tool slot of its own.
  LinkList<EquipmentData> start_tools;
  std::vector<startResourceData> start_resources;
  std::vector<startStatData> start_stats;
  Link<const VehicleData> vehicle;
  bool possess_vehicle = false;
  Vec2 player_pos;  // pixels

  // Working members.
  std::map<Vec2i, const scenarioLocation*> location_map;  // master cell -> location
  std::map<Vec2i, const BiomeData*> biome_map;            // template cell -> biome
  std::string instanceDataPath;  // the scenario folder of the record's package
  std::string resourceRoot;      // where built-in files live
  engine::Image texture;         // the card picture; empty when it does not load

  template <class V>
  void fields(V& v) {
    v.field("enabled", enabled);
    v.field("image_path", image_path, Hint::file("*.png,*.jpg,*.bmp,*.tga,*.webp"));
    v.field("description", description);
    v.field("world_seed", world_seed);
    v.field("lock", lock);
    v.field("time_limit", time_limit, Hint::range(1, 8));
    v.field("biomes", biomes);
    v.field("layout", layout, Hint::link("Layout"));
    v.field("locations", locations);
    v.field("first_task", first_task, Hint::link("Task"));
    v.field("start_mode", start_mode, Hint::choice({"", "landing", "construction"}));
    v.field("rules", rules);
    v.field("start_weapon", start_weapon, Hint::link("Equipment"));
    v.field("start_jetpack", start_jetpack, Hint::link("Equipment"));
    v.field("start_tools", start_tools, Hint::link("Equipment"));
    v.field("start_resources", start_resources);
    v.field("start_stats", start_stats);
    v.field("vehicle", vehicle, Hint::link("Vehicle"));
    v.field("possess_vehicle", possess_vehicle);
    v.field("player_pos", player_pos, Hint().with("marker", true));
  }

  // Sets instanceDataPath, loads the picture and links.
  void connectData(Collections& c) override;
  void loadPicture();
  Json getEditorInfo() override {
    return Json{{"showPainter", true}, {"showPreview", true}, {"markers", Json::array({"player_pos"})}};
  }
  // The card picture's file: relative to the package's scenario folder for package records.
  // The card picture's file inside the record's own root (the package's scenario folder,
  // or the built-in resources); empty when there is none or it would lie outside.
  std::string imageFilePath() const;

  // Applies every rule in order to the loaded records.
  void applyRules(RuleTarget& target) const;
  // Places the locations and paints their biomes for the world seed; the layout's display
  // entities are created through `createEntity` when `authority` (single player or host).
  void setup(int64_t sseed, bool authority = true, const LayoutData::CreateEntity& createEntity = {});

  // Distance of a tile for the biome bands: |y| + sqrt(|x| * 10).
  static double bandDistance(Vec2i tile);
  // The listed biomes whose band holds tile `tile`, in list order (unresolved ones skipped).
  std::vector<const BiomeData*> biomesAt(Vec2i tile) const;
};

}  // namespace game
