// Special blocks: delayed explosions, falling columns and creatures from nests.
#include <gtest/gtest.h>

#include "TileMapsFixture.h"

using namespace tilemapstest;
using game::ProcGen;

TEST(TileMapsSpecials, AnExplodingBlockDropsNothingAndGoesOffATenthOfASecondLaterAtItsCorner) {
  Hits h;
  h.clock = 5.0;
  h.grid.put({2, 3}, "volatile");
  h.grid.put({2, 2}, "loose");  // would fall, but the explosion replaces every other effect
  h.hits->destroyTiles({2, 3}, 0, 0);
  EXPECT_TRUE(h.drops.empty());
  // One entry means that the loose tile above was not queued to fall.
  ASSERT_EQ(h.hits->specialQueue.size(), 1u);
  const auto* e = h.hits->specialAt({2, 3});
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->special, "explode");
  EXPECT_DOUBLE_EQ(e->time, 5.1);
  h.clock = 5.1;  // due strictly after its time
  h.hits->runSpecials();
  EXPECT_TRUE(h.explosions.empty());
  h.clock = 5.11;
  h.hits->runSpecials();
  ASSERT_EQ(h.explosions.size(), 1u);
  EXPECT_EQ(h.explosions[0].first, "boom");
  // Tiles are 8 pixels wide, so the top-left corner of (2, 3) is (16, 24).
  EXPECT_EQ(h.explosions[0].second, (Vec2{16, 24}));
  EXPECT_TRUE(h.hits->specialQueue.empty());
}

TEST(TileMapsSpecials, AFallingTileAboveABrokenOneFollowsAfterItsSeededDelay) {
  Hits h;
  h.grid.put({4, 0}, "soft");
  h.grid.put({4, -1}, "loose");
  h.hits->destroyTile({4, 0});
  const auto* e = h.hits->specialAt({4, -1});
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->special, "fall");
  // The seed is the 12 of Hits, and the coordinates are those of the broken tile (4, 0), not of
  // the tile that falls. The clock is 0, so the event's time equals its delay: 0.1 for a remainder
  // of 0, up to 0.3 for a remainder of 10.
  const int r = ProcGen::getRandom(12, int64_t(4), int64_t(0));
  EXPECT_NEAR(e->time, 0.1 + (r % 11) * 0.02, 1e-12);
  EXPECT_GE(e->time, 0.1);
  EXPECT_LE(e->time, 0.3 + 1e-12);
}

TEST(TileMapsSpecials, AColumnOfFallingTilesComesDownOneAfterAnother) {
  Hits h;
  h.grid.put({0, 0}, "soft");
  for (int y = -1; y >= -4; --y) h.grid.put({0, y}, "loose");
  h.grid.put({0, -5}, "grass");  // not falling: the column ends below it
  h.hits->destroyTile({0, 0});
  std::vector<double> fellAt;
  // Each tile is queued when the one below it breaks, so four falls need at most about 1.24
  // seconds and the 200 steps of 0.01 leave room. An event runs at the first step after its time,
  // which is why a gap may reach 0.31 rather than 0.3.
  for (int step = 0; step < 200 && fellAt.size() < 4; ++step) {
    h.clock += 0.01;
    size_t before = h.countBroken();
    h.hits->runSpecials();
    if (size_t(h.countBroken()) > before) fellAt.push_back(h.clock);
  }
  ASSERT_EQ(fellAt.size(), 4u);
  for (size_t i = 1; i < fellAt.size(); ++i) {
    EXPECT_GE(fellAt[i] - fellAt[i - 1], 0.1 - 1e-9);
    EXPECT_LE(fellAt[i] - fellAt[i - 1], 0.31);
  }
  for (int y = -1; y >= -4; --y) EXPECT_EQ(h.grid.nameAt({0, y}), "");
  EXPECT_EQ(h.grid.nameAt({0, -5}), "grass");
  EXPECT_TRUE(h.hits->specialQueue.empty());
  // Every falling tile dropped its debris.
  EXPECT_EQ(std::count(h.log.begin(), h.log.end(), "drop loose"), 4);
}

TEST(TileMapsSpecials, ANewEventForATileReplacesThePendingOne) {
  Hits h;
  h.hits->queueSpecial({1, 1}, {1.0, "fall", {}});
  h.hits->queueSpecial({2, 2}, {1.0, "fall", {}});
  h.hits->queueSpecial({1, 1}, {3.0, "explode", "volatile"});
  ASSERT_EQ(h.hits->specialQueue.size(), 2u);
  EXPECT_EQ(h.hits->specialQueue[0].first, (Vec2i{1, 1}));
  EXPECT_EQ(h.hits->specialQueue[0].second.special, "explode");
  // At 2.0 the event of (2, 2) is due and leaves the queue. With its old time of 1.0, (1, 1) would
  // have gone too; its new time of 3.0 keeps it waiting.
  h.clock = 2.0;
  h.hits->runSpecials();
  EXPECT_NE(h.hits->specialAt({1, 1}), nullptr);
  EXPECT_EQ(h.hits->specialAt({2, 2}), nullptr);
}

TEST(TileMapsSpecials, NestsMakeTheirCreatureOnlyWhereTheGameIsDecided) {
  struct Case {
    bool network, host;
    size_t creatures;
  };
  // In turn a single player game, a host and a client. The client breaks the nest as well but must
  // not make a creature of its own.
  for (const Case c : {Case{false, false, 1}, Case{true, true, 1}, Case{true, false, 0}}) {
    Hits h;
    h.networkGame = c.network;
    h.host = c.host;
    h.grid.put({-3, 2}, "nest");
    h.grid.put({-3, 1}, "loose");
    h.hits->destroyTile({-3, 2});
    ASSERT_EQ(h.enemies.size(), c.creatures) << "network " << c.network << " host " << c.host;
    if (c.creatures) {
      EXPECT_EQ(h.enemies[0].first, "crawler");
      EXPECT_EQ(h.enemies[0].second, (Vec2{-24, 16}));
    }
    // Then it goes on like any block: the tile above still falls.
    EXPECT_NE(h.hits->specialAt({-3, 1}), nullptr);
  }
}
