// Hits of projectiles and beams: which tile is hit, the paint it gets, and the paint's life
// as its tile and its neighbours go.
#include <gtest/gtest.h>

#include "TileMapsFixture.h"

using namespace tilemapstest;

TEST(TileMapsHit, ProbesAroundTheTileOnePixelFurtherInAFixedOrder) {
  // A hit at (20, 20) moving right: t = (2, 2); one pixel on, (21, 20) is still t2 = (2, 2).
  // Moving down from (20, 23): t = (2, 2), t2 = (2, 3).
  struct Case {
    Vec2 p, velocity;
    std::vector<Vec2i> solid;
    std::optional<Vec2i> hit;
  };
  const Case cases[] = {
      {{20, 23}, {0, 5}, {{2, 3}, {2, 2}}, Vec2i{2, 3}},  // t2 first
      {{20, 23}, {0, 5}, {{2, 2}, {1, 3}}, Vec2i{2, 2}},  // then t
      {{20, 23}, {0, 5}, {{1, 3}, {0, 3}}, Vec2i{1, 3}},  // t2 + (-1, 0)
      {{20, 23}, {0, 5}, {{0, 3}, {2, 4}}, Vec2i{0, 3}},  // t2 + (-2, 0)
      {{20, 23}, {0, 5}, {{2, 4}, {1, 4}}, Vec2i{2, 4}},  // t2 + (0, 1)
      {{20, 23}, {0, 5}, {{1, 4}, {3, 3}}, Vec2i{1, 4}},  // t2 + (-1, 1)
      {{20, 23}, {0, 5}, {{3, 3}, {3, 4}}, Vec2i{3, 3}},  // t2 + (1, 0)
      {{20, 23}, {0, 5}, {{3, 4}}, Vec2i{3, 4}},          // t2 + (1, 1)
      {{20, 23}, {0, 5}, {{4, 3}}, std::nullopt},         // two to the right: not probed
      {{20, 23}, {0, 5}, {{2, 1}, {1, 2}}, std::nullopt},  // above and beside t: not probed
      {{20, 20}, {0, 0}, {{2, 2}}, Vec2i{2, 2}},          // at rest t2 is t
  };
  for (const auto& c : cases) {
    Hits h;
    for (Vec2i t : c.solid) h.grid.put(t, "soft");
    auto got = h.hits->probeHit(c.p, c.velocity);
    EXPECT_EQ(got.has_value(), c.hit.has_value()) << "solid at " << c.solid.front().x << "," << c.solid.front().y;
    if (got && c.hit) {
      EXPECT_EQ(*got, *c.hit);
    }
  }
}

TEST(TileMapsHit, NonSolidBlocksAndBadPositionsAreNeverHit) {
  Hits h;
  h.grid.put({2, 3}, "grass");
  EXPECT_FALSE(h.hits->probeHit({20, 23}, {0, 5}).has_value());
  h.grid.put({0, 0}, "soft");
  EXPECT_FALSE(h.hits->probeHit({NAN, 4}, {0, 1}).has_value());
  // A motion without a direction probes from the hit point itself.
  EXPECT_EQ(h.hits->probeHit({4, 4}, {INFINITY, 0}), std::optional<Vec2i>(Vec2i{0, 0}));
  EXPECT_FALSE(h.hits->probeHit({1e30f, 4}, {0, 1}).has_value());
}

TEST(TileMapsHit, AProjectileHitPaintsTheTileAndNeverEndsTheProjectile) {
  Hits h;
  h.grid.put({0, 3}, "soft");  // two left of t2 = (2, 3)
  ExplosionRecord shot;
  FakeHitter projectile(&shot);
  EXPECT_FALSE(h.hits->hit({20, 23}, {0, 5}, &projectile, 0.5));
  FakePaint* paint = h.paintAt({0, 3});
  ASSERT_NE(paint, nullptr);
  EXPECT_EQ(paint->parent(), h.paintRoot);
  EXPECT_EQ(paint->starts, 1);
  EXPECT_EQ(paint->startedTile, (Vec2i{0, 3}));
  EXPECT_EQ(paint->startedDirection, (Vec2{4 - 20, 28 - 23}));
  EXPECT_EQ(paint->startedData, &shot);
  EXPECT_DOUBLE_EQ(paint->startedCharge, 0.5);
  // A second hit paints the same paint again.
  h.hits->hit({20, 23}, {0, 5}, &projectile);
  EXPECT_EQ(paint->starts, 2);
  EXPECT_EQ(h.hits->paintedTiles.size(), 1u);
}

TEST(TileMapsHit, OnlyProjectilesAndBeamsPaint) {
  Hits h;
  h.grid.put({2, 3}, "soft");
  engine::Node2D rock("Rock");
  EXPECT_FALSE(h.hits->hit({20, 23}, {0, 5}, &rock));
  EXPECT_FALSE(h.hits->hit({20, 23}, {0, 5}, nullptr));
  EXPECT_TRUE(h.hits->paintedTiles.empty());
}

TEST(TileMapsHit, APaintWhoseTimeRunsOutExplodesWithTheWeakerPaintsAround) {
  Hits h;
  FakeHitter projectile;
  for (Vec2i t : {Vec2i{0, 0}, Vec2i{1, 0}, Vec2i{1, 1}, Vec2i{2, 0}, Vec2i{-1, -1}}) {
    h.grid.put(t, "soft");
    h.hits->hit(Vec2{float(t.x * 8 + 4), float(t.y * 8 + 4)}, {0, 0}, &projectile);
  }
  h.paintAt({0, 0})->timeLeft = 0.1;
  h.paintAt({0, 0})->paintAmount = 2;
  h.paintAt({1, 0})->paintAmount = 2;   // not above: goes with it
  h.paintAt({1, 1})->paintAmount = 3;   // stronger: stays
  h.paintAt({-1, -1})->paintAmount = 1;
  h.paintAt({2, 0})->paintAmount = 0;   // two tiles away: stays
  FakePaint* first = h.paintAt({0, 0});
  FakePaint* side = h.paintAt({1, 0});
  h.hits->updatePaintedTiles(0.05);
  EXPECT_EQ(first->explosions, 0);
  h.hits->updatePaintedTiles(0.1);
  EXPECT_EQ(first->explosions, 1);
  EXPECT_EQ(side->explosions, 0) << "taken by the explosion, not exploding itself";
  EXPECT_TRUE(first->isQueuedForDeletion());
  EXPECT_TRUE(side->isQueuedForDeletion());
  EXPECT_EQ(h.paintAt({0, 0}), nullptr);
  EXPECT_EQ(h.paintAt({1, 0}), nullptr);
  EXPECT_EQ(h.paintAt({-1, -1}), nullptr);
  EXPECT_NE(h.paintAt({1, 1}), nullptr);
  EXPECT_NE(h.paintAt({2, 0}), nullptr);
}

TEST(TileMapsHit, ExpiredOrFreedPaintsAreForgotten) {
  Hits h;
  FakeHitter projectile;
  h.grid.put({0, 0}, "soft");
  h.grid.put({1, 0}, "soft");
  h.hits->hit({4, 4}, {0, 0}, &projectile);
  h.hits->hit({12, 4}, {0, 0}, &projectile);
  h.paintAt({0, 0})->expired = true;
  h.paintAt({1, 0})->queueFree();
  h.tree.flushEndOfFrame();
  h.hits->updatePaintedTiles(0.01);
  EXPECT_TRUE(h.hits->paintedTiles.empty());
}

TEST(TileMapsHit, ABrokenTileCutsProjectilePaintShortAndRemovesBeamHeat) {
  Hits h;
  FakeHitter projectile;
  h.grid.put({0, 0}, "soft");
  h.grid.put({1, 0}, "soft");
  h.hits->hit({4, 4}, {0, 0}, &projectile);
  h.hits->hit({12, 4}, {0, 0}, &projectile);
  FakePaint* shot = h.paintAt({0, 0});
  FakePaint* heat = h.paintAt({1, 0});
  heat->beam = true;
  shot->timeLeft = 5;
  h.hits->destroyTile({0, 0});
  h.hits->destroyTile({1, 0});
  EXPECT_EQ(h.paintAt({0, 0}), shot);
  EXPECT_DOUBLE_EQ(shot->timeLeft, 0.5);
  EXPECT_EQ(h.paintAt({1, 0}), nullptr);
  EXPECT_TRUE(heat->isQueuedForDeletion());
  h.hits->updatePaintedTiles(0.3);
  EXPECT_EQ(shot->explosions, 0);
  h.hits->updatePaintedTiles(0.3);
  EXPECT_EQ(shot->explosions, 1) << "still goes off about half a second later";
}
