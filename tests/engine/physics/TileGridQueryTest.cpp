/*
 * Casts rays into a TileWorld of 8-pixel cells and checks what the world reports: the first
 * surface met, its normal, the tile or body behind it, and how grids are added, edited and
 * removed. Tests paint the fixture's cell array with fill(), then commit() hands that array to the
 * world under a chunk key, so painting alone changes no collision until the next commit. The array
 * keeps its contents between commits, and several tests reuse it for a second grid or wipe it by
 * painting -1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/Area2D.h"
#include "engine/physics/StaticBody2D.h"

using namespace physics_test;

namespace {
constexpr uint32_t kWorldRays = 3;  // layers 1 and 2
}

TEST(TileGridRays, HitTheFirstTileWithTheFaceNormal) {
  TileWorld w;
  w.fill(5, 5, 6, 6);  // solid square, pixels 40..56
  w.commit();
  struct Case { Vec2 from, to, point, normal; };
  const Case cases[] = {
      {{10, 44}, {100, 44}, {40, 44}, {-1, 0}},
      {{120, 50}, {0, 50}, {56, 50}, {1, 0}},
      {{45, 0}, {45, 100}, {45, 40}, {0, -1}},
      {{50, 120}, {50, 0}, {50, 56}, {0, 1}},
      {{20, 20}, {60, 60}, {40, 40}, {-1, 0}},  // exact corner: the first axis reached wins
      {{48, 0}, {48, 100}, {48, 40}, {0, -1}},  // along the seam between two cells
      {{40, 0}, {40, 100}, {40, 40}, {0, -1}},  // grazing the outer face still meets the top
  };
  for (const Case& c : cases) {
    PhysicsHit h = w.world().intersectRay(c.from, c.to, kWorldRays);
    ASSERT_TRUE(h) << c.from.x << "," << c.from.y;
    EXPECT_NEAR(h.position.x, c.point.x, 1e-3);
    EXPECT_NEAR(h.position.y, c.point.y, 1e-3);
    // Normals are compared exactly because tile faces are axis-aligned; only the positions get a
    // tolerance.
    EXPECT_EQ(h.normal, c.normal);
    EXPECT_TRUE(h.isTile);
    EXPECT_EQ(h.chunk, (Vec2i{0, 0}));
  }
  // The cell follows from the entry point: x 40 / 8 = 5 and y 44 / 8 = 5, so the top-left tile of
  // the 2 x 2 square is named.
  PhysicsHit h = w.world().intersectRay({10, 44}, {100, 44});
  EXPECT_EQ(h.cell, (Vec2i{5, 5}));
  EXPECT_EQ(h.tileId, kSolid);
}

TEST(TileGridRays, MissThroughGapsAndNonCollidingTiles) {
  TileWorld w;
  w.fill(5, 0, 5, 15);
  w.cells[7 * 16 + 5] = -1;      // a one-tile hole at row 7
  w.cells[9 * 16 + 5] = kDecor;  // a tile without collision at row 9
  w.cells[11 * 16 + 5] = kHalf;  // only the lower half blocks
  w.commit();
  // Row 7 spans y 56..64 and row 9 spans 72..80, so these two rays run through the middle of the
  // hole and of the decor tile. Row 11 starts at 88 and its solid half at 92, which puts 89 in the
  // open and 93 in the block.
  EXPECT_FALSE(w.world().intersectRay({0, 60}, {120, 60}));
  EXPECT_FALSE(w.world().intersectRay({0, 76}, {120, 76}));
  EXPECT_FALSE(w.world().intersectRay({0, 89}, {120, 89})) << "upper half of the half tile is open";
  EXPECT_TRUE(w.world().intersectRay({0, 93}, {120, 93}));
  EXPECT_TRUE(w.world().intersectRay({0, 52}, {120, 52}));
  // The wall's left face is at x 40, a tenth of a pixel beyond the end of this ray.
  EXPECT_FALSE(w.world().intersectRay({0, 52}, {39.9f, 52})) << "stops short of the wall";
}

TEST(TileGridRays, HonourMaskAndExcludeList) {
  TileWorld w;
  w.fill(10, 0, 10, 15);  // wall at x 80..88
  w.commit();
  auto* crate = w.add<StaticBody2D>({40, 50}, Shape2D::rectangle({8, 8}));
  crate->setCollisionLayer(layerBit(2));
  auto* ghost = w.add<StaticBody2D>({20, 50}, Shape2D::rectangle({8, 8}));
  // The ghost stands nearer the ray's start than the crate does, so it would be the first hit if
  // its layer were not filtered out.
  ghost->setCollisionLayer(layerBit(4));

  PhysicsHit h = w.world().intersectRay({0, 50}, {120, 50}, kWorldRays);
  ASSERT_TRUE(h);
  EXPECT_EQ(h.collider, crate) << "layer 4 is outside mask 3";
  // Shapes are centred on the body: 40 minus half of 8 gives the left face at 36.
  EXPECT_NEAR(h.position.x, 36, 1e-3);

  h = w.world().intersectRay({0, 50}, {120, 50}, kWorldRays, {crate});
  ASSERT_TRUE(h);
  EXPECT_TRUE(h.isTile);
  EXPECT_NEAR(h.position.x, 80, 1e-3);

  h = w.world().intersectRay({0, 50}, {120, 50}, layerBit(1));
  EXPECT_TRUE(h.isTile) << "layer 1 only: the crate is not seen";
  // With the crate excluded only the wall is left, and it does not answer to layers 2 and 3, since
  // tiles here collide on layer 1.
  EXPECT_FALSE(w.world().intersectRay({0, 50}, {120, 50}, layerBit(2) | layerBit(3), {crate}));
}

TEST(TileGridRays, AreasOnlyWhenAskedAndStartInsideOnlyWhenAsked) {
  TileWorld w;
  w.fill(10, 0, 10, 15);
  w.commit();
  auto* zone = w.add<Area2D>({40, 50}, Shape2D::circle(5));
  RayQuery q;
  q.from = {0, 50};
  q.to = {120, 50};
  // The circle covers x 35..45, well in front of the wall at 80, so getting the tile proves that
  // areas are skipped by default.
  EXPECT_TRUE(w.world().intersectRay(q).isTile);
  q.filter.areas = true;
  EXPECT_EQ(w.world().intersectRay(q).collider, zone);

  RayQuery inside;
  // x 84 lies inside the wall tile, which spans 80..88.
  inside.from = {84, 50};
  inside.to = {120, 50};
  EXPECT_FALSE(w.world().intersectRay(inside)) << "leaving a solid is no hit by default";
  inside.hitFromInside = true;
  PhysicsHit h = w.world().intersectRay(inside);
  ASSERT_TRUE(h);
  EXPECT_EQ(h.position, (Vec2{84, 50}));
  // A hit from inside is reported at the ray's own start, hence fraction 0 and an exact position.
  EXPECT_EQ(h.fraction, 0);
}

TEST(TileGridRays, LongRayCrossesChunksAndFindsTheNearest) {
  TileWorld w;
  // Committed while the cells are still empty, so chunk (0, 0) has nothing to hit even after the
  // fill below.
  w.commit({0, 0}, {0, 0});
  w.fill(3, 4, 3, 4);
  w.commit({1, 0}, {128, 0});  // first solid at x 152
  w.commit({2, 0}, {256, 0});  // another at x 280
  PhysicsHit h = w.world().intersectRay({-1000, 36}, {5000, 36});
  ASSERT_TRUE(h);
  EXPECT_EQ(h.chunk, (Vec2i{1, 0}));
  EXPECT_NEAR(h.position.x, 152, 1e-2);
  w.commit({-1, 0}, {-128, 0});  // left of the origin: cell 3 spans x -104..-96
  h = w.world().intersectRay({0, 36}, {-1000, 36});
  ASSERT_TRUE(h);
  EXPECT_EQ(h.chunk, (Vec2i{-1, 0}));
  EXPECT_NEAR(h.position.x, -96, 1e-2);
  // Coming from the right, the ray meets chunk 2 first, at the right face of its cell 3: 256 + 4 *
  // 8 = 288.
  h = w.world().intersectRay({5000, 36}, {-1000, 36});
  ASSERT_TRUE(h);
  EXPECT_EQ(h.chunk, (Vec2i{2, 0}));
  EXPECT_NEAR(h.position.x, 288, 1e-2);
}

TEST(TileGrids, SetTileChangesCollisionAtOnce) {
  TileWorld w;
  w.commit();
  Vec2 from{0, 44}, to{120, 44};
  EXPECT_FALSE(w.world().intersectRay(from, to));
  ASSERT_TRUE(w.world().setTile({0, 0}, {7, 5}, kSolid));
  PhysicsHit h = w.world().intersectRay(from, to);
  ASSERT_TRUE(h);
  // Column 7 starts at 7 * 8 = 56, and row 5 covers y 40..48, which contains the ray at 44.
  EXPECT_NEAR(h.position.x, 56, 1e-3);
  EXPECT_EQ(w.world().tileAt({0, 0}, {7, 5}), kSolid);
  ASSERT_TRUE(w.world().setTile({0, 0}, {7, 5}, -1));
  EXPECT_FALSE(w.world().intersectRay(from, to));
  // Valid columns run from 0 to 15, so 16 is the first one refused.
  EXPECT_FALSE(w.world().setTile({0, 0}, {16, 5}, kSolid)) << "outside the grid";
  EXPECT_FALSE(w.world().setTile({3, 3}, {1, 1}, kSolid)) << "no such grid";
}

TEST(TileGrids, RemovedGridStopsCollidingAndReAddedGridCollidesAgain) {
  TileWorld w;
  w.fill(0, 8, 15, 8);
  w.commit({2, 3}, {256, 384});
  Vec2 from{300, 300}, to{300, 500};
  ASSERT_TRUE(w.world().intersectRay(from, to));
  EXPECT_TRUE(w.world().removeTileGrid({2, 3}));
  EXPECT_FALSE(w.world().hasTileGrid({2, 3}));
  EXPECT_FALSE(w.world().intersectRay(from, to));
  // Removing an absent grid is harmless and answers false.
  EXPECT_FALSE(w.world().removeTileGrid({2, 3}));
  w.commit({2, 3}, {256, 384});
  PhysicsHit h = w.world().intersectRay(from, to);
  ASSERT_TRUE(h);
  // Row 8 of a grid whose origin is at y 384 has its top at 384 + 64 = 448.
  EXPECT_NEAR(h.position.y, 448, 1e-3);
  // Adding under a used key replaces the grid instead of stacking a second one.
  w.fill(0, 8, 15, 8, -1);
  w.commit({2, 3}, {256, 384});
  EXPECT_EQ(w.world().tileGridCount(), 1u);
  EXPECT_FALSE(w.world().intersectRay(from, to));
}

TEST(TileGrids, TileSetChangesReachTheGrids) {
  TileWorld w;
  w.fill(5, 5, 5, 5, kDecor);
  w.commit();
  EXPECT_FALSE(w.world().intersectRay({0, 44}, {120, 44}));
  w.world().tileSet()->tile(kDecor)->collision = {Rect2{0, 0, 8, 8}};
  // The shape list was edited directly in the shared tile set, so touch() has to follow the edit;
  // the grid itself is not committed again.
  w.world().tileSet()->touch();
  EXPECT_TRUE(w.world().intersectRay({0, 44}, {120, 44}));
}

TEST(TileGrids, MalformedGridIsLoggedAndSkipped) {
  TileWorld w;
  LogCapture log;
  struct Case { int cellSize; Vec2i size; size_t cells; };
  // Each case breaks one rule: too few cells for 16 x 16, a zero cell size, a negative width, and
  // a width of 100000 whose cell count does match.
  const Case cases[] = {{8, {16, 16}, 10}, {0, {16, 16}, 256}, {8, {-1, 16}, 0}, {8, {100000, 1}, 100000}};
  for (const Case& c : cases)
    EXPECT_FALSE(w.world().addTileGrid({0, 0}, {0, 0}, c.cellSize, c.size, std::vector<int>(c.cells, kSolid)));
  EXPECT_EQ(w.world().tileGridCount(), 0u);
  EXPECT_EQ(log.count("tile grid"), 4u);
  // Cells are stored row by row, so the only known id sits at cell (1, 1), pixels 8..16 both ways.
  // The ray at y 12 meets it, while y 4 crosses just the two unknown ids of the top row.
  w.world().addTileGrid({0, 0}, {0, 0}, 8, {2, 2}, {999, 123456789, -5, kSolid});
  EXPECT_TRUE(w.world().intersectRay({0, 12}, {20, 12})) << "unknown ids are empty, known ones still collide";
  EXPECT_FALSE(w.world().intersectRay({0, 4}, {20, 4}));
}

TEST(TileGridRays, FarFlungAndNotANumberRaysAnswerQuickly) {
  TileWorld w;
  w.fill(0, 10, 15, 10);
  w.commit();
  // A ray from a peer's absurd position still finds the floor it crosses.
  PhysicsHit h = w.world().intersectRay({40, -1e6f}, {40, 1e6f});
  ASSERT_TRUE(h);
  EXPECT_EQ(h.cell.y, 10);
  // Floats near one million are 1/16 apart, so a hit computed over this length gets a tolerance of
  // 0.1.
  EXPECT_NEAR(h.position.y, 80, 0.1);
  w.world().intersectRay({40, -1e9f}, {40, 1e9f});  // floats this far out are too coarse to promise a hit
  // Endpoints of this size, and the NaN and infinite ones below, must give no hit instead of
  // walking cells without end.
  EXPECT_FALSE(w.world().intersectRay({-1e30f, -1e30f}, {1e30f, -1e30f}));
  EXPECT_FALSE(w.world().intersectRay({std::nanf(""), 0}, {40, 100}));
  EXPECT_FALSE(w.world().intersectRay({0, 0}, {std::numeric_limits<float>::infinity(), 100}));
}
