// The real planet's creatures: each biome that lists spawns brings every kind it lists
// into its caves (and only those), and the cave master templates put bait there.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "game/content/BiomeData.h"
#include "game/content/ConstructData.h"
#include "game/content/EnemyData.h"
#include "game/content/ScenarioData.h"
#include "support/BuiltinContent.h"

namespace {

// A generator over the built-in content with a fixed seed. The generator holds a pointer into
// content, so content is declared first and outlives it.
struct Planet {
  builtin::BuiltinContent content{"spawns"};
  game::MapGenerator gen;
  Planet() {
    // Checked with EXPECT because googletest's ASSERT macros return from the function and cannot
    // be used in a constructor; hence the separate null test before setup.
    auto* scenario = content.collections->find<game::ScenarioData>("custom");
    EXPECT_NE(scenario, nullptr);
    if (scenario) scenario->setup(12);
    content.gen.scenario = scenario;
    gen.content = &content.gen;
    gen.init(12);
  }
  // Entities of the chunks x -8..7, y 1..8 by record name, the whole area of one biome.
  std::map<std::string, int> entitiesOf(const game::BiomeData* biome) {
    // Stays set after the call; the next call replaces it.
    gen.singleBiome = biome;
    std::map<std::string, int> out;
    for (int y = 1; y <= 8; ++y)
      for (int x = -8; x <= 7; ++x) {
        // No saved record and the host flag set: creatures are generated only for a chunk that
        // meets both conditions.
        auto c = gen.generate({x, y}, nullptr, engine::Json::object(), true);
        if (!c) continue;
        for (const auto& e : c->entities)
          if (e.data) ++out[e.data->name];
      }
    return out;
  }
};

TEST(BuiltinSpawns, EachBiomeBringsTheKindsItListsAndNoOthers) {
  Planet p;
  std::set<std::string> everywhere;
  for (const char* name : {"meadow", "desert", "frost", "underground", "volcanic"}) {
    auto* biome = p.content.collections->find<game::BiomeData>(name);
    ASSERT_NE(biome, nullptr) << name;
    std::set<std::string> listed;
    for (const auto& s : biome->enemy_spawns) listed.insert(s.enemy.name);
    const auto found = p.entitiesOf(biome);
    for (const auto& [record, count] : found)
      if (p.content.collections->find<game::EnemyData>(record)) {
        EXPECT_TRUE(listed.count(record)) << record << " in " << name;
        everywhere.insert(record);
      }
    for (const std::string& kind : listed) EXPECT_GT(found.count(kind) ? found.at(kind) : 0, 0) << kind << " in " << name;
  }
  // Guards against an empty success: if the biomes listed nothing and nothing appeared, the loop
  // above would pass without checking a thing.
  EXPECT_EQ(everywhere, (std::set<std::string>{"cave_crawler", "gloomwing", "strider"}));
}

TEST(BuiltinSpawns, CaveTemplatesPutBaitInTheirChambers) {
  Planet p;
  auto* bait = p.content.collections->find<game::ConstructData>("creature_bait");
  ASSERT_NE(bait, nullptr);
  EXPECT_EQ(bait->prefab, "food");
  int baits = 0;
  // Indexing the returned map gives 0 for a biome without bait, so only the sum over both biomes
  // has to be positive.
  for (const char* name : {"underground", "volcanic"}) baits += p.entitiesOf(p.content.collections->find<game::BiomeData>(name))["creature_bait"];
  EXPECT_GT(baits, 0);
}

}  // namespace
