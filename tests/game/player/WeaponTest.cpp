// The weapon: fire rate with modules, fuel per shot, the charge and heat of a charging
// beam, recoil on land and under water, projectiles from the muzzle, the spray loop and
// tool changes. Most cases call updateGun directly, one frame at a time.
#include <cmath>

#include "BodyFixture.h"
#include "game/content/BeamData.h"
#include "game/content/ModuleData.h"
#include "game/content/ProjectileData.h"
#include "game/content/SoundData.h"
#include "support/ShotScenes.h"

namespace bodytest {

class WeaponTest : public BodyTest {
 public:
  Player* p = nullptr;
  std::shared_ptr<shotscenes::Log> shots;
  game::EquipmentData* gun = nullptr;
  game::ProjectileData* gel = nullptr;
  game::SoundData* loop = nullptr;
  game::SoundData* fire = nullptr;

  void SetUp() override {
    BodyTest::SetUp();
    shots = shotscenes::registerFakes(tree, true, true, true);
    gel = &content.world.add<game::ProjectileData>("gel");
    gel->prefab = std::string(game::ProjectileData::kPrefab);
    gel->decal_color = {0.2f, 0.9f, 0.3f, 1};
    loop = &content.world.add<game::SoundData>("spray_loop");
    fire = &content.world.add<game::SoundData>("spray_fire");
    gun = weapon("gun", 0.19, 2);
    gun->projectile.data = gel;
    p = make(true, {64, 64});
    holding(gun);
    globals.timeSinceStart = 100;  // long after the last shot of a fresh weapon
  }
  game::EquipmentData* weapon(const std::string& name, double delay, double fuelPerShot) {
    auto* e = &content.world.add<game::EquipmentData>(name);
    e->type = "weapon";
    e->shoot_delay = delay;
    e->fuel = fuelPerShot;
    e->loop_sound.data = loop;
    e->fire_sound.data = fire;
    return e;
  }
  void holding(const game::EquipmentData* e, std::vector<const game::ModuleData*> mods = {}, int slot = 0) {
    auto& st = p->state();
    if (int(st.tools.size()) <= slot) st.tools.resize(slot + 1);
    st.tools[slot] = game::Equipment(e, std::move(mods));
    st.selected_tool = slot;
  }
  // One physics frame of the weapon, fire held or not.
  Vec2 frame(bool held = true, bool facingRight = true) {
    globals.timeSinceStart += DT;
    p->state().IPrimary = held;
    return p->weapon.updateGun(DT, facingRight, p->state());
  }
  int shotsIn(int frames) {
    const size_t before = shots->launches.size();
    for (int i = 0; i < frames; ++i) frame();
    return int(shots->launches.size() - before);
  }
  const game::ModuleData* module(const std::string& type) {
    auto& m = content.world.add<game::ModuleData>(type + std::to_string(content.world.records.size()));
    m.type = type;
    return &m;
  }
};

TEST_F(WeaponTest, FiresOncePerModuleAdjustedDelayAndTakesFuelPerShot) {
  struct Case {
    double delay;
    std::vector<std::string> modules;
    int shots;  // in one second at 60 frames
    double fuelPerShot;
  };
  const Case cases[] = {
      {0.19, {}, 5, 2},                   // every 12 frames
      {0.19, {"speed"}, 7, 2},            // 0.1425 s: every 9 frames
      {0.19, {"speed", "speed"}, 9, 2},   // 0.106875 s: every 7 frames
      {0.19, {"power"}, 5, 2},            // no effect on the rate
      {0.19, {"fuel", "fuel"}, 5, 1.28},  // 2 x 0.64 per shot
      {0.0, {}, 0, 0},                    // never fires
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.modules) + " delay " + std::to_string(c.delay));
    gun->shoot_delay = c.delay;
    std::vector<const game::ModuleData*> mods;
    for (const auto& t : c.modules) mods.push_back(module(t));
    holding(gun, mods);
    p->state().setStat(fuel, 100);
    p->weapon.shootTime = 0;
    shots->launches.clear();
    EXPECT_EQ(shotsIn(60), c.shots);
    EXPECT_EQ(int(shots->launches.size()), c.shots);
    EXPECT_NEAR(p->state().getStat(fuel), 100 - c.shots * c.fuelPerShot, 1e-9);
    for (int i = 0; i < 30; ++i) frame(false);
  }
}

TEST_F(WeaponTest, ProjectilesLeaveTheMuzzleAlongTheAimWithTheBodyAsShooter) {
  p->state().ILook = M_PI / 2;  // straight down
  frame();
  ASSERT_EQ(shots->launches.size(), 1u);
  const auto& l = shots->launches[0];
  EXPECT_EQ(l.name, "gel");
  EXPECT_EQ(l.shooter, p);
  EXPECT_NEAR(l.angle, M_PI / 2, 1e-6);
  const Vec2 pivot = p->globalPosition() + Vec2{0, game::WeaponComp::HAND_Y};
  EXPECT_NEAR(l.at.x, pivot.x, 1e-4);
  EXPECT_NEAR(l.at.y, pivot.y + game::WeaponComp::MUZZLE_LENGTH, 1e-4);
  EXPECT_EQ(p->weapon.flashColor(), gel->decal_color);
  EXPECT_EQ(p->weapon.flashes, 1);
  EXPECT_EQ(count("record spray_fire"), 1);
  EXPECT_EQ(count("loop spray_loop"), 1);
  // The loop keeps playing from shot to shot.
  shotsIn(30);
  EXPECT_EQ(count("loop spray_loop"), 1);
  EXPECT_EQ(count("record spray_fire"), 1 + 2);
}

TEST_F(WeaponTest, RecoilPushesAwayFromTheAimAndIsWeakerUnderWater) {
  struct Case {
    double thrust, look;
    bool underWater;
    Vec2 push;
  };
  const Case cases[] = {
      {10, 0, false, {-10, 0}},
      {10, 0, true, {-3, 0}},
      {10, M_PI / 2, false, {0, -10}},  // aiming down lifts
      {10, M_PI, true, {3, 0}},
      {0, 0, false, {0, 0}},
  };
  for (const Case& c : cases) {
    gun->thrust = c.thrust;
    water.clear();
    const Vec2 pivot = p->globalPosition() + Vec2{0, game::WeaponComp::HAND_Y};
    if (c.underWater) water[{int(std::floor(pivot.x / 8)), int(std::floor(pivot.y / 8))}] = 1.0;
    p->state().ILook = c.look;
    p->weapon.shootTime = 0;
    const Vec2 push = frame();
    EXPECT_NEAR(push.x, c.push.x, 1e-4) << c.thrust << " " << c.look;
    EXPECT_NEAR(push.y, c.push.y, 1e-4) << c.thrust << " " << c.look;
    // Between shots there is no push.
    EXPECT_EQ(frame(), Vec2{});
  }
}

TEST_F(WeaponTest, WithoutFuelNothingFiresAndTheTriggerIsLetGo) {
  p->state().setStat(fuel, 0);
  EXPECT_EQ(frame(), Vec2{});
  EXPECT_FALSE(p->state().IPrimary);
  EXPECT_TRUE(shots->launches.empty());
}

TEST_F(WeaponTest, AChargingBeamChargesOverheatsAndCoolsDown) {
  auto& beamRec = content.world.add<game::BeamData>("laser");
  beamRec.charge_time = 1;
  beamRec.decal_color = {1, 0.2f, 0.2f, 1};
  auto* laser = weapon("laser_gun", 0.05, 0);
  laser->beam.data = &beamRec;
  holding(laser);
  frame(false);
  ASSERT_EQ(shots->beamData, &beamRec) << "the beam object took the record";

  // Held: the charge size grows from 0.3 and is full after about 0.47 s.
  EXPECT_NEAR(p->weapon.chargeSize(*p->state().getSelectedTool()), 0.3, 1e-9);
  for (int i = 0; i < 28; ++i) frame();
  EXPECT_LT(p->weapon.lastChargeSize, 1.0);
  frame();
  frame();
  EXPECT_DOUBLE_EQ(p->weapon.lastChargeSize, 1.0);
  EXPECT_FALSE(shots->ticks.empty());
  EXPECT_LT(shots->ticks.front().charge, 0.35);
  EXPECT_EQ(shots->ticks.front().tick, 0.05) << "the record's own delay";
  EXPECT_EQ(shots->ticks.front().shooter, p);
  // The tint of a frame shows the charge it started with.
  EXPECT_NEAR(p->weapon.chargeTint.a, p->weapon.charge - DT, 1e-6);  // a float

  // After one second of firing it overheats, in a frame that still fires.
  int frames = 30;
  while (!p->weapon.overheated && frames < 70) {
    frame();
    ++frames;
  }
  EXPECT_TRUE(p->weapon.overheated);
  EXPECT_GE(frames, 60);
  EXPECT_LE(frames, 61);
  EXPECT_EQ(count("beam_end_1"), 1);

  // Silent while the charge falls by delta, held or not: about one more second.
  const size_t before = shots->ticks.size();
  frame();
  EXPECT_EQ(p->weapon.chargeTint.r, 1) << "white while overheated";
  EXPECT_EQ(p->weapon.chargeTint.g, 1);
  int cooling = 1;
  while (p->weapon.overheated && cooling < 100) {
    frame(cooling % 2 == 0);
    ++cooling;
  }
  EXPECT_EQ(shots->ticks.size(), before);
  EXPECT_GE(cooling, 60);
  EXPECT_LE(cooling, 62);
  EXPECT_EQ(p->weapon.charge, 0);

  // Released before overheating, the charge falls twice as fast as it rose.
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_NEAR(p->weapon.charge, 0.5, 1e-9);
  for (int i = 0; i < 14; ++i) frame(false);
  EXPECT_GT(p->weapon.charge, 0);
  frame(false);
  frame(false);
  EXPECT_EQ(p->weapon.charge, 0);
  EXPECT_FALSE(p->weapon.overheated);
}

TEST_F(WeaponTest, ABeamWithoutChargeTimeNeverChargesAndWithoutABeamSceneStillFires) {
  auto& beamRec = content.world.add<game::BeamData>("plain");
  auto* plain = weapon("plain_gun", 0.045, 1);  // every third frame
  plain->beam.data = &beamRec;
  plain->thrust = 4;
  holding(plain);
  for (int i = 0; i < 120; ++i) frame();
  EXPECT_FALSE(p->weapon.overheated);
  EXPECT_EQ(p->weapon.charge, 0);
  EXPECT_EQ(shots->ticks.size(), 40u);
  EXPECT_EQ(shots->ticks.back().charge, 1.0);

  // A body whose game has no beam scene keeps the rate, the fuel, the sounds and the recoil.
  engine::SceneTree bare;
  game::Globals g2{bare};
  auto* scene2 = bare.root()->makeChild<engine::Node2D>("Game");
  game::PlayerContext ctx;
  ctx.globals = &g2;
  ctx.content = &content;
  game::BodyServices s = services();
  s.sceneRoot = [scene2]() -> engine::Node* { return scene2; };
  auto* other = scene2->makeChild<Player>(Player::Deps{g2, ctx, s, nullptr}, false);
  other->state().tools[0] = game::Equipment(plain);
  g2.timeSinceStart = 50;
  other->state().IPrimary = true;
  const Vec2 push = other->weapon.updateGun(DT, true, other->state());
  EXPECT_EQ(other->weapon.beam(), nullptr);
  EXPECT_NEAR(push.x, -4, 1e-5);
  EXPECT_NEAR(other->state().getStat(fuel), 99, 1e-9);
  bare.root()->removeChild(scene2).reset();
}

TEST_F(WeaponTest, ChangingToolsStopsTheSprayLoopAtOnceAndReleasingFadesIt) {
  auto* other = weapon("other", 0.1, 0);
  frame();
  ASSERT_EQ(count("loop spray_loop"), 1);
  holding(other, {}, 1);
  p->weapon.shootTime = 0;
  frame(true);
  EXPECT_EQ(count("stop 7"), 1) << "the change stopped the loop";
  EXPECT_EQ(count("loop spray_loop"), 2) << "the new tool's first shot starts it again";
  frame(false);
  EXPECT_EQ(count("stop 7"), 2);
  // No tool: nothing drawn and no push.
  p->state().tools[1].reset();
  EXPECT_EQ(frame(), Vec2{});
  EXPECT_FALSE(p->weapon.sprite()->isVisible());
}

TEST_F(WeaponTest, TheBodyAddsTheRecoilWhileAliveAndADeadBodyNeitherFiresNorPushes) {
  gun->thrust = 30;
  p->state().IPrimary = true;
  p->state().ILook = 0;
  frames(1);
  EXPECT_EQ(shots->launches.size(), 1u);
  EXPECT_LT(p->movement.motion.x, -10) << "pushed away from the aim";
  p->state().setStat(health, 0);
  frames(2);
  shots->launches.clear();
  p->state().setStat(fuel, 100);
  for (int i = 0; i < 30; ++i) {
    globals.timeSinceStart += DT;
    p->state().IPrimary = true;
    frames(1);
  }
  EXPECT_TRUE(shots->launches.empty());
}

TEST_F(WeaponTest, TheParticlesSettingShowsOrHidesTheMuzzleFlash) {
  globals.services.onSettingChanged.emit("particles", Json(0));
  frame();
  EXPECT_FALSE(p->weapon.flashShown());
  EXPECT_EQ(p->weapon.flashes, 0);
  globals.services.onSettingChanged.emit("particles", Json(2));
  p->weapon.shootTime = 0;
  frame();
  EXPECT_EQ(p->weapon.flashes, 1);
}

}  // namespace bodytest
