// Reading and placing blocks by world and tile position.
#include <gtest/gtest.h>

#include "TileMapsFixture.h"
#include "game/world/BlockQueries.h"

using namespace tilemapstest;
using game::BlockQueries;

namespace {
// The order of the members matters: `grid` is built on `blocks`, and `q` on both. The callbacks
// hold `this`, so an instance has to stay where it was made.
struct Queries {
  Blocks blocks;
  Grid grid{blocks};
  BlockQueries q{grid, blocks.content()};
  bool network = false;
  std::vector<game::TileBlocks> sent;
  Queries() {
    q.isMultiplayerGame = [this] { return network; };
    q.sendSetBlocks = [this](const game::TileBlocks& b) { sent.push_back(b); };
  }
};
}  // namespace

TEST(TileMapsBlocks, BlocksAtAreaLookColumnByColumnAroundTheTileUnderThePosition) {
  Queries w;
  // World position (20, 20) is tile (2, 2); size 1 covers tiles (1, 1) to (3, 3).
  w.grid.put({1, 1}, "soft");
  w.grid.put({1, 3}, "rock");
  w.grid.put({2, 2}, "grass");
  w.grid.put({3, 1}, "soft");
  w.grid.put({4, 2}, "hard");   // outside
  w.grid.put({0, 0}, "hard");   // outside
  auto got = w.q.getBlocksAtArea({20, 20}, 1);
  std::vector<std::string> names;
  for (auto* b : got) names.push_back(b->pan);
  // The x loop is the outer one, so (1, 3) comes before (2, 2); row by row the list would be soft,
  // soft, grass, rock. The second "soft" shows that a block is listed once for each tile it fills,
  // not once for each kind.
  EXPECT_EQ(names, (std::vector<std::string>{"soft", "rock", "grass", "soft"}));
  // A negative size covers no tile at all, while size 0 still covers the tile under the position.
  EXPECT_TRUE(w.q.getBlocksAtArea({20, 20}, -1).empty());
  EXPECT_EQ(w.q.getBlocksAtArea({20, 20}, 0).size(), 1u);
  // 23.9 / 8 is 2.98, which floors to column 2, and 16 / 8 is row 2. At 24 the column becomes 3,
  // and (3, 2) is empty.
  EXPECT_EQ(w.q.getBlockAtLocation({23.9f, 16}), w.blocks.named("grass"));
  EXPECT_EQ(w.q.getBlockAtLocation({24, 16}), nullptr);
}

TEST(TileMapsBlocks, GetBlocksListsOnlyTilesWithABlockWithTheirAlignment) {
  Queries w;
  EXPECT_TRUE(w.q.getBlocks({5, 5}).blocks.empty());
  EXPECT_TRUE(w.q.getBlocks({5, 5}).alignments.empty());
  w.grid.put({5, 5}, "rock", 5);
  // The second argument is a size in tiles, not a far corner. The empty tile gets no entry in
  // either map, so a missing key means no block there.
  auto s = w.q.getBlocks({5, 5}, {2, 1});  // (5, 5) and the empty (6, 5)
  ASSERT_EQ(s.blocks.size(), 1u);
  ASSERT_EQ(s.alignments.size(), 1u);
  EXPECT_EQ(s.blocks.at({5, 5}), w.blocks.named("rock"));
  EXPECT_EQ(s.alignments.at({5, 5}), 5);
}

TEST(TileMapsBlocks, SetBlocksThenGetBlocksGivesBackBlocksAndCodes) {
  Queries w;
  game::TileBlocks blocks{{{0, 0}, w.blocks.named("rock")}, {{1, 0}, w.blocks.named("soft")},
                          {{0, 1}, w.blocks.named("hard")}};
  // Tile (1, 0) has no code here and reads back as 0 below, so callers may leave out tiles with
  // the plain alignment.
  game::TileAlignments codes{{{0, 0}, 3}, {{0, 1}, 6}};
  // The second map holds the back walls. Its grass shares tile (0, 0) with the rock, and the rock
  // is what reads back.
  w.q.setBlocks(blocks, {{{0, 0}, w.blocks.named("grass")}}, codes);
  auto s = w.q.getBlocks({0, 0}, {2, 2});
  EXPECT_EQ(s.blocks, blocks);
  EXPECT_EQ(s.alignments, (game::TileAlignments{{{0, 0}, 3}, {{1, 0}, 0}, {{0, 1}, 6}}));
  // Back walls are not placed; a tile mapped to none is emptied.
  w.q.setBlocks({{{0, 0}, nullptr}}, {}, {});
  EXPECT_EQ(w.grid.nameAt({0, 0}), "");
  // Even the call that empties (0, 0) names no removed block, unlike a blast, which passes on the
  // block it broke.
  for (const auto& c : w.grid.calls) EXPECT_EQ(c.removed, nullptr);
  EXPECT_TRUE(w.sent.empty());
}

TEST(TileMapsBlocks, PlacedBlocksReachTheOthersOnlyInANetworkGameWithTheFlag) {
  Queries w;
  game::TileBlocks one{{{2, 2}, nullptr}};
  // The last argument asks for the blocks to be sent on. It takes both this flag and a network
  // game, and the three calls here try each condition without the other, then both together.
  w.q.setBlocks(one, {}, {}, true);
  EXPECT_TRUE(w.sent.empty()) << "single player";
  w.network = true;
  w.q.setBlocks(one, {}, {}, false);
  EXPECT_TRUE(w.sent.empty()) << "received blocks are not sent again";
  w.q.setBlocks(one, {}, {}, true);
  ASSERT_EQ(w.sent.size(), 1u);
  // The entry mapped to none is part of what is sent, so emptied tiles reach the other players
  // too.
  EXPECT_EQ(w.sent[0], one);
}
