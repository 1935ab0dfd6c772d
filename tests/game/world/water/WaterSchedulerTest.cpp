// The order and phase in which the water scheduler hands out steps and mesh builds, on
// its own: hand-made enabled chunks whose water never settles, a synchronous pool (tasks
// run at submit, hand-backs wait for the drain) and one tick per frame.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/SceneTree.h"
#include "game/session/Globals.h"
#include "game/session/Visibility.h"
#include "game/world/ChunkLayers.h"
#include "game/world/ChunkPool.h"
#include "game/world/ChunkWindows.h"
#include "game/world/ChunkWorkers.h"
#include "game/world/WaterScheduler.h"

namespace {

using engine::Vec2i;
using game::chunkData;
using game::WaterScheduler;

struct Event {
  std::string what;  // "step" or "mesh"
  int64_t tick;
  Vec2i chunk;
  bool operator==(const Event& o) const { return what == o.what && tick == o.tick && chunk == o.chunk; }
};

std::ostream& operator<<(std::ostream& os, const Event& e) {
  return os << e.what << " " << e.tick << " (" << e.chunk.x << ", " << e.chunk.y << ")";
}

struct Rig {
  engine::SceneTree tree;
  game::Globals globals{tree};
  game::Visibility visibility{globals, tree};
  game::ChunkPool chunks;
  game::ChunkWorkers workers{0};
  game::ChunkWindows windows{globals, visibility};
  game::ChunkLayers layers;
  WaterScheduler::Rule rule;
  WaterScheduler::MeshBuilder build;
  WaterScheduler::MeshMaker makeMesh;
  WaterScheduler water{chunks, workers, windows, layers, rule, build, makeMesh};
  std::vector<Event> events;
  double clock = 0;

  // `view` in pixels from the origin: the local view the meshes are built for.
  explicit Rig(engine::Vec2 view, bool meshes) {
    tree.setViewportSize(view);
    rule = [this](chunkData& c, const game::ChunkNeighbours&, int64_t) {
      events.push_back({"step", water.tickNr(), c.coord});  // the cell stays awake
    };
    if (!meshes) return;
    build = [this](chunkData& c) {
      events.push_back({"mesh", water.tickNr(), c.coord});
      return game::ChunkWaterMesh{};
    };
    makeMesh = [](const game::ChunkWaterMesh&) { return std::make_unique<engine::Node2D>("WaterMesh"); };
  }
  // A generated chunk with one awake water cell, enabled now.
  void enable(Vec2i c) {
    chunkData* rec = chunks.get(c);
    rec->state = game::ChunkState::GENERATED;
    {
      std::lock_guard lock(rec->water_mutex);
      rec->cells.set(c * 16, game::WaterCell{1.0, false, 0});
      rec->active_cells.set(c * 16, 1);
    }
    chunks.activate(*chunks.findShared(c));
  }
  // Frames of one tick each, with the end-of-frame drain.
  void ticks(int n) {
    for (int i = 0; i < n; ++i) {
      clock += 1.0 / 30.0;
      water.update(clock);
      workers.drain();
    }
  }
};

}  // namespace

TEST(WaterScheduler, StepsEachColumnInItsTickOfFourNewestEnabledFirst) {
  Rig rig({64, 64}, false);
  for (Vec2i c : {Vec2i{4, 0}, Vec2i{0, 0}, Vec2i{1, 0}, Vec2i{0, 1}, Vec2i{8, 2}}) rig.enable(c);
  rig.ticks(12);
  // Column x steps in the ticks where (x + tick) % 4 == 2; without meshes every chunk
  // stays STEPPED after its first step.
  const std::vector<Event> want{
      {"step", 1, {1, 0}}, {"step", 2, {8, 2}}, {"step", 2, {0, 1}}, {"step", 2, {0, 0}}, {"step", 2, {4, 0}},
  };
  EXPECT_EQ(rig.events, want);
  EXPECT_EQ(rig.chunks.find({0, 0})->water_state, game::WaterState::STEPPED);
}

TEST(WaterScheduler, AMeshFollowsTwoTicksAfterTheStepOnlyInTheViewAndLetsTheNextStepGo) {
  Rig rig({200, 64}, true);  // the view covers chunks (0, 0) and (1, 0)
  for (Vec2i c : {Vec2i{0, 0}, Vec2i{1, 0}, Vec2i{4, 0}}) rig.enable(c);
  rig.ticks(8);
  const std::vector<Event> want{
      {"step", 1, {1, 0}}, {"step", 2, {4, 0}}, {"step", 2, {0, 0}}, {"mesh", 3, {1, 0}}, {"mesh", 4, {0, 0}},
      {"step", 5, {1, 0}}, {"step", 6, {0, 0}}, {"mesh", 7, {1, 0}}, {"mesh", 8, {0, 0}},
  };
  EXPECT_EQ(rig.events, want) << "chunk (4, 0) is out of the view: one step, then it waits";
  EXPECT_EQ(rig.chunks.find({4, 0})->water_state, game::WaterState::STEPPED);
  EXPECT_EQ(rig.chunks.find({0, 0})->water_state, game::WaterState::IDLE);
}

TEST(WaterScheduler, AChunkWhoseTaskIsStillOutGetsNoOther) {
  Rig rig({64, 64}, true);
  rig.enable({0, 0});
  // Ticks without the end-of-frame drain: the step's hand-back never runs.
  for (int i = 0; i < 12; ++i) {
    rig.clock += 1.0 / 30.0;
    rig.water.update(rig.clock);
  }
  ASSERT_EQ(rig.events, (std::vector<Event>{{"step", 2, {0, 0}}}));
  EXPECT_EQ(rig.chunks.find({0, 0})->water_state, game::WaterState::STEPPING);
  // Its hand-back lets the mesh go in the next mesh tick.
  rig.workers.drain();
  rig.ticks(4);
  EXPECT_EQ(rig.events.back(), (Event{"mesh", 16, {0, 0}}));
}
