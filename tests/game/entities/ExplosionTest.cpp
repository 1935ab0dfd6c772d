// Blasts in a real tile world: what is dropped beyond every player's view, the destroyed
// circle and the tool bonus of the body that caused it, who breaks tiles in a network game,
// the bodies pushed, the debris woken, the fragments thrown, the looks each setting allows,
// and that nothing stays behind once a blast has played.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/Area2D.h"
#include "engine/physics/KinematicBody2D.h"
#include "engine/render/Particles.h"
#include "engine/render/Sprite.h"
#include "game/content/ExplosionData.h"
#include "game/content/ImageData.h"
#include "game/content/ProjectileData.h"
#include "game/content/SheetData.h"
#include "game/content/SoundData.h"
#include "game/entities/Debris.h"
#include "game/entities/Explosion.h"
#include "game/entities/ExplosionSprite.h"
#include "game/entities/ExplosionTarget.h"
#include "game/entities/Factory.h"
#include "game/world/tilemaps/TileMapsFixture.h"

using namespace tilemapstest;
using game::Explosion;
using game::ExplosionData;

namespace {

constexpr int kTop = 4;  // tile row of the middle of the brick block the blasts go off in

struct Recording : TestNetwork {
  using TestNetwork::TestNetwork;
  std::vector<std::vector<int>> sentBlasts;
  void sendDestroyTiles(Vec2i tile, int radius, int strength) override {
    sentBlasts.push_back({tile.x, tile.y, radius, strength});
  }
};

// A body that records each push it gets. The layer is a bit mask, so 1 means layer 1 and 2 means
// layer 2. Its circle of 4 px lets a blast touch it from 4 px further than its centre.
struct Target : engine::KinematicBody2D, game::ExplosionTarget {
  std::vector<std::pair<Vec2, float>> blasts;
  const game::Record* last = nullptr;
  explicit Target(uint32_t layer) : engine::KinematicBody2D("Target") {
    setShape(engine::Shape2D::circle(4));
    setCollisionLayer(layer);
  }
  void on_explosion(const game::Record* e, Vec2 pos, float radius) override {
    blasts.emplace_back(pos, radius);
    last = e;
  }
};

// An area and not a body, so it is hit only if the blast's search takes in areas as well.
struct Gas : engine::Area2D, game::ExplosionTarget {
  int blasts = 0;
  Gas() : engine::Area2D("Gas") {
    setShape(engine::Shape2D::circle(6));
    setCollisionLayer(4);  // layer 3
  }
  void on_explosion(const game::Record*, Vec2, float) override { ++blasts; }
};

struct Shooter : engine::Node2D, game::ExplosionCause {
  int bonus;
  explicit Shooter(int b) : engine::Node2D("Shooter"), bonus(b) {}
  int explosionRadiusBonus() const override { return bonus; }
};

struct FakeShot : engine::Node2D, game::ProjectileNode {
  // 99 lies outside the range from -pi to pi, and the shooter below starts as a non-null address
  // that is only compared, never followed. A shot whose start() was not called therefore fails the
  // checks instead of passing by default.
  double angle = 99;
  engine::Node* shooter = reinterpret_cast<engine::Node*>(1);
  Vec2 at;
  void setData(const game::ProjectileData&, bool) override {}
  void start(Vec2 p, double a, engine::Node* s) override {
    at = p;
    angle = a;
    shooter = s;
  }
};

// Builds real Explosion nodes but answers their services from the fixture: tiles, debris and
// physics go to the map, while sounds and lights are written to lists. The constructor registers
// the scenes and lays the brick, record() prepares a blast, fire() sets it off and step() lets it
// play out.
struct BlastWorld : World {
  Recording recording{globals};
  game::Factory factory{globals, 3};
  std::map<std::string, Json> settings;
  std::vector<std::string> sounds;
  struct Light {
    Vec2 pos;
    engine::Color color;
    float radius, seconds;
  };
  std::vector<Light> lights;
  std::vector<Explosion*> made;
  // Blast records point at the image, sound and projectile kept here, and the image at its sheet,
  // so a record must not be used once its world is gone.
  game::SheetData sheet;
  game::ImageData image;
  game::SoundData boom;
  game::ProjectileData shard;

  BlastWorld() {
    globals.services.network = &recording;
    tree.setViewportSize({64, 64});
    factory.parent = scene;
    tree.registerScene("explosion", [this] {
      game::ExplosionServices s;
      s.destroyTiles = [this](Vec2i t, int r, int st) { maps->destroyTiles(t, r, st); };
      s.lightPulse = [this](Vec2 p, engine::Color c, float r, float secs) { lights.push_back({p, c, r, secs}); };
      s.debrisInRadius = [this](Vec2 p, float r) { return maps->tilemapchunks()->getDebrisInRadius(p, r); };
      s.physicsWorld = [this] { return maps->physicsWorld(); };
      s.playBlast = [this](const game::Record* r, Vec2) { sounds.push_back("blast " + r->pan); };
      s.playSound = [this](std::string_view n, Vec2) { sounds.push_back(std::string(n)); };
      s.setting = [this](std::string_view n) {
        auto it = settings.find(std::string(n));
        // A name that was not set yields a null Json, which leaves the choice to the blast: with
        // no settings at all, the light and the flash still show.
        return it == settings.end() ? Json() : it->second;
      };
      s.sceneRoot = [this]() -> engine::Node* { return scene; };
      s.lifetime = 0.5;
      auto e = std::make_unique<Explosion>(globals, visibility, std::move(s), 7);
      made.push_back(e.get());
      return e;
    });
    tree.registerScene("explosion_animation", [] { return std::make_unique<game::ExplosionSprite>(5); });
    tree.registerScene("projectile", [] { return std::make_unique<FakeShot>(); });
    // Four 8 x 8 frames at 20 per second: 0.2 s of animation.
    sheet.file_data = engine::Texture::make(engine::Image(32, 8, engine::Rgba8{255, 200, 80, 255}));
    image.name = image.pan = "flash";
    image.rect = {0, 0, 32, 8};
    image.h_frames = 4;
    image.animation_speed = 20;
    image.connectSheet(&sheet);
    boom.name = boom.pan = "boom";
    shard.name = shard.pan = "shard";
    shard.prefab = "projectile";
    // EXPECT and not ASSERT, because ASSERT expands to a return with a void expression, which a
    // constructor may not contain.
    EXPECT_TRUE(settle());
    // A block of brick around the blasts, with air above it.
    for (int x = -12; x <= 12; ++x)
      for (int y = kTop - 10; y <= kTop + 10; ++y) maps->tilemapchunks()->setTile({x, y}, block("brick"));
  }

  ExplosionData record(int radius, int tileRadius, int strength = 100) {
    ExplosionData d;
    d.name = d.pan = "test_blast";
    d.radius = radius;
    d.tile_radius = tileRadius;
    d.strength = strength;
    d.sound = {"boom", &boom};
    d.image = {"flash", &image};
    // Runs once the fields above are filled in. Tests that change the record afterwards touch
    // fields that still take effect when the blast goes off, such as the particles or the
    // projectile.
    d.postLoad();
    return d;
  }
  // The blast goes off at a tile corner, so its jitter stays inside that tile.
  Explosion* fire(const ExplosionData& d, Vec2i tile, engine::Node* cause = nullptr) {
    // Emptied first, so that the check below speaks of this blast alone: a record that is played
    // as a mere animation makes no Explosion and gives null.
    made.clear();
    engine::Node* n = d.explode(scene, Vec2{float(tile.x), float(tile.y)} * 8.f, cause);
    return made.empty() ? nullptr : dynamic_cast<Explosion*>(n);
  }
  bool solid(Vec2i t) const { return maps->getTileData(t) >= 0; }
  engine::Node2D* addPlayer(int64_t id, Vec2 at, bool local) {
    auto* p = scene->makeChild<engine::Node2D>("Player" + std::to_string(id));
    p->setGlobalPosition(at);
    globals.addPlayer(id, p);
    if (local) globals.localPlayer = engine::Ref<engine::Node2D>(p);
    return p;
  }
  void step(int n) {
    for (int i = 0; i < n; ++i) {
      tree.physicsFrame(1.0 / 60.0);
      frames(1);
    }
  }
};

}  // namespace

TEST(Explosion, BlastsFarBeyondEveryPlayersViewOnlyStartTheirSoundAndLooks) {
  // The local view is 64 px square: a player's view reaches 32 px each way, and a blast
  // counts while it lies within 500 px beyond that.
  struct Case {
    const char* what;
    std::vector<std::pair<Vec2, bool>> players;  // position, local
    Vec2i tile;
    bool culled;
  };
  // Along x, a player at -4000 sees up to -3968, and tile -434 starts at -3472, 496 px further, so
  // that blast counts. A player at -5200 sees up to -5168, and tile -571 starts at -4568, 600 px
  // further, so that one is culled. In the last case the local player is 9000 px away, but one
  // near player of either kind is enough.
  const Case cases[] = {
      {"no players at all", {}, {0, kTop}, false},
      {"beside the local player", {{{0, kTop * 8.f}, true}}, {0, kTop}, false},
      {"just inside the clearance", {{{-4000, kTop * 8.f}, true}}, {-4000 / 8 + 66, kTop}, false},
      {"600 px beyond the view", {{{-5200, kTop * 8.f}, true}}, {(-5200 + 32 + 600) / 8, kTop}, true},
      {"near a remote player only", {{{-9000, 0}, true}, {{0, kTop * 8.f}, false}}, {0, kTop}, false},
  };
  for (const Case& c : cases) {
    BlastWorld w;
    for (size_t i = 0; i < c.players.size(); ++i) w.addPlayer(int64_t(i + 1), c.players[i].first, c.players[i].second);
    auto* target = w.scene->makeChild<Target>(2u);
    target->setPhysicsWorld(w.maps->physicsWorld());
    target->setGlobalPosition(Vec2{float(c.tile.x), float(c.tile.y)} * 8.f + Vec2{12, 0});
    ExplosionData d = w.record(24, 2);
    // The far tiles lie outside the brick laid by the constructor, so their state is read
    // beforehand. The check below then fits every case: a culled blast leaves the tile as it was,
    // a live one leaves it empty.
    const bool wasSolid = w.solid(c.tile);
    Explosion* e = w.fire(d, c.tile);
    ASSERT_NE(e, nullptr) << c.what;
    EXPECT_EQ(e->outcome().culled, c.culled) << c.what;
    EXPECT_EQ(w.sounds.empty(), false) << c.what << ": the sound starts either way";
    EXPECT_EQ(e->outcome().tileRadius, c.culled ? -1 : 2) << c.what;
    EXPECT_EQ(w.solid(c.tile), wasSolid && c.culled) << c.what;
    EXPECT_EQ(target->blasts.empty(), c.culled) << c.what;
    EXPECT_EQ(w.lights.empty(), c.culled) << c.what;
    EXPECT_EQ(e->isQueuedForDeletion(), c.culled) << c.what;
  }
}

TEST(Explosion, TheCausesToolWidensTheDestroyedCircle) {
  struct Case {
    const char* what;
    int tileRadius;
    int bonus;  // -1: no cause
    int reach;  // the farthest tile broken along each axis
  };
  const Case cases[] = {
      {"no cause", 3, -1, 3},
      {"a cause without power modules", 3, 0, 3},
      {"one power module", 3, 1, 4},
      {"two power modules", 3, 2, 5},
      {"a bonus on a blast that breaks nothing else", 0, 2, 2},
  };
  for (const Case& c : cases) {
    BlastWorld w;
    // Built for each case but passed on only for a bonus of 0 or more, so -1 stands for a blast
    // without a cause. It never joins the scene; the blast reaches it only through the pointer.
    Shooter cause(c.bonus);
    ExplosionData d = w.record(8, c.tileRadius);
    Explosion* e = w.fire(d, {0, kTop}, c.bonus >= 0 ? &cause : nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->outcome().tileRadius, c.reach) << c.what;
    // Radius and bonus add up: 3 + 1 breaks tile {4, 4} on the right and leaves {5, 4}. The
    // largest reach, 5, stays well inside the brick, which extends 10 rows and 12 columns from the
    // middle, so the tile outside the circle was solid to begin with.
    for (Vec2i dir : {Vec2i{1, 0}, Vec2i{-1, 0}, Vec2i{0, 1}, Vec2i{0, -1}}) {
      const Vec2i inside{dir.x * c.reach, kTop + dir.y * c.reach}, outside{dir.x * (c.reach + 1), kTop + dir.y * (c.reach + 1)};
      EXPECT_FALSE(w.solid(inside)) << c.what << " at " << inside.x << "," << inside.y;
      EXPECT_TRUE(w.solid(outside)) << c.what << " at " << outside.x << "," << outside.y;
    }
  }
}

TEST(Explosion, OnlyTheHostAndASinglePlayerGameBreakTiles) {
  struct Case {
    int mode;
    bool breaks;
    size_t sent;
  };
  for (const Case& c : {Case{game::SINGLEPLAYER, true, 0}, Case{game::LOCALHOST, true, 1}, Case{game::STEAMHOST, true, 1},
                        Case{game::LOCALCLIENT, false, 0}, Case{game::STEAMCLIENT, false, 0}}) {
    BlastWorld w;
    w.recording.m = c.mode;
    auto* target = w.scene->makeChild<Target>(2u);
    target->setPhysicsWorld(w.maps->physicsWorld());
    target->setGlobalPosition({10, kTop * 8.f});
    Shooter cause(1);
    ExplosionData d = w.record(24, 2, 60);
    ASSERT_NE(w.fire(d, {0, kTop}, &cause), nullptr);
    EXPECT_EQ(!w.solid({0, kTop}), c.breaks) << "mode " << c.mode;
    ASSERT_EQ(w.recording.sentBlasts.size(), c.sent) << "mode " << c.mode;
    // The tile radius 2 and the bonus 1 make the 3. The strength 60 differs from the default of
    // record(), so it can only come from this blast's record.
    if (c.sent) EXPECT_EQ(w.recording.sentBlasts[0], (std::vector<int>{0, kTop, 3, 60})) << "the bonus travels too";
    EXPECT_EQ(target->blasts.size(), 1u) << "every participant pushes bodies, mode " << c.mode;
  }
}

TEST(Explosion, HitsTheBodiesOfLayersTwoAndThreeWithinItsRadius) {
  BlastWorld w;
  struct Placed {
    const char* what;
    uint32_t layer;
    Vec2 offset;
    bool hit;
  };
  // Distances run from the unmoved centre to a body of 4 px, for a blast of 24 px. At 27 px the
  // near edge is 23 px away, so the body is hit though its middle lies outside. At 40 px the edge
  // is 36 px away, and a shift of under 8 px cannot bridge the 12 px left. The body on layer 1 is
  // only 5 px off, so its layer alone keeps it out.
  const Placed placed[] = {
      {"a player body beside it", 2, {10, -4}, true},
      {"a body whose edge reaches in", 2, {-27, 0}, true},
      {"a body beyond the radius", 2, {40, 0}, false},
      {"a body on the tiles' layer", 1, {5, 0}, false},
  };
  const Vec2 centre{0, kTop * 8.f};
  std::vector<Target*> targets;
  for (const Placed& p : placed) {
    auto* t = w.scene->makeChild<Target>(p.layer);
    t->setPhysicsWorld(w.maps->physicsWorld());
    t->setGlobalPosition(centre + p.offset);
    targets.push_back(t);
  }
  auto* gas = w.scene->makeChild<Gas>();
  gas->setPhysicsWorld(w.maps->physicsWorld());
  gas->setGlobalPosition(centre + Vec2{0, -20});
  ExplosionData d = w.record(24, 0);
  Explosion* e = w.fire(d, {0, kTop});
  ASSERT_NE(e, nullptr);
  for (size_t i = 0; i < targets.size(); ++i) {
    EXPECT_EQ(targets[i]->blasts.size(), placed[i].hit ? 1u : 0u) << placed[i].what;
    if (!placed[i].hit) continue;
    EXPECT_EQ(targets[i]->blasts[0].first, e->outcome().position) << "the moved centre";
    EXPECT_EQ(targets[i]->blasts[0].second, 24.f);
    EXPECT_EQ(targets[i]->last, &d) << "receivers read the blast's record";
  }
  EXPECT_EQ(gas->blasts, 1) << "a gas cloud is an area on layer 3";
  EXPECT_EQ(e->outcome().bodiesHit, 3);
  const Vec2 moved = e->outcome().position - centre;
  EXPECT_TRUE(moved.x >= 0 && moved.x < 8 && moved.y >= 0 && moved.y < 8) << "jitter of less than a tile";
  ASSERT_EQ(w.lights.size(), 1u);
  EXPECT_EQ(w.lights[0].radius, float(d.light_radius));
  EXPECT_EQ(w.lights[0].seconds, 0.5f);

  // Without a radius nothing is hit and nothing lit.
  w.lights.clear();
  ExplosionData none = w.record(0, 4);
  ASSERT_NE(w.fire(none, {0, kTop}), nullptr);
  EXPECT_EQ(targets[0]->blasts.size(), 1u);
  EXPECT_TRUE(w.lights.empty());
}

TEST(Explosion, WakesLyingDebrisWithinOneAndAHalfTimesItsReach) {
  // radius 0, tile_radius 4: 48 px; with one power module on the cause's tool: 60 px. The
  // blast moves by up to 8 px, so each fragment lies at least 4 px off those reaches.
  struct Case {
    int bonus;
    float distance;
    bool woken;
  };
  // The fragment is placed 4 px further out than the number given, which is half the largest
  // shift, so the true distance along x stays within 4 px of that number. 40 means 36 to 44, under
  // 48; 56 means 52 to 60, over 48. With the bonus, 50 stays under 60 and 66 over it.
  const Case cases[] = {{-1, 40, true}, {-1, 56, false}, {0, 40, true}, {0, 56, false}, {1, 50, true}, {1, 66, false}};
  for (const Case& c : cases) {
    BlastWorld w;
    const_cast<BlockData*>(w.block("ore"))->small_icons.push_back(BlockData::iconData{{1, 2}});
    const Vec2 centre{0, (kTop - 12) * 8.f};  // in the air above the brick
    // The final true spawns it already lying, so it rests in mid-air with no floor beneath and
    // counts as grounded until a blast wakes it.
    auto frag = w.factory.spawnDebris(centre + Vec2{c.distance + 4, 0}, -1, w.block("ore"), {}, true);
    ASSERT_EQ(frag.size(), 1u);
    ASSERT_TRUE(frag[0]->grounded());
    Shooter cause(c.bonus);
    ExplosionData d = w.record(0, 4);
    Explosion* e = w.fire(d, {0, kTop - 12}, c.bonus >= 0 ? &cause : nullptr);
    ASSERT_NE(e, nullptr);
    // 1.5 * (4 + bonus) * 8 gives 48 for a bonus of 0 and 60 for 1; a blast without a cause gets
    // the same 48.
    EXPECT_FLOAT_EQ(e->outcome().wakeRadius, c.bonus > 0 ? 60.f : 48.f);
    EXPECT_EQ(!frag[0]->grounded(), c.woken) << "bonus " << c.bonus << " at " << c.distance;
    EXPECT_TRUE(w.solid({0, kTop})) << "no radius: no tiles";
  }
}

TEST(Explosion, ThrowsItsFragmentsInEveryDirectionWithNoShooter) {
  BlastWorld w;
  ExplosionData d = w.record(0, 0);
  d.projectile = {"shard", &w.shard};
  d.projectile_count = 5;
  Explosion* e = w.fire(d, {0, kTop - 12});
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->outcome().fragments, 5);
  int shots = 0;
  for (auto& ch : w.scene->children())
    if (auto* s = dynamic_cast<FakeShot*>(ch.get())) {
      ++shots;
      EXPECT_EQ(s->shooter, nullptr);
      EXPECT_GE(s->angle, -M_PI);
      EXPECT_LT(s->angle, M_PI);
      EXPECT_EQ(s->at, e->outcome().position);
    }
  EXPECT_EQ(shots, 5);
}

TEST(Explosion, TheSettingsChooseWhichLooksAreShown) {
  struct Case {
    const char* what;
    int particles;
    bool lighting, distortion;
    bool burst1, burst2, flash, ring;
  };
  const Case cases[] = {
      {"particles off", 0, true, true, false, false, true, true},
      {"particles 1: the first burst only", 1, true, true, true, false, true, true},
      {"particles 2: both bursts", 2, true, true, true, true, true, true},
      {"no lighting: no flash", 2, false, true, true, true, false, true},
      {"no distortion: no shockwave", 2, true, false, true, true, true, false},
  };
  for (const Case& c : cases) {
    BlastWorld w;
    w.settings["particles"] = c.particles;
    w.settings["lighting"] = c.lighting;
    w.settings["distortion"] = c.distortion;
    ExplosionData d = w.record(0, 0);
    // The two amounts differ, so bursts swapped with each other would show up below.
    d.particles1 = ExplosionData::particlesData{12, 2};
    d.particles2 = ExplosionData::particlesData{7, 2};
    Explosion* e = w.fire(d, {0, kTop - 12});
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->particles(0)->isVisible(), c.burst1) << c.what;
    EXPECT_EQ(e->particles(1)->isVisible(), c.burst2) << c.what;
    if (c.burst1) EXPECT_EQ(e->particles(0)->settings().amount, 12);
    if (c.burst2) EXPECT_EQ(e->particles(1)->settings().amount, 7);
    EXPECT_EQ(e->flash()->isVisible(), c.flash) << c.what;
    EXPECT_EQ(e->shockwave()->isVisible(), c.ring) << c.what;
  }
}

TEST(Explosion, TheFlashStartsAtTwiceItsSizeAndIsGoneAfterAQuarterSecond) {
  BlastWorld w;
  ExplosionData d = w.record(0, 0);
  Explosion* e = w.fire(d, {0, kTop - 12});
  ASSERT_NE(e, nullptr);
  struct Case {
    double t;
    float scale;
  };
  // The sizes follow 2 * cos(2 * pi * t): 2 at the start, about 1.41 at 0.125 s and 0 at 0.25 s.
  // At 0.4 s the formula alone would give about -1.62, so the flash has to stay at 0 and hidden
  // instead of coming back mirrored.
  for (const Case& c : {Case{0, 2}, Case{0.125, float(2 * std::cos(M_PI / 4))}, Case{0.25, 0}, Case{0.4, 0}}) {
    // The clock is set by hand and process() gets a delta of 0, so the size must come from the
    // time since startTime() and not from summed frames.
    w.globals.timeSinceStart = e->startTime() + c.t;
    e->process(0);
    EXPECT_NEAR(e->flash()->scale().x, c.scale, 1e-4) << c.t;
    EXPECT_EQ(e->flash()->isVisible(), c.scale > 0) << c.t;
  }
}

TEST(Explosion, NothingStaysBehindOnceABlastHasPlayed) {
  struct Case {
    const char* what;
    bool withImage;
    bool full;
  };
  for (const Case& c : {Case{"an animation-only record", true, false}, Case{"an animation-only record without a picture", false, false},
                        Case{"a full blast", true, true}}) {
    BlastWorld w;
    ExplosionData d;
    d.name = d.pan = "puff";
    if (c.withImage) d.image = {"flash", &w.image};
    if (c.full) d.sound = {"boom", &w.boom};
    // With neither sound nor shockwave, and the light's alpha at 0, the record counts as animation
    // only; a sound and a shockwave make it a full blast.
    d.shockwave_scale = c.full ? 1 : 0;
    d.light_color.a = 0;
    d.postLoad();
    ASSERT_EQ(d.isAnimationOnly(), !c.full);
    const size_t before = w.scene->childCount();
    engine::Node* n = d.explode(w.scene, {0, (kTop - 12) * 8.f});
    ASSERT_NE(n, nullptr) << c.what;
    EXPECT_EQ(dynamic_cast<game::ExplosionSprite*>(n) != nullptr, !c.full) << c.what;
    // The full blast lives 0.5 s here; the animation plays 4 frames at 20 a second.
    w.step(45);
    // 45 steps are 0.75 s, past both the 0.5 s of the full blast and the 0.2 s of the animation.
    // The record without a picture has no frames to play, yet its node must go as well.
    EXPECT_EQ(w.scene->childCount(), before) << c.what;
  }
}

TEST(Explosion, PlaysItsSoundAndTheRockSoundOnlyWhenOnScreen) {
  struct Case {
    const char* what;
    Vec2i tile;
    bool rockSound;
    std::vector<std::string> heard;
  };
  // The local player's view is 64 px square around (0, 32).
  const Case cases[] = {
      {"on screen", {0, kTop}, true, {"blast boom", "rock_explosion"}},
      {"on screen, rock sound off", {0, kTop}, false, {"blast boom"}},
      {"just off screen", {8, kTop}, true, {"blast boom"}},
  };
  // Tile 8 starts at x = 64, 32 px past the right edge of the view. That is off screen but far
  // within the 500 px of clearance, so the blast is not culled: its own sound plays and only the
  // rock sound is dropped.
  for (const Case& c : cases) {
    BlastWorld w;
    w.addPlayer(1, {0, kTop * 8.f}, true);
    ExplosionData d = w.record(0, 0);
    d.rock_sound_enabled = c.rockSound;
    ASSERT_NE(w.fire(d, c.tile), nullptr);
    // The whole list is compared, so the order counts too: the blast's sound comes before the
    // rock's.
    EXPECT_EQ(w.sounds, c.heard) << c.what;
  }
}
