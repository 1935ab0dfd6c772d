/*
 * Links a biome to its templates and blocks and builds the noise generators for its terrain.
 * Linking takes two passes: connectWith collects the master templates, then postConnectWith sorts
 * the general list and resolves the generators' blocks. The sort is only complete if it runs after
 * everything that adds to that list. makeNoises changes no field of the biome and returns its
 * generators by value.
 */
#include "game/content/BiomeData.h"

#include <algorithm>

#include "game/content/MasterTemplateData.h"
#include "game/content/Utils.h"

namespace game {

// A record of another type counts as not found, since the cast then gives null. An empty name or a
// missing lookup also leaves block_data as it was.
void BiomeData::blockGenData::connectWith(const RecordLookup& find) {
  if (!find || block.empty()) return;
  // Unchanged when the name does not resolve.
  if (auto* b = dynamic_cast<const BlockData*>(find("Block", block))) block_data = b;
}

Json BiomeData::blockGenData::get_tooltips() {
  return Json{
      {"block", "Generated block."},
      {"probability", "Probability that this block is generated. Assessed individually for each block."},
      {"min_h", "Minimum height for this block."},
      {"max_h", "Maximum height for this block."},
      {"min_voro", "Minimum vornoi value range for this block."},
      {"max_voro", "Maximum voronoi value range for this block."},
      {"voro_dist", "Distance from voronoi cell seed point for this block."},
  };
}

// Fills in the missing generators only; loaded ones keep their values. Each new one names a block
// after its own member, and postConnectWith relies on all three being there.
void BiomeData::ensureGenerators() {
  auto ensure = [](std::optional<blockGenData>& g, const char* name) {
    if (g) return;
    g = blockGenData{};  // not emplace(): clang 14 (the fuzz build) refuses it for a nested class
    g->block = name;
  };
  ensure(block, "block");
  ensure(back1, "back1");
  ensure(back2, "back2");
}

// Names that are empty, unknown or of another record type are passed over without a report. A name
// listed twice is added twice.
void BiomeData::connectWith(const RecordLookup& find) {
  ensureGenerators();
  auto append = [&](const std::vector<std::string>& names, std::vector<const MasterTemplateData*>& out) {
    if (!find) return;
    for (const auto& n : names)
      if (auto* m = dynamic_cast<const MasterTemplateData*>(n.empty() ? nullptr : find("MasterTemplate", n)))
        out.push_back(m);
  };
  append(templates, template_datas);
  append(ground_templates, ground_template_datas);
  append(ground_below_templates, ground_below_template_datas);
}

// The stable sort keeps templates that sortData ranks equal in the order they were linked. The two
// ground lists are not sorted.
void BiomeData::postConnectWith(const RecordLookup& find) {
  std::stable_sort(template_datas.begin(), template_datas.end(),
                   [](const MasterTemplateData* a, const MasterTemplateData* b) { return Utils::sortData(a, b); });
  // The three optionals are dereferenced next, which needs them filled even if the first pass did
  // not run.
  ensureGenerators();
  block->connectWith(find);
  back1->connectWith(find);
  back2->connectWith(find);
  for (auto& r : resources) r.connectWith(find);
}

void BiomeData::preSave() { ensureGenerators(); }

Json BiomeData::get_tooltips() {
  Json t{
      {"octaves", "Number of noise layers, the lower values make terrain smoother."},
      {"period", "Determines the frequency of octaves, lower period results in higher-frequency noise."},
      {"persistence",
       "Contribution factor of the different octaves. 1 means all octaves have same contribution, 0.5 means each "
       "octave contributes half of the previous one."},
      {"back_octaves", "Number of noise layers on the background, the lower values make background smoother."},
      {"back_period", "Determines the frequency of back octaves, lower period results in higher-frequency noise."},
      {"back_persistence",
       "Contribution factor of the different back octaves. 1 means all octaves have same contribution, 0.5 means "
       "each octave contributes half of the previous one."},
      {"enemy_spawns", "Enemies spawning in this biome"},
      {"threshold", "Noise threshold value where the block becomes solid."},
      {"voro_scale", "Determines the size of resource pockets. Larger voro_scale makes them bigger."},
      {"light_color", "Color of the background ambient light."},
      {"walls_below_surface",
       "Every tile below the surface line gets a back wall, so caves and dug-out rock never show the sky."},
  };
  // The generators' own texts, for the inspector of a generator.
  t["blockGenData"] = blockGenData::get_tooltips();
  // Besides the biome's own field names, the result holds one nested object under "blockGenData".
  return t;
}

BiomeData::Noises BiomeData::makeNoises(int64_t seed) const {
  // Every chunk asks again: the values are held in range here and reported once per load.
  using Noise = engine::OpenSimplexNoise;
  // The parameters are copies, so clamping them leaves the biome's fields, and what a save writes,
  // unchanged.
  auto make = [this, seed](int oct, double per, double pers) {
    // Made only for a warning: every chunk comes through here.
    auto what = [this] { return "Biome \"" + pan + "\": noise "; };
    if (oct < 1 || oct > Noise::kMaxOctaves) {
      warnOnce(what() + "octaves " + std::to_string(oct) + " out of 1.." + std::to_string(Noise::kMaxOctaves) + ", clamped");
      oct = std::clamp(oct, 1, Noise::kMaxOctaves);
    }
    // Written as a negated comparison so that NaN, which fails every comparison, is also replaced
    // by the minimum. The persistence test below works the same way.
    if (!(per >= Noise::kMinPeriod)) {
      warnOnce(what() + "period " + std::to_string(per) + " too small, clamped");
      per = Noise::kMinPeriod;
    }
    if (!(pers >= 0.0)) {
      warnOnce(what() + "persistence " + std::to_string(pers) + " below 0, clamped");
      pers = 0.0;
    }
    Noise n(seed);
    n.setOctaves(oct);
    n.setPeriod(per);
    n.setPersistence(pers);
    return n;
  };
  // The order must follow the members of Noises: terrain, back wall, ridge.
  return {make(octaves, period, persistence), make(back_octaves, back_period, back_persistence),
          make(rigid_octaves, rigid_period, rigid_persistence)};
}

void BiomeData::addToWorld(WorldPreview& tilemaps) const {
  // Showing the same biome again keeps the world that is already there; only a different biome
  // clears it, before the new one is set.
  if (tilemaps.singleBiome() == this) return;
  tilemaps.clear();
  tilemaps.setSingleBiome(this);
}

}  // namespace game
