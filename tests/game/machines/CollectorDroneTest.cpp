// The collector drone in a real chunk world with real debris: claims (one claimant per
// fragment), fetching and handing over to its owner, hovering, letting go when freed, and
// the placed drone's visits.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/entities/Debris.h"
#include "game/entities/Factory.h"
#include "game/machines/Drone.h"
#include "game/world/Hittable.h"
#include "game/world/tilemaps/TileMapsFixture.h"

using namespace tilemapstest;
using game::Debris;
using game::Drone;

namespace {

// Tile row of the floor. Tiles are 8 units high, so the floor's top edge is at y = 160.
constexpr int kFloorY = 20;

// Stands in for whoever the drone serves and records each handover in order of arrival. A null
// block is stored as an empty name, so it fails a comparison instead of crashing.
struct Owner : engine::Node2D, game::DebrisCollider {
  struct Got {
    std::string block;
    int count;
    bool share;
  };
  std::vector<Got> got;
  Owner() : engine::Node2D("Owner") {}
  void collideDebris(Vec2, const BlockData* b, int count, bool share) override {
    got.push_back({b ? b->pan : "", count, share});
  }
};

// Both a node with a position and an Entity, which lets it be registered as a place to visit
// without being a machine.
struct Placed : engine::Node2D, game::Entity {
  Placed() : engine::Node2D("Placed") {}
};

// The chunk world plus a factory that drops debris straight into the scene. The factory takes
// globals from the base class, which is built before it.
struct DroneWorld : World {
  game::Factory factory{globals, 5};
  Owner* owner = nullptr;

  DroneWorld() {
    factory.parent = scene;
    factory.findBlock = [this](std::string_view pan) { return block(pan); };
    owner = scene->makeChild<Owner>();
    // The fixture's blocks have no fragment pictures, and a block without one cannot drop.
    for (const char* name : {"ore", "gem"})
      const_cast<BlockData*>(block(name))->small_icons.push_back(BlockData::iconData{{1, 2}});
  }
  // Clears twenty rows of air above one row of brick. ASSERT_TRUE leaves just this helper when
  // settling fails, so the calling test would carry on without a floor.
  void buildFloor() {
    ASSERT_TRUE(settle());
    game::TileMapChunks* c = maps->tilemapchunks();
    for (int x = -20; x <= 40; ++x) {
      for (int y = kFloorY - 20; y < kFloorY; ++y) c->setTile({x, y}, nullptr);
      c->setTile({x, kFloorY}, block("brick"));
    }
  }
  // Drops a fragment 3 units above the floor's top, at y = 157. Returns null if nothing was
  // spawned, after a failure has been recorded.
  Debris* lying(float x, std::string_view name = "ore", int count = 1) {
    auto made = factory.spawnDebris({x, kFloorY * 8.f - 3}, -1, block(name), {}, true, nullptr, count);
    EXPECT_EQ(made.size(), 1u);
    return made.empty() ? nullptr : made[0];
  }
  // nr is the drone's slot beside its owner. The search for debris goes to the real chunk map, so
  // a drone finds what the chunks know about.
  Drone* drone(int nr, engine::Node2D* to) {
    game::DroneServices s;
    s.debrisInRadius = [this](Vec2 at, float r) { return maps->tilemapchunks()->getDebrisInRadius(at, r); };
    auto* d = scene->makeChild<Drone>(globals, s, uint32_t(11 + nr));
    d->init(to, nr);
    return d;
  }
  // One physics frame of 1/60 s followed by an ordinary frame, so 60 * 6 steps make six seconds.
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      tree.physicsFrame(1.0 / 60.0);
      frames(1);
    }
  }
  // Nodes queued for deletion can still be among the children, so they are left out; otherwise a
  // fragment already handed over might be counted.
  int fragments() const {
    return int(std::count_if(scene->children().begin(), scene->children().end(), [](const auto& c) {
      auto* d = dynamic_cast<Debris*>(c.get());
      return d && !d->isQueuedForDeletion();
    }));
  }
};

TEST(CollectorDrone, FetchesLyingDebrisOneByOneAndHandsItToItsOwnerAsShared) {
  DroneWorld w;
  w.buildFloor();
  w.owner->setPosition({0, kFloorY * 8.f - 40});
  w.lying(60, "ore");
  w.lying(90, "gem");
  Drone* d = w.drone(0, w.owner);
  w.step(60 * 6);
  ASSERT_EQ(w.owner->got.size(), 2u);
  // The nearer one first.
  EXPECT_EQ(w.owner->got[0].block, "ore");
  EXPECT_EQ(w.owner->got[0].count, 1);
  EXPECT_EQ(w.owner->got[1].block, "gem");
  for (const auto& g : w.owner->got) EXPECT_TRUE(g.share);
  EXPECT_EQ(w.fragments(), 0);
  EXPECT_EQ(d->target_debris.get(), nullptr);
}

TEST(CollectorDrone, TwoDronesOfOneOwnerNeverClaimTheSameItem) {
  DroneWorld w;
  w.buildFloor();
  w.owner->setPosition({40, kFloorY * 8.f - 40});
  Debris* only = w.lying(40);
  Drone* a = w.drone(0, w.owner);
  Drone* b = w.drone(1, w.owner);
  w.step();
  // A claim is held on both sides, the item's drone and the drone's target, and the two must
  // agree.
  EXPECT_EQ(only->drone.get() == a, a->target_debris.get() == only);
  // Comparing the two booleans for inequality demands exactly one claimant: it fails when both
  // drones have the item and also when neither has.
  EXPECT_NE(a->target_debris.get() == only, b->target_debris.get() == only);
  EXPECT_TRUE(a->target_debris.get() == nullptr || b->target_debris.get() == nullptr);
  w.step(60 * 3);
  EXPECT_EQ(w.owner->got.size(), 1u);
}

TEST(CollectorDrone, WithNothingInReachDronesHoverSideBySideAboveTheOwner) {
  DroneWorld w;
  w.buildFloor();
  w.owner->setPosition({100, kFloorY * 8.f - 40});
  w.lying(100 + Drone::REACH + 150);  // out of reach
  std::vector<Drone*> ds = {w.drone(0, w.owner), w.drone(1, w.owner), w.drone(2, w.owner)};
  w.step(60 * 2);
  for (int k = 0; k < 3; ++k) {
    const Vec2 off = ds[size_t(k)]->globalPosition() - w.owner->globalPosition();
    // Slots 0, 1 and 2 hover at x offsets of -8, 2 and 12. The tolerance of 3.3 allows for sway
    // and stays under half the spacing of 10, so two drones cannot pass in each other's place.
    EXPECT_NEAR(off.x, 10 * k - 8, 3.3f) << k;
    EXPECT_NEAR(off.y, -20, 6.1f) << k;
    EXPECT_EQ(ds[size_t(k)]->target_debris.get(), nullptr);
  }
}

TEST(CollectorDrone, AClaimedItemTakenByOthersIsReplacedByTheNextOnTheNextFrame) {
  DroneWorld w;
  w.buildFloor();
  w.owner->setPosition({0, kFloorY * 8.f - 40});
  Debris* first = w.lying(30);
  Debris* second = w.lying(120);
  Drone* d = w.drone(0, w.owner);
  w.step();
  ASSERT_EQ(d->target_debris.get(), first);
  first->destroy();  // as when the owner's own pull takes it
  w.step();
  EXPECT_EQ(d->target_debris.get(), second);
  EXPECT_EQ(second->drone.get(), d);
}

TEST(CollectorDrone, AFreedDroneLetsItsItemGoAndACarriedOneFallsBackToTheGround) {
  DroneWorld w;
  w.buildFloor();
  w.owner->setPosition({0, kFloorY * 8.f - 60});
  Debris* item = w.lying(40);
  Drone* d = w.drone(0, w.owner);
  // Stops on the frame the item is picked up, and gives up after 600 steps, or ten seconds, so a
  // drone that never arrives fails the assertion instead of hanging the test.
  for (int i = 0; i < 600 && !item->carried; ++i) w.step();
  ASSERT_TRUE(item->carried);
  w.step(5);  // lifted off the ground
  d->queueFree();
  w.step(90);
  EXPECT_EQ(item->drone.get(), nullptr);
  EXPECT_FALSE(item->carried);
  EXPECT_TRUE(item->grounded());
  // The chunk map must find the item again where it fell, or no other drone could fetch it.
  EXPECT_EQ(w.maps->tilemapchunks()->getDebrisInRadius(item->globalPosition(), 4).size(), 1u);
}

TEST(CollectorDrone, APlacedDroneVisitsRegisteredEntitiesAndRestsAtEach) {
  DroneWorld w;
  w.buildFloor();
  auto* spot = w.scene->makeChild<Placed>();
  spot->setPosition({200, 100});
  w.globals.registerEntity(spot);
  auto* d = w.scene->makeChild<Drone>(w.globals, game::DroneServices{}, 5u);
  d->globals = &w.globals;
  d->setData(nullptr, true);
  ASSERT_GE(d->oid, 0);
  d->setPosition({0, 0});
  // Both slots are drawn; only the other entity is ever flown to.
  bool arrived = false;
  for (int i = 0; i < 60 * 10 && !arrived; ++i) {
    w.step();
    // The resting point is 20 above the entity at (200, 100), the same height at which drones
    // hover over an owner.
    arrived = d->globalPosition().distanceSquaredTo(Vec2{200, 80}) < 1;
  }
  EXPECT_TRUE(arrived);
  EXPECT_EQ(d->machine.get(), nullptr);
  // The rest is set during the step that has just run, so its end may lie up to one frame before
  // the current time, and at most MAX_REST after it.
  EXPECT_GE(d->continue_time, w.globals.timeSinceStart - 1.0 / 60);
  EXPECT_LE(d->continue_time, w.globals.timeSinceStart + Drone::MAX_REST);
}

}  // namespace

namespace {

TEST(CollectorDrone, AClaimOnAnItemWhoseChunkSleepsLapses) {
  DroneWorld w;
  w.buildFloor();
  w.owner->setPosition({0, kFloorY * 8.f - 40});
  Debris* item = w.lying(60);
  Drone* d = w.drone(0, w.owner);
  w.step();
  ASSERT_EQ(d->target_debris.get(), item);
  // Taken out of the tree as an inactive chunk's debris is; its chunk keeps it.
  std::unique_ptr<engine::Node> kept = item->parent()->removeChild(item);
  w.step();
  EXPECT_EQ(d->target_debris.get(), nullptr);
  EXPECT_EQ(item->drone.get(), nullptr);
  // Hands ownership back to the scene, so the item is torn down together with the world.
  w.scene->addChild(std::move(kept));
}

}  // namespace
