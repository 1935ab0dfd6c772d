// Projectiles: their flight (gravity before the move, spin, sinking, trails, expiry), what
// a collision does (paint, explode, bounce with duplicates, end), passing through the
// shooter, and the cap on live projectiles.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/physics/KinematicBody2D.h"
#include "engine/physics/PhysicsWorldNode.h"
#include "engine/render/TileSet.h"
#include "game/content/ExplosionData.h"
#include "game/content/ProjectileData.h"
#include "game/content/SoundData.h"
#include "game/entities/Projectile.h"
#include "game/world/Hittable.h"
#include "support/RecordWorld.h"
#include "support/ShotScenes.h"

namespace {

using engine::Vec2;
using game::Projectile;
using game::ProjectileData;

// One frame at 60 per second; the frame counts in the tests are worked out from it.
constexpr double DT = 1.0 / 60;
constexpr int GRID = 32;  // 8-pixel cells: (0, 0) to (256, 256)

// The tile layers as a projectile meets them: `hit` is recorded.
struct Tiles : engine::Node2D, game::Hittable {
  std::vector<std::pair<Vec2, const game::Record*>> hits;
  // What hit returns: true tells the projectile that the target ends it.
  bool endsShot = false;
  Tiles() : engine::Node2D("Tilemaps") {}
  // The hitter arrives as a plain node and is cast across to TileHitter to reach its record; a
  // node that is no TileHitter is logged with a null record.
  bool hit(Vec2 p, Vec2, engine::Node* by, double) override {
    auto* h = dynamic_cast<game::TileHitter*>(by);
    hits.emplace_back(p, h ? h->hitData() : nullptr);
    return endsShot;
  }
};

// A small world for real projectiles: physics and tile grid are the engine's, while explosions,
// sounds, water and tile hits are recorded or faked. Tests fill in a record from shot(), put it in
// flight with launch() and advance time with frames(), then read the logs. The projectiles reach
// the fixture through the callbacks from services() and point at records it holds, so the scene
// has to go first, in TearDown.
class ProjectileTest : public ::testing::Test {
 public:
  engine::SceneTree tree;
  engine::Node2D* scene = nullptr;
  engine::PhysicsWorldNode* physics = nullptr;
  Tiles* tiles = nullptr;
  std::shared_ptr<shotscenes::Log> log;
  std::shared_ptr<game::ProjectileBudget> budget = std::make_shared<game::ProjectileBudget>();
  RecordWorld records;
  // Row by row, index j * GRID + i; -1 is an empty cell, 0 the solid tile made in SetUp.
  std::vector<int> cells = std::vector<int>(GRID * GRID, -1);
  double clock = 100;
  // The answer to every water query, wherever it is asked; a test changes it to put water above
  // the projectile.
  double waterAbove = 0;
  int waterTests = 0;
  std::vector<Vec2> sounds;

  void SetUp() override {
    log = shotscenes::registerFakes(tree, true, false, false);
    scene = tree.root()->makeChild<engine::Node2D>("Game");
    physics = scene->makeChild<engine::PhysicsWorldNode>();
    auto ts = std::make_shared<engine::TileSet>();
    // The collision box fills the whole 8-pixel cell, so the surface of row n lies at y = 8 * n.
    ts->createTile(0).collision = {engine::Rect2{0, 0, 8, 8}};
    physics->world().setTileSet(ts);
    tiles = scene->makeChild<Tiles>();
  }
  // Members are destroyed in reverse order, which would take records away before tree. Freeing the
  // scene here ends the projectiles while the data and callbacks they use still exist.
  void TearDown() override { tree.root()->removeChild(scene).reset(); }

  // Solid cells from row `top` down to the bottom of the grid.
  void floorFrom(int top) {
    for (int j = top; j < GRID; ++j)
      for (int i = 0; i < GRID; ++i) cells[j * GRID + i] = 0;
    physics->world().addTileGrid({0, 0}, {0, 0}, 8, {GRID, GRID}, cells);
  }
  // The callbacks read the fixture when they are called, so later changes to clock or waterAbove
  // reach projectiles in flight. The budget pointer is copied instead, so a test that wants
  // another budget must replace it before launching.
  Projectile::Services services() {
    Projectile::Services s;
    s.now = [this] { return clock; };
    s.physicsWorld = [this] { return &physics->world(); };
    s.waterAt = [this](Vec2) {
      ++waterTests;
      return waterAbove;
    };
    s.tileWorld = [this]() -> engine::Node* { return tiles; };
    s.playSound = [this](const game::Record*, Vec2 at) { sounds.push_back(at); };
    s.sceneRoot = [this]() -> engine::Node* { return scene; };
    s.budget = budget;
    return s;
  }
  // Tests change the returned record after postLoad has run, so postLoad does not see those
  // values.
  ProjectileData& shot(const std::string& name) {
    auto& d = records.add<ProjectileData>(name);
    d.postLoad();
    return d;
  }
  game::ExplosionData& blast(const std::string& name) {
    auto& e = records.add<game::ExplosionData>(name);
    e.radius = 8;
    e.postLoad();
    return e;
  }
  // start has to come before addChild: a projectile that enters the tree unstarted starts itself
  // as a preview. The scene owns the result, so tests that outlive the flight hold it in a Ref.
  Projectile* launch(const ProjectileData& d, Vec2 at, double angle, engine::Node* shooter = nullptr) {
    auto p = std::make_unique<Projectile>(services());
    p->setData(d, true);
    p->start(at, angle, shooter);
    return static_cast<Projectile*>(scene->addChild(std::move(p)));
  }
  // The clock moves first, so that callbacks during the frame read the new time.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      clock += DT;
      tree.physicsFrame(DT);
      tree.processFrame(DT);
    }
  }
  // Ended in flight, or already freed at the end of its frame.
  static bool over(const engine::Ref<Projectile>& p) { return !p.get() || p->ended(); }
  // Ended or queued projectiles can still be children of the scene until they are freed, so they
  // are filtered out.
  std::vector<Projectile*> flying() const {
    std::vector<Projectile*> out;
    for (const auto& c : scene->children())
      if (auto* p = dynamic_cast<Projectile*>(c.get()); p && !p->ended() && !p->isQueuedForDeletion()) out.push_back(p);
    return out;
  }
};

TEST_F(ProjectileTest, GravityRaisesTheFallBeforeEachMove) {
  auto& d = shot("ball");
  d.launch_speed = 150;
  d.gravity = 100;
  Projectile* p = launch(d, {10, 10}, 0);
  engine::Ref<Projectile> ref(p);
  frames(60);
  ASSERT_TRUE(ref.get());
  EXPECT_NEAR(p->globalPosition().x, 10 + 150, 1e-2);
  // Gravity first means 100 / 3600 * (1 + 2 + ... + 60) = 50.83. Moving before raising the speed
  // would sum only up to 59 and give 49.17, outside the tolerance.
  EXPECT_NEAR(p->globalPosition().y, 10 + 50.83, 0.05) << "about 51 pixels down after one second";
  EXPECT_NEAR(p->velocity.y, 100, 1e-3);
  EXPECT_FLOAT_EQ(p->rotation(), 0) << "without spin the sprite keeps its launch angle";
}

TEST_F(ProjectileTest, SpinsOnlyWithAPositiveRotationSpeed) {
  const struct {
    double speed;
    float after;
  } cases[] = {{2.0, 0.5f + 1.0f}, {0.0, 0.5f}, {-3.0, 0.5f}};
  // Thirty frames are half a second, so a speed of 2 adds 1 radian to the launch angle of 0.5;
  // zero and negative speeds leave it alone.
  for (const auto& c : cases) {
    auto& d = shot("spin" + std::to_string(c.speed));
    d.rotation_speed = c.speed;
    d.gravity = 0;
    Projectile* p = launch(d, {10, 10}, 0.5);
    frames(30);
    EXPECT_NEAR(p->rotation(), c.after, 1e-4) << c.speed;
  }
}

TEST_F(ProjectileTest, ExpiresAfterItsRemoveTimeAndMayExplodeThere) {
  for (bool explodes : {false, true}) {
    log->blasts.clear();
    auto& d = shot(explodes ? "mine" : "dud");
    d.launch_speed = 0;
    d.gravity = 0;
    d.remove_time = 10;
    d.explode_on_remove = explodes;
    d.explosion.data = &blast("boom");
    engine::Ref<Projectile> p(launch(d, {40, 40}, 0));
    // Ten seconds are 600 frames. Testing at 599 and 601 leaves room for rounding in the summed
    // time.
    frames(599);
    EXPECT_FALSE(over(p)) << explodes;
    frames(2);
    EXPECT_TRUE(over(p)) << explodes;
    ASSERT_EQ(log->blasts.size(), explodes ? 1u : 0u);
    if (explodes) {
      EXPECT_EQ(log->blasts[0].name, "boom");
      EXPECT_NEAR(log->blasts[0].at.x, 40, 1e-4);
    }
    frames(1);
  }
}

TEST_F(ProjectileTest, ACollisionPaintsExplodesOrEndsAsTheRecordSays) {
  floorFrom(10);  // the floor's top at y = 80
  struct Case {
    const char* what;
    double paint;
    bool explosion, hitEnds;
    size_t hits, blasts;
  };
  // Paint takes precedence over the explosion: the first case has both and must give a hit but no
  // blast. The projectile is over in all four, whether or not the target says so.
  const Case cases[] = {
      {"paints, though it has an explosion", 0.5, true, false, 1, 0},
      {"paints and the target ends it", 1.0, false, true, 1, 0},
      {"explodes on impact", 0.0, true, false, 0, 1},
      {"just ends", 0.0, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tiles->hits.clear();
    tiles->endsShot = c.hitEnds;
    log->blasts.clear();
    sounds.clear();
    auto& d = shot(std::string("shot_") + c.what);
    d.paint_amount = c.paint;
    d.explosion.data = c.explosion ? &blast("impact") : nullptr;
    d.hit_sound.data = &records.add<game::SoundData>("thud");
    d.launch_speed = 200;
    d.gravity = 0;
    engine::Ref<Projectile> p(launch(d, {40, 40}, M_PI / 2));  // straight down
    frames(20);
    EXPECT_TRUE(over(p));
    ASSERT_EQ(tiles->hits.size(), c.hits);
    if (c.hits) {
      // The hit is reported at the point of contact on the floor, while the blast below sits at
      // the projectile's centre, one radius higher.
      EXPECT_NEAR(tiles->hits[0].first.y, 80, 1.0);
      EXPECT_EQ(tiles->hits[0].second, &d) << "the tile layers see the projectile's record";
    }
    ASSERT_EQ(log->blasts.size(), c.blasts);
    if (c.blasts) {
      EXPECT_NEAR(log->blasts[0].at.y, 80 - Projectile::RADIUS, 1.0);
    }
    EXPECT_EQ(sounds.size(), 1u);
    frames(1);
  }
}

TEST_F(ProjectileTest, ABounceMakesTheBounceTypeWithItsDuplicates) {
  floorFrom(10);
  struct Case {
    const char* what;
    bool explodes;
    int duplicates;
    size_t flyingAfter;
  };
  // The duplicates include the projectile that bounced: 3 means itself and two copies. If it has
  // an explosion it goes off after making the copies, which leaves 2.
  const Case cases[] = {
      {"three of the bounce type", false, 3, 3},
      {"one bounces on alone", false, 1, 1},
      {"an exploding one ends and leaves its copies", true, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log->blasts.clear();
    auto& drop = shot(std::string("drop_") + c.what);
    // Keeps the speed after the bounce free of gravity, so that it can be compared with 200 * 0.5
    // = 100.
    drop.gravity = 0;
    auto& d = shot(std::string("splitter_") + c.what);
    d.gravity = 0;
    d.launch_speed = 200;
    d.bounce_projectile.data = &drop;
    d.bounce_duplicates = c.duplicates;
    d.bounce_coefficient = 0.5;
    d.bounce_spread = 0.4;
    d.explosion.data = c.explodes ? &blast("bang") : nullptr;
    launch(d, {100, 40}, M_PI / 2);
    // Steps until the first projectile has changed its record or the number in flight differs, so
    // the velocities are read in the frame of the bounce. The guard stops a shot that never
    // bounces.
    int guard = 0;
    while (guard++ < 30 && flying().size() == 1 && flying()[0]->data == &d) frames(1);
    const auto now = flying();
    ASSERT_EQ(now.size(), c.flyingAfter);
    for (Projectile* p : now) {
      EXPECT_EQ(p->data, &drop);
      EXPECT_LT(p->velocity.y, 0) << "reflected upward";
      EXPECT_NEAR(p->velocity.length(), 100, 1e-3) << "times the bounce coefficient";
      // The angle from straight up, with y pointing down; a spread of 0.4 allows 0.2 to either
      // side.
      EXPECT_LE(std::fabs(std::atan2(p->velocity.x, -p->velocity.y)), 0.2 + 1e-6) << "within half the spread";
    }
    EXPECT_EQ(log->blasts.size(), c.explodes ? 1u : 0u);
    // The loop above waits on exactly one projectile in flight, so leftovers would spoil the next
    // case.
    for (Projectile* p : flying()) p->queueFree();
    frames(1);
  }
}

TEST_F(ProjectileTest, PassesThroughItsShooterAndWhatHangsOffIt) {
  // Bodies on the player layer in the way, each 10 px wide, at x = 60.
  auto body = [&](const char* name, engine::Node* parent, uint32_t layer) {
    auto* b = parent->makeChild<engine::KinematicBody2D>(name);
    b->setShape(engine::Shape2D::rectangle({10, 40}));
    b->setCollisionLayer(layer);
    b->setPhysicsWorld(&physics->world());
    b->setGlobalPosition({60, 40});
    return b;
  };
  auto& d = shot("actor_shot");
  d.collide_with_actors = true;
  d.gravity = 0;
  d.launch_speed = 240;
  d.explosion.data = &blast("pop");

  auto* shooter = body("Shooter", scene, engine::layerBit(2));
  engine::Ref<Projectile> p(launch(d, {20, 40}, 0, shooter));
  frames(30);
  ASSERT_FALSE(over(p)) << "the shooter is never met";
  // Half a second at 240 would reach x = 140; the body in the way ends at x = 65.
  EXPECT_GT(p->globalPosition().x, 100);
  p->queueFree();
  frames(1);

  // A shape of its own that is not the shooter's own body still lets the shot through.
  shooter->setDisabled(true);
  body("Shield", shooter, engine::layerBit(1));
  p = launch(d, {20, 40}, 0, shooter);
  frames(30);
  ASSERT_FALSE(over(p));
  p->queueFree();
  frames(1);

  // Frees the shooter together with its shield, which would otherwise stand in the path of the
  // next shots.
  scene->removeChild(shooter).reset();

  // Somebody else on the player layer is met: a painting shot calls its hit.
  struct Creature : engine::KinematicBody2D, game::Hittable {
    int hits = 0;
    Creature() : engine::KinematicBody2D("Creature") {}
    // Counts the hit and returns true, which ends the shot.
    bool hit(Vec2, Vec2, engine::Node*, double) override { return ++hits > 0; }
  };
  auto* other = scene->makeChild<Creature>();
  other->setShape(engine::Shape2D::rectangle({10, 40}));
  other->setCollisionLayer(engine::layerBit(2));
  other->setPhysicsWorld(&physics->world());
  other->setGlobalPosition({60, 40});
  auto& paintShot = shot("actor_paint");
  paintShot.collide_with_actors = true;
  paintShot.gravity = 0;
  paintShot.launch_speed = 240;
  paintShot.paint_amount = 1;
  p = launch(paintShot, {20, 40}, 0, nullptr);
  frames(30);
  EXPECT_TRUE(over(p)) << "its hit ended the shot";
  EXPECT_EQ(other->hits, 1);
  // Without collide_with_actors the shot flies past bodies on the player layer.
  p = launch(shot("tile_only"), {20, 40}, 0, nullptr);
  // Overrides whatever launch speed the record has, so the shot is sure to be sent across the
  // creature's place.
  p->velocity = {240, 0};
  frames(20);
  EXPECT_FALSE(over(p));
  EXPECT_EQ(other->hits, 1);
  p->queueFree();
  frames(1);
  // Creatures stand on layer 3: met by a shot that meets actors, passed by one that does not.
  other->setCollisionLayer(engine::layerBit(3));
  p = launch(paintShot, {20, 40}, 0, nullptr);
  frames(30);
  EXPECT_TRUE(over(p));
  // One more than before: the count was still 1 after the shot that passed.
  EXPECT_EQ(other->hits, 2) << "a creature is met";
  p = launch(shot("tile_only"), {20, 40}, 0, nullptr);
  p->velocity = {240, 0};
  frames(20);
  EXPECT_EQ(other->hits, 2);
}

TEST_F(ProjectileTest, AnEditorPreviewStartsItselfAndStaysPut) {
  // No start call here: entering the tree without one makes it a preview, at the origin and with a
  // fixed tilt.
  auto p = std::make_unique<Projectile>(services());
  auto& d = shot("preview");
  d.glow_size = 16;
  p->setData(d, false);
  Projectile* raw = static_cast<Projectile*>(scene->addChild(std::move(p)));
  EXPECT_EQ(raw->globalPosition(), Vec2{});
  EXPECT_FLOAT_EQ(raw->rotation(), -0.5f);
  ASSERT_EQ(raw->glows.size(), 1u);
  EXPECT_FLOAT_EQ(raw->glows[0].second.a, 0.4f);
  frames(10);
  EXPECT_EQ(raw->globalPosition(), Vec2{});
}

TEST_F(ProjectileTest, LeavesATrailBehindItEveryTwoHundredthsOfASecond) {
  auto& trail = blast("puff");
  auto& d = shot("rocket");
  d.gravity = 0;
  d.launch_speed = 120;
  d.trail_explosion.data = &trail;
  Projectile* p = launch(d, {20, 40}, 0);
  frames(6);  // 0.1 s at 60 frames: every second frame
  // A frame is shorter than 0.02 s and two are longer, so puffs come in frames 1, 3 and 5.
  ASSERT_EQ(log->blasts.size(), 3u);
  for (const auto& b : log->blasts) EXPECT_EQ(b.name, "puff");
  // The first goes off before the first move: 5 px behind the start.
  EXPECT_NEAR(log->blasts[0].at.x, 20 - 5, 1e-3);
  // Two frames of 2 px lie between the first puff and the second, each set 5 px behind the
  // projectile.
  EXPECT_NEAR(log->blasts[1].at.x, 20 + 2 * 2 - 5, 1e-3);
  EXPECT_NEAR(p->globalPosition().x, 20 + 6 * 2, 1e-3);
}

TEST_F(ProjectileTest, SinksTowardsWaterUntilThereIsWaterAboveIt) {
  auto& d = shot("sinker");
  d.fall_to_water = true;
  d.gravity = 0;
  d.launch_speed = 60;
  Projectile* p = launch(d, {20, 40}, 0);
  frames(1);
  EXPECT_NEAR(p->globalPosition().y, 42, 1e-4) << "two pixels down";
  EXPECT_NEAR(p->velocity.x, 60 * 0.95, 1e-3);
  waterAbove = 1.0;
  // Drops the tests made by the first frame, so the counts below cover only the time with water
  // above.
  waterTests = 0;
  frames(12);  // 0.2 s: one test, then none until 0.2 s have passed
  EXPECT_EQ(waterTests, 1);
  EXPECT_NEAR(p->globalPosition().y, 42, 1e-4);
  // Twelve frames are just 0.2 s; two more carry it past the interval whichever way the sum
  // rounds.
  frames(2);
  EXPECT_EQ(waterTests, 2);
}

TEST_F(ProjectileTest, LiveProjectilesAreCappedAndTheCapIsLoggedOncePerBurst) {
  // A closed box: nothing gets away.
  for (int j = 0; j < GRID; ++j)
    for (int i = 0; i < GRID; ++i) cells[j * GRID + i] = (i == 0 || j == 0 || i == GRID - 1 || j == GRID - 1) ? 0 : -1;
  physics->world().addTileGrid({0, 0}, {0, 0}, 8, {GRID, GRID}, cells);
  // Has to precede launch, which copies the pointer into the projectile; copies made by bounces
  // are counted against the same 40.
  budget = std::make_shared<game::ProjectileBudget>(40);
  // Bounces into four of itself at every touch: without a cap it doubles and redoubles.
  auto& d = shot("runaway");
  d.gravity = 300;
  d.launch_speed = 150;
  // The record names itself as its bounce type, so every copy can split again.
  d.bounce_projectile.data = &d;
  d.bounce_duplicates = 4;
  d.bounce_spread = 2.0;
  // Far beyond the ten seconds simulated, so none expires and frees a place in the budget.
  d.remove_time = 1000;
  engine::LogCapture capture;
  launch(d, {128, 100}, M_PI / 2);
  size_t most = 0;
  for (int i = 0; i < 600; ++i) {
    frames(1);
    most = std::max(most, flying().size());
    EXPECT_LE(budget->live(), budget->cap());
  }
  // Exactly 40 shows that the cap was reached; staying below it would also pass the check in the
  // loop.
  EXPECT_EQ(most, 40u);
  EXPECT_GT(budget->refused(), 0);
  int lines = 0;
  // Each matching line adds 1. Many launches are refused, but the message may appear only once.
  for (const auto& l : capture.lines()) lines += l.find("Projectiles: 40 are flying") != std::string::npos;
  EXPECT_EQ(lines, 1);
  // Once they are gone there is room again.
  for (Projectile* p : flying()) p->queueFree();
  // queueFree only marks them; the frame frees them, and their places go back to the budget.
  frames(1);
  EXPECT_EQ(budget->live(), 0);
  EXPECT_FALSE(launch(shot("next"), {10, 10}, 0)->ended());
}

}  // namespace
