// Results of generation tasks that the chunk has moved past are dropped, never applied.
#include <gtest/gtest.h>

#include <set>

#include "ChunkWorldFixture.h"

using namespace chunkstest;

namespace {

// Runs expandTilemap alone: its tasks have run (synchronous pool) and their results wait
// for the end of the frame.
void submitOnly(World& w) { w.chunks->expandTilemap(); }

int dataLayersUnder(const World& w) {
  int n = 0;
  for (const auto& c : w.chunks->children()) n += c->name().rfind("Data", 0) == 0;
  return n;
}

}  // namespace

TEST(TileMapChunks, AResultForAClearedChunkIsDropped) {
  World w;
  submitOnly(w);
  ASSERT_EQ(w.chunks->lastFrame().submitted, 3);
  const Vec2i c{-2, -2};  // the window's first chunk goes first
  ASSERT_EQ(w.chunk(c)->state, game::ChunkState::GENERATING);
  w.chunks->clearChunk(c);
  w.chunks->drainResults();
  EXPECT_EQ(w.chunk(c), nullptr) << "the late result creates no record";
  EXPECT_EQ(w.chunks->completedChunks().size(), 2u);
}

TEST(TileMapChunks, AResultOvertakenByARegenerationIsAppliedOnce) {
  World w;
  submitOnly(w);
  const Vec2i c{-2, -2};  // the window's first chunk goes first
  ASSERT_EQ(w.chunk(c)->state, game::ChunkState::GENERATING);
  w.chunks->clearChunk(c);
  // The window queues it again, and it is submitted again before the first result lands.
  for (int i = 0; i < 40 && !(w.chunk(c) && w.chunk(c)->state == game::ChunkState::GENERATING); ++i)
    w.chunks->expandTilemap();
  ASSERT_NE(w.chunk(c), nullptr);
  ASSERT_EQ(w.chunk(c)->state, game::ChunkState::GENERATING);
  const uint64_t ticket = w.chunk(c)->generationTicket;
  w.chunks->drainResults();
  int forC = 0;
  for (const auto& done : w.chunks->completedChunks())
    if (done.coord == c) {
      ++forC;
      EXPECT_EQ(done.ticket, ticket);
    }
  EXPECT_EQ(forC, 1);
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(w.chunk(c)->state, game::ChunkState::GENERATED);
  EXPECT_EQ(dataLayersUnder(w), int(w.chunks->activechunks().size())) << "one data layer per enabled chunk";
}

TEST(TileMapChunks, AResultTakenInButClearedBeforeProcessingIsDropped) {
  World w;
  w.frame();  // results taken in at the end of the frame
  ASSERT_EQ(w.chunks->completedChunks().size(), 3u);
  const Vec2i c = w.chunks->completedChunks().front().coord;
  w.chunks->clearChunk(c);
  w.chunks->generationAllowed = [] { return false; };
  w.frame();
  EXPECT_EQ(w.chunks->lastFrame().processed, 2);
  ASSERT_NE(w.chunk(c), nullptr) << "the window asked for it again";
  EXPECT_EQ(w.chunk(c)->state, game::ChunkState::QUEUEGENERATION);
  EXPECT_EQ(w.chunk(c)->tilemap, nullptr);
}

TEST(TileMapChunks, SavedChunksAreGeneratedOnePerQuietFrameInLoadedOrder) {
  World w;
  Json saved = Json::object();
  const std::vector<Vec2i> order{{24, 0}, {20, 0}, {22, 3}, {21, 0}, {23, -1}};
  for (Vec2i c : order) saved[std::to_string(c.x) + "," + std::to_string(c.y)] = Json::object();
  w.chunks->loadChunks(Json{{"chunks", saved}, {"dataMap", Json::object()}});
  auto started = [&] {
    std::vector<Vec2i> out;
    for (Vec2i c : order)
      if (w.chunk(c)->state != game::ChunkState::EMPTY) out.push_back(c);
    return out;
  };
  w.frame();  // the window's chunks are queued first
  EXPECT_TRUE(started().empty());
  std::vector<Vec2i> seen;
  for (int i = 0; i < 60 && seen.size() < order.size(); ++i) {
    const bool queueWaiting = !w.chunks->generatingChunks().empty();
    const size_t before = started().size();
    w.frame();
    const auto now = started();
    ASSERT_LE(now.size(), before + 1) << "one saved chunk per frame";
    if (queueWaiting) {
      EXPECT_EQ(now.size(), before) << "visible chunks go first";
    }
    if (now.size() > before)
      for (Vec2i c : now)
        if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
  }
  EXPECT_EQ(seen, order);
  ASSERT_TRUE(w.settle());
  for (Vec2i c : order) {
    EXPECT_EQ(w.chunk(c)->state, game::ChunkState::GENERATED);
    EXPECT_FALSE(w.chunk(c)->active) << "out of every window";
  }
}

TEST(TileMapChunks, AResultFromBeforeAClearNeverLandsInTheRecordMadeAfterIt) {
  World w;
  submitOnly(w);
  ASSERT_EQ(w.chunks->lastFrame().submitted, 3);
  // Every record goes while the three results still wait; the window asks for the same
  // chunks again, and their new tasks are out before the old results land.
  w.chunks->clear();
  submitOnly(w);
  ASSERT_EQ(w.chunks->lastFrame().submitted, 3);
  w.chunks->drainResults();
  std::set<Vec2i> coords;
  for (const auto& done : w.chunks->completedChunks()) {
    coords.insert(done.coord);
    ASSERT_NE(w.chunk(done.coord), nullptr);
    EXPECT_EQ(done.ticket, w.chunk(done.coord)->generationTicket);
  }
  EXPECT_EQ(w.chunks->completedChunks().size(), 3u) << "the three results from before the clear were dropped";
  EXPECT_EQ(coords.size(), 3u);
}
