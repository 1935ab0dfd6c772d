// Physics over a fixture world of 64 chunks (8 x 8 grids of 16 x 16 cells of 8 pixels):
// rays of 200 pixels in all directions, moveAndSlide of a falling, walking body, and
// circle overlap queries. Items per second is the figure; the short-ray case is the
// baseline to compare against in the same run, since these machines are noisy.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/physics/KinematicBody2D.h"
#include "engine/physics/PhysicsWorldNode.h"

namespace {

using namespace engine;

constexpr int kChunk = 16, kCell = 8, kSide = 8;

uint32_t hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

struct World {
  SceneTree tree;
  PhysicsWorldNode* node = tree.root()->makeChild<PhysicsWorldNode>();
  World() {
    auto ts = std::make_shared<TileSet>();
    ts->createTile(0).collision = {Rect2{0, 0, 8, 8}};
    ts->createTile(1).collision = {Rect2{0, 4, 8, 4}};
    node->world().setTileSet(ts);
    // Open sky above row 24, ground with scattered caves below.
    for (int cy = 0; cy < kSide; ++cy)
      for (int cx = 0; cx < kSide; ++cx) {
        std::vector<int> cells(kChunk * kChunk, -1);
        for (int y = 0; y < kChunk; ++y)
          for (int x = 0; x < kChunk; ++x) {
            int wx = cx * kChunk + x, wy = cy * kChunk + y;
            if (wy < 24) continue;
            uint32_t h = hash(uint32_t(wx) * 73856093u ^ uint32_t(wy) * 19349663u);
            cells[y * kChunk + x] = h % 5 == 0 ? -1 : int(h % 7 == 0);
          }
        node->world().addTileGrid({cx, cy}, Vec2(float(cx * kChunk * kCell), float(cy * kChunk * kCell)), kCell,
                                  {kChunk, kChunk}, std::move(cells));
      }
  }
};

void rays(benchmark::State& state, float length) {
  World w;
  const float span = float(kSide * kChunk * kCell);
  uint32_t i = 0, hits = 0;
  for (auto _ : state) {
    uint32_t h = hash(++i);
    Vec2 from{float(h % 1000) / 1000 * span, float((h >> 10) % 1000) / 1000 * span};
    Vec2 dir = Vec2::fromAngle(float(h >> 20) / 4096.f * 6.2831853f);
    PhysicsHit r = w.node->world().intersectRay(from, from + dir * length, 3);
    hits += r.hit;
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["hit_share"] = double(hits) / double(std::max<uint32_t>(i, 1));
}

void BM_Ray200(benchmark::State& state) { rays(state, 200); }
void BM_Ray16Baseline(benchmark::State& state) { rays(state, 16); }
BENCHMARK(BM_Ray200);
BENCHMARK(BM_Ray16Baseline);

void BM_MoveAndSlide(benchmark::State& state) {
  World w;
  auto* b = w.node->makeChild<KinematicBody2D>();
  b->setShape(Shape2D::rectangle({8, 16}));
  b->setPosition({100, 100});
  Vec2 v;
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    // Walks back and forth, jumps now and then, falls into caves; restarts on the far edge.
    v.x = (frame / 240) % 2 ? -100.f : 100.f;
    v.y += 10;
    if (frame % 50 == 0 && b->isOnFloor()) v.y = -170;
    v = b->moveAndSlide(v);
    Vec2 p = b->position();
    if (p.y > 1000 || p.x < 8 || p.x > 1016) {
      b->setPosition({float(100 + (frame % 800)), 100});
      v = {};
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MoveAndSlide);

void BM_CircleQuery(benchmark::State& state) {
  World w;
  QueryFilter f;
  uint32_t i = 0;
  for (auto _ : state) {
    uint32_t h = hash(++i);
    auto r = w.node->world().intersectCircle({float(h % 1024), float((h >> 10) % 1024)}, 24, f);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CircleQuery);

}  // namespace

BENCHMARK_MAIN();
