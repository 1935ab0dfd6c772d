// The player body: damage and immunity, blasts, falling rocks and pick-ups, the death and
// respawn cycle, the chunk wait, possession and the camera lead.
#include <cmath>

#include "BodyFixture.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "game/content/MachineData.h"
#include "game/content/Record.h"
#include "game/content/SoundData.h"

namespace bodytest {

namespace {

// An explosion record without fields of its own; the blast tells its kinds apart by the name the
// test sets.
struct Blast : game::RecordT<Blast> {
  static constexpr std::string_view kSystem = "Explosion";
  template <class V>
  void fields(V&) {}
};

}  // namespace

// The rows fit an impact of 1.5 - distance / radius and a push of 120 times that, at most 100. At
// distance 4 and radius 20 the impact is 1.5 - 0.2 = 1.3, and 156 is cut to 100; at distance 20 it
// is 0.5, giving 60, which pushes but does not hurt. "blast_drill" pushes just as hard as "bomb"
// and costs no hit point.
TEST_F(BodyTest, ExplosionPushAndHarmFollowTheImpactTable) {
  struct Case {
    float distance, radius;
    const char* record;
    float push;  // length of the added velocity
    int lost;    // hit points
  };
  const Case cases[] = {
      {4, 20, "bomb", 100, 1},      // impact 1.3, 156 clamped
      {20, 20, "bomb", 60, 0},      // impact 0.5
      {30, 20, "bomb", 0, 0},       // 1.5 radii: nothing
      {45, 20, "bomb", 0, 0},
      {0, 20, "bomb", 0, 1},        // no direction, still hurt
      {4, 20, "blast_drill", 100, 0},
      {4, 0.5f, "bomb", 0, 0},      // radius below 1
  };
  for (const Case& c : cases) {
    Player* p = make(true, {100, 100});
    Blast blast;
    blast.name = blast.pan = c.record;
    // The blast lies to the left of the body at the same height, so the push has to point to
    // positive x.
    p->on_explosion(&blast, Vec2{100 - c.distance, 100}, c.radius);
    EXPECT_NEAR(p->movement.motion.length(), c.push, 1e-3) << c.distance << " " << c.record;
    if (c.push > 0) {
      EXPECT_GT(p->movement.motion.x, 0);  // away from the blast
    }
    EXPECT_EQ(3 - hp(p), c.lost) << c.distance << " " << c.record;
    // Every case needs a body with full health and no motion, so the used one is destroyed before
    // the next is made under the same id.
    scene->removeChild(p).reset();
  }
}

TEST_F(BodyTest, HitsWithinTheImmunityCostOnePoint) {
  struct Case {
    double gap;
    int lost;
  };
  // The immunity ends somewhere between 0.19 s and 0.25 s. No frames run here; the clock is set by
  // hand, so the gaps are exact.
  for (const Case c : {Case{0.1, 1}, Case{0.19, 1}, Case{0.25, 2}}) {
    Player* p = make();
    globals.timeSinceStart = 10;
    p->_decreaseHealth();
    globals.timeSinceStart = 10 + c.gap;
    p->_decreaseHealth();
    EXPECT_EQ(3 - hp(p), c.lost) << c.gap;
    scene->removeChild(p).reset();
  }
}

TEST_F(BodyTest, OnlyTheLocalBodyLosesPointsToHitsAndFlashesEither) {
  Player* remote = make(false, {64, 64}, 2);
  remote->_decreaseHealth();
  EXPECT_EQ(hp(remote), 3);
  EXPECT_GT(remote->immunityTime, globals.timeSinceStart);  // it still flashes
  Player* local = make(true, {96, 64}, 1);
  local->_decreaseHealth();
  EXPECT_EQ(hp(local), 2);
  // The counts cover both hits: two bodies were struck, yet there is one punch and one shake.
  EXPECT_EQ(count("punch"), 1);
  EXPECT_EQ(shakes.size(), 1u);
}

TEST_F(BodyTest, WithoutFuelTheLocalBodyDiesAfterAboutOneAndAHalfSeconds) {
  floorAt(128);
  Player* p = make(true, {64, 100});
  p->state().setStat(fuel, 0);
  int frame = 0;
  // The limit of 600 frames makes a body that never dies fail the test instead of hanging it. The
  // expected 93 is 3 hit points times 31 frames.
  while (p->isAlive() && frame < 600) {
    frames();
    ++frame;
  }
  // One point per 0.5 s without fuel (31 frames each at 60 per second).
  EXPECT_EQ(frame, 93);
  EXPECT_EQ(p->health.deathState, game::HealthComp::Dead);
}

TEST_F(BodyTest, CollectedTimeWithoutFuelStaysWhenFuelComesBack) {
  floorAt(128);
  Player* p = make(true, {64, 100});
  p->state().setStat(fuel, 0);
  frames(20);
  p->state().setStat(fuel, 10);
  frames(30);
  // The time collected in the first 20 frames neither grows nor resets during the 30 frames with
  // fuel. The 11 frames after that bring it to 31, the count that costs a point.
  EXPECT_NEAR(p->health.healthRemoveTime, 20 * DT, 1e-9);
  p->state().setStat(fuel, 0);
  frames(11);
  EXPECT_EQ(hp(p), 2);
}

TEST_F(BodyTest, ARemoteBodyOutOfFuelIsNotHurtHere) {
  floorAt(128);
  Player* p = make(false, {64, 100}, 2);
  p->state().setStat(fuel, 0);
  // 300 frames are 5 s, more than three times the 93 frames that kill a local body.
  frames(300);
  EXPECT_EQ(hp(p), 3);
  EXPECT_TRUE(p->isAlive());
}

TEST_F(BodyTest, DeathLastsThreeSecondsThenHalfASecondOfRespawning) {
  floorAt(128);
  Player* p = make(true, {64, 100});
  std::vector<std::pair<int, double>> deathStates;
  p->state().onDeathState.connect([&](int s, double v) { deathStates.emplace_back(s, v); });
  p->state().setStat(health, 0);
  frames();
  EXPECT_EQ(p->health.deathState, game::HealthComp::Dead);
  EXPECT_EQ(p->animation, "Death");
  // Starts at 1 because the frame just run, which noticed the empty health, already belongs to the
  // death.
  int dead = 1;
  while (p->health.deathState == game::HealthComp::Dead && dead < 400) {
    frames();
    ++dead;
  }
  // Counted up past 3 s: 181 frames of being dead, the next one respawns.
  EXPECT_EQ(dead, 182);
  EXPECT_EQ(p->health.deathState, game::HealthComp::Respawning);
  EXPECT_EQ(hp(p), 3);  // refilled at once
  EXPECT_EQ(count("respawn"), 1);
  int respawning = 0;
  while (p->health.deathState == game::HealthComp::Respawning && respawning < 400) {
    frames();
    ++respawning;
  }
  // 0.5 s is 30 frames, and the timer has to go past it, hence 31. The 3 s of death follow the
  // same rule with 181 instead of 180.
  EXPECT_EQ(respawning, 31);
  EXPECT_TRUE(p->isAlive());
  ASSERT_FALSE(deathStates.empty());
  // Listeners must be told of the end as well: the last signal carries state 1 with no time left.
  EXPECT_EQ(deathStates.back(), std::make_pair(1, 0.0));
  // The death sound comes 0.4 s after dying.
  EXPECT_EQ(count("death"), 1);
}

TEST_F(BodyTest, RespawnPlaceFallsBackFromHomeToScenarioToDefault) {
  Player* p = make();
  EXPECT_EQ(p->respawnPosition(), (Vec2{0, -50}));
  globals.scenario = &scenario;
  EXPECT_EQ(p->respawnPosition(), (Vec2{40, 60}));
  auto* home = scene->makeChild<engine::Node2D>("Home");
  home->setPosition({200, 30});
  p->state().home = home;
  // The place is 50 pixels above the home: 30 - 50 = -20. The scenario's position is used as it
  // stands.
  EXPECT_EQ(p->respawnPosition(), (Vec2{200, -20}));
  scene->removeChild(home).reset();  // a home that is gone counts as none
  EXPECT_EQ(p->respawnPosition(), (Vec2{40, 60}));
  p->respawn();
  EXPECT_EQ(p->globalPosition(), (Vec2{40, 60}));
  // The fixture destroys `scenario` before `globals`, so the pointer is dropped while it is still
  // valid.
  globals.scenario = nullptr;
}

TEST_F(BodyTest, FallingRocksHurtResourcesAddItemsAndADeadPlayerGetsNothing) {
  Player* p = make();
  // A rock costs a hit point, 3 to 2, where stone goes to the inventory.
  p->collideDebris({}, rock, 1, true);
  EXPECT_EQ(hp(p), 2);
  p->collideDebris({}, stone, 3, true);
  EXPECT_EQ(p->state().itemCount(stone), 3);
  EXPECT_EQ(count("pickup"), 1);
  // The empty stat alone is enough to refuse the next stones. No frame has run, so nothing depends
  // on the death state having caught up.
  p->state().setStat(health, 0);
  p->collideDebris({}, stone, 3, true);
  EXPECT_EQ(p->state().itemCount(stone), 3);
  EXPECT_FALSE(p->takesFallingDebris());
}

TEST_F(BodyTest, SharedDebrisGoesToPlayersWithinTheLineDistance) {
  // The bodies stand 300 and 340 pixels away, one on each side of the limit. The fragment is
  // passed on once, to the nearer one, and not back to the body that collected it.
  Player* remote = make(false, {0, 0}, 1);
  Player* nearby = make(true, {300, 0}, 2);
  Player* far = make(false, {340, 0}, 3);
  remote->collideDebris({}, stone, 1, true);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, stone);
  EXPECT_EQ(sent[0].second, nearby);
  sent.clear();
  remote->collideDebris({}, stone, 1, false);  // a shared fragment is not shared again
  EXPECT_TRUE(sent.empty());
  (void)far;
}

TEST_F(BodyTest, RunningIntoADamageBlockHurtsOnlyFastAndAgainstItsFace) {
  struct Case {
    Vec2 motion;
    int lost;
  };
  spikes->special_sound.data = &content.world.add<game::SoundData>("zap");
  // The spikes face left, so a body moving right runs into them: 90 is too slow, 120 hurts. At
  // -120 the speed is enough but the body moves the same way as the face.
  const Case cases[] = {{{90, 0}, 0}, {{120, 0}, 1}, {{-120, 0}, 0}};
  for (const Case& c : cases) {
    Player* p = make(true, {100, 100});
    // Replaces the callback of this body alone. It finds spikes everywhere, so no tile has to be
    // painted.
    p->services().blockAt = [this](Vec2) -> const game::BlockData* { return spikes; };
    p->movement.motion = c.motion;
    frames();
    EXPECT_EQ(3 - hp(p), c.lost) << c.motion.x;
    scene->removeChild(p).reset();
  }
  // One sound over all three cases: the two harmless ones stay silent.
  EXPECT_EQ(count("record zap"), 1);
}

TEST_F(BodyTest, TheBodyWaitsTenFramesAfterItsChunkIsReady) {
  Player* p = make(true, {64, 64});
  chunksReady = false;
  frames(5);
  EXPECT_EQ(p->globalPosition(), (Vec2{64, 64}));
  chunksReady = true;
  // Ten ready frames still hold the body in place; the eleventh lets it fall. Starting physics at
  // once would move it here already.
  frames(10);
  EXPECT_EQ(p->globalPosition(), (Vec2{64, 64}));
  frames(1);
  EXPECT_GT(p->globalPosition().y, 64);  // falling now
}

namespace {
// The player sits 4 pixels right of and below the seat's own origin, so a seat at (10, 20) puts
// the body at (14, 24). That offset shows that the body asks the seat instead of copying its
// position.
struct Seat : engine::Node2D, game::SeatProvider {
  Seat() : engine::Node2D("Craft") {}
  Vec2 getPlayerPosition() const override { return globalPosition() + Vec2{4, 4}; }
};
}  // namespace

TEST_F(BodyTest, APossessedSeatCarriesTheHiddenBody) {
  Player* p = make();
  auto* seat = scene->makeChild<Seat>();
  seat->setPosition({10, 20});
  p->possessEntity(seat);
  frames(3);
  EXPECT_EQ(p->globalPosition(), (Vec2{14, 24}));
  EXPECT_FALSE(p->isVisible());
  // Leaving the seat shows the body at once, without a frame in between.
  p->possessEntity(nullptr);
  EXPECT_TRUE(p->isVisible());
}

TEST_F(BodyTest, OnlyPlayModesMoveTheBody) {
  for (const char* mode : {"", "inventory", "constructWeapon", "landing", "construct"}) {
    Player* p = make(true, {64, 64});
    // There is no floor under the body, so any mode that lets it move shows up as a fall below y =
    // 64.
    p->state().mode = mode;
    frames(2);
    const bool moves = std::string(mode).empty() || std::string(mode) == "inventory" ||
                       std::string(mode) == "constructWeapon";
    EXPECT_EQ(p->globalPosition().y > 64, moves) << mode;
    scene->removeChild(p).reset();
  }
}

TEST_F(BodyTest, TheCameraLeadsTowardTheAimAndTheMotion) {
  Player* p = make(true, {64, 64});
  p->state().mode = "inventory";
  // Far above the limit of 100, so the shortening is visible: the motion adds about 100 * 0.2 = 20
  // to the 20 of the aim, where the full 500 would add 100.
  p->movement.motion = {500, 0};
  p->state().ILook = 0;
  frames();
  // (20, 0) toward the aim plus the motion shortened to 100, times 0.2; gravity added 10
  // to the fall first.
  EXPECT_NEAR(cameraOffset.x, 20 + 0.2f * 500 * 100 / std::hypot(500.f, p->movement.motion.y), 0.5);
  // The aim is level, so the vertical part comes from gravity alone: about 10 * 100 / 500 * 0.2 =
  // 0.4.
  EXPECT_GT(cameraOffset.y, 0);
}

TEST_F(BodyTest, ArmourWearsDownThenCostsAPointAndRefills) {
  Player* p = make();
  p->state().jetpack = game::Equipment(jet);
  p->decreaseResist(4);
  EXPECT_EQ(p->state().getStat(resist), 1);
  EXPECT_EQ(hp(p), 3);
  // The last point of armour goes, which costs a hit point and refills the armour to its maximum
  // of 5 in the same call. That is why 0 is never seen here.
  p->decreaseResist(1);
  EXPECT_EQ(hp(p), 2);
  EXPECT_EQ(p->state().getStat(resist), 5);
  p->state().jetpack.reset();
  p->decreaseResist(10);  // no jetpack: no armour to wear
  EXPECT_EQ(p->state().getStat(resist), 5);
}

TEST_F(BodyTest, RecoveringAnEmptyArmourNeverHurts) {
  // Changed before make(), because a body starts with the default values.
  maxResist->default_value = 0;  // no armour capacity at all
  resist->default_value = 0;
  Player* p = make();
  p->state().jetpack = game::Equipment(jet);
  globals.timeSinceStart = 5;
  // A negative amount restores armour. With a maximum of 0 it stays empty all the while, and an
  // empty armour normally costs a point, so restoring must not be taken for wear.
  for (int i = 0; i < 120; ++i) p->decreaseResist(-DT * 0.2);
  EXPECT_EQ(hp(p), 3);
  p->decreaseResist(0.5);  // wear still hurts
  EXPECT_EQ(hp(p), 2);
}

TEST_F(BodyTest, AHitShovesTheBodyAndWearsTheArmour) {
  Player* p = make(true, {64, 64});
  p->state().jetpack = game::Equipment(jet);
  p->hit({}, {10, 0}, nullptr, 2.0);
  // The shove moves the body inside hit() itself, 64 + 10 = 74; no frame has run.
  EXPECT_NEAR(p->globalPosition().x, 74, 1e-3);
  EXPECT_EQ(p->state().getStat(resist), 4);
}

TEST_F(BodyTest, TheLocalBodyFeedsTheReverbARemoteOneShowsItsMarker) {
  std::vector<double> depths;
  std::vector<std::string> markers;
  globals.onAddDirectionMarker.connect([&](const std::string& id, Vec2, int, int colour, bool hidden) {
    markers.push_back(id + " " + std::to_string(colour) + (hidden ? " hidden" : ""));
  });
  Player* local = make(true, {64, 40}, 1);
  local->services().updateReverb = [&](double d) { depths.push_back(d); };
  Player* remote = make(false, {96, 40}, 4);
  // The minus sign marks a call from the remote body. Had it fed the reverb too, -40 would stand
  // in the list beside the 40.
  remote->services().updateReverb = [&](double d) { depths.push_back(-d); };
  frames();
  EXPECT_EQ(depths, std::vector<double>{40});
  // The one entry belongs to the remote body with id 4. The local body adds no marker of its own.
  EXPECT_EQ(markers, std::vector<std::string>{"4 4 hidden"});
}

TEST_F(BodyTest, TheSpriteShowsTheRowOfItsAnimation) {
  // A sheet of 6 x 6 cells of 16 x 24 px.
  auto sheet = engine::Texture::make(engine::Image(96, 144));
  Player* p = nullptr;
  {
    // Built by hand instead of with make(), which passes services() on unchanged and so has no
    // picture to offer.
    game::PlayerContext ctx;
    ctx.globals = &globals;
    ctx.content = &content;
    game::BodyServices s = services();
    s.picture = [&](std::string_view file) { return file == "player.png" ? sheet : nullptr; };
    auto body = std::make_unique<Player>(Player::Deps{globals, ctx, std::move(s), &physics->world()}, false);
    body->setPosition({64, 40});
    p = static_cast<Player*>(scene->addChild(std::move(body)));
  }
  frames();
  EXPECT_EQ(p->animation, "Fall");
  // Six frames make a row, so the frame number divided by 6 gives the row, counted from 0.
  EXPECT_EQ(p->sprite()->frame() / 6, 3);  // the fourth row
  p->state().setStat(health, 0);
  // One second is long enough for the animation to finish and well short of the 3 s after which
  // the body respawns.
  for (int i = 0; i < 60; ++i) frames();
  EXPECT_EQ(p->animation, "Death");
  EXPECT_EQ(p->sprite()->frame(), 5 * 6 + 5) << "the death row stops on its last frame";
}

namespace {
// Writes each call from the player into a shared log under its own name, so the order across
// several machines can be compared.
struct Booth : engine::Node2D, game::Entity, game::MachineEntrance {
  std::vector<std::string>* log;
  Booth(std::string n, std::vector<std::string>* l) : engine::Node2D(std::move(n)), log(l) {}
  void playerEnter(engine::Node* body) override { log->push_back(name() + (body ? " in" : " out")); }
  void interact(bool pressed, double, engine::Node*) override { log->push_back(name() + (pressed ? " use" : " idle")); }
};
}  // namespace

TEST_F(BodyTest, EnteringAMachineLeavesTheLastAndOnlyTheEnteredOneCanBeLeft) {
  std::vector<std::string> log;
  Player* p = make();
  p->state().onMachineInventory.connect([&](engine::Node* m, bool v) { log.push_back("inventory " + m->name() + (v ? " 1" : " 0")); });
  auto* a = scene->makeChild<Booth>("A", &log);
  auto* b = scene->makeChild<Booth>("B", &log);
  p->machineEnter(true, a);
  p->machineEnter(true, b);
  // Leaving a machine that is not the entered one still sends the inventory signal for it, the
  // second "inventory A 0" below, but the machine itself gets no "out" and B stays entered.
  p->machineEnter(false, a);  // not the entered one
  EXPECT_EQ(p->enteredMachine(), b);
  p->machineEnter(false, b);
  EXPECT_EQ(p->enteredMachine(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"A in", "inventory A 1", "A out", "inventory A 0", "B in", "inventory B 1",
                                           "inventory A 0", "B out", "inventory B 0"}));
  // With the build tool out a machine with a moving part stays closed, a pump does not.
  game::MachineData drill, pump;
  // Both have the moving part and differ in the mode alone, so the mode has to be what lets the
  // pump in.
  drill.subobject = pump.subobject = "DrillHead";
  pump.mode = "pump";
  p->state().mode = "constructWeapon";
  a->data = &drill;
  b->data = &pump;
  log.clear();
  p->machineEnter(true, a);
  p->machineEnter(true, b);
  EXPECT_EQ(log, (std::vector<std::string>{"B in", "inventory B 1"}));
  // Entering nothing is ignored and does not leave the present machine.
  p->machineEnter(true, nullptr);
  EXPECT_EQ(p->enteredMachine(), b);
  // Standing in it while playing: the interact flag each physics frame.
  p->state().mode = "";
  log.clear();
  p->state().IInteract = true;
  frames();
  p->state().IInteract = false;
  frames();
  EXPECT_EQ(log, (std::vector<std::string>{"B use", "B idle"}));
}

TEST_F(BodyTest, OnlyARemoteBodyShowsItsNameAndOnlyWithTheSettingOn) {
  settings["show_player_names"] = true;
  Player* local = make(true, {64, 40}, 1);
  Player* remote = make(false, {96, 40}, 2);
  remote->setUsername("Ada");
  EXPECT_FALSE(remote->nameShown()) << "applied a frame after the body enters";
  frames(2);
  EXPECT_TRUE(remote->nameShown());
  EXPECT_FALSE(local->nameShown());
  settings["show_player_names"] = false;
  // `settings` is a plain map that tells nobody of a change, so the signal is sent by hand. The
  // name then disappears without another frame.
  globals.services.onSettingChanged.emit("show_player_names", false);
  EXPECT_FALSE(remote->nameShown());
}

TEST_F(BodyTest, BodiesEnterAndLeaveThePlayersTable) {
  Player* p = make(true, {64, 64}, 5);
  EXPECT_EQ(globals.getPlayer(5), p);
  EXPECT_EQ(globals.localPlayer.get(), p);
  // Setting the id it already has must not drop the body from the table; a new id moves the entry
  // and frees the old one.
  p->setId(5);
  EXPECT_EQ(globals.getPlayer(5), p);
  p->setId(6);
  EXPECT_EQ(globals.getPlayer(5), nullptr);
  EXPECT_EQ(globals.getPlayer(6), p);
  p->remove();
  EXPECT_EQ(globals.getPlayer(6), nullptr);
}

}  // namespace bodytest
