// The chunk world's side of the water: wake-ups, step and mesh scheduling, hand-backs.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "support/ChunkLockHolder.h"
#include "ChunkWorldFixture.h"

using namespace chunkstest;
using game::chunkData;

namespace {

// Reads the active cells under the chunk's water lock. The positions go into a sorted set, so the
// expectations do not depend on the order in which cells were woken.
std::set<Vec2i> awake(chunkData& c) {
  std::lock_guard lock(c.water_mutex);
  std::set<Vec2i> out;
  for (auto& [p, v] : c.active_cells) out.insert(p);
  return out;
}

// Replaces all water in the chunk with the given tiles and puts every cell to sleep, so whatever
// awake() reports later was woken by the call under test.
void putWater(chunkData& c, std::initializer_list<Vec2i> tiles) {
  std::lock_guard lock(c.water_mutex);
  c.cells.clear();
  for (Vec2i t : tiles) c.cells.set(t, game::WaterCell{});
  c.active_cells.clear();
}

using Holder = ChunkLockHolder;

}  // namespace

TEST(TileMapChunks, SetTileWakesTheWaterAtAndAroundTheTile) {
  World w;
  ASSERT_TRUE(w.settle());
  chunkData* a = w.chunk({0, 2});
  chunkData* left = w.chunk({-1, 2});
  // The tile at (5, 45) is not adjacent to the changed one and has to stay asleep. The other three
  // are the tile itself, its right neighbour and the one above.
  putWater(*a, {{0, 40}, {1, 40}, {0, 39}, {5, 45}});
  putWater(*left, {{-1, 40}});
  w.chunks->setTile({0, 40}, nullptr);
  EXPECT_EQ(awake(*a), (std::set<Vec2i>{{0, 40}, {1, 40}, {0, 39}}));
  EXPECT_EQ(awake(*left), (std::set<Vec2i>{{-1, 40}})) << "the left neighbour lies in the next chunk";
}

TEST(TileMapChunks, EnablingAChunkWakesTheBorderWaterAboveLeftAndRight) {
  World w;
  ASSERT_TRUE(w.settle());
  const Vec2i c{0, 2};
  // Looking far away disables chunk (0, 2) first, so the enableChunk call below is a real change
  // from disabled to enabled.
  w.look({4096, 0});
  ASSERT_TRUE(w.settle());
  putWater(*w.chunk({0, 1}), {{3, 31}, {3, 30}});    // above: bottom row only
  putWater(*w.chunk({-1, 2}), {{-1, 35}, {-2, 35}});  // left: rightmost column only
  putWater(*w.chunk({1, 2}), {{16, 33}});             // right: leftmost column
  // Chunk (0, 3) begins at tile row 48, so this water touches the border and would be woken if the
  // chunk below were treated like the others.
  putWater(*w.chunk({0, 3}), {{2, 48}});              // below: never
  ASSERT_TRUE(w.chunks->enableChunk(c));
  EXPECT_EQ(awake(*w.chunk({0, 1})), (std::set<Vec2i>{{3, 31}}));
  EXPECT_EQ(awake(*w.chunk({-1, 2})), (std::set<Vec2i>{{-1, 35}}));
  EXPECT_EQ(awake(*w.chunk({1, 2})), (std::set<Vec2i>{{16, 33}}));
  EXPECT_TRUE(awake(*w.chunk({0, 3})).empty());
}

TEST(TileMapChunks, WaterStepsGetTheirNeighboursAndMeshesReachTheWaterLayer) {
  World w;
  ASSERT_TRUE(w.settle());
  const Vec2i c{0, 0};
  chunkData* rec = w.chunk(c);
  {
    std::lock_guard lock(rec->water_mutex);
    rec->cells.set({2, 2}, game::WaterCell{});
    rec->active_cells.set({2, 2}, 0);
  }
  int steps = 0;
  // sawFar starts as true so that the final false can come only from a step that really asked for
  // the distant neighbour.
  bool sawBelow = false, sawFar = true;
  w.chunks->updateChunkWater = [&](chunkData& ch, const game::ChunkNeighbours& n, int64_t) {
    // Clearing comes before the filter on rec, so water in other chunks settles too and does not
    // keep asking for steps.
    ch.active_cells.clear();  // settled at once
    if (&ch != rec) return;  // generated water elsewhere
    ++steps;
    sawBelow = n.at({0, 1}) == w.chunk({0, 1});
    sawFar = n.at({0, 5}) != nullptr;
    EXPECT_FALSE(ch.water_mutex.try_lock()) << "the step holds the chunk's lock";
  };
  w.chunks->generateChunkWater = [](chunkData& ch) {
    game::ChunkWaterMesh m;
    // One vertex for each water cell lets the mesh size show how many cells the builder saw.
    for (auto& [p, cell] : ch.cells) m.vertices.push_back({float(p.x), float(p.y)});
    return m;
  };
  size_t meshVertices = 0;
  w.chunks->makeWaterMesh = [&](const game::ChunkWaterMesh& m) {
    meshVertices = m.vertices.size();
    return std::make_unique<engine::Node2D>("WaterMesh");
  };
  // The loop stops in the very frame that delivers the mesh, so the state is still IDLE when it is
  // checked below. The limit of 40 keeps a failure from looping forever.
  for (int i = 0; i < 40 && !rec->watermesh; ++i) w.frame();
  EXPECT_GE(steps, 1);
  EXPECT_TRUE(sawBelow);
  EXPECT_FALSE(sawFar);
  ASSERT_TRUE(rec->watermesh.valid());
  EXPECT_EQ(rec->watermesh->parent(), w.water);
  EXPECT_EQ(rec->watermesh->position(), (Vec2{0, 0}));
  EXPECT_EQ(meshVertices, 1u);
  EXPECT_EQ(rec->water_state, game::WaterState::IDLE);
  // Settled with a mesh: no more work.
  for (int i = 0; i < 20; ++i) w.frame();
  // The 20 further frames have moved the chunk from IDLE to STEPPED. The step count is taken only
  // now, and another 20 frames must not raise it.
  EXPECT_EQ(rec->water_state, game::WaterState::STEPPED);
  const int settledSteps = steps;
  for (int i = 0; i < 20; ++i) w.frame();
  EXPECT_EQ(steps, settledSteps);
}

TEST(TileMapChunks, AMeshBuildThatFindsTheChunkBusyReturnsItToStepped) {
  World w;
  ASSERT_TRUE(w.settle());
  // Copying the shared pointer keeps the record alive for the whole test, and generateWater takes
  // the record in this form.
  std::shared_ptr<chunkData> rec = *w.chunks->chunks().find({0, 0});
  putWater(*rec, {{2, 2}});
  w.chunks->generateChunkWater = [](chunkData&) { return game::ChunkWaterMesh{}; };
  w.chunks->makeWaterMesh = [](const game::ChunkWaterMesh&) { return std::make_unique<engine::Node2D>("WaterMesh"); };
  {
    Holder busy(*rec);
    // The state is set by hand because generateWater is called directly here and not through a
    // frame.
    rec->water_state = game::WaterState::MESHING;
    w.chunks->generateWater(rec);
    // The outcome of the build reaches the record at this drain, so the state can be checked only
    // afterwards.
    w.chunks->drainResults();
    EXPECT_EQ(rec->water_state, game::WaterState::STEPPED) << "a later tick can try again";
    EXPECT_FALSE(rec->watermesh.valid());
  }
  // The failed attempt left the record in STEPPED, so MESHING has to be set again. The holder is
  // gone by now, and the same call succeeds.
  rec->water_state = game::WaterState::MESHING;
  w.chunks->generateWater(rec);
  w.chunks->drainResults();
  EXPECT_EQ(rec->water_state, game::WaterState::IDLE);
  EXPECT_TRUE(rec->watermesh.valid());
}
