// One physics frame of N live projectiles bouncing in a closed 256 x 256 pixel box (each
// bounce keeps them flying), for N = 50 to 2000. Every move-and-collide walks the physics
// world's object list, where each projectile is listed too, so a frame costs about N²:
// the figure behind the cap on live projectiles (ProjectileBudget). Compare the
// per-projectile time of each N against N = 50 in the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/physics/PhysicsWorldNode.h"
#include "engine/render/TileSet.h"
#include "game/content/ProjectileData.h"
#include "game/entities/Projectile.h"

namespace {

constexpr int kGrid = 32;

void BM_ProjectileFrame(benchmark::State& state) {
  const int n = int(state.range(0));
  engine::SceneTree tree;
  auto* scene = tree.root()->makeChild<engine::Node2D>("Game");
  auto* physics = scene->makeChild<engine::PhysicsWorldNode>();
  auto ts = std::make_shared<engine::TileSet>();
  ts->createTile(0).collision = {engine::Rect2{0, 0, 8, 8}};
  physics->world().setTileSet(ts);
  std::vector<int> cells(kGrid * kGrid, -1);
  for (int j = 0; j < kGrid; ++j)
    for (int i = 0; i < kGrid; ++i)
      if (i == 0 || j == 0 || i == kGrid - 1 || j == kGrid - 1) cells[j * kGrid + i] = 0;
  physics->world().addTileGrid({0, 0}, {0, 0}, 8, {kGrid, kGrid}, cells);

  game::ProjectileData d;
  d.name = d.pan = "ball";
  d.gravity = 0;
  d.launch_speed = 120;
  d.remove_time = 1e9;
  d.bounce_projectile.data = &d;
  d.postLoad();
  double clock = 0;
  game::Projectile::Services s;
  s.now = [&clock] { return clock; };
  s.physicsWorld = [physics] { return &physics->world(); };
  s.budget = std::make_shared<game::ProjectileBudget>(n);
  for (int k = 0; k < n; ++k) {
    auto p = std::make_unique<game::Projectile>(s);
    p->setData(d, true);
    p->start({float(16 + (k * 37) % 224), float(16 + (k * 91) % 224)}, k * 0.7, nullptr);
    scene->addChild(std::move(p));
  }
  for (auto _ : state) {
    clock += 1.0 / 60;
    tree.physicsFrame(1.0 / 60);
  }
  state.SetItemsProcessed(state.iterations() * n);
  tree.root()->removeChild(scene).reset();
}
BENCHMARK(BM_ProjectileFrame)->Arg(50)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
