// The hills, mounds and flat strips of the surface on the real planet: they stand on the
// ground, and digging into them shows back wall, never the sky.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

#include "game/content/ScenarioData.h"
#include "support/BuiltinContent.h"

namespace {

using game::Vec2i;

struct Surface {
  std::set<Vec2i> solid, any, back;
  std::set<int> standing;  // columns where a ground piece's bottom row is rock
  std::set<int> carved;    // columns whose top rows a template below the surface decides (a cave mouth)
};

// Chunks x0..x1 of the rows -2 to 0 (tiles -32 to 15) of the normal game with `seed`.
Surface generateSurface(builtin::BuiltinContent& content, int64_t seed, int x0, int x1) {
  auto* scenario = content.collections->find<game::ScenarioData>("custom");
  EXPECT_NE(scenario, nullptr);
  Surface s;
  if (!scenario) return s;
  scenario->setup(seed, true);
  content.gen.scenario = scenario;
  game::MapGenerator gen;
  gen.content = &content.gen;
  gen.layout = scenario->layout.data;
  gen.init(seed);
  const engine::Json names = engine::Json::object();
  for (int x = x0 * 16; x < (x1 + 1) * 16; ++x)
    if (gen.groundPieceAt(x).onGround) {
      s.standing.insert(x);
      const Vec2i cell{engine::floorDiv(x, 8), 0};
      const game::BiomeData* biome = gen.getBiome(cell.floorDiv(2) * 16);
      const game::MasterTemplateData* mt = biome ? gen.getMasterTemplate(cell, *biome) : nullptr;
      if (mt && mt->chunks.count(cell.floorMod(8))) s.carved.insert(x);
    }
  for (int cy = -2; cy <= 0; ++cy)
    for (int cx = x0; cx <= x1; ++cx) {
      auto c = gen.generate({cx, cy}, nullptr, names, true);
      if (!c) continue;
      for (const auto& [p, id] : c->datatiles) {
        if (p.floorDiv(16) != Vec2i{cx, cy}) continue;
        s.any.insert(p);
        if (id >= content.gen.firstSolidTileId) s.solid.insert(p);
      }
      for (size_t k = 0; k + 2 < c->tilemapback.size(); k += 3)
        s.back.insert({cx * 16 + (c->tilemapback[k] & 0xFFFF), cy * 16 + (c->tilemapback[k] >> 16)});
    }
  return s;
}

class GroundPieces : public testing::TestWithParam<int64_t> {};

// West of the landing site the ground lies up to three rows below the pieces' bottom row.
TEST_P(GroundPieces, StandOnGroundAndHaveBackWallsBehindTheirRock) {
  builtin::BuiltinContent content{"ground-pieces"};
  const int x0 = -40, x1 = 8;
  const Surface s = generateSurface(content, GetParam(), x0, x1);
  int hillColumns = 0, standing = 0;
  for (int x = x0 * 16; x < (x1 + 1) * 16; ++x) {
    int top = INT_MAX;
    for (int y = -32; y < 16 && top == INT_MAX; ++y)
      if (s.solid.count({x, y})) top = y;
    if (top == INT_MAX) continue;
    if (top < -1) ++hillColumns;
    if (s.standing.count(x)) {
      ++standing;
      ASSERT_TRUE(s.solid.count({x, -1})) << "column " << x;
      if (!s.carved.count(x)) ASSERT_TRUE(s.any.count({x, 0})) << "open sky under the surface piece at column " << x;
    }
    // The wall starts one row below the column's highest rock.
    for (int y = top + 1; y < 16; ++y)
      ASSERT_TRUE(s.back.count({x, y})) << "the sky shows at " << x << "," << y << " below the surface at " << top;
  }
  EXPECT_GT(hillColumns, 20) << "the area holds hills, so this tests something";
  EXPECT_GT(standing, 200);
}

INSTANTIATE_TEST_SUITE_P(Seeds, GroundPieces, testing::Values(7, 12, 99));

}  // namespace
