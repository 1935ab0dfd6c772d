#pragma once
// One kind of terrain: its distance band, the three noise fields, the block generators of its
// rock, back walls and resource pockets, creatures, hazard and master templates.
//
// Threads: generation workers read biomes while chunks are built. Nothing may change a biome
// (its fields or its master-template lists) while a generation task runs: the editor pauses
// or flushes generation before it edits records.
#include <optional>
#include <string>
#include <vector>

#include "engine/noise/OpenSimplexNoise.h"
#include "game/content/ConstructData.h"
#include "game/content/EnemyData.h"
#include "game/content/Record.h"
#include "game/content/TemplateData.h"

namespace game {

struct MasterTemplateData;
struct BiomeData;
struct LayoutData;

// The editor's world view as the world-shape records need it (the tile world implements it).
class WorldPreview {
 public:
  virtual ~WorldPreview() = default;
  virtual const BiomeData* singleBiome() const = 0;
  virtual void setSingleBiome(const BiomeData* biome) = 0;
  virtual void clear() = 0;
  // Clears the chunks of changed master cells so they are generated again with the layout.
  virtual void setLayout(LayoutData* layout) = 0;
};

struct BiomeData : RecordT<BiomeData> {
  static constexpr std::string_view kSystem = "Biome";

  // A block generator.
  struct blockGenData {
    std::string block;  // link to "Block"
    double probability = 1;
    int min_h = -1;  // below 0: no limit
    int max_h = -1;
    double min_voro = 0;
    double max_voro = 1;
    int voro_dist = -1;
    double veins = 0;
    const BlockData* block_data = nullptr;

    template <class V>
    void fields(V& v) {
      v.field("block", block, Hint::link("Block"));
      v.field("probability", probability, Hint::range(0, 1, 0.01));
      v.field("min_h", min_h);
      v.field("max_h", max_h);
      v.field("min_voro", min_voro, Hint::range(0, 1, 0.01));
      v.field("max_voro", max_voro, Hint::range(0, 1, 0.01));
      v.field("voro_dist", voro_dist, Hint::range(-1, 100));
      v.field("veins", veins, Hint::range(0, 0.5, 0.01));
    }
    bool postLoad() { return true; }
    void preSave() {}
    void connectWith(const RecordLookup& find);
    static Json get_tooltips();
  };

  struct enemySpawnData {
    Link<const EnemyData> enemy;
    double frequency = 1.0;

    template <class V>
    void fields(V& v) {
      v.field("enemy", enemy, Hint::link("Enemy"));
      v.field("frequency", frequency);
    }
  };

  double start_distance = 0;
  double end_distance = 0;  // below 1: no end
  int octaves = 4;
  double period = 20.0;
  double persistence = 0.8;
  int back_octaves = 2;
  double back_period = 20.0;
  double back_persistence = 0.8;
  int rigid_octaves = 3;
  double rigid_period = 10.0;
  double rigid_persistence = 0.6;
  double rigid_add = 0;
  double rigid_blend = 0;
  Link<const ConstructData> hazard;
  std::vector<enemySpawnData> enemy_spawns;
  double threshold = 0;
  double water_threshold = 0.2;
  int voro_scale = 10;
  Color light_color{1, 1, 1, 1};
  std::optional<blockGenData> block;
  std::optional<blockGenData> back1;
  std::optional<blockGenData> back2;
  bool walls_below_surface = false;  // back walls close every gap below the surface line
  std::vector<blockGenData> resources;
  std::vector<std::string> templates;               // links to "MasterTemplate"
  std::vector<std::string> ground_templates;        // master row just above the surface
  std::vector<std::string> ground_below_templates;  // first master row below it
  Color map_color{1, 1, 1, 1};

  // Working members.
  std::vector<const MasterTemplateData*> template_datas;
  std::vector<const MasterTemplateData*> ground_template_datas;
  std::vector<const MasterTemplateData*> ground_below_template_datas;

  template <class V>
  void fields(V& v) {
    v.field("start_distance", start_distance);
    v.field("end_distance", end_distance);
    v.field("octaves", octaves, Hint::range(1, 8));
    v.field("period", period);
    v.field("persistence", persistence, Hint::range(0, 1, 0.1));
    v.field("back_octaves", back_octaves, Hint::range(1, 8));
    v.field("back_period", back_period);
    v.field("back_persistence", back_persistence, Hint::range(0, 1, 0.1));
    v.field("rigid_octaves", rigid_octaves, Hint::range(1, 8));
    v.field("rigid_period", rigid_period);
    v.field("rigid_persistence", rigid_persistence, Hint::range(0, 1, 0.1));
    v.field("rigid_add", rigid_add, Hint::range(-0.5, 0, 0.05));
    v.field("rigid_blend", rigid_blend, Hint::range(0, 1, 0.01));
    v.field("hazard", hazard, Hint::link("Construct"));
    v.field("enemy_spawns", enemy_spawns);
    v.field("threshold", threshold, Hint::range(-0.5, 0.1, 0.01));
    v.field("water_threshold", water_threshold, Hint::range(0, 0.5, 0.02));
    v.field("voro_scale", voro_scale, Hint::range(1, 30));
    v.field("light_color", light_color);
    v.field("block", block);
    v.field("back1", back1);
    v.field("back2", back2);
    v.field("walls_below_surface", walls_below_surface);
    v.field("resources", resources);
    v.field("templates", templates, Hint::link("MasterTemplate"));
    v.field("ground_templates", ground_templates, Hint::link("MasterTemplate"));
    v.field("ground_below_templates", ground_below_templates, Hint::link("MasterTemplate"));
    v.field("map_color", map_color);
  }

  void postConnectData(Collections& c) override { postConnectWith(lookupIn(c)); }
  bool offersPostConnectData() const override { return true; }
  // First link pass, after the field links. The master-template lists are appended to,
  // not rebuilt: master templates that joined through their own biome connections in the
  // same pass stay.
  void connectWith(const RecordLookup& find) override;
  // Second link pass: sorts the general list and resolves the generators' blocks (without
  // a report, and keeping a block whose name no longer resolves).
  void postConnectWith(const RecordLookup& find);
  // Only makes sure the three generators exist; it must not link again, since that would
  // append the master-template lists a second time on every editor save.
  void preSave() override;
  Json getEditorInfo() override { return Json{{"showWorld", true}}; }
  Json get_tooltips() override;
  void addToWorld(WorldPreview& tilemaps) const;

  // The terrain, back-wall and ridge generators configured from this biome's noise fields,
  // all with one seed. A value: each generation task makes or copies its own set.
  struct Noises {
    engine::OpenSimplexNoise noise, backnoise, rigidnoise;
  };
  Noises makeNoises(int64_t seed) const;

  // Whether the distance band holds `distance` (an end below 1 never ends the band).
  static bool bandContains(double start, double end, double distance) {
    return start <= distance && (end < 1 || end > distance);
  }
  bool inBand(double distance) const { return bandContains(start_distance, end_distance, distance); }

 private:
  void ensureGenerators();
};

}  // namespace game
