// Debris fragments in a real chunk world: falling onto tiles, lying in their chunk, being
// saved with it and coming back lying, and what other bodies do to them.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/StaticBody2D.h"
#include "game/entities/Debris.h"
#include "game/entities/Factory.h"
#include "game/world/ChunkCoords.h"
#include "game/world/tilemaps/TileMapsFixture.h"

using namespace tilemapstest;

namespace {

constexpr int kFloorY = 20;  // tile row of the floor laid under the drop
// Both ends are inclusive, so the floor covers x from -48 to 104 px at 8 px a tile. The drops
// start at x = 36, the middle of column 4, with room on both sides.
constexpr int kLeft = -6, kRight = 12;

// Joins a debris factory to the tile fixture: direct spawns and the map's own drops both end in
// factory.spawnDebris, while sounds go to a list. The lambdas hold the address of this world, so
// it must stay where it was built.
struct DebrisWorld : World {
  game::Factory factory{globals, 5};
  std::vector<std::pair<std::string, float>> sounds;
  bool onScreen = true;

  DebrisWorld() {
    factory.parent = scene;
    factory.sounds->play = [this](std::string_view n, Vec2, float db) { sounds.emplace_back(n, db); };
    factory.sounds->inScreen = [this](Vec2, float) { return onScreen; };
    factory.findBlock = [this](std::string_view pan) { return block(pan); };
    maps->spawnDebrisHook = [this](Vec2 p, int rand, const BlockData& b,
                                   const std::vector<BlockData::dropTableData>& t, bool grounded) {
      factory.spawnDebris(p, rand, &b, t, grounded);
    };
    // The fixture's blocks have no fragment pictures; two of them get one here.
    icons("ore");
    icons("gem");
  }
  void icons(std::string_view name) {
    const_cast<BlockData*>(block(name))->small_icons.push_back(BlockData::iconData{{1, 2}});
  }
  // Empty air over a floor of brick, wide enough for a fragment's sideways launch.
  void buildFloor() {
    ASSERT_TRUE(settle());
    game::TileMapChunks* c = maps->tilemapchunks();
    for (int x = kLeft; x <= kRight; ++x) {
      for (int y = kFloorY - 12; y < kFloorY; ++y) c->setTile({x, y}, nullptr);
      c->setTile({x, kFloorY}, block("brick"));
    }
  }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      tree.physicsFrame(1.0 / 60.0);
      frames(1);
    }
  }
  // Looks at the scene's direct children only. A node queued for deletion still sits among them
  // until it is freed, so it is left out. The raw pointers returned are good only as long as their
  // nodes live.
  std::vector<game::Debris*> fragments() const {
    std::vector<game::Debris*> out;
    for (auto& ch : scene->children())
      if (auto* d = dynamic_cast<game::Debris*>(ch.get()); d && !d->isQueuedForDeletion()) out.push_back(d);
    return out;
  }
  // floor instead of a plain cast keeps negative positions in the right tile: x = -1 gives -0.125
  // and so tile -1, where a cast would give 0. lists() accepts a null result.
  game::chunkData* chunkAt(Vec2 p) const {
    return maps->tilemapchunks()->findChunk(game::chunkcoords::chunkOfTile(
        {int(std::floor(p.x / 8)), int(std::floor(p.y / 8))}));
  }
  static bool lists(const game::chunkData* c, const engine::Node2D* n) {
    return c && std::any_of(c->debris.begin(), c->debris.end(), [n](const auto& r) { return r.get() == n; });
  }
};

}  // namespace

TEST(DebrisWorld, AFragmentFallsComesToRestOnTheTilesAndIsListedInItsChunk) {
  DebrisWorld w;
  w.buildFloor();
  auto made = w.factory.spawnDebris({36, (kFloorY - 4) * 8.f}, -1, w.block("ore"), {});
  ASSERT_EQ(made.size(), 1u);
  game::Debris* f = made[0];
  EXPECT_TRUE(f->physicsOn());
  EXPECT_FALSE(f->grounded());
  // Ends at the landing or after 240 steps, four seconds, so a fragment that never lands fails the
  // assertion below instead of hanging the test.
  for (int i = 0; i < 240 && !f->grounded(); ++i) w.step();
  ASSERT_TRUE(f->grounded());
  EXPECT_FALSE(f->physicsOn());
  EXPECT_EQ(f->motion, Vec2{});
  const float floorTop = kFloorY * 8.f;
  EXPECT_LT(f->position().y, floorTop);
  EXPECT_GT(f->position().y, floorTop - 8);
  EXPECT_TRUE(DebrisWorld::lists(w.chunkAt(f->position()), f));
  EXPECT_NE(f->chunk, nullptr);
  ASSERT_EQ(w.sounds.size(), 1u);
  EXPECT_EQ(w.sounds[0].first, "debris");
  EXPECT_LE(w.sounds[0].second, 2.f);
  const auto found = w.maps->tilemapchunks()->getDebrisInRadius(f->position(), 1);
  EXPECT_EQ(found.size(), 1u);
  // Lying, it stays put.
  const Vec2 rest = f->position();
  w.step(30);
  EXPECT_EQ(f->position(), rest);
  // Lifted again (an explosion), it falls anew with a fresh flight limit and leaves its chunk.
  w.globals.timeSinceStart += 100;
  f->setGrounded(false);
  EXPECT_FALSE(DebrisWorld::lists(w.chunkAt(rest), f));
  EXPECT_EQ(f->chunk, nullptr);
  // The clock was moved on by 100 before the lift, so a limit kept from the first flight would not
  // match this sum.
  EXPECT_DOUBLE_EQ(f->removeTime, w.globals.timeSinceStart + game::Debris::FLIGHT_LIMIT);
  for (int i = 0; i < 60 && !f->grounded(); ++i) w.step();
  EXPECT_TRUE(f->grounded());
  EXPECT_TRUE(DebrisWorld::lists(w.chunkAt(f->position()), f));
}

TEST(DebrisWorld, AFastFragmentDoesNotPassThroughTheFloor) {
  DebrisWorld w;
  w.buildFloor();
  auto made = w.factory.spawnDebris({36, (kFloorY - 10) * 8.f}, -1, w.block("ore"), {});
  ASSERT_EQ(made.size(), 1u);
  // From y = 80 the first two steps would end near 130 and 180, while the floor tile fills only
  // 160 to 168. Looking at the end points alone would miss it, so the landing depends on testing
  // the path between them.
  made[0]->motion = {0, 3000};  // 50 pixels a frame
  for (int i = 0; i < 60 && !made[0]->grounded(); ++i) w.step();
  ASSERT_TRUE(made[0]->grounded());
  EXPECT_LT(made[0]->position().y, kFloorY * 8.f);
}

TEST(DebrisWorld, AFragmentThatNeverLandsIsGoneAfterItsFlightLimit) {
  DebrisWorld w;
  ASSERT_TRUE(w.settle());
  auto made = w.factory.spawnDebris({100000, 0}, -1, w.block("ore"), {});  // where no chunk is
  ASSERT_EQ(made.size(), 1u);
  // The Ref turns invalid when the node is freed. The raw pointer in made would dangle instead, so
  // it is not read after the steps.
  engine::Ref<game::Debris> f = made[0];
  // Stops 30 steps, half a second, before the limit; the 60 steps below end half a second after
  // it. Small rounding in the clock therefore tips neither check.
  w.step(int(game::Debris::FLIGHT_LIMIT * 60) - 30);
  ASSERT_TRUE(f.valid());
  EXPECT_FALSE(f->grounded());
  w.step(60);
  EXPECT_FALSE(f.valid());
}

TEST(DebrisWorld, AFallingRockBecomesItsBrokenTileWhereItLands) {
  DebrisWorld w;
  w.buildFloor();
  auto* rock = const_cast<BlockData*>(w.block("ore"));
  // This is what sets the block apart from the ore of the landing test: with a broken tile set,
  // the fragment turns into that tile instead of staying as a lying node.
  rock->broken.data = w.block("gem");
  auto made = w.factory.spawnDebris({36, (kFloorY - 4) * 8.f}, -1, rock, {});
  ASSERT_EQ(made.size(), 1u);
  engine::Ref<game::Debris> f = made[0];
  for (int i = 0; i < 240 && f.valid(); ++i) w.step();
  EXPECT_FALSE(f.valid()) << "handed to the tile layers and gone";
  // 36 / 8 is an integer division and gives column 4; row 19 is the last row of air above the
  // floor.
  EXPECT_EQ(w.maps->getTileData({36 / 8, kFloorY - 1}), w.block("gem")->id);
  EXPECT_TRUE(w.fragments().empty());
  ASSERT_EQ(w.sounds.size(), 1u);
  EXPECT_EQ(w.sounds[0].first, "stone");
}

TEST(DebrisWorld, AFallingRockFarFromTheScreenLandsSilently) {
  DebrisWorld w;
  w.buildFloor();
  w.onScreen = false;
  auto* rock = const_cast<BlockData*>(w.block("ore"));
  rock->broken.data = w.block("gem");
  auto made = w.factory.spawnDebris({36, (kFloorY - 4) * 8.f}, -1, rock, {});
  ASSERT_EQ(made.size(), 1u);
  engine::Ref<game::Debris> f = made[0];
  for (int i = 0; i < 240 && f.valid(); ++i) w.step();
  EXPECT_FALSE(f.valid());
  EXPECT_TRUE(w.sounds.empty());
}

namespace {

// A body that picks up debris: a node for its position, a DebrisCollider for the delivery. Each
// delivery is kept as its own entry, so merged or missing ones show in the count.
struct Collector : engine::Node2D, game::DebrisCollider {
  struct Got {
    const BlockData* block;
    int count;
    bool share;
  };
  std::vector<Got> got;
  Collector() : engine::Node2D("Collector") {}
  void collideDebris(Vec2, const BlockData* block, int count, bool share) override { got.push_back({block, count, share}); }
};

}  // namespace

TEST(DebrisWorld, ADropForACollectorIsPulledToItAtOnceNeverLandsAndDoesNotShare) {
  DebrisWorld w;
  w.buildFloor();
  auto* who = w.scene->makeChild<Collector>();
  who->setPosition({36 + 60, (kFloorY - 1) * 8.f});
  auto made = w.factory.spawnDebris({36, (kFloorY - 8) * 8.f}, 0, w.block("ore"), {}, false, who, 5);
  ASSERT_EQ(made.size(), 5u);
  // Refs, because fragments can be freed one by one while the loop below still visits them.
  std::vector<engine::Ref<game::Debris>> refs(made.begin(), made.end());
  for (int i = 0; i < 120 && who->got.size() < 5; ++i) {
    w.step();
    for (auto& r : refs) {
      if (r.valid()) {
        EXPECT_FALSE(r->grounded());
      }
    }
  }
  ASSERT_EQ(who->got.size(), 5u);
  for (const auto& g : who->got) {
    EXPECT_EQ(g.block, w.block("ore"));
    EXPECT_EQ(g.count, 1);
    EXPECT_FALSE(g.share);
  }
  w.step();
  for (auto& r : refs) EXPECT_FALSE(r.valid());
}

TEST(DebrisWorld, AFragmentWhoseCollectorIsGoneIsLaidDownWhereItIs) {
  DebrisWorld w;
  w.buildFloor();
  auto* who = w.scene->makeChild<Collector>();
  who->setPosition({36, (kFloorY - 1) * 8.f});
  auto made = w.factory.spawnDebris({36, (kFloorY - 10) * 8.f}, 0, w.block("ore"), {}, false, who);
  ASSERT_EQ(made.size(), 1u);
  w.step(3);
  // removeChild hands back the owning pointer and reset() destroys the node at once, so the
  // fragment meets a missing collector in the very next step.
  w.scene->removeChild(who).reset();
  w.step();
  game::Debris* f = made[0];
  EXPECT_TRUE(f->grounded()) << "even in mid-air";
  // (20 - 8) * 8 is 96, against a start at 80 and a floor top at 160, so it was laid down near its
  // start and did not fall first.
  EXPECT_LT(f->position().y, (kFloorY - 8) * 8.f);
  EXPECT_TRUE(DebrisWorld::lists(w.chunkAt(f->position()), f));
}

TEST(DebrisWorld, ACarriedFragmentLeavesItsChunkAndADestroyedOneIsGone) {
  DebrisWorld w;
  w.buildFloor();
  auto made = w.factory.spawnDebris({36, (kFloorY - 2) * 8.f}, -1, w.block("ore"), {}, true);
  ASSERT_EQ(made.size(), 1u);
  engine::Ref<game::Debris> f = made[0];
  ASSERT_TRUE(f->grounded());
  ASSERT_TRUE(DebrisWorld::lists(w.chunkAt(f->position()), f.get()));
  f->setCarried(true);
  EXPECT_TRUE(f->carried);
  EXPECT_FALSE(f->physicsOn());
  EXPECT_FALSE(DebrisWorld::lists(w.chunkAt(f->position()), f.get()));
  const Vec2 held = f->position();
  w.step(10);
  EXPECT_EQ(f->position(), held) << "a drone moves it, not gravity";
  f->destroy();
  w.step();
  EXPECT_FALSE(f.valid());
  EXPECT_TRUE(w.maps->tilemapchunks()->getDebrisInRadius(held, 50).empty());
}

namespace {

// Adds only DebrisSurface to a static body, so the two cases below differ in type and not in
// shape, place or layer.
struct Platform : engine::StaticBody2D, game::DebrisSurface {
  Platform() : engine::StaticBody2D("Platform") {}
};

}  // namespace

TEST(DebrisWorld, APlatformCatchesAFragmentAnyOtherBodySwallowsIt) {
  struct Case {
    const char* name;
    bool platform;
    bool lies;
  };
  for (const Case c : {Case{"platform", true, true}, Case{"plain body", false, false}}) {
    DebrisWorld w;
    w.buildFloor();
    std::unique_ptr<engine::StaticBody2D> body =
        c.platform ? std::make_unique<Platform>() : std::make_unique<engine::StaticBody2D>("Crate");
    body->setShape(engine::Shape2D::rectangle({200, 8}));
    // The centre is at y = 112 and half the height is 4, which puts the top at 108. The drop
    // starts at 88, so it meets this body 52 px before the floor.
    body->setPosition({36, (kFloorY - 6) * 8.f});
    body->setCollisionLayer(engine::layerBit(2));
    auto* b = static_cast<engine::StaticBody2D*>(w.scene->addChild(std::move(body)));
    // The body joins the physics world of the map. It is reached through b because body was moved
    // into the scene and is empty now.
    b->setPhysicsWorld(w.maps->physicsWorld());
    auto made = w.factory.spawnDebris({36, (kFloorY - 9) * 8.f}, -1, w.block("gem"), {});
    ASSERT_EQ(made.size(), 1u);
    engine::Ref<game::Debris> f = made[0];
    for (int i = 0; i < 240 && f.valid() && !f->grounded(); ++i) w.step();
    w.step();
    EXPECT_EQ(f.valid(), c.lies) << c.name;
    if (c.lies) {
      EXPECT_TRUE(f->grounded()) << c.name;
      EXPECT_LT(f->position().y, (kFloorY - 6) * 8.f - 4) << c.name << ": on the platform, not the floor";
    }
  }
}

TEST(DebrisWorld, LyingFragmentsAreSavedWithTheirChunkAndComeBackLying) {
  // These two outlive the inner scope: the first world is destroyed before the second is built,
  // and only the JSON carries the fragments across.
  Json saved;
  Vec2 rest;
  {
    DebrisWorld w;
    w.buildFloor();
    auto made = w.factory.spawnDebris({36, (kFloorY - 4) * 8.f}, -1, w.block("ore"), {}, false, nullptr, 3);
    ASSERT_EQ(made.size(), 3u);
    game::Debris* f = made[0];
    for (int i = 0; i < 240; ++i) {
      w.step();
      // Saving waits until all three lie, because a fragment in flight is not in its chunk's list.
      if (std::all_of(made.begin(), made.end(), [](game::Debris* d) { return d->grounded(); })) break;
    }
    ASSERT_TRUE(f->grounded());
    rest = f->position();
    saved = w.maps->getChunks();
    const Vec2i cc = game::chunkcoords::chunkOfTile({int(std::floor(rest.x / 8)), int(std::floor(rest.y / 8))});
    const std::string key = std::to_string(cc.x) + "," + std::to_string(cc.y);
    ASSERT_TRUE(saved["chunks"].contains(key));
    ASSERT_TRUE(saved["chunks"][key].contains("d"));
    EXPECT_TRUE(saved["chunks"][key]["d"].contains("ore"));
  }
  DebrisWorld w;
  w.maps->setChunks(saved);
  ASSERT_TRUE(w.settle(800));
  auto back = w.fragments();
  ASSERT_EQ(back.size(), 3u);
  // Saved coordinates lose their fraction toward zero: 36.7 would come back as 36 and -3.6 as -3.
  const Vec2 whole{std::trunc(rest.x), std::trunc(rest.y)};
  auto it = std::find_if(back.begin(), back.end(), [&](game::Debris* d) { return d->position() == whole; });
  ASSERT_NE(it, back.end()) << "back at its whole-pixel place";
  for (game::Debris* d : back) {
    EXPECT_TRUE(d->grounded());
    EXPECT_FALSE(d->physicsOn());
    EXPECT_EQ(d->block, w.block("ore"));
    EXPECT_EQ(d->count, 1) << "every saved fragment comes back worth one unit";
    EXPECT_TRUE(DebrisWorld::lists(w.chunkAt(d->position()), d));
  }
}
