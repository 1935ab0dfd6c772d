// An attack from start to end with fake scenes: the state sequence, one strike, touch
// damage only on touch and never on the creature itself, projectiles with spread, the
// beam's charge, a blast at the attack point, shots aimed out through the offset, and
// attacks of a creature without sprites.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "game/content/BeamData.h"
#include "game/content/ExplosionData.h"
#include "game/content/ProjectileData.h"
#include "game/content/ShotNodes.h"
#include "engine/core/SceneTree.h"
#include "game/enemies/AttackComp.h"
#include "game/world/Hittable.h"

namespace {

using engine::Vec2;
using game::AttackComp;
using Attack = game::EnemyData::enemyAttackData;

// Notes the charge of each hit in order, so a test can check the count and the amounts together.
struct Victim : engine::Node2D, game::Hittable {
  Victim() : Node2D("Victim") {}
  std::vector<double> charges;
  bool hit(Vec2, Vec2, engine::Node*, double charge) override {
    charges.push_back(charge);
    return true;
  }
};

// Plays each requested animation; "ends" it when the test says so.
struct Sprites {
  std::vector<std::string> played;
  std::function<void()> pending;
  // Repeated requests for one animation are listed once in played, but the newest callback always
  // replaces the pending one.
  void request(std::string_view a, std::function<void()> end) {
    if (played.empty() || played.back() != a) played.emplace_back(a);
    pending = std::move(end);
    // No recover picture: the recovery ends at once.
    if (a == "attack_recover" && pending) {
      // The callback may request another animation and so overwrite pending while it runs; calling
      // a copy keeps the running function alive.
      auto p = pending;
      p();
    }
  }
  // Ends the current animation by hand. It works on a copy for the same reason as above, and
  // pending stays set, so a second call would run the same callback again.
  void finish() {
    if (auto p = pending) p();
  }
};

// Drives one attack frame by frame. The callbacks capture this object's address, so it must stay
// where it was built. The creature owns the attack component, and attack is only a pointer to it.
struct AttackRun {
  engine::Node2D creature{"Creature"};
  AttackComp* attack = nullptr;
  Sprites sprites;
  Vec2 pos;
  std::vector<int> states;

  explicit AttackRun(bool withSprites) {
    attack = creature.makeChild<AttackComp>();
    if (withSprites) {
      attack->setAnimation = [this](std::string_view a, std::function<void()> end) { sprites.request(a, end); };
      attack->hasSprites = [] { return true; };
    } else {
      attack->hasSprites = [] { return false; };
    }
  }
  // Stops early once the attack has ended, so a large n is an upper bound: 2000 frames are about
  // 33 seconds.
  void frames(int n) {
    for (int i = 0; i < n && !attack->isEnded(); ++i) {
      // The component only returns the new position. It has to be written back to the creature, or
      // the attack point would stay where it began.
      pos = attack->UpdateMovement(1.0 / 60, pos);
      creature.setPosition(pos);
      // The state is sampled after each frame and noted on change, so one entered and left within
      // a single frame would be missing from the list.
      if (states.empty() || states.back() != attack->attackState) states.push_back(attack->attackState);
    }
  }
};

TEST(AttackComp, RunsBackingLaunchExecuteRecoverEndedAndStrikesOnce) {
  Attack a;
  a.backing_distance = 20;
  a.launch_speed = 3;
  AttackRun r(true);
  r.attack->Start({}, a, {10, 0});
  r.frames(2000);
  // The numbers 0 to 4 stand for the five phases in the test's name, in that order.
  EXPECT_EQ(r.states, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(r.attack->executions, 1);
  EXPECT_EQ(r.attack->targetPos.x, 10) << "the target position never follows";
}

TEST(AttackComp, BackingDistanceZeroEndsBackingInTheFirstFrame) {
  Attack a;
  AttackRun r(true);
  r.attack->Start({}, a, {10, 0});
  r.frames(1);
  EXPECT_EQ(r.attack->attackState, 1);
}

TEST(AttackComp, WithoutLaunchSpeedTheStrikeWaitsForTheAttackAnimation) {
  Attack a;
  a.backing_distance = 5;
  AttackRun r(true);
  r.attack->Start({}, a, {10, 0});
  // Over three seconds pass and the attack still sits in state 1: without a launch speed only the
  // end of the animation lets it go on.
  r.frames(200);
  ASSERT_EQ(r.attack->attackState, 1);
  EXPECT_EQ(r.attack->executions, 0);
  r.sprites.finish();
  r.frames(1);
  EXPECT_EQ(r.attack->executions, 1);
}

TEST(AttackComp, ACreatureWithoutSpritesStillFinishesItsAttack) {
  // Without sprites no animation ever reports its end, so the attack has to leave the launch by
  // itself, both with a launch speed and without one.
  for (double launch : {0.0, 3.0}) {
    Attack a;
    a.backing_distance = 5;
    a.launch_speed = launch;
    AttackRun r(false);
    r.attack->Start({}, a, {10, 0});
    r.frames(3000);
    EXPECT_TRUE(r.attack->isEnded()) << launch;
    EXPECT_EQ(r.attack->executions, 1) << launch;
  }
}

TEST(AttackComp, TouchDamageHitsTheFirstOtherBodyOnceAndNeverItsOwn) {
  Attack a;
  a.backing_distance = 20;
  a.launch_speed = 3;
  a.attack_on_touch = true;
  a.touch_damage = 2;
  AttackRun r(true);
  Victim victim;
  r.attack->Start({}, a, {10, 0});
  // Backing over 20 px takes more than one frame, so the attack is still in state 0 here.
  r.frames(1);
  // Backing: not yet ready, a touch does nothing.
  r.attack->AreaOverlap({&r.creature, &victim});
  EXPECT_TRUE(victim.charges.empty());
  while (r.attack->attackState != 1) r.frames(1);
  // The creature's own body is among the overlaps. It must be passed over without using up the one
  // touch.
  r.attack->AreaOverlap({&r.creature});  // only itself
  EXPECT_EQ(r.attack->executions, 0);
  r.attack->AreaOverlap({&r.creature, &victim});
  r.attack->AreaOverlap({&r.creature, &victim});
  // Two overlaps give one hit, and a touch_damage of 2 arrives as a charge of 4.
  EXPECT_EQ(victim.charges, (std::vector<double>{4.0}));
  r.frames(3000);
  // The touch counts as the attack's one execution, so the regular strike adds neither a second
  // execution nor a second hit.
  EXPECT_EQ(r.attack->executions, 1);
  EXPECT_EQ(victim.charges.size(), 1u) << "the strike in state 2 finds it done";
}

TEST(AttackComp, WithoutATouchNoTouchDamageIsDealt) {
  Attack a;
  a.backing_distance = 20;
  a.launch_speed = 3;
  a.touch_damage = 2;
  AttackRun r(true);
  Victim victim;
  r.attack->Start({}, a, {10, 0});
  r.attack->AreaOverlap({&r.creature, &victim});  // attack_on_touch is off
  r.frames(3000);
  EXPECT_TRUE(victim.charges.empty());
  // The strike still takes place; it just deals no touch damage.
  EXPECT_EQ(r.attack->executions, 1);
}

// A beam scene that records its charges.
struct FakeBeam : engine::Node2D, game::BeamNode {
  FakeBeam() : Node2D("Beam") {}
  std::vector<double> charges;
  int hidden = 0;
  void setData(const game::BeamData*) override {}
  void updateBeam(double, double charge) override { charges.push_back(charge); }
  void spawnBeam(double, engine::Node*, double, double, Vec2, double) override {}
  void hideBeam() override { ++hidden; }
};

TEST(AttackComp, ABeamOfTwoSecondsHoldsTheRecoveryWithFallingCharge) {
  game::BeamData beamRecord;
  for (double duration : {2.0, 0.0}) {
    Attack a;
    a.beam.data = &beamRecord;
    a.duration = duration;
    a.launch_speed = 3;
    AttackRun r(true);
    FakeBeam* made = nullptr;
    // The attack receives ownership of the beam, while made keeps a plain pointer for reading its
    // charges. The beam must exist as soon as Start() returns.
    r.attack->makeBeam = [&]() -> std::unique_ptr<engine::Node> {
      auto b = std::make_unique<FakeBeam>();
      made = b.get();
      return b;
    };
    r.attack->Start({}, a, {10, 0});
    ASSERT_NE(made, nullptr);
    int recoverFrames = 0;
    for (int i = 0; i < 2000 && !r.attack->isEnded(); ++i) {
      r.frames(1);
      if (r.attack->attackState == 3) ++recoverFrames;
    }
    if (duration > 0) {
      // Two seconds at 60 frames a second are 120 frames, so the recovery may not end earlier.
      EXPECT_GE(recoverFrames, 120);
      ASSERT_GE(made->charges.size(), 100u);
      EXPECT_NEAR(made->charges.front(), 1.0, 0.01);
      // The charge falls evenly from 1 to 0. Entry 60 is the 61st update, so 1 - 61/120 = 59/120
      // is left, which is the same as 0.5 - 1/120.
      EXPECT_NEAR(made->charges[60], 0.5 - 1.0 / 120, 0.01);
      EXPECT_NEAR(made->charges.back(), 0.0, 0.01);
    } else {
      // Without a duration the beam never gets a charge update.
      EXPECT_TRUE(made->charges.empty());
    }
  }
}

// A shot scene that notes where it starts and which way it flies.
struct FakeShot : engine::Node2D, game::ProjectileNode {
  struct Start {
    Vec2 at;       // where it starts
    Vec2 from;     // the attack point then
    double angle;
  };
  // The origin function is asked at the moment of the start, because the attack point moves on
  // with the creature afterwards.
  FakeShot(std::vector<Start>* s, std::function<Vec2()> o) : Node2D("Shot"), starts(s), origin(std::move(o)) {}
  std::vector<Start>* starts;
  std::function<Vec2()> origin;
  void setData(const game::ProjectileData&, bool) override {}
  void start(Vec2 worldpos, double angle, engine::Node*) override { starts->push_back({worldpos, origin(), angle}); }
};

TEST(AttackComp, ThreeProjectilesSpreadWithinHalfTheSpreadEachSide) {
  engine::SceneTree tree;
  std::vector<FakeShot::Start> starts;
  AttackComp* attack = nullptr;
  // The scene is registered before the attack exists. The function holds the variable by reference
  // and reads it only when a shot starts, by which time it is set.
  tree.registerScene("projectile", [&] {
    return std::make_unique<FakeShot>(&starts, [&] { return attack->globalPosition(); });
  });
  game::ProjectileData shot;
  shot.prefab = "projectile";
  Attack a;
  a.projectile.data = &shot;
  a.projectile_count = 3;
  a.spread_degrees = 30;
  a.launch_speed = 3;
  AttackRun r(true);
  attack = r.attack;
  r.attack->sceneRoot = [&] { return tree.root(); };
  double u = 0;
  // Fixed, differing values make the run repeatable and the three angles distinct. A fourth draw
  // would give 1.2 and leave the unit range.
  r.attack->randomUnit = [&] { return u += 0.3; };  // 0.3, 0.6, 0.9
  r.attack->Start({}, a, {100, 0});
  r.frames(3000);
  ASSERT_EQ(starts.size(), 3u);
  for (const auto& s : starts) {
    // Towards the target (angle 0 from the start), within 15 degrees, 9 px out from the attack point.
    const double off = std::remainder(s.angle, 2 * M_PI);
    EXPECT_LE(std::fabs(off), 15 * M_PI / 180 + 1e-9);
    EXPECT_NEAR((s.at - s.from).length(), 9, 1e-3);
  }
  EXPECT_NE(starts[0].angle, starts[2].angle);
}

// A blast scene that notes where it went off.
struct FakeBlast : engine::Node2D, game::ExplosionNode {
  explicit FakeBlast(std::vector<Vec2>* at) : Node2D("Blast"), where(at) {}
  std::vector<Vec2>* where;
  void setData(const game::ExplosionData&, bool) override {}
  void explode(Vec2 worldpos, engine::Node*) override { where->push_back(worldpos); }
};

TEST(AttackComp, ABlastAttackGoesOffOnceAtTheAttackPoint) {
  engine::SceneTree tree;
  std::vector<Vec2> blasts;
  tree.registerScene("explosion", [&] { return std::make_unique<FakeBlast>(&blasts); });
  game::ExplosionData boom;
  boom.prefab = "explosion";
  Attack a;
  a.explosion.data = &boom;
  a.offset = {6, -4};
  a.launch_speed = 3;
  AttackRun r(true);
  r.attack->sceneRoot = [&] { return tree.root(); };
  Vec2 strikeAt;
  r.attack->Start({}, a, {40, 0});
  for (int i = 0; i < 3000 && !r.attack->isEnded(); ++i) {
    r.frames(1);
    // The zero vector marks "not noted yet". The position is taken after the frame of the blast,
    // when the creature may have moved on along x, hence 4 px of tolerance there and almost none
    // in y.
    if (blasts.size() == 1 && strikeAt == Vec2()) strikeAt = r.pos;
  }
  ASSERT_EQ(blasts.size(), 1u) << "one strike, one blast";
  EXPECT_NEAR(blasts[0].x, strikeAt.x + 6, 4) << "at the attack point, ahead of the creature";
  EXPECT_NEAR(blasts[0].y, strikeAt.y - 4, 1e-3);
}

TEST(AttackComp, ShotsTowardsTheOffsetLeaveOutwardThroughTheAttackPoint) {
  engine::SceneTree tree;
  std::vector<FakeShot::Start> starts;
  AttackComp* attack = nullptr;
  tree.registerScene("projectile", [&] {
    return std::make_unique<FakeShot>(&starts, [&] { return attack->globalPosition(); });
  });
  game::ProjectileData shot;
  shot.prefab = "projectile";
  struct Row {
    bool towardsOffset;
    Vec2 offset;
    double angle;  // the flight's direction; the target lies to the left
  };
  // The target lies at x = -100. With the flag off the shot flies at it, at angle pi. With it on,
  // the offset decides: (6, 0) gives 0, and (0, -6) gives -pi/2, which is up because y grows
  // downwards.
  for (const Row& row : {Row{false, {6, 0}, M_PI}, Row{true, {6, 0}, 0.0}, Row{true, {0, -6}, -M_PI / 2}}) {
    starts.clear();
    Attack a;
    a.projectile.data = &shot;
    a.attack_towards_offset = row.towardsOffset;
    a.offset = row.offset;
    a.launch_speed = 3;
    AttackRun r(true);
    // The scene function reads this variable, so it must point to the attack of the current row
    // before any shot starts.
    attack = r.attack;
    r.attack->sceneRoot = [&] { return tree.root(); };
    r.attack->Start({}, a, {-100, 0});
    r.frames(3000);
    ASSERT_EQ(starts.size(), 1u);
    // The remainder of the difference treats -pi and pi as the same direction.
    EXPECT_NEAR(std::remainder(starts[0].angle - row.angle, 2 * M_PI), 0, 0.05) << row.towardsOffset << " " << row.offset.y;
  }
}

}  // namespace
