// The water work the chunk world schedules with the water layer's rule and meshes: the
// step rate, the view, settled chunks and wake-ups.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "game/world/Water.h"
#include "game/world/WaterMesh.h"
#include "game/world/chunks/ChunkWorldFixture.h"

using namespace chunkstest;
using game::chunkData;
using game::Water;

namespace {

const Vec2i kHome{0, 0};  // the chunk under the view

// The chunk world with the water layer's hooks; `idle` chunks only count their steps and
// stay awake, every other chunk runs the real rule.
struct WaterWorld {
  World w;
  Water water;
  std::map<Vec2i, int> steps;
  std::set<Vec2i> idle;

  WaterWorld() {
    const int solid = w.fx.content().firstSolidTileId;
    w.chunks->updateChunkWater = [this, solid](chunkData& c, const game::ChunkNeighbours& n, int64_t ts) {
      ++steps[c.coord];
      if (!idle.count(c.coord)) Water::updateChunkWater(c, n, ts, solid);
    };
    w.chunks->generateChunkWater = [](chunkData& c) { return Water::generateChunkWater(c); };
    w.chunks->makeWaterMesh = [this](const game::ChunkWaterMesh& m) { return water.makeWaterMesh(m); };
  }
  // Replaces a chunk's water, all awake.
  void put(Vec2i chunk, std::initializer_list<Vec2i> tiles, double amount = 1.0) {
    chunkData* c = w.chunk(chunk);
    std::lock_guard lock(c->water_mutex);
    c->cells.clear();
    c->active_cells.clear();
    for (Vec2i t : tiles) {
      c->cells.set(t, game::WaterCell{amount, false, 0});
      c->active_cells.set(t, 1);
    }
  }
  int stepsOf(Vec2i c) const {
    auto it = steps.find(c);
    return it == steps.end() ? 0 : it->second;
  }
  void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) {
      w.chunks->updateChunks();
      w.chunks->expandTilemap();
      w.tree.processFrame(dt);
    }
  }
};

}  // namespace

TEST(WaterSchedule, AChunkStepsAtMostFifteenTimesPerSecondOfGameTime) {
  struct Case {
    double dt;
    int lo, hi;  // steps in 4 s of game time
  };
  const Case cases[] = {
      // A tick needs the clock strictly past the last tick + 1/60, so at exactly 60 frames
      // a second only every other frame ticks.
      {1.0 / 60, 25, 60},
      {1.0 / 240, 40, 60},  // more frames never mean more than 60 ticks
      {1.0 / 30, 25, 30},   // at most one tick per frame
  };
  for (const Case& c : cases) {
    WaterWorld ww;
    ASSERT_TRUE(ww.w.settle());
    ww.idle.insert({0, 0});
    ww.put({0, 0}, {{3, 3}});
    ww.steps.clear();
    ww.frames(int(std::lround(4.0 / c.dt)), c.dt);
    SCOPED_TRACE(c.dt);
    EXPECT_GE(ww.stepsOf(kHome), c.lo);
    EXPECT_LE(ww.stepsOf(kHome), c.hi);
  }
}

TEST(WaterSchedule, FallingWaterGetsAMeshOnTheWaterLayer) {
  WaterWorld ww;
  ASSERT_TRUE(ww.w.settle());
  chunkData* c = ww.w.chunk({0, 0});
  {
    std::lock_guard lock(c->water_mutex);
    const int solid = ww.w.fx.content().firstSolidTileId;
    for (int y = 0; y <= 12; ++y) {  // an open shaft with a floor
      c->blocks[{3, y}] = c->blocks[{5, y}] = solid;
      c->blocks[{4, y}] = y == 12 ? solid : -1;
    }
  }
  ww.put({0, 0}, {{4, 2}});
  ww.frames(120);
  std::lock_guard lock(c->water_mutex);
  ASSERT_TRUE(c->cells.find({4, 11})) << "the water fell down the shaft";
  EXPECT_FALSE(c->cells.find({4, 2}));
  ASSERT_TRUE(c->watermesh.valid());
  EXPECT_EQ(c->watermesh->parent(), ww.w.water);
  auto* mesh = dynamic_cast<game::WaterMesh*>(c->watermesh.get());
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->positions().size() % 4, 0u);
  EXPECT_GE(mesh->positions().size(), 4 * c->cells.size());
}

TEST(WaterSchedule, SettledWaterGetsNoTasksUntilABrokenTileWakesIt) {
  WaterWorld ww;
  ASSERT_TRUE(ww.w.settle());
  chunkData* c = ww.w.chunk({0, 0});
  const int solid = ww.w.fx.content().firstSolidTileId;
  {
    std::lock_guard lock(c->water_mutex);
    for (int x = 2; x <= 9; ++x)
      for (int y = 4; y <= 8; ++y) c->blocks[{x, y}] = (y == 8 || x == 2 || x == 9) ? solid : -1;
  }
  ww.put({0, 0}, {{5, 7}, {6, 7}}, 0.5);
  ww.frames(240);
  ASSERT_TRUE(c->active_cells.empty());
  EXPECT_EQ(c->water_state, game::WaterState::STEPPED) << "settled: resting after its step";
  ASSERT_TRUE(c->watermesh.valid());
  const int settled = ww.stepsOf(kHome);
  ww.frames(60);
  EXPECT_EQ(ww.stepsOf(kHome), settled);

  // Breaking the wall next to the water lets it out again.
  ww.w.chunks->setTile({9, 7}, nullptr);
  ww.frames(60);
  EXPECT_GT(ww.stepsOf(kHome), settled);
  std::lock_guard lock(c->water_mutex);
  EXPECT_TRUE(c->cells.find({9, 7}) || c->cells.find({9, 8}) || c->cells.find({10, 7}))
      << "water ran into the opening";
}

TEST(WaterSchedule, AChunkOutsideTheViewStepsOnceAndWaitsUntilSeen) {
  WaterWorld ww;
  ASSERT_TRUE(ww.w.settle());
  const Vec2i outside{1, 0};  // in the active window, right of the 64 x 64 view
  ASSERT_TRUE(ww.w.chunk(outside)->active);
  ww.idle.insert(outside);
  ww.put(outside, {{20, 3}});
  // Its generated water has had its one step already; start it as if newly enabled.
  ww.w.chunk(outside)->water_state = game::WaterState::IDLE;
  ww.steps.clear();
  ww.frames(120);
  EXPECT_EQ(ww.stepsOf(outside), 1);
  EXPECT_EQ(ww.w.chunk(outside)->water_state, game::WaterState::STEPPED);
  ww.w.look({128, 0});
  ww.frames(60);
  EXPECT_GE(ww.stepsOf(outside), 5);
}
