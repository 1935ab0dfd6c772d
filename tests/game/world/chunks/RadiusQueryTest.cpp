// Entities and debris near a point, found through the chunks around it.
#include <gtest/gtest.h>

#include "ChunkWorldFixture.h"

using namespace chunkstest;

// A chunk is 16 tiles of 8 pixels, so 128 pixels wide. The square around the point is tested with
// both edges included.
TEST(TileMapChunks, RadiusQueriesSearchOnlyTheChunksTheSquareOverlaps) {
  struct Case {
    const char* name;
    Vec2 at;
    float radius;
    std::vector<Vec2i> want;
  };
  // From (64, 64), radius 64 spans pixels 0 to 128, and 128 is already the first pixel of chunk 1.
  // Radius 65 starts at -1 and so adds chunk -1. Radius 0 gives an empty list, not the chunk under
  // the point.
  const Case cases[] = {
      {"a circle inside one chunk searches that chunk", {64, 64}, 30, {{0, 0}}},
      {"reaching the far edge pixel takes the next chunk", {64, 64}, 64, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
      {"one pixel more reaches both sides", {64, 64}, 65,
       {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 0}, {0, 1}, {1, -1}, {1, 0}, {1, 1}}},
      {"x outer, y inner", {120, 10}, 20, {{0, -1}, {0, 0}, {1, -1}, {1, 0}}},
      {"negative pixels", {-1, -1}, 0.5f, {{-1, -1}}},
      {"no radius, no chunk", {0, 0}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing vectors also fixes the search order, on which the order of the entity results
    // depends.
    EXPECT_EQ(TileMapChunks::chunksAround(c.at, c.radius), c.want);
  }
}

TEST(TileMapChunks, EntitiesAndDebrisStrictlyInsideTheRadiusAreFound) {
  World w;
  ASSERT_TRUE(w.settle());
  // Seen from (100, 100), a is at distance 0, b at 40 and c at exactly 50. The comparison is
  // strict, so radius 50 leaves c out and 50.5 takes it in.
  Crate* a = w.makeCrate({100, 100});
  Crate* b = w.makeCrate({140, 100});  // chunk (1, 0)
  Crate* c = w.makeCrate({100, 150});  // chunk (0, 1), exactly 50 away
  ASSERT_TRUE(a && b && c);
  auto* f = w.scene->makeChild<Fragment>(w.block("ore"));
  f->setPosition({110, 100});
  w.chunks->addDebris(f);
  // Counted before the queries, so the check after the distant ones shows that looking up chunks
  // created no records.
  const size_t records = w.chunks->chunks().size();

  EXPECT_EQ(w.chunks->getEntitiesInRadius({100, 100}, 50), (std::vector<engine::Node*>{a, b}));
  EXPECT_EQ(w.chunks->getEntitiesInRadius({100, 100}, 50.5f), (std::vector<engine::Node*>{a, c, b}))
      << "chunk (0, 1) is searched before (1, 0)";
  // The fragment is 10 pixels away, so radius 11 finds it and radius 10 does not.
  EXPECT_EQ(w.chunks->getDebrisInRadius({100, 100}, 11), (std::vector<engine::Node2D*>{f}));
  EXPECT_TRUE(w.chunks->getDebrisInRadius({100, 100}, 10).empty());
  // Far from any record: nothing is found and nothing is created.
  EXPECT_TRUE(w.chunks->getEntitiesInRadius({-9000, 9000}, 300).empty());
  EXPECT_TRUE(w.chunks->getDebrisInRadius({-9000, 9000}, 300).empty());
  EXPECT_EQ(w.chunks->chunks().size(), records);

  // Gone objects are skipped.
  b->queueFree();
  // No frame runs between the queueFree of b and the next query, so being queued for deletion is
  // already enough to be skipped.
  w.chunks->removeDebris(f);
  EXPECT_EQ(w.chunks->getEntitiesInRadius({100, 100}, 60), (std::vector<engine::Node*>{a, c}));
  EXPECT_TRUE(w.chunks->getDebrisInRadius({100, 100}, 60).empty());
  EXPECT_EQ(f->chunk, nullptr);
}

TEST(TileMapChunks, DebrisLandingInAnInactiveChunkWaitsWithIt) {
  World w;
  ASSERT_TRUE(w.settle());
  auto* f = w.scene->makeChild<Fragment>(w.block("ore"));
  // The x position is -2560 + 5 = -2555, which lies in chunk -20, covering pixels -2560 to -2433.
  f->setPosition({-128 * 20 + 5, 5});
  w.chunks->addDebris(f);
  game::chunkData* far = w.chunk({-20, 0});
  ASSERT_NE(far, nullptr);
  EXPECT_EQ(f->chunk, far);
  // The fragment has left the scene tree, and the chunk's record holds it while the chunk is
  // inactive.
  EXPECT_EQ(f->parent(), nullptr);
  EXPECT_TRUE(far->holds(f));
  // Picked up while away (a drone): it comes back into the scene for its new owner.
  w.chunks->removeDebris(f);
  // removeDebris has to put the detached fragment back under the scene as well as take it off the
  // chunk's list, or its new owner would get a node outside the tree.
  EXPECT_EQ(f->parent(), w.scene);
  EXPECT_TRUE(far->debris.empty());
}
