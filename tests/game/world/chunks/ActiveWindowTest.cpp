// The active windows around the views and the per-frame bounds of enabling, disabling,
// submitting and processing.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ChunkWorldFixture.h"

using namespace chunkstest;

namespace {

// Collects the coordinates into an ordered set, so comparisons do not depend on the order in which
// the chunks are stored.
std::set<Vec2i> activeSet(const World& w) {
  std::set<Vec2i> out;
  for (auto& [c, rec] : w.chunks->activechunks()) out.insert(c);
  return out;
}

}  // namespace

// A chunk is 128 pixels wide, and both window corners are inclusive. For the 480 x 270 view, 480 /
// 128 floors to 3 and 270 / 128 to 2; adding one right and three down gives (4, 5). In the last
// case the far corner (256, 384) falls exactly on chunk (2, 3), which counts, so the window ends
// at (3, 6).
TEST(TileMapChunks, ActiveWindowWidensTheViewTwoLeftOneRightTwoUpThreeDown) {
  struct Case {
    const char* name;
    Vec2 viewPos, viewSize;
    Vec2i first, last;  // expected window corners
  };
  const Case cases[] = {
      {"view in chunk (0,0)", {0, 0}, {64, 64}, {-2, -2}, {1, 3}},
      {"480 x 270 at the origin covers chunks 0..3 x 0..2", {0, 0}, {480, 270}, {-2, -2}, {4, 5}},
      {"negative pixels floor to negative chunks", {-1, -1}, {64, 64}, {-3, -3}, {1, 3}},
      {"a corner on a chunk edge counts that chunk", {128, 256}, {128, 128}, {-1, 0}, {3, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh world for each case, as the view size is given at construction.
    World w(12, c.viewSize);
    w.look(c.viewPos);
    auto windows = w.chunks->activeWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].first, c.first);
    EXPECT_EQ(windows[0].last, c.last);
  }
}

// Registering the first player must not switch away from the local view; only the second one adds
// a window.
TEST(TileMapChunks, OneWindowPerPlayerOnlyWhenThereAreSeveral) {
  World w;
  auto* a = w.scene->makeChild<engine::Node2D>("A");
  auto* b = w.scene->makeChild<engine::Node2D>("B");
  b->setPosition({5000, 64});
  w.globals.localPlayer = a;
  w.globals.addPlayer(0, a);
  ASSERT_EQ(w.chunks->activeWindows().size(), 1u) << "a single player uses the local view";
  w.globals.addPlayer(7, b);
  auto windows = w.chunks->activeWindows();
  ASSERT_EQ(windows.size(), 2u);
  // The remote player's view is 640 x 360 centred on it: pixels 4680..5320 x -116..244.
  EXPECT_EQ(windows[1].first, (Vec2i{36 - 2, -1 - 2}));
  // 5320 / 128 floors to 41 and 244 / 128 to 1, before the margins of one right and three down.
  EXPECT_EQ(windows[1].last, (Vec2i{41 + 1, 1 + 3}));
}

// Once settled, the records, the active chunks and the window must be the same set. One
// underground chunk is then checked in depth for its tiles and for the parent of each of its
// nodes.
TEST(TileMapChunks, StandingStillLeavesExactlyTheWindowGeneratedAndActive) {
  World w;
  ASSERT_TRUE(w.settle());
  auto want = w.windowChunks();
  EXPECT_EQ(activeSet(w), std::set<Vec2i>(want.begin(), want.end()));
  for (Vec2i c : want) {
    ASSERT_NE(w.chunk(c), nullptr);
    EXPECT_EQ(w.chunk(c)->state, game::ChunkState::GENERATED);
    EXPECT_TRUE(w.chunk(c)->active);
  }
  EXPECT_EQ(w.chunks->chunks().size(), want.size()) << "no record outside the window";
  // Underground chunks are full of rock; their layers sit in the drawing groups.
  const game::chunkData* deep = w.chunk({0, 3});
  EXPECT_GT(deep->tilemap_data->cellCount(), 50u);
  // Layer cells are local to the chunk while getTileData takes world tiles. Chunk row 3 starts at
  // tile 3 * 16 = 48, so local y 5 is world y 53.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(deep->tilemap_data->getCell({x, y}), w.chunks->getTileData({x, 48 + y})) << x << "," << y;
  EXPECT_EQ(deep->tilemap_data->parent(), w.chunks);
  EXPECT_EQ(deep->tilemap->parent(), w.main);
  EXPECT_EQ(deep->tilemap_back->parent(), w.back);
  EXPECT_EQ(deep->tilemap_front->parent(), w.front);
  EXPECT_EQ(deep->darkness->parent(), w.darkness);
  ASSERT_EQ(deep->lights.size(), 1u);
  EXPECT_EQ(deep->lights[0]->parent(), w.lights);
}

// The quota is 1 + queue / 10 in whole numbers, taken afresh each frame. From 25 it submits 1 + 2
// = 3, from 22 again 3, and from 19 only 1 + 1 = 2, which leaves 17.
TEST(TileMapChunks, SubmitsOnePlusATenthOfTheQueuePerFrame) {
  World w;
  bool allowed = false;
  // Holds generation back, so the queue can fill and be counted before anything is submitted.
  w.chunks->generationAllowed = [&] { return allowed; };
  w.frame();  // the window's 24 chunks wait for the scenario
  ASSERT_EQ(w.chunks->generatingChunks().size(), 24u);
  EXPECT_EQ(w.chunks->lastFrame().submitted, 0);
  // A chunk outside the window, which brings the queue to 25.
  w.chunks->queueGeneration({40, 40});
  allowed = true;
  std::vector<int> submitted, left;
  for (int i = 0; i < 3; ++i) {
    w.frame();
    submitted.push_back(w.chunks->lastFrame().submitted);
    left.push_back(int(w.chunks->generatingChunks().size()));
  }
  EXPECT_EQ(submitted, (std::vector<int>{3, 3, 2}));
  EXPECT_EQ(left, (std::vector<int>{22, 19, 17}));
}

// The window is four columns by six rows, so a move of 128 pixels drops the six chunks of column
// -2 and needs six new ones in column 2. Queueing them is not spread out, but disabling is: 2 + 2
// + 2, then none.
TEST(TileMapChunks, MovingOneChunkRightDisablesAndEnablesTwoPerFrame) {
  World w;
  ASSERT_TRUE(w.settle());
  const auto before = activeSet(w);
  w.look({128, 0});
  std::vector<int> disabled, enabled;
  int queuedFirst = -1;
  for (int i = 0; i < 12; ++i) {
    w.frame();
    if (i == 0) queuedFirst = w.chunks->lastFrame().queued;
    disabled.push_back(w.chunks->lastFrame().disabled);
    enabled.push_back(w.chunks->lastFrame().enabled);
  }
  EXPECT_EQ(queuedFirst, 6) << "the new column is queued at once";
  EXPECT_EQ(std::vector<int>(disabled.begin(), disabled.begin() + 4), (std::vector<int>{2, 2, 2, 0}));
  // Only the upper bound is checked, because a chunk has to be generated before it can be enabled,
  // and the frame in which that happens is not fixed here.
  EXPECT_LE(*std::max_element(enabled.begin(), enabled.end()), 2);
  ASSERT_TRUE(w.settle());
  auto want = w.windowChunks();
  EXPECT_EQ(activeSet(w), std::set<Vec2i>(want.begin(), want.end()));
  for (Vec2i c : before)
    if (c.x == -2) {
      ASSERT_NE(w.chunk(c), nullptr) << "a chunk that leaves keeps its record";
      EXPECT_EQ(w.chunk(c)->state, game::ChunkState::GENERATED);
      EXPECT_FALSE(w.chunk(c)->active);
    }
}

// The window spans x -2..4 and y -2..5, which is 7 * 8 = 56 chunks, and 1 + 56 / 10 gives 6 tasks.
// With six results waiting, the second frame may turn only three of them into generated chunks.
TEST(TileMapChunks, ProcessesAtMostThreeResultsPerFrame) {
  World w(12, {480, 270});
  w.frame();  // 56 queued: 6 tasks, whose results are taken in at the end of the frame
  ASSERT_EQ(w.chunks->lastFrame().submitted, 6);
  ASSERT_EQ(w.chunks->completedChunks().size(), 6u);
  w.frame();
  EXPECT_EQ(w.chunks->lastFrame().processed, 3);
  int generated = 0;
  // Adds the comparison as 0 or 1, which counts the generated records.
  for (auto& [c, rec] : w.chunks->chunks()) generated += rec->state == game::ChunkState::GENERATED;
  EXPECT_EQ(generated, 3);
}

// The second player's 640-pixel view starts at 3000 - 320 = 2680, in chunk 20, so its window
// begins at chunk 18. Chunk 12 lies in the gap and must not even have a record.
TEST(TileMapChunks, TwoPlayersFarApartKeepBothWindowsAndNothingBetween) {
  World w;
  auto* a = w.scene->makeChild<engine::Node2D>("A");
  auto* b = w.scene->makeChild<engine::Node2D>("B");
  a->setPosition({32, 32});
  b->setPosition({3000, 32});
  w.globals.localPlayer = a;
  w.globals.addPlayer(0, a);
  w.globals.addPlayer(1, b);
  ASSERT_TRUE(w.settle(800));
  auto want = w.windowChunks();
  EXPECT_EQ(activeSet(w), std::set<Vec2i>(want.begin(), want.end()));
  EXPECT_EQ(w.chunk({12, 0}), nullptr) << "no window reaches between them";
}
