// Tile queries and single-tile changes.
#include <gtest/gtest.h>

#include "ChunkWorldFixture.h"
#include "game/content/ProcGen.h"

using namespace chunkstest;
using game::BlockData;

namespace {

// Blocks made for these cases: a crystal whose broken form is "shards", and a plant drawn
// from top tiles only. Picture ids are set by hand, far above the fixture's.
struct TestBlocks {
  // The world's id table keeps raw pointers to these three members, so the struct has to stay
  // alive and in place while a test uses the blocks.
  BlockData crystal, shards, plant;
  TestBlocks(World& w) {
    auto tile = [](float x, const char* fit, int id) {
      BlockData::tileData t;
      t.spos = {x, 0};
      t.fit = fit;
      t.id = id;
      return t;
    };
    crystal.name = crystal.pan = "crystal";
    crystal.collider = true;
    crystal.tiles = {tile(0, "", 500), tile(1, "l", 501)};
    shards.name = shards.pan = "shards";
    shards.tiles = {tile(2, "", 600), tile(3, "l", 601)};
    plant.name = plant.pan = "plant";
    plant.tiles = {tile(4, "yt", 700)};
    for (BlockData* b : {&crystal, &shards, &plant}) b->postLoad();
    // This link is what setTile follows when it is told that a crystal was destroyed.
    crystal.broken.data = &shards;
    crystal.id = 90;
    shards.id = 91;
    plant.id = 92;
    // The ids are the table's keys, so they have to be assigned before this registration.
    for (BlockData* b : {&crystal, &shards, &plant}) w.fx.content().blocksbyid[b->id] = b;
  }
};

}  // namespace

TEST(TileMapChunks, SetTileWritesTheLayersTheBlocksAndTheModifiedTiles) {
  World w;
  ASSERT_TRUE(w.settle());
  const BlockData* ore = w.block("ore");
  const Vec2i pos{5, 40};  // chunk (0, 2)
  // The last argument is the set of alignment flags, here 1 | 4 = 5, which getTileAlignment has to
  // return unchanged.
  w.chunks->setTile(pos, ore, nullptr, 1 | 4);
  game::chunkData* rec = w.chunk({0, 2});
  EXPECT_EQ(w.chunks->getTileData(pos), ore->id);
  // Layers are addressed by cell within the chunk: tile row 40 is 2 * 16 + 8, so the cell is (5,
  // 8). The modified and blocks tables keep the world tile position as key.
  EXPECT_EQ(rec->tilemap_data->getCell({5, 8}), ore->id);
  // The picture variant depends on the seed and the world tile position, so the test can draw the
  // same number and predict which picture was placed.
  const int r = game::ProcGen::getRandom(w.gen.SEED, int64_t(5), int64_t(40));
  const auto* cell = rec->tilemap->cellAt({5, 8});
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->tile, ore->getSingleTileId(r));
  EXPECT_EQ(w.chunks->getTileAlignment(pos), 1 | 4);
  ASSERT_NE(rec->modified.find(pos), nullptr);
  EXPECT_EQ(*rec->modified.find(pos), ore->id);

  w.chunks->setTile(pos, nullptr);
  EXPECT_EQ(w.chunks->getTileData(pos), -1);
  EXPECT_EQ(rec->blocks.count(pos), 1u) << "a removed block keeps its entry, as -1";
  EXPECT_EQ(rec->tilemap->cellAt({5, 8}), nullptr);
  EXPECT_EQ(*rec->modified.find(pos), -1);
  // The second change replaced the first under the same key, so the table holds the latest state
  // of a tile and not a history.
  EXPECT_EQ(rec->modified.size(), 1u);
}

TEST(TileMapChunks, DestroyingABlockWithABrokenFormLeavesThatForm) {
  World w;
  ASSERT_TRUE(w.settle());
  TestBlocks b(w);
  struct Case {
    const char* name;
    int tileBefore;  // picture in the main layer before the hit
    bool flipX, flipY, transpose;
    int wantTile;  // -1: cleared
    int wantId;
  };
  const Case cases[] = {
      {"plain tile becomes a plain shard with the same flips", 500, true, false, true, 600, 91},
      {"left tile becomes the left shard", 501, false, true, false, 601, 91},
      {"a picture the block does not own has no bucket: cleared", 123, false, false, false, -1, -1},
  };
  const Vec2i pos{3, 36};
  game::chunkData* rec = w.chunk({0, 2});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w.chunks->setTile(pos, &b.crystal);
    // Placing the crystal lets setTile choose the picture, so the case's picture and flips are
    // written over it afterwards. Row 36 is 2 * 16 + 4, hence cell (3, 4).
    rec->tilemap->setCell({3, 4}, c.tileBefore, c.flipX, c.flipY, c.transpose);
    // Passing the destroyed block as third argument asks for its broken form. The picture found in
    // the main layer decides which shard follows: 501 has fit "l", so it turns into 601, the shard
    // with the same fit.
    w.chunks->setTile(pos, nullptr, &b.crystal);
    EXPECT_EQ(w.chunks->getTileData(pos), c.wantId);
    // The data layer has to agree with the block table in each case, also when the tile is cleared
    // and both hold -1.
    EXPECT_EQ(rec->tilemap_data->getCell({3, 4}), c.wantId);
    const auto* cell = rec->tilemap->cellAt({3, 4});
    if (c.wantTile < 0) {
      EXPECT_EQ(cell, nullptr);
    } else {
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->tile, c.wantTile);
      EXPECT_EQ(cell->flipX, c.flipX);
      EXPECT_EQ(cell->flipY, c.flipY);
      EXPECT_EQ(cell->transpose, c.transpose);
    }
  }
  // A block that drops icons is simply removed.
  b.crystal.small_icons.resize(1);
  // The crystal has to be placed again, because the last case left the tile empty. Its broken form
  // is still set, so the icon entry alone changes the outcome from shards to nothing.
  w.chunks->setTile(pos, &b.crystal);
  w.chunks->setTile(pos, nullptr, &b.crystal);
  EXPECT_EQ(w.chunks->getTileData(pos), -1);
}

TEST(TileMapChunks, ABlockWithTopTilesGoesIntoTheFrontLayer) {
  World w;
  ASSERT_TRUE(w.settle());
  TestBlocks b(w);
  const Vec2i pos{7, 20};
  w.chunks->setTile(pos, &b.plant, nullptr, 2);
  game::chunkData* rec = w.chunk({0, 1});
  // The plant's only tile has fit "yt", so the main layer stays empty at this cell. Row 20 is 16 +
  // 4, which gives cell (7, 4) of chunk (0, 1).
  EXPECT_EQ(rec->tilemap->cellAt({7, 4}), nullptr);
  ASSERT_NE(rec->tilemap_front->cellAt({7, 4}), nullptr);
  EXPECT_EQ(rec->tilemap_front->getCell({7, 4}), 700);
  EXPECT_EQ(w.chunks->getTileAlignment(pos), 2) << "read from the front layer";
}

TEST(TileMapChunks, TileQueriesOnMissingChunksAnswerEmptyAndCreateNothing) {
  World w;
  game::BlockData* rock = w.fx.get<BlockData>("rock");
  // No frame has run yet, so there are no chunk records at all. The write is dropped instead of
  // creating one, which the empty table below confirms.
  w.chunks->setTile({1000, 1000}, rock);
  EXPECT_EQ(w.chunks->getTileData({1000, 1000}), -1);
  EXPECT_EQ(w.chunks->getTileDataWorldPos({-8000.5f, 3.f}), -1);
  EXPECT_EQ(w.chunks->getTileAlignment({-3, -3}), 0);
  EXPECT_TRUE(w.chunks->chunks().empty());
  // getChunk always answers, creating an EMPTY record.
  game::chunkData* c = w.chunks->getChunkWorldPos({-1, -1});
  // Pixel (-1, -1) has to round down to chunk (-1, -1); rounding towards zero would put it in
  // chunk (0, 0).
  EXPECT_EQ(c->coord, (Vec2i{-1, -1}));
  EXPECT_EQ(c->state, game::ChunkState::EMPTY);
  // Asking again by chunk coordinate returns the same record, not a second one.
  EXPECT_EQ(w.chunks->getChunk({-1, -1}), c);
}

TEST(TileMapChunks, TileDataAnswersOnceTheResultIsTakenInBeforeProcessing) {
  World w;
  w.frame();  // three tasks; their results are taken in at the end of the frame
  ASSERT_EQ(w.chunks->completedChunks().size(), 3u);
  // The coordinate is copied, so it does not depend on the list of completed chunks staying
  // unchanged.
  const Vec2i c = w.chunks->completedChunks().front().coord;
  game::chunkData* rec = w.chunk(c);
  // The record sits between two stages here: its data layer has arrived, but the drawing layers
  // are missing and the state has not advanced.
  EXPECT_EQ(rec->state, game::ChunkState::GENERATING);
  EXPECT_EQ(rec->tilemap, nullptr);
  ASSERT_NE(rec->tilemap_data, nullptr);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      EXPECT_EQ(w.chunks->getTileData(c * 16 + Vec2i{x, y}), rec->tilemap_data->getCell({x, y}));
  // setTile waits for the main layer.
  w.chunks->setTile(c * 16, w.block("ore"));
  EXPECT_TRUE(rec->modified.empty());
}
