/*
 * Checks which entities a world cell receives: machines taken from a master template, and
 * creatures and hazards taken from a biome. Each test builds its own World, edits the shared biome
 * or template record in place, and runs the generator one cell at a time through a helper.
 * Expected counts and positions are worked out again here from the same random rolls, so the tests
 * pin the exact formulas and not just plausible results. Editing a record must come before the
 * call that reads it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "WorldgenFixture.h"
#include "game/content/ProcGen.h"
#include "game/content/ScenarioData.h"

using namespace game;
using worldgen::World;

namespace {
// Starts from an empty list on each call, so sizes count one cell's entities. With a null mt only
// creatures and hazards can come out.
std::vector<GeneratedEntity> entitiesOf(World& w, Vec2i cell, const BiomeData& b, const MasterTemplateData* mt) {
  std::vector<GeneratedEntity> out;
  w.gen.addEntities(cell, b, mt, w.gen.noisesFor(b), out);
  return out;
}
// The seed 12 has to match the generator's own, or each expectation built on a roll fails.
int rnd(int64_t x, int64_t y) { return ProcGen::getRandom(int64_t(12), x, y); }
}  // namespace

TEST(GeneratedEntities, MachineKeysBelongToCellsAtOffsetsOneToEight) {
  World w;
  auto& biome = w.rec<BiomeData>("meadow");
  // With creatures and hazards switched off, whatever comes out is a machine entry.
  biome.enemy_spawns.clear();
  biome.hazard.data = nullptr;
  const auto* camp = w.fx.get<MasterTemplateData>("camp");
  std::map<Vec2i, std::vector<Vec2i>> byCell;  // template cell -> entity tiles
  for (int cy = 0; cy < 8; ++cy)
    for (int cx = 0; cx < 8; ++cx)
      for (auto& e : entitiesOf(w, {cx, cy}, biome, camp)) byCell[{cx, cy}].push_back(e.pos);
  auto has = [&](Vec2i cell, Vec2i pos) {
    auto& v = byCell[cell];
    return std::find(v.begin(), v.end(), pos) != v.end();
  };
  // Cell c owns the tiles 8c + 1 to 8c + 8 on each axis, so tile 8 still belongs to cell 0 and not
  // to cell 1. Offset 0 lies in no cell's range, which is why keys in row or column 0 of the
  // template never appear.
  EXPECT_TRUE(has({0, 0}, {8, 8}));
  EXPECT_TRUE(has({7, 7}, {63, 63}));
  EXPECT_TRUE(has({1, 1}, {12, 12}));  // the construct
  for (auto& [cell, v] : byCell)
    for (Vec2i p : v) EXPECT_FALSE(p == Vec2i(5, 0) || p == Vec2i(0, 5)) << "key on a cell's first row or column";
  EXPECT_EQ(has({2, 2}, {20, 20}), rnd(20, 20) % 100 < 50);
  // The unresolved machine still yields its entry, with no record.
  auto e33 = entitiesOf(w, {3, 3}, biome, camp);
  ASSERT_EQ(e33.size(), 1u);
  EXPECT_EQ(e33[0].data, nullptr);
  EXPECT_EQ(*e33[0].conf, (engine::Json{{"broken", false}}));
  auto e77 = entitiesOf(w, {7, 7}, biome, camp);
  ASSERT_EQ(e77.size(), 1u);
  EXPECT_EQ(*e77[0].conf, (engine::Json{{"broken", true}}));
  EXPECT_EQ(*entitiesOf(w, {1, 1}, biome, camp)[0].conf, engine::Json::object());
  // In another master cell the keys move by 64 tiles.
  auto far = entitiesOf(w, {-8, 8}, biome, camp);
  ASSERT_EQ(far.size(), 1u);
  EXPECT_EQ(far[0].pos, Vec2i(-56, 72));
}

TEST(GeneratedEntities, MachineProbability) {
  World w;
  auto& biome = w.rec<BiomeData>("meadow");
  biome.enemy_spawns.clear();
  biome.hazard.data = nullptr;
  auto& camp = w.rec<MasterTemplateData>("camp");
  for (double p : {1.0, 0.5, 0.0}) {
    camp.machines[{8, 8}].probability = p;
    int made = 0, want = 0;
    for (int m = 0; m < 40; ++m) {
      const Vec2i cell{m * 8, 0};
      made += int(entitiesOf(w, cell, biome, &camp).size());
      // The roll uses the machine's world tile, so each master cell decides for itself. At p = 0.5
      // a roll of 49 places the machine and 50 does not. Stepping the cell by 8 keeps hitting the
      // same template key.
      want += p > 0.99 || rnd(m * 64 + 8, 8) % 100 < p * 100;
    }
    EXPECT_EQ(made, want) << p;
    if (p == 1.0) { EXPECT_EQ(made, 40); }
    if (p == 0.0) { EXPECT_EQ(made, 0); }
  }
}

TEST(GeneratedEntities, CreatureAttemptsFollowFrequency) {
  World w;
  auto& biome = w.rec<BiomeData>("meadow");
  biome.threshold = 10;  // every terrain value is open enough
  biome.hazard.data = nullptr;
  biome.enemy_spawns.resize(1);
  struct Case { double frequency; int sure; bool fractional; };
  // A fractional frequency rounds up unless the roll drops the last attempt. For 2.5 the limit is
  // (3 - 2.5) * 100 = 50, so rx % 101 = 49 gives two creatures and 50 gives three. Zero and
  // negative frequencies give none, and huge ones stop at 64.
  const Case cases[] = {{2, 2, false}, {2.5, 2, true}, {1.3, 1, true}, {0, 0, false}, {-1, 0, false}, {1e12, 64, false}};
  for (const Case& c : cases) {
    biome.enemy_spawns[0].frequency = c.frequency;
    for (int k = 0; k < 30; ++k) {
      const Vec2i cell{k * 3 - 40, 4 + k};
      const Vec2i base{cell.x * 8, cell.y * 8};
      const int64_t rx = rnd(base.x, base.y), ry = rnd(base.y + 11, base.x + 13);
      int want = c.sure;
      if (c.fractional && !(std::abs(rx % 101) < (std::ceil(c.frequency) - c.frequency) * 100)) ++want;
      auto e = entitiesOf(w, cell, biome, nullptr);
      ASSERT_EQ(int(e.size()), want) << c.frequency << " at cell " << cell.x;
      for (int a = 0; a < int(e.size()) && a < 3; ++a) {
        // Each axis is shifted by the other axis's roll plus the attempt number. With rx = 20 and
        // ry = 30, attempt 0 lands at offset (0, 5) and attempt 1 at (1, 6). The outer % 8 keeps
        // creatures at offsets 0 to 7, unlike the machines' 1 to 8.
        EXPECT_EQ(e[size_t(a)].pos.x, base.x + (rx + ((ry + a) % 13)) % 8);
        EXPECT_EQ(e[size_t(a)].pos.y, base.y + (ry + ((rx + a) % 13)) % 8);
      }
    }
  }
}

TEST(GeneratedEntities, CreaturesNeedOpenGroundBelowTheSurface) {
  World w;
  auto& biome = w.rec<BiomeData>("meadow");
  biome.hazard.data = nullptr;
  biome.enemy_spawns.resize(1);
  biome.enemy_spawns[0].frequency = 3;
  biome.threshold = 10;
  for (int x = -5; x < 5; ++x) {
    EXPECT_TRUE(entitiesOf(w, {x, -1}, biome, nullptr).empty());  // rows -8..-1
    for (auto& e : entitiesOf(w, {x, 0}, biome, nullptr)) EXPECT_GT(e.pos.y, 0);
  }
  biome.threshold = -5;  // every terrain value lies above threshold - 0.3
  for (int x = -5; x < 5; ++x) EXPECT_TRUE(entitiesOf(w, {x, 6}, biome, nullptr).empty());
  // Two entries share their rows and differ in columns through n * 10.
  biome.threshold = 10;
  // Both copies are made before the vector's old contents are replaced, so reading element 0 here
  // is valid.
  biome.enemy_spawns = {biome.enemy_spawns[0], biome.enemy_spawns[0]};
  biome.enemy_spawns[0].frequency = biome.enemy_spawns[1].frequency = 1;
  auto e = entitiesOf(w, {2, 5}, biome, nullptr);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].pos.y, e[1].pos.y);
  // The base tile of cell (2, 5) is (16, 40), so the second roll is taken at (40 + 11, 16 + 13).
  // Entry 1 adds 10 to ry in the column formula only, hence the equal rows.
  const int64_t rx = rnd(16, 40), ry = rnd(51, 29);
  EXPECT_EQ(e[1].pos.x, 16 + (rx + ((ry + 10) % 13)) % 8);
  // An unresolved enemy yields nothing.
  biome.enemy_spawns[1].enemy.data = nullptr;
  EXPECT_EQ(entitiesOf(w, {2, 5}, biome, nullptr).size(), 1u);
}

TEST(GeneratedEntities, HazardsOnlyDeepAndOnNines) {
  World w;
  auto& biome = w.rec<BiomeData>("meadow");
  biome.enemy_spawns.clear();
  ASSERT_NE(biome.hazard.data, nullptr);
  int placed = 0;
  for (int cy = -2; cy < 12; ++cy)
    for (int cx = -20; cx < 20; ++cx) {
      const Vec2i base{cx * 8, cy * 8};
      const int rx = rnd(base.x, base.y), ry = rnd(base.y + 11, base.x + 13);
      auto e = entitiesOf(w, {cx, cy}, biome, nullptr);
      // The depth test uses the cell's base row: cell row 1 starts at tile 8 and gets nothing, row
      // 2 starts at 16 and may. A roll of 29 qualifies and puts the hazard at column offset 29 % 8
      // = 5.
      const bool want = rx % 10 == 9 && base.y > 10;
      ASSERT_EQ(e.size(), want ? 1u : 0u) << cx << "," << cy;
      if (want) {
        EXPECT_EQ(e[0].pos, Vec2i(base.x + rx % 8, base.y + ry % 8));
        EXPECT_EQ(e[0].data, biome.hazard.data);
        ++placed;
      }
    }
  EXPECT_GT(placed, 0);
}

TEST(GeneratedEntities, ScenarioLocationsGetNoCreaturesOrHazards) {
  World w;
  auto& biome = w.rec<BiomeData>("meadow");
  biome.threshold = 10;
  const auto* camp = w.fx.get<MasterTemplateData>("camp");
  ScenarioData sc;
  ScenarioData::scenarioLocation loc;
  loc.master_template.data = camp;
  sc.location_map[{0, 0}] = &loc;
  w.fx.content().scenario = &sc;
  auto e = entitiesOf(w, {0, 0}, biome, camp);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].pos, Vec2i(8, 8));
  // Cell (0, 9) lies in master cell (0, 1), so this shows that the same biome does produce
  // entities where no location applies.
  EXPECT_GT(entitiesOf(w, {0, 9}, biome, nullptr).size(), 0u);  // outside the location
}
