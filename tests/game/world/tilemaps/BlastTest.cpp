// Blasts: which tiles a circle of a given radius and strength breaks, what they drop, and
// the loose growth on top of the circle.
#include <gtest/gtest.h>

#include "TileMapsFixture.h"

using namespace tilemapstest;
using game::TileHits;

namespace {

struct GeometryCase {
  int x, y, radius, hardness, strength;
  bool breaks;
};

}  // namespace

TEST(TileMapsBlast, GeometryFollowsTheHardnessShrunkCircle) {
  // x² + y² ≤ r² − max(hardness − strength, 0)²
  const GeometryCase cases[] = {
      {0, 0, 2, 0, 0, true},     {2, 0, 2, 0, 0, true},     {1, 1, 2, 0, 0, true},   {2, 1, 2, 0, 0, false},
      {1, 1, 2, 1, 0, true},     // 2 ≤ 4 − 1
      {2, 0, 2, 1, 0, false},    // 4 > 3
      {0, 2, 2, 1, 1, true},     // strength matches hardness: the full circle
      {0, 0, 2, 3, 0, false},    // harder than strength by more than the radius: never
      {0, 0, 2, 2, 0, true},     // 0 ≤ 4 − 4: only the centre
      {1, 0, 2, 2, 0, false},    // 1 > 0
      {3, 4, 5, 5, 2, false},    // 25 > 25 − 9
      {0, 4, 5, 5, 2, true},     // 16 ≤ 16
      {0, 0, 0, 0, 0, true},     // radius 0 still breaks its centre
      {0, 0, 0, 1, 0, false},
      {0, 0, -1, 0, 0, false},
      {0, 0, 3, 7, -2147483647, false},  // a hardness gap beyond int range is no overflow
      {0, 0, 3, -5, 0, true},    // negative hardness counts as 0
  };
  for (const auto& c : cases)
    EXPECT_EQ(TileHits::blastBreaks(c.x, c.y, c.radius, c.hardness, c.strength), c.breaks)
        << "offset (" << c.x << ", " << c.y << ") radius " << c.radius << " hardness " << c.hardness << " strength "
        << c.strength;
}

TEST(TileMapsBlast, SoftBlocksAllAroundBreakTheThirteenTilesOfRadiusTwo) {
  Hits h;
  h.fill(4, "soft");
  EXPECT_EQ(h.hits->destroyTiles({10, 10}, 2, 0), 0) << "nothing there";
  h.grid.calls.clear();
  EXPECT_EQ(h.hits->destroyTiles({0, 0}, 2, 0), 13);
  EXPECT_EQ(h.countBroken(), 13);
  for (int x = -3; x <= 3; ++x)
    for (int y = -3; y <= 3; ++y) {
      bool inside = x * x + y * y <= 4;
      EXPECT_EQ(h.grid.nameAt({x, y}).empty(), inside) << x << "," << y;
    }
}

TEST(TileMapsBlast, HarderBlocksBreakOnlyNearerTheCentre) {
  Hits h;
  h.grid.put({1, 1}, "rock");   // hardness 1
  h.grid.put({2, 0}, "rock");
  h.grid.put({0, 0}, "hard");   // hardness 3
  EXPECT_EQ(h.hits->destroyTiles({0, 0}, 2, 0), 1);
  EXPECT_EQ(h.grid.nameAt({1, 1}), "");
  EXPECT_EQ(h.grid.nameAt({2, 0}), "rock");
  EXPECT_EQ(h.grid.nameAt({0, 0}), "hard");
}

TEST(TileMapsBlast, BrokenTilesDropFromTheirCentreWithTheSeededRandomValue) {
  Hits h;
  h.grid.put({3, -2}, "rock");
  h.hits->destroyTiles({3, -2}, 0, 1);
  ASSERT_EQ(h.drops.size(), 1u);
  EXPECT_EQ(h.drops[0].block, "rock");
  EXPECT_EQ(h.drops[0].pos, (Vec2{28, -12}));
  EXPECT_EQ(h.drops[0].rand, game::ProcGen::getRandom(12, int64_t(3), int64_t(-2)));
  // The chunk world gets the removed block, so it can leave the broken variant.
  ASSERT_EQ(h.grid.calls.size(), 1u);
  EXPECT_EQ(h.grid.calls[0].block, nullptr);
  EXPECT_EQ(h.grid.calls[0].removed, h.blocks.named("rock"));
}

TEST(TileMapsBlast, StrengthOneHundredBreaksWithoutDropsOrSpecials) {
  Hits h;
  h.grid.put({0, 0}, "volatile");
  h.grid.put({1, 0}, "nest");
  h.grid.put({-1, 0}, "rock");
  h.grid.put({-1, -1}, "loose");  // above a broken tile, outside the circle
  EXPECT_EQ(h.hits->destroyTiles({0, 0}, 1, 100), 3);
  EXPECT_TRUE(h.drops.empty());
  EXPECT_TRUE(h.hits->specialQueue.empty());
  EXPECT_TRUE(h.enemies.empty());
  EXPECT_EQ(h.grid.nameAt({-1, -1}), "loose");
}

TEST(TileMapsBlast, LooseGrowthAboveTheCircleBreaksWithoutCounting) {
  Hits h;
  // A column of soft tiles under grass; the grass at (0, -3) lies outside radius 2.
  for (int y = -2; y <= 2; ++y) h.grid.put({0, y}, "soft");
  h.grid.put({0, -3}, "grass");
  h.grid.put({1, -3}, "soft");  // solid above the top of column 1: stays
  h.grid.put({3, -1}, "grass");  // above column 3, which has no tile inside the circle
  EXPECT_EQ(h.hits->destroyTiles({0, 0}, 2, 0), 5);
  EXPECT_EQ(h.grid.nameAt({0, -3}), "");
  EXPECT_EQ(h.grid.nameAt({1, -3}), "soft");
  EXPECT_EQ(h.grid.nameAt({3, -1}), "grass");
  EXPECT_EQ(h.countBroken(), 6);
  ASSERT_EQ(h.statAdds.size(), 0u) << "no stat record: nothing counted";
}

TEST(TileMapsBlast, TheCountGoesToTheLocalPlayersStatWhenTheStatExists) {
  Hits h;
  ExplosionRecord stat;  // any record stands for "blocks_destroyed"
  h.hits->blocksDestroyedData = &stat;
  h.fill(1, "soft");
  h.hits->destroyTiles({0, 0}, 1, 0);
  EXPECT_EQ(h.statAdds, std::vector<int>{5});
}

TEST(TileMapsBlast, AHugeRadiusIsCutDown) {
  Hits h;
  h.grid.put({TileHits::MAX_BLAST_RADIUS, 0}, "soft");
  h.grid.put({TileHits::MAX_BLAST_RADIUS + 1, 0}, "soft");
  EXPECT_EQ(h.hits->destroyTiles({0, 0}, 1 << 30, 0), 1);
  EXPECT_EQ(h.grid.nameAt({TileHits::MAX_BLAST_RADIUS + 1, 0}), "soft");
}
