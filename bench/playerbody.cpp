// The player body's physics frame (input flags, water, step-up and crouch trial moves,
// the slide, health, armour, debris magnet, camera lead) for bodies walking back and
// forth with the jetpack pulsing, over a ground of one-tile steps. Items per second are
// body frames; the game runs 60 per second per body.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/physics/PhysicsWorldNode.h"
#include "game/content/EquipmentData.h"
#include "game/content/stateData.h"
#include "game/player/Player.h"
#include "game/player/PlayerStateComp.h"
#include "game/session/Globals.h"

namespace {

using engine::Vec2;

struct Content : game::PlayerContent {
  std::vector<std::unique_ptr<game::stateData>> owned;
  std::vector<const game::stateData*> order;
  game::EquipmentData jet;
  // Returns a raw pointer that stays valid as `owned` grows, since only the unique_ptrs move, not
  // the records.
  game::stateData* add(const char* name, int value, game::stateData* cap = nullptr) {
    auto s = std::make_unique<game::stateData>();
    s->name = s->pan = name;
    s->default_value = value;
    s->max_stat.data = cap;
    s->type = "player";
    order.push_back(s.get());
    owned.push_back(std::move(s));
    return owned.back().get();
  }
  Content() {
    // The inner call runs first, so each cap is registered, and listed in `order`, before the stat
    // that points to it.
    add("health", 5, add("max_health", 5));
    add("fuel", 100000, add("max_fuel", 100000));
    add("resist", 5, add("max_resist", 5));
    jet.name = jet.pan = "jet";
    jet.thrust = 13;
    jet.special_thrust = 120;
    jet.fuel = 2;
  }
  // Answers for the "Stat" system alone, by linear search on `pan`; an unknown name or another
  // system gives null.
  game::Record* find(std::string_view system, std::string_view pan) const override {
    if (system != "Stat") return nullptr;
    for (auto& s : owned)
      if (s->pan == pan) return s.get();
    return nullptr;
  }
  std::vector<const game::stateData*> stats() const override { return order; }
  std::vector<game::TradeData*> trades() const override { return {}; }
  std::vector<game::AchievementData*> achievements() const override { return {}; }
};

void bodies(benchmark::State& state) {
  const int n = int(state.range(0));
  engine::SceneTree tree;
  game::Globals globals{tree};
  Content content;
  auto* scene = tree.root()->makeChild<engine::Node2D>("Game");
  auto* physics = scene->makeChild<engine::PhysicsWorldNode>();
  auto ts = std::make_shared<engine::TileSet>();
  ts->createTile(0).collision = {engine::Rect2{0, 0, 8, 8}};
  physics->world().setTileSet(ts);
  constexpr int W = 128, H = 32;
  std::vector<int> cells(W * H, -1);
  // The surface alternates every 12 columns between row 20 and row 19: columns 0 to 11 start at y
  // = 160, columns 12 to 23 at y = 152, one 8-pixel step apart.
  for (int x = 0; x < W; ++x)
    for (int y = 20 - (x / 12) % 2; y < H; ++y) cells[y * W + x] = 0;
  physics->world().addTileGrid({0, 0}, {0, 0}, 8, {W, H}, cells);
  std::vector<game::Player*> players;
  for (int i = 0; i < n; ++i) {
    game::PlayerContext ctx;
    ctx.globals = &globals;
    ctx.content = &content;
    game::BodyServices s;
    s.waterAt = [](Vec2) -> std::optional<double> { return 0.0; };
    auto body = std::make_unique<game::Player>(game::Player::Deps{globals, ctx, s, &physics->world()}, i == 0);
    body->id = i + 1;
    // Bodies start 24 pixels apart, from x = 40 to x = 208 for eight, above the highest ground at
    // y = 152.
    body->setPosition({40.f + i * 24, 100});
    body->state().jetpack = game::Equipment(&content.jet);
    players.push_back(static_cast<game::Player*>(scene->addChild(std::move(body))));
  }
  int frame = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < players.size(); ++i) {
      game::PlayerStateComp& st = players[i]->state();
      // Direction flips every 240 frames, 4 s of game time, and neighbours walk opposite ways: in
      // frames 0 to 239 body 0 goes right and body 1 left.
      const bool right = (frame / 240 + int(i)) % 2 == 0;
      st.IRight = right;
      st.ILeft = !right;
      // Held for 10 frames out of every 90, while jump is set for a single frame in 120; both are
      // on at frame 0.
      st.ISecondary = frame % 90 < 10;
      st.IJump = frame % 120 == 0;
    }
    tree.physicsFrame(1.0 / 60);
    // Nothing else in this loop moves the game clock, so it is advanced by the same step as the
    // physics.
    globals.timeSinceStart += 1.0 / 60;
    ++frame;
  }
  // One iteration steps all n bodies, so with 8 bodies it counts as 8 items.
  state.SetItemsProcessed(state.iterations() * n);
  // Destroys the players while `content` and `globals`, which they were given pointers to, still
  // exist. Locals are destroyed in reverse order, so `tree`, declared first, would otherwise free
  // the players after both were gone.
  tree.root()->removeChild(scene).reset();
}

}  // namespace

// One body is the local player (it reads no devices here: there are none).
BENCHMARK(bodies)->Arg(1)->Arg(8);

BENCHMARK_MAIN();
