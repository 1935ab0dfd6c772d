// Bait: creatures see it as they see a player, their attacks eat it bite by bite on the
// host, nothing else harms it, it settles on the ground below where it was put, and its
// saved state is checked before it is taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/core/SceneTree.h"
#include "engine/physics/PhysicsWorldNode.h"
#include "engine/render/TileSet.h"
#include "game/content/EnemyData.h"
#include "game/enemies/AttackComp.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/Food.h"
#include "game/enemies/QueryComp.h"

namespace {

using engine::Json;
using engine::Vec2;
using game::Enemy;
using game::Food;

// Puts bait and creatures into a scene tree above a one-row tile floor and checks what changes the
// bait. SetUp builds the floor and one attack record, which creature() hands to its creatures by
// address. The tree owns the nodes, so the pointers that the factories return are only borrowed.
// The authority callbacks read `host` when they are called, so a test can turn the same world into
// a client by changing the flag.
struct FoodWorld : testing::Test {
  engine::SceneTree tree;
  engine::PhysicsWorldNode* physics = nullptr;
  game::EnemyData rec;
  bool host = true;

  void SetUp() override {
    physics = tree.root()->makeChild<engine::PhysicsWorldNode>();
    auto ts = std::make_shared<engine::TileSet>();
    ts->createTile(0).collision = {engine::Rect2{0, 0, 8, 8}};
    physics->world().setTileSet(ts);
    // A floor: row 8 of a 16 x 16 grid (its top at y = 64).
    std::vector<int> cells(16 * 16, -1);
    // Cells 128 to 143 get tile 0 and the rest stay at -1. With 8 px cells the floor ends at x =
    // 128, so bait put at x = 200 has nothing below it.
    for (int i = 0; i < 16; ++i) cells[8 * 16 + i] = 0;
    physics->world().addTileGrid({0, 0}, {0, 0}, 8, {16, 16}, cells);
    rec.health = 4;
    // The attack is optional in the record and must exist before the lines below write through it.
    rec.attack.emplace();
    rec.attack->attack_on_touch = true;
    rec.attack->touch_damage = 1;
    rec.attack->launch_speed = 3;
  }
  // The position is set before the node enters the tree and the data after it. The cast holds
  // because the node just moved in is a Food.
  Food* food(Vec2 at) {
    game::FoodServices s;
    s.authority = [this] { return host; };
    s.physicsWorld = [this] { return &physics->world(); };
    auto f = std::make_unique<Food>(s);
    f->setPosition(at);
    auto* made = static_cast<Food*>(tree.root()->addChild(std::move(f)));
    made->setData(nullptr, true);
    return made;
  }
  // No physics world is supplied here, so these creatures suit tests that set their sight or their
  // overlaps by hand.
  Enemy* creature(Vec2 at) {
    game::EnemyServices s;
    s.authority = [this] { return host; };
    auto e = std::make_unique<Enemy>(s);
    e->setPosition(at);
    auto* made = static_cast<Enemy*>(tree.root()->addChild(std::move(e)));
    made->setData(&rec, false);
    return made;
  }
  // One attack of `e` that touches `f` as soon as it may strike.
  static void strike(Enemy* e, Food* f) {
    // The order matters: the attack is started, advanced by one frame, and then given its
    // overlaps. The list is handmade and includes the creature itself, so the result does not
    // depend on physics reach.
    e->attack()->Start(e->globalPosition(), *e->record->attack, f->globalPosition());
    e->attack()->UpdateMovement(1.0 / 60, e->globalPosition());
    e->attack()->AreaOverlap({e, f});
  }
};

TEST_F(FoodWorld, CreaturesAimAtItAsAtAPlayer) {
  Enemy* e = creature({20, 40});
  Food* f = food({60, 40});
  EXPECT_EQ(f->getTargetPriority(), 1);
  game::QueryComp::Intersection seen;
  seen.collider = f;
  seen.distance = 40;
  // The hit is written straight into ray slot 0, so no ray has to be cast before a target is
  // chosen. Its distance of 40 matches the gap between x = 20 and x = 60.
  e->query()->rayIntersections[0] = seen;
  EXPECT_EQ(e->chooseTarget(), f);
}

// Three strikes have to empty the bait, so the test relies on Food::BITES being 3: 3, 2, 1, 0. A
// changed constant needs a changed number of strikes.
TEST_F(FoodWorld, ACreaturesTouchTakesABiteAndTheLastBiteRemovesIt) {
  Enemy* e = creature({20, 60});
  Food* f = food({30, 60});
  strike(e, f);
  EXPECT_EQ(f->bites, Food::BITES - 1);
  strike(e, f);
  EXPECT_FALSE(f->isQueuedForDeletion());
  strike(e, f);
  EXPECT_EQ(f->bites, 0);
  // The bait is queued and not yet freed, as no frame has run since the last strike, so its fields
  // can still be read here.
  EXPECT_TRUE(f->isQueuedForDeletion()) << "eaten";
}

TEST_F(FoodWorld, OnlyACreatureOnTheHostBitesIt) {
  Enemy* e = creature({20, 60});
  // A plain node that is neither a creature nor an attack component, so a hit in its name must
  // take nothing.
  auto* stranger = tree.root()->makeChild<engine::Node2D>("Shot");
  struct Row {
    const char* what;
    engine::Node* by;
    bool host;
    int bitesLeft;
  };
  const Row rows[] = {
      {"a creature's attack on the host", e->attack(), true, Food::BITES - 1},
      {"the creature itself", e, true, Food::BITES - 1},
      {"a creature on a client", e->attack(), false, Food::BITES},
      {"a player's shot", stranger, true, Food::BITES},
      {"nothing", nullptr, true, Food::BITES},
  };
  for (const Row& r : rows) {
    host = r.host;
    // Fresh bait for each row keeps the bites of one row out of the next.
    Food* f = food({30, 60});
    // The last argument is 50, yet an accepted hit still takes a single bite.
    f->hit({}, {1, 0}, r.by, 50.0);
    EXPECT_EQ(f->bites, r.bitesLeft) << r.what;
  }
}

TEST_F(FoodWorld, ItSettlesOnTheGroundBelowAndWaitsWhereThereIsNone) {
  Food* f = food({20, 10});
  tree.processFrame(1.0 / 60);
  EXPECT_TRUE(f->settled);
  // The position is the bait's centre, so it rests one radius above the floor's top at y = 64.
  EXPECT_FLOAT_EQ(f->globalPosition().y, 64 - Food::RADIUS);
  EXPECT_FLOAT_EQ(f->globalPosition().x, 20);
  Food* lost = food({200, 10});  // beyond the floor's end
  tree.processFrame(1.0 / 60);
  EXPECT_FALSE(lost->settled);
  // Without ground the bait keeps its height instead of falling, and stays unsettled.
  EXPECT_FLOAT_EQ(lost->globalPosition().y, 10);
}

// The accepted form is an array of exactly one whole number, here 1 or 2. Zero, more than
// Food::BITES, a fraction, a string, a second element or a bare number leave new bait at its full
// count.
TEST_F(FoodWorld, ASavedStateIsTakenOnlyInItsForm) {
  struct Row {
    Json state;
    int bites;
  };
  const Row rows[] = {
      {Json::array({2}), 2},          {Json::array({1}), 1},
      {Json::array({0}), Food::BITES}, {Json::array({Food::BITES + 1}), Food::BITES},
      {Json::array({1.5}), Food::BITES}, {Json::array({"2"}), Food::BITES},
      {Json::array({1, 2}), Food::BITES}, {Json(2), Food::BITES},
  };
  for (const Row& r : rows) {
    Food* f = food({20, 10});
    f->setState(r.state);
    EXPECT_EQ(f->bites, r.bites) << r.state;
    // Rejected rows skip the round trip, because the bait then reports its own full state and not
    // the one it was given.
    if (r.bites != Food::BITES) {
      EXPECT_EQ(f->getState(), r.state);
    }
  }
}

TEST_F(FoodWorld, TheAttackAreaOfACreatureOutsideThePhysicsNodeStillMeetsBait) {
  // As in the game: the creature is no descendant of the node that owns the physics world.
  game::EnemyServices s;
  s.authority = [] { return true; };
  s.physicsWorld = [this] { return &physics->world(); };
  auto made = std::make_unique<Enemy>(s);
  made->setPosition({20, 58});
  auto* e = static_cast<Enemy*>(tree.root()->addChild(std::move(made)));
  e->setData(&rec, true);
  Food* f = food({26, 58});
  // The frame runs before the areas are updated, and the overlaps are read last, so that they
  // reflect where both nodes ended up.
  tree.processFrame(1.0 / 60);
  physics->world().updateAreas();
  const std::vector<engine::Node*> touching = e->attackAreaBodies();
  EXPECT_NE(std::find(touching.begin(), touching.end(), f), touching.end()) << "the bait is in reach";
  EXPECT_NE(std::find(touching.begin(), touching.end(), e), touching.end()) << "so is the creature itself";
}

}  // namespace
