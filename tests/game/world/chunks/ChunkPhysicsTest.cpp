// Each enabled chunk has a static tile grid in the physics world, kept in step with tiles.
#include <gtest/gtest.h>

#include "ChunkWorldFixture.h"
#include "engine/physics/StaticBody2D.h"

using namespace chunkstest;

namespace {

// A horizontal ray through tile row 40 (chunk row 2), from x = 1 to x = 120 pixels.
engine::PhysicsHit rowRay(const World& w, uint32_t mask = 1, std::vector<const engine::Object*> exclude = {}) {
  return w.physics.intersectRay({1, 40 * 8 + 4}, {120, 40 * 8 + 4}, mask, exclude);
}

void clearRow(World& w) {
  for (int x = 0; x < 16; ++x) w.chunks->setTile({x, 40}, nullptr);
}

}  // namespace

TEST(TileMapChunks, SetTileGivesAndTakesCollision) {
  World w;
  ASSERT_TRUE(w.settle());
  clearRow(w);
  EXPECT_FALSE(rowRay(w)) << "an emptied row lets the ray through";
  w.chunks->setTile({9, 40}, w.block("rock"));
  engine::PhysicsHit hit = rowRay(w);
  ASSERT_TRUE(hit);
  EXPECT_TRUE(hit.isTile);
  EXPECT_EQ(hit.chunk, (Vec2i{0, 2}));
  EXPECT_EQ(hit.cell, (Vec2i{9, 8}));
  EXPECT_FLOAT_EQ(hit.position.x, 72);
  EXPECT_FALSE(rowRay(w, 2)) << "tiles sit on layer 1 only";
  w.chunks->setTile({9, 40}, w.block("ladder"));
  EXPECT_FALSE(rowRay(w)) << "a block without collision";
  w.chunks->setTile({9, 40}, nullptr);
  EXPECT_FALSE(rowRay(w));
}

TEST(TileMapChunks, ADisabledChunkIsNotHitAndComesBackWithItsChanges) {
  World w;
  ASSERT_TRUE(w.settle());
  clearRow(w);
  w.chunks->setTile({9, 40}, w.block("rock"));
  ASSERT_TRUE(rowRay(w));
  w.look({4096, 0});
  ASSERT_TRUE(w.settle());
  EXPECT_FALSE(w.physics.hasTileGrid({0, 2}));
  EXPECT_FALSE(rowRay(w));
  // A change made while away lands in the data layer and joins with it.
  w.chunks->setTile({9, 40}, nullptr);
  w.chunks->setTile({4, 40}, w.block("rock"));
  w.look({0, 0});
  ASSERT_TRUE(w.settle());
  engine::PhysicsHit hit = rowRay(w);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.cell, (Vec2i{4, 8}));
}

TEST(TileMapChunks, RaysHonourTheExcludeList) {
  World w;
  ASSERT_TRUE(w.settle());
  clearRow(w);
  auto* body = w.scene->makeChild<engine::StaticBody2D>("Wall");
  body->setPhysicsWorld(&w.physics);
  body->setShape(engine::Shape2D::rectangle({4, 4}));
  body->setPosition({40, 40 * 8 + 4});
  w.chunks->setTile({12, 40}, w.block("rock"));
  engine::PhysicsHit hit = rowRay(w);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider, body);
  hit = rowRay(w, 1, {body});
  ASSERT_TRUE(hit);
  EXPECT_TRUE(hit.isTile);
  EXPECT_EQ(hit.cell, (Vec2i{12, 8}));
}
