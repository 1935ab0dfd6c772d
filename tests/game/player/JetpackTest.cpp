// The jetpack: the push of every kind, the launch boost, the dash, fuel burn, water, the
// light in slot 3 and the thrust loop. Most cases call updateJetpack directly with the
// movement values they need.
#include <cmath>

#include "BodyFixture.h"
#include "game/content/ModuleData.h"
#include "game/content/SoundData.h"

namespace bodytest {

// Checks the push that updateJetpack returns and its effects on fuel, sounds, light and flame.
// SetUp fits a jet with known figures to a player; the tests change the input flags on the player
// state and call airborne() or grounded(), which pass an air time of 1.0 or 0.0. The jetpack
// remembers presses between calls, so the order of calls decides whether one counts as a launch, a
// dash or held thrust. The last two tests run whole frames over a floor instead.
class JetpackTest : public BodyTest {
 public:
  Player* p = nullptr;
  game::SoundData* loop = nullptr;
  void SetUp() override {
    BodyTest::SetUp();
    jet->thrust = 2;
    jet->special_thrust = 100;
    jet->fuel = 6;
    jet->special_fuel = 3;
    jet->fuel_leak = 0.6;
    jet->shoot_delay = 0.5;
    loop = &content.world.add<game::SoundData>("jet_loop");
    jet->loop_sound.data = loop;
    jet->fire_sound.data = &content.world.add<game::SoundData>("jet_fire");
    p = make(false, {64, 64}, 2);
    p->state().jetpack = game::Equipment(jet);
    globals.timeSinceStart = 10;
  }
  // One call in the air, long after leaving the ground.
  Vec2 airborne(Vec2 motion = {}, Vec2 motiondiff = {0, 10}) {
    return p->jetpack.updateJetpack(DT, motion, {}, motiondiff, 1.0, true, p->state());
  }
  Vec2 grounded() { return p->jetpack.updateJetpack(DT, {}, {}, {}, 0.0, true, p->state()); }
  double fuelLeft() const { return p->state().getStat(fuel); }
};

TEST_F(JetpackTest, SustainedThrustByKind) {
  struct Case {
    const char* kind;
    bool left, right, up;
    double look;
    Vec2 push;
  };
  // The experimental push is as long as the thrust of 2, so at 45 degrees each axis gets about
  // 1.41.
  const float d = 0.70710678f * 2;
  // For hover, the fall of 30 is cancelled and the thrust of 2 added, so the push is -32 and the
  // body is left rising at 2; the upward input adds another 20.
  const Case cases[] = {
      {"none", false, false, false, 0, {0, -2}},
      {"boost", true, false, false, 0, {0, -2}},
      {"directional", true, false, false, 0, {-8, -1.32f}},
      {"directional", true, true, false, 0, {8, -1.32f}},  // right is tested last
      {"experimental", false, false, false, M_PI / 4, {-d, -d}},   // aim down-right: up-left
      {"experimental", false, false, false, -M_PI / 4, {-d, -d}},  // aim up-right: up-left
      {"hover", false, false, false, 0, {0, -30 - 2}},             // vertical velocity becomes -2
      {"hover", false, false, true, 0, {0, -30 - 2 - 20}},
  };
  for (const Case& c : cases) {
    jet->special = c.kind;
    p->state().ISecondary = true;
    p->state().ILeft = c.left;
    p->state().IRight = c.right;
    p->state().IUpward = c.up;
    p->state().ILook = c.look;
    p->jetpack.previousThrust = true;  // no launch
    // The cases share one player, so a side pressed in a directional case would otherwise carry
    // over into the next.
    p->jetpack.lastSide = 0;
    const Vec2 push = airborne({0, 30});
    EXPECT_NEAR(push.x, c.push.x, 1e-4) << c.kind;
    EXPECT_NEAR(push.y, c.push.y, 1e-4) << c.kind;
  }
}

TEST_F(JetpackTest, HoldingOnTheGroundLaunchesOnceThenThrusts) {
  p->state().ISecondary = true;
  // The launch gives the special thrust of 100 in place of the normal 2.
  EXPECT_EQ(grounded(), (Vec2{0, -100}));
  EXPECT_EQ(count("record jet_fire"), 1);
  EXPECT_EQ(grounded(), (Vec2{0, -2}));  // held since the last frame
  // Released and pressed again within 0.25 s of leaving the ground: another boost.
  p->state().ISecondary = false;
  // The jetpack learns of the release only from a call with the button up; without this one the
  // next press would count as held.
  p->jetpack.updateJetpack(DT, {}, {}, {0, 10}, 0.1, true, p->state());
  p->state().ISecondary = true;
  EXPECT_EQ(p->jetpack.updateJetpack(DT, {}, {}, {0, 10}, 0.2, true, p->state()), (Vec2{0, -100}));
  p->state().ISecondary = false;
  p->jetpack.updateJetpack(DT, {}, {}, {0, 10}, 0.3, true, p->state());
  p->state().ISecondary = true;
  // An air time of 0.3 s is past the limit, so even a new press gives plain thrust.
  EXPECT_EQ(p->jetpack.updateJetpack(DT, {}, {}, {0, 10}, 0.3, true, p->state()), (Vec2{0, -2}));
}

TEST_F(JetpackTest, AHoverJetpackNeverLaunches) {
  jet->special = "hover";
  p->state().ISecondary = true;
  // With no vertical motion to cancel, the hover push is the thrust alone; a launch would have
  // given -100.
  EXPECT_FLOAT_EQ(grounded().y, -2);
}

TEST_F(JetpackTest, FuelBurnsByLeakThrustAndLaunchScaledByFuelModules) {
  const double start = fuelLeft();
  airborne();  // not held: the leak only
  // One frame of 1/60 s at a leak of 0.6 per second takes 0.01.
  EXPECT_NEAR(start - fuelLeft(), 0.6 / 60, 1e-9);
  p->state().ISecondary = true;
  const double before = fuelLeft();
  grounded();  // launch: leak, thrust and the launch's own fuel
  // Adds up to 0.01 + 0.1 + 3 = 3.11. Leak and thrust scale with the frame time, while the launch
  // fuel is taken whole.
  EXPECT_NEAR(before - fuelLeft(), 0.6 / 60 + 6.0 / 60 + 3, 1e-9);
  auto& fuelModule = content.world.add<game::ModuleData>("fuel_1");
  fuelModule.type = "fuel";
  p->state().jetpack = game::Equipment(jet, {&fuelModule});
  const double held = fuelLeft();
  airborne();
  // One fuel module scales both leak and thrust: 0.11 * 0.9 = 0.099.
  EXPECT_NEAR(held - fuelLeft(), (0.6 + 6.0) / 60 * 0.9, 1e-9);
}

TEST_F(JetpackTest, WithoutFuelTheButtonDoesNothingButADashWorks) {
  p->state().setStat(fuel, 0);
  p->state().ISecondary = true;
  EXPECT_EQ(grounded(), (Vec2{}));
  // The call itself clears the input flag, so whatever reads the state afterwards sees the button
  // as up.
  EXPECT_FALSE(p->state().ISecondary);
  p->state().IRight = true;
  airborne();
  p->state().IRight = false;
  // The release is seen by the call below at this time, and the second press follows 0.05 s after
  // it, inside the tenth of a second.
  globals.timeSinceStart += 0.05;
  airborne();  // released
  globals.timeSinceStart += 0.05;
  p->state().IRight = true;
  EXPECT_EQ(airborne(), (Vec2{1000, 0}));
}

TEST_F(JetpackTest, DashNeedsASecondPressWithinATenthAndTheDelay) {
  // One press and release of a side, returning the push of the press. The clock doesn't move after
  // the release, so the gap of the next tap is exactly the time from release to press that the
  // limit applies to.
  auto tap = [&](bool left, double gap) {
    globals.timeSinceStart += gap;
    p->state().ILeft = left;
    p->state().IRight = !left;
    const Vec2 push = airborne();
    globals.timeSinceStart += 0.03;
    p->state().ILeft = p->state().IRight = false;
    airborne();
    return push;
  };
  tap(true, 0);
  EXPECT_EQ(tap(true, 0.05), (Vec2{-1000, 0}));   // second press 0.05 s after the release
  EXPECT_EQ(tap(true, 0.05), (Vec2{}));            // a first press again (the dash reset it)
  // This press pairs with the one before, but it comes only 0.05 + 0.03 + 0.05 + 0.03 = 0.16 s
  // after the dash.
  EXPECT_EQ(tap(true, 0.05), (Vec2{}));            // within the 0.5 s delay: refused
  // A gap of 0.6 s outlasts the delay and is too long to pair with the earlier tap, so this is a
  // first press.
  tap(false, 0.6);
  EXPECT_EQ(tap(false, 0.05), (Vec2{1000, 0}));
  tap(false, 0.6);
  EXPECT_EQ(tap(false, 0.2), (Vec2{}));            // too late after the release
  jet->shoot_delay = 0;
  tap(false, 1);
  EXPECT_EQ(tap(false, 0.05), (Vec2{}));           // no delay: no dash
}

TEST_F(JetpackTest, UnderWaterTheStartDoesNothingThenPushesAtThreeTenths) {
  p->state().inWaterModifier = 0.5;
  p->state().ISecondary = true;
  EXPECT_EQ(grounded(), (Vec2{}));
  // The button has been held since the swallowed start, so this is ordinary thrust at reduced
  // strength, -0.6.
  EXPECT_NEAR(grounded().y, -2 * 0.3f, 1e-5);
  // Surfacing while rising with the button held: a boost.
  p->state().inWaterModifier = 1;
  // The button was already held in the calls before, so it is leaving the water while moving up at
  // 50 that sets off the boost, not a new press.
  EXPECT_EQ(airborne({0, -50}, {0, 1}), (Vec2{0, -100}));
}

TEST_F(JetpackTest, ItsLightShinesInSlotThreeUnlessBlack) {
  std::vector<std::pair<int, float>> lights;
  globals.onSetLightSource.connect([&](Vec2, engine::Color, float size, float, int slot) {
    lights.emplace_back(slot, size);
  });
  p->state().ISecondary = true;
  grounded();
  EXPECT_TRUE(lights.empty());  // black by default
  jet->light_color = {1, 0.5f, 0, 1};
  grounded();
  ASSERT_EQ(lights.size(), 1u);
  EXPECT_EQ(lights[0], std::make_pair(3, 200.f));
}

TEST_F(JetpackTest, TheThrustLoopRunsWhileThrustingAndStopsAtDeath) {
  p->state().ISecondary = true;
  grounded();  // the launch starts no loop
  EXPECT_EQ(count("loop jet_loop"), 0);
  airborne();
  airborne();
  // Two thrusting calls start the loop once: it is kept running, not restarted each frame.
  EXPECT_EQ(count("loop jet_loop"), 1);
  EXPECT_TRUE(p->jetpack.flameShown);
  p->state().ISecondary = false;
  airborne();
  EXPECT_EQ(count("stop 7"), 1);
  EXPECT_FALSE(p->jetpack.flameShown);
  p->state().ISecondary = true;
  airborne();
  // Called while thrusting, so the loop running at that moment has to be stopped as well; the
  // first stop came from letting go of the button.
  p->jetpack.onDeath();
  EXPECT_EQ(count("stop 7"), 2);
}

TEST_F(JetpackTest, TheJetSitsBehindTheBody) {
  p->jetpack.updateJetpack(DT, {}, {}, {}, 1, true, p->state());
  // With the flag true the body faces right and the jet lies 5 px to its left; false mirrors it.
  EXPECT_EQ(p->jetpack.offset.x, -5);
  p->jetpack.updateJetpack(DT, {}, {}, {}, 1, false, p->state());
  EXPECT_EQ(p->jetpack.offset.x, 5);
}

TEST_F(JetpackTest, TheButtonPressedJustAfterAJumpBoosts) {
  floorAt(128);
  Player* jumper = make(false, {100, 110}, 3);
  jumper->state().jetpack = game::Equipment(jet);
  // Lets the body fall onto the floor first, since the jump has to start from the ground.
  frames(20);
  jumper->state().IJump = true;
  frames();
  jumper->state().IJump = false;
  // Few enough frames that the air time is still within the 0.25 s window when the button goes
  // down.
  frames(5);
  const float before = jumper->movement.motion.y;
  jumper->state().ISecondary = true;
  frames();
  EXPECT_FLOAT_EQ(jumper->movement.motion.y - before, -90) << "a launch boost of 100 against 10 of gravity";
}

TEST_F(JetpackTest, ABodyFliesUpWithTheJetpackHeld) {
  floorAt(128);
  // With 14 against 10 the body gains 4 upward per frame, where the fixture's thrust of 2 could
  // not hold it up.
  jet->thrust = 14;  // beats gravity's 10 per frame
  Player* flyer = make(false, {100, 110}, 3);
  flyer->state().jetpack = game::Equipment(jet);
  frames(20);
  const float ground = flyer->globalPosition().y;
  flyer->state().ISecondary = true;
  frames(60);
  EXPECT_LT(flyer->globalPosition().y, ground - 50);
  EXPECT_LT(flyer->state().getStat(fuel), 100);
}

}  // namespace bodytest
