// Debris and the player body in a real chunk world: a lying fragment within 50 px is
// pulled in and handed over; a falling resource that touches a living player goes to it,
// and one that touches a dead player falls on and lies.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "game/content/stateData.h"
#include "game/entities/Debris.h"
#include "game/entities/Factory.h"
#include "game/player/Player.h"
#include "game/player/PlayerStateComp.h"
#include "game/world/TileMapChunks.h"
#include "game/world/tilemaps/TileMapsFixture.h"

using namespace tilemapstest;

namespace {

// Runs a real player body and real debris in a chunk world and checks where a dropped gem ends up.
// A test lays a brick floor, adds a player whose debris service queries the chunk map, drops the
// gem through the factory, and steps until it is grounded or gone. A reference that turns invalid
// is the sign of a pickup, and the player's item count confirms it.
constexpr int kFloorY = 20;  // tile row of the floor
// The floor's top is at 20 * 8 = 160 px. The extra half pixel starts the body just above it
// instead of touching it.
constexpr float kStand = kFloorY * 8.f - game::Player::FEET - 0.5f;

struct PickupWorld : World {
  game::Factory factory{globals, 5};
  playertest::FakeContent content;
  game::stateData* health = nullptr;

  PickupWorld() {
    factory.parent = scene;
    const_cast<BlockData*>(block("gem"))->small_icons.push_back(BlockData::iconData{{1, 2}});
    // Made before health, whose max_stat points at it. Both records are kept by pointer from here
    // on.
    auto& cap = content.world.add<game::stateData>("max_health");
    cap.default_value = 3;
    cap.type = "player";
    health = &content.world.add<game::stateData>("health");
    health->default_value = 3;
    health->max_stat.data = &cap;
    health->type = "player";
    content.statOrder = {&cap, health};
  }
  void buildFloor() {
    ASSERT_TRUE(settle());
    game::TileMapChunks* c = maps->tilemapchunks();
    for (int x = -10; x <= 30; ++x) {
      // Clears rows 8 to 19 above the floor, so terrain already in the chunks can't stop the fall
      // or get in the player's way.
      for (int y = kFloorY - 12; y < kFloorY; ++y) c->setTile({x, y}, nullptr);
      c->setTile({x, kFloorY}, block("brick"));
    }
  }
  game::Player* player(Vec2 at) {
    game::PlayerContext ctx;
    ctx.globals = &globals;
    ctx.content = &content;
    game::BodyServices s;
    s.debrisInRadius = [this](Vec2 p, float r) { return maps->tilemapchunks()->getDebrisInRadius(p, r); };
    game::Player::Deps deps{globals, ctx, std::move(s), maps->physicsWorld()};
    auto body = std::make_unique<game::Player>(std::move(deps), false);
    body->id = 2;
    body->setPosition(at);
    return static_cast<game::Player*>(scene->addChild(std::move(body)));
  }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      tree.physicsFrame(1.0 / 60.0);
      frames(1);
    }
  }
  engine::Ref<game::Debris> drop(Vec2 at) {
    auto made = factory.spawnDebris(at, -1, block("gem"), {});
    EXPECT_EQ(made.size(), 1u);
    // An empty reference is returned when nothing was spawned, so the test fails on the count
    // above instead of indexing an empty list.
    return made.empty() ? engine::Ref<game::Debris>() : engine::Ref<game::Debris>(made[0]);
  }
};

}  // namespace

TEST(DebrisPickup, ALyingFragmentIsPulledInOnceThePlayerIsNear) {
  PickupWorld w;
  w.buildFloor();
  game::Player* p = w.player({200, kStand});
  engine::Ref<game::Debris> f = w.drop({36, (kFloorY - 4) * 8.f});
  // At most 240 steps of 1/60 s, so four seconds of falling. valid() comes before each use because
  // the fragment can be freed during a step.
  for (int i = 0; i < 240 && f.valid() && !f->grounded(); ++i) w.step();
  ASSERT_TRUE(f.valid() && f->grounded());
  // The player stands at x = 200 and the gem fell at 36, about 164 px away, so half a second must
  // pass without a pull.
  w.step(30);
  EXPECT_TRUE(f.valid() && f->grounded()) << "out of reach";
  // The offset {45, -4} is about 45.2 px long, just inside the reach of 50.
  p->setGlobalPosition(f->globalPosition() + Vec2{45, -4});
  w.step();
  ASSERT_TRUE(f.valid());
  EXPECT_TRUE(f->hasTarget());
  for (int i = 0; i < 120 && f.valid(); ++i) w.step();
  EXPECT_FALSE(f.valid());
  EXPECT_EQ(p->state().itemCount(w.block("gem")), 1);
}

TEST(DebrisPickup, AFallingResourceThatTouchesAPlayerGoesToItOrPastADeadOne) {
  struct Case {
    bool alive;
  };
  for (const Case c : {Case{true}, Case{false}}) {
    PickupWorld w;
    w.buildFloor();
    game::Player* p = w.player({36, kStand});
    w.step(5);
    if (!c.alive) {
      p->state().setStat(w.health, 0);
      // Gives the body a step at zero health before the fragment appears, so the gem meets a
      // player that is already dead.
      w.step();
    }
    engine::Ref<game::Debris> f = w.drop({36, kStand - 6});  // within the body
    for (int i = 0; i < 240 && f.valid() && !f->grounded(); ++i) w.step();
    if (c.alive) {
      EXPECT_FALSE(f.valid());
      EXPECT_EQ(p->state().itemCount(w.block("gem")), 1);
    } else {
      ASSERT_TRUE(f.valid()) << "never swallowed";
      EXPECT_TRUE(f->grounded());
      EXPECT_EQ(p->state().itemCount(w.block("gem")), 0);
    }
  }
}
