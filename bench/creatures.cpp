// One frame of N creatures of the built-in kinds (records loaded from res/) going about in
// a closed cave of 64 x 32 tiles with a floor: walkers (the crawler and the strider, on
// their legs) and flyers (the gloomwing, with its tail), N = 10 to 400. Each creature
// casts its one perception ray, moves, steps its legs or turns its flight, trails its
// tail and, every 1.3 to 1.7 s, picks a target; nothing of the network or the tile world
// beyond the physics. Prints the time per creature; compare each N against N = 10 of the
// same kind in the same run. Every ray and shape query walks the physics world's object
// list, where each creature is listed, so the time per creature grows with N (about 2 us
// at 10, 5 at 50, 26 at 400 on the reference machine: 10 ms a frame for 400).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/physics/PhysicsWorldNode.h"
#include "engine/render/TileSet.h"
#include "game/content/Collections.h"
#include "game/content/EnemyData.h"
#include "game/enemies/Enemy.h"
#include "tests/support/BuiltinContent.h"

namespace {

constexpr int kW = 64, kH = 32, kTile = 8;

builtin::BuiltinContent& content() {
  static builtin::BuiltinContent c("bench-creatures");
  return c;
}

void BM_CreatureFrame(benchmark::State& state, std::vector<std::string> kinds) {
  const int n = int(state.range(0));
  std::vector<game::EnemyData*> records;
  for (const std::string& k : kinds)
    if (auto* r = content().collections->find<game::EnemyData>(k)) records.push_back(r);
  if (records.empty()) {
    state.SkipWithError("no creature records");
    return;
  }
  engine::SceneTree tree;
  auto* scene = tree.root()->makeChild<engine::Node2D>("Game");
  auto* physics = scene->makeChild<engine::PhysicsWorldNode>();
  auto ts = std::make_shared<engine::TileSet>();
  ts->createTile(0).collision = {engine::Rect2{0, 0, kTile, kTile}};
  physics->world().setTileSet(ts);
  // Walls all round, the floor three tiles thick and a ledge halfway along.
  std::vector<int> cells(kW * kH, -1);
  for (int j = 0; j < kH; ++j)
    for (int i = 0; i < kW; ++i)
      if (i == 0 || i == kW - 1 || j == 0 || j >= kH - 3 || (j == kH - 8 && i > 24 && i < 40)) cells[j * kW + i] = 0;
  physics->world().addTileGrid({0, 0}, {0, 0}, kTile, {kW, kH}, cells);

  game::EnemyServices s;
  s.authority = [] { return true; };
  s.physicsWorld = [physics] { return &physics->world(); };
  for (int k = 0; k < n; ++k) {
    game::EnemyData* rec = records[size_t(k) % records.size()];
    auto e = std::make_unique<game::Enemy>(s);
    // Walkers just above the floor, flyers in the air, spread along the cave.
    const float x = float(16 + (k * 37) % ((kW - 4) * kTile));
    const float y = rec->walks() ? float((kH - 3) * kTile - 10) : float(24 + (k * 53) % (12 * kTile));
    e->setPosition({x, y});
    auto* made = static_cast<game::Enemy*>(scene->addChild(std::move(e)));
    made->setData(rec, true);
  }
  // Settled: the walkers on their feet, the flyers under way.
  for (int i = 0; i < 120; ++i) tree.processFrame(1.0 / 60);
  for (auto _ : state) tree.processFrame(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * n);
  // Seconds of frame per creature (printed with its SI prefix: "2.3u" is 2.3 microseconds).
  state.counters["per_creature"] =
      benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  tree.root()->removeChild(scene).reset();
}

BENCHMARK_CAPTURE(BM_CreatureFrame, walkers, std::vector<std::string>{"cave_crawler", "strider"})
    ->Arg(10)->Arg(50)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CreatureFrame, flyers, std::vector<std::string>{"gloomwing"})
    ->Arg(10)->Arg(50)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
