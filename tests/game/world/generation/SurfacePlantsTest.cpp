// What grows on the real planet's surface: each biome's ground carries its own plants and
// pieces, not the cave floor's stalagmites.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "game/content/ScenarioData.h"
#include "support/BuiltinContent.h"

namespace {

using game::Vec2i;

// Tallies for one biome. A column counts once in columns and, if something stands on its ground,
// once in decorated and once under that block's name.
struct Surface {
  int columns = 0, decorated = 0;
  std::map<std::string, int> decorations;
};

}  // namespace

TEST(SurfacePlants, EveryBiomesGroundGrowsItsOwnSurfaceDecorations) {
  builtin::BuiltinContent content{"surface-plants"};
  auto* scenario = content.collections->find<game::ScenarioData>("custom");
  ASSERT_NE(scenario, nullptr);
  scenario->setup(7, true);
  content.gen.scenario = scenario;
  game::MapGenerator gen;
  gen.content = &content.gen;
  gen.layout = scenario->layout.data;
  gen.init(7);
  const int solid = content.gen.firstSolidTileId;
  const engine::Json names = engine::Json::object();
  std::map<std::string, Surface> biomes;
  // Every fourth chunk column out to about 4,600 tiles each way: every biome's band.
  for (int cx = -288; cx <= 288; cx += 4) {
    std::map<Vec2i, int> data;
    std::map<int, const game::BiomeData*> biomeOfRow;
    for (int cy = -2; cy <= 0; ++cy) {
      auto c = gen.generate({cx, cy}, nullptr, names, true);
      if (!c) continue;
      biomeOfRow[cy] = c->biome;
      // Tiles positioned outside the chunk being generated are dropped, so each cell's value comes
      // from its own chunk.
      for (const auto& [p, id] : c->datatiles)
        if (p.floorDiv(16) == Vec2i{cx, cy}) data[p] = id;
    }
    for (int x = cx * 16; x < cx * 16 + 16; ++x) {
      // Walks down from the top of the three chunk rows to the first solid tile. Missing cells
      // read as -1 and decorations have ids below solid, so both are passed over.
      int y = -32;
      auto at = [&](int yy) {
        auto it = data.find({x, yy});
        return it == data.end() ? -1 : it->second;
      };
      while (y < 16 && at(y) < solid) ++y;
      // Reaching 16 means no ground was found. A row whose chunk was not generated yields a null
      // biome here and is skipped too.
      if (y == 16 || !biomeOfRow[engine::floorDiv(y, 16)]) continue;
      Surface& s = biomes[biomeOfRow[engine::floorDiv(y, 16)]->name];
      ++s.columns;
      // The scan has already passed this cell, so it is either empty or a block below the solid
      // ids. For ground at -32 the cell above was never collected and counts as bare.
      const int above = at(y - 1);
      if (above < 0) continue;
      ++s.decorated;
      ++s.decorations[content.gen.blocksbyid.at(above)->name];
    }
  }
  const std::map<std::string, std::set<std::string>> own = {
      {"meadow", {"grass", "meadow_flowers"}},         {"desert", {"desert_plants", "desert_stones"}},
      {"frost", {"frost_crystals", "frost_shrubs"}},   {"volcanic", {"ember_vents", "ash_stumps"}},
      {"underground", {"surface_stones"}}};
  for (const auto& [biome, blocks] : own) {
    // A biome that was never met gets an empty entry here and fails the column check.
    const Surface& s = biomes[biome];
    ASSERT_GT(s.columns, 60) << biome << ": the area holds enough of its ground to judge";
    int mine = 0;
    for (const std::string& b : blocks) {
      const auto it = s.decorations.find(b);
      EXPECT_TRUE(it != s.decorations.end() && it->second > 3) << biome << " grows " << b;
      if (it != s.decorations.end()) mine += it->second;
    }
    // Strictly more than 70 percent in whole numbers: of 100 decorated columns, at least 71.
    EXPECT_GT(mine * 10, s.decorated * 7) << biome << ": most of its surface decorations are its own";
  }
  // More than 15 percent of the columns must be decorated; underground is exempt from this check.
  for (const char* biome : {"meadow", "desert", "frost", "volcanic"})
    EXPECT_GT(biomes[biome].decorated * 100, biomes[biome].columns * 15) << biome << ": its ground is not bare";
}
