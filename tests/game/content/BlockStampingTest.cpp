/*
 * Stamps maps of blocks, backs and alignments into layers through BlockData::addBlocksToMap and
 * checks what lands where. FakeCells stands in for the layers: a negative tile erases the cell, so
 * a cleared cell is one absent from its map. The expected pictures are worked out with the same
 * position-based random number that the stamping uses.
 */
#include <gtest/gtest.h>

#include "BlockTestUtil.h"
#include "engine/core/Log.h"
#include "game/content/ProcGen.h"

using blocktest::blockOf;
using blocktest::FakeCells;
using game::BlockData;
using engine::Vec2i;

namespace {
// Seed 0 plus the cell position, so a stamp shows the same picture each time it is placed on that
// cell.
int stampRand(Vec2i p) { return game::ProcGen::getRandom(0, int64_t(p.x), int64_t(p.y)); }
}  // namespace

TEST(BlockStamping, WritesTilesFlagsIdsAndBacks) {
  auto rock = blockOf(R"({"tiles":[{"spos":[0,0]},{"spos":[1,0]},{"spos":[2,0]}]})", 7, "rock");
  auto wall = blockOf(R"({"tiles":[{"spos":[0,0]},{"spos":[1,0]}]})", 2, "wall");
  game::TileBlocks blocks{{{0, 0}, rock.get()}, {{3, -2}, rock.get()}};
  game::TileBlocks backs{{{0, 0}, wall.get()}, {{1, 0}, nullptr}};
  // Only the second cell has an alignment; the first must come out with code 0.
  game::TileAlignments aligns{{{3, -2}, 5}};
  FakeCells data, main, front, back;
  // Filled beforehand, so that the null back at this cell has something to clear.
  back.cells[{1, 0}] = {42, 0};
  BlockData::addBlocksToMap(&data, &main, &front, &back, blocks, backs, aligns);
  for (Vec2i p : {Vec2i{0, 0}, Vec2i{3, -2}}) {
    ASSERT_TRUE(main.cells.count(p));
    EXPECT_EQ(main.cells[p].tile, 100 + stampRand(p) % 3) << "seed 0 and the cell position choose the picture";
    EXPECT_EQ(data.cells[p], (FakeCells::Cell{7, 0})) << "ids carry no flags";
  }
  EXPECT_EQ(main.cells[Vec2i(0, 0)].code, 0);
  EXPECT_EQ(main.cells[Vec2i(3, -2)].code, 5);
  EXPECT_TRUE(front.cells.empty());
  EXPECT_EQ(back.cells[Vec2i(0, 0)].tile, 100 + stampRand({0, 0}) % 2);
  EXPECT_FALSE(back.cells.count({1, 0})) << "a back mapped to nothing clears the cell";
}

TEST(BlockStamping, NothingClearsTheCellInEveryGivenLayer) {
  game::TileBlocks blocks{{{2, 2}, nullptr}};
  FakeCells data, main, front;
  // Each layer starts with a picture, as an empty one would pass without any clearing.
  for (FakeCells* l : {&data, &main, &front}) l->cells[{2, 2}] = {9, 3};
  BlockData::addBlocksToMap(&data, &main, &front, nullptr, blocks, {}, {});
  EXPECT_TRUE(data.cells.empty());
  EXPECT_TRUE(main.cells.empty());
  EXPECT_TRUE(front.cells.empty());
  // Absent layers are simply skipped.
  BlockData::addBlocksToMap(nullptr, &main, nullptr, nullptr, blocks, {}, {});
}

TEST(BlockStamping, DecorationsAndWideBlocksGoToTheFrontLayerWhenThereIsOne) {
  auto top = blockOf(R"({"tiles":[{"fit":"yt"}]})", 1, "grass");
  auto bottom = blockOf(R"({"tiles":[{"fit":"yb"}]})", 1, "vine");
  auto wide = blockOf(R"({"tiles":[{"extend":[1,0,0]}]})", 5, "crate");
  // Each block has one picture, so the pick is 100 whatever the random number. The 77 in the main
  // layer shows whether stamping into the front layer touches the cell behind it.
  for (const BlockData* b : {top.get(), bottom.get(), wide.get()}) {
    game::TileBlocks blocks{{{1, 1}, b}};
    FakeCells main, front;
    main.cells[{1, 1}] = {77, 0};
    BlockData::addBlocksToMap(nullptr, &main, &front, nullptr, blocks, {}, {});
    EXPECT_EQ(front.getCell({1, 1}), 100) << b->name;
    EXPECT_EQ(main.getCell({1, 1}), 77) << b->name << ": the main layer's cell stays as it was";
    FakeCells onlyMain;
    BlockData::addBlocksToMap(nullptr, &onlyMain, nullptr, nullptr, blocks, {}, {});
    EXPECT_EQ(onlyMain.getCell({1, 1}), 100) << b->name;
  }
}

TEST(BlockStamping, MissingLayersAreLoggedNotDereferenced) {
  auto rock = blockOf(R"({"tiles":[{"spos":[0,0]}]})", 3, "rock");
  // Must exist before the call, since it only sees lines logged while it lives.
  engine::LogCapture log;
  BlockData::addBlocksToMap(nullptr, nullptr, nullptr, nullptr, {{{0, 0}, rock.get()}}, {{{0, 0}, rock.get()}}, {});
  EXPECT_TRUE(log.contains("no main layer"));
  EXPECT_TRUE(log.contains("without a back layer"));
}

TEST(BlockStamping, BlockWithoutLoneTileLeavesNoPicture) {
  auto pairOnly = blockOf(R"({"tiles":[{"fit":"l"},{"fit":"r"}]})", 4);
  FakeCells main, data;
  main.cells[{0, 0}] = {5, 0};
  BlockData::addBlocksToMap(&data, &main, nullptr, nullptr, {{{0, 0}, pairOnly.get()}}, {}, {});
  // With only "l" and "r" pictures the lone-tile pick is -1, which clears the old 5 from the main
  // layer. The data layer still gets the block's id, so the cell holds a block without a picture.
  EXPECT_EQ(main.getCell({0, 0}), -1);
  EXPECT_EQ(data.getCell({0, 0}), 4);
}

TEST(BlockStamping, GetAllBlocksIsAOneCellStamp) {
  auto rock = blockOf(R"({"tiles":[{"spos":[0,0]}]})", 3, "rock");
  game::TileBlocks blocks, backs;
  game::TileAlignments aligns;
  // The cell and the alignment are passed through unchanged, and a single block brings no back of
  // its own.
  rock->getAllBlocks({4, -1}, 6, blocks, backs, aligns);
  EXPECT_EQ(blocks, (game::TileBlocks{{{4, -1}, rock.get()}}));
  EXPECT_TRUE(backs.empty());
  EXPECT_EQ(aligns, (game::TileAlignments{{{4, -1}, 6}}));
}
