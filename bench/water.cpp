// Cost of one water step of a chunk: full of falling water, settled water that is still
// awake (the step that puts it to sleep), and settled water asleep (what a resting pool
// costs per tick). Figures per chunk step; the asleep/falling ratio is the point.
#include <benchmark/benchmark.h>

#include <memory>
#include <mutex>

#include "game/world/ChunkWaterTask.h"
#include "game/world/TileMapChunks.h"
#include "game/world/Water.h"
#include "game/world/chunkData.h"

namespace {

using engine::Vec2i;
using game::chunkData;
using game::WaterCell;

constexpr int kSolid = 10;

struct Fixture {
  std::shared_ptr<chunkData> chunk = std::make_shared<chunkData>(Vec2i{0, 0});
  std::shared_ptr<chunkData> below = std::make_shared<chunkData>(Vec2i{0, 1});
  game::ChunkNeighbours around;
  game::ChunkOrderedMap<WaterCell> cells;
  game::ChunkOrderedMap<int> awake;

  Fixture() {
    chunk->state = below->state = game::ChunkState::GENERATED;
    around.centre = {0, 0};
    around.around[4] = chunk;
    around.around[7] = below;
  }
  void keep() {
    cells = chunk->cells;
    awake = chunk->active_cells;
  }
  void restore() {
    chunk->cells = cells;
    chunk->active_cells = awake;
    below->cells.clear();
    below->active_cells.clear();
  }
  void step() {
    std::lock_guard lock(chunk->water_mutex);
    game::Water::updateChunkWater(*chunk, around, 0, kSolid);
  }
  // Times one step from the same starting water each time.
  void stepRepeatedly(benchmark::State& state) {
    keep();
    for (auto _ : state) {
      state.PauseTiming();
      restore();
      state.ResumeTiming();
      step();
    }
  }
};

// The top half full and awake over an open lower half: every cell pours.
void BM_StepFalling(benchmark::State& state) {
  Fixture f;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      f.chunk->cells.set({x, y}, WaterCell{1.0, false, 0});
      f.chunk->active_cells.set({x, y}, 1);
    }
  f.stepRepeatedly(state);
  state.counters["cells"] = 128;
}

// A full pool on a floor, every cell awake but nothing to move: the step that settles it.
void BM_StepSettledAwake(benchmark::State& state) {
  Fixture f;
  for (int x = 0; x < 16; ++x) f.chunk->blocks[{x, 15}] = kSolid;
  for (int y = 8; y < 15; ++y)
    for (int x = 0; x < 16; ++x) {
      f.chunk->cells.set({x, y}, WaterCell{1.0, false, 0});
      f.chunk->active_cells.set({x, y}, 1);
    }
  f.around.around[5] = std::make_shared<chunkData>(Vec2i{1, 0});
  f.around.around[3] = std::make_shared<chunkData>(Vec2i{-1, 0});
  f.around.around[5]->state = f.around.around[3]->state = game::ChunkState::GENERATED;
  for (int y = 8; y < 15; ++y) {
    f.around.around[5]->blocks[{16, y}] = kSolid;
    f.around.around[3]->blocks[{-1, y}] = kSolid;
  }
  f.stepRepeatedly(state);
  state.counters["cells"] = 112;
}

// The same pool asleep.
void BM_StepSettledAsleep(benchmark::State& state) {
  Fixture f;
  for (int x = 0; x < 16; ++x) f.chunk->blocks[{x, 15}] = kSolid;
  for (int y = 8; y < 15; ++y)
    for (int x = 0; x < 16; ++x) f.chunk->cells.set({x, y}, WaterCell{1.0, false, 0});
  for (auto _ : state) f.step();
  state.counters["cells"] = 112;
}

// The mesh of the full pool.
void BM_MeshPool(benchmark::State& state) {
  Fixture f;
  for (int y = 8; y < 15; ++y)
    for (int x = 0; x < 16; ++x) f.chunk->cells.set({x, y}, WaterCell{1.0, false, 0});
  for (auto _ : state) {
    std::lock_guard lock(f.chunk->water_mutex);
    benchmark::DoNotOptimize(game::Water::generateChunkWater(*f.chunk));
  }
}

}  // namespace

BENCHMARK(BM_StepFalling);
BENCHMARK(BM_StepSettledAwake);
BENCHMARK(BM_StepSettledAsleep);
BENCHMARK(BM_MeshPool);
BENCHMARK_MAIN();
