// The beam: the points of its lines for the length it reaches, what its ray meets (the mask,
// the shooter and its parts left out, tiles through the tile world), one hit per tick, and
// how it rises, fades and lights the world.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/StaticBody2D.h"
#include "engine/render/LineStrip.h"
#include "engine/render/Particles.h"
#include "engine/render/Sprite.h"
#include "game/content/BeamData.h"
#include "game/entities/Beam.h"
#include "game/session/Globals.h"
#include "game/world/Hittable.h"
#include "game/world/tilemaps/TileMapsFixture.h"

using engine::Vec2;
using engine::Vec2i;
using game::Beam;
using game::BeamData;

namespace {

// Fires a Beam in small scenes and reads back its lines, the hits it deals and the lights it
// requests. BeamScene connects the beam to a bare physics world and to a recording tile node, and
// its tick() fires one shot along +x. Bodies and the tile node write each hit into a list, so the
// tests can count hits as well as inspect them. The last test uses a real tile map instead, to
// follow a hit through to the tile's paint.
struct Hit {
  Vec2 at, ray;
  engine::Node* by;
  double charge;
};

// A body that takes hits (a creature, a player).
struct Body : engine::StaticBody2D, game::Hittable {
  // Every call is appended, so the size of the list tells how many times the body was hit.
  std::vector<Hit> hits;
  Body(Vec2 size, uint32_t layer) : engine::StaticBody2D("Body") {
    setShape(engine::Shape2D::rectangle(size));
    setCollisionLayer(layer);
  }
  bool hit(Vec2 at, Vec2 ray, engine::Node* by, double charge) override {
    hits.push_back({at, ray, by, charge});
    return false;
  }
};

// A wall that is only a shape: hits go to the first ancestor that takes them, if any.
struct Part : engine::StaticBody2D {
  explicit Part(Vec2 size) : engine::StaticBody2D("Part") {
    setShape(engine::Shape2D::rectangle(size));
    setCollisionLayer(1);
  }
};

// Takes the hits meant for tiles. It has no collision of its own: the ray meets the tile grid in
// the physics world, and the beam passes the hit to this node through the tileWorld service.
struct Tiles : engine::Node, game::Hittable {
  std::vector<Hit> hits;
  Tiles() : engine::Node("Tilemaps") {}
  bool hit(Vec2 at, Vec2 ray, engine::Node* by, double charge) override {
    hits.push_back({at, ray, by, charge});
    return false;
  }
};

// The arguments of one light request, in the order in which the signal sends them.
struct Light {
  Vec2 pos;
  engine::Color color;
  float size, ttl;
  int slot;
};

// The tree comes before the globals, which are built from it. The beam gets the record by address,
// so a test can edit `data` and see the change at the next tick without setting the record again.
struct BeamScene {
  engine::SceneTree tree;
  game::Globals globals{tree};
  engine::PhysicsWorld world;
  Tiles* tiles = nullptr;
  Beam* beam = nullptr;
  BeamData data;
  std::vector<Light> lights;

  BeamScene() {
    tiles = tree.root()->makeChild<Tiles>();
    game::BeamServices s;
    s.physicsWorld = [this] { return &world; };
    s.tileWorld = [this]() -> engine::Node* { return tiles; };
    beam = tree.root()->makeChild<Beam>(globals, std::move(s));
    data.name = data.pan = "test_beam";
    data.length = 100;
    data.light_color = {0.2f, 0.6f, 1, 1};
    data.size = 2;
    data.secondary_size = 1;
    // The record is completed before the beam receives it, so values changed here belong above
    // this call.
    data.postLoad();
    beam->setData(&data);
    globals.onSetLightSource.connect([this](Vec2 p, engine::Color c, float size, float ttl, int slot) {
      lights.push_back({p, c, size, ttl, slot});
    });
  }
  // The node is parented before it is placed, because a global position can only be worked out
  // against a parent. It is also given the scene's world, the same one that the beam's ray
  // searches.
  template <class T, class... A>
  T* add(engine::Node* parent, Vec2 at, A&&... args) {
    T* n = parent->makeChild<T>(std::forward<A>(args)...);
    n->setPhysicsWorld(&world);
    n->setGlobalPosition(at);
    return n;
  }
  // A tick along +x from the origin, as a weapon with a 0.05 s fire rate at 60 frames a second.
  void tick(engine::Node* shooter = nullptr, double charge = 1.0) {
    beam->spawnBeam(1.0 / 60.0, shooter, 0.05, charge, {0, 0}, 0);
  }
};

// To the hundredth of a pixel: the ray stops a hair before what it strikes.
std::vector<float> xs(const engine::LineStrip* l) {
  // Rounding turns an end point such as 39.999 into 40, so the lists can be compared exactly.
  std::vector<float> out;
  for (Vec2 p : l->points()) out.push_back(std::round(p.x * 100) / 100);
  return out;
}

}  // namespace

TEST(Beam, DrawsItsLinesUpToWhatItStrikesAndLightsTheMiddle) {
  struct Case {
    const char* what;
    bool wall;
    std::vector<float> inner;
    // The second line keeps points less than length - 30: for 100 px these are 0 to 60, seven
    // points, and for 40 px only 0. The outer line takes every third point, so 0, 30, 60 and 90
    // make four.
    size_t inner2, outer;
    Vec2 lightAt;
    // Both sizes fit three times the length plus 50: 3 * 40 + 50 = 170 and 3 * 100 + 50 = 350.
    float lightSize;
  };
  const Case cases[] = {
      {"a wall at 40 px", true, {0, 10, 20, 30, 40}, 1, 2, {20, 0}, 170},
      {"nothing in reach", false, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, 7, 4, {50, 0}, 350},
  };
  for (const Case& c : cases) {
    BeamScene s;
    // The wall is 10 px wide and centred on x = 45, so its near face is at x = 40.
    if (c.wall) s.add<Part>(s.tree.root(), {45, 0}, Vec2{10, 40});
    s.tick();
    EXPECT_EQ(s.beam->struck(), c.wall) << c.what;
    // The light sits halfway along the beam, so twice its x is the expected length.
    EXPECT_NEAR(s.beam->beamLength(), c.lightAt.x * 2, 1e-3) << c.what;
    EXPECT_EQ(xs(s.beam->innerLine()), c.inner) << c.what;
    EXPECT_EQ(s.beam->innerLine2()->points().size(), c.inner2) << c.what << ": stops 30 px short of the end";
    EXPECT_EQ(s.beam->outerLine()->points().size(), c.outer) << c.what << ": every third point";
    ASSERT_EQ(s.lights.size(), 1u) << c.what;
    EXPECT_NEAR(s.lights[0].pos.x, c.lightAt.x, 1e-3) << c.what;
    EXPECT_NEAR(s.lights[0].pos.y, c.lightAt.y, 1e-3) << c.what;
    EXPECT_FLOAT_EQ(s.lights[0].size, c.lightSize) << c.what;
    EXPECT_FLOAT_EQ(s.lights[0].ttl, 0.3f);
    EXPECT_EQ(s.lights[0].slot, 2) << "the beams' light slot";
  }
}

TEST(Beam, TheWaveIsFlatAtTheMuzzleAndStraightWithoutAmplitude) {
  BeamScene s;
  // A time other than zero, so that the straight lines below come from the missing amplitude and
  // not from the wave's phase at the start.
  s.globals.timeSinceStart = 3.7;
  s.tick();
  for (const engine::LineStrip* l : {s.beam->innerLine(), s.beam->innerLine2(), s.beam->outerLine()})
    for (Vec2 p : l->points()) EXPECT_EQ(p.y, 0.f) << "no amplitude: straight";

  s.data.curve_frequency = 0.4;
  s.data.curve_speed = 2;
  s.data.curve_amplitude = 6;
  s.data.secondary_curve_amplitude = 4;
  s.tick();
  const auto& pts = s.beam->innerLine()->points();
  ASSERT_EQ(pts.size(), 11u);
  EXPECT_EQ(pts[0].y, 0.f) << "flat at the muzzle";
  float most = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    // The wave may reach its full amplitude of 6 only from the fifth point on. Point 2, for
    // instance, is limited to 6 * 0.4 = 2.4.
    EXPECT_LE(std::fabs(pts[i].y), 6 * std::min(float(i) / 5.f, 1.f) + 1e-4f) << "within the taper at " << i;
    most = std::max(most, std::fabs(pts[i].y));
  }
  EXPECT_GT(most, 0.3f) << "it waves";
  // A copy of the points, as later ticks rebuild the line and both comparisons below need the
  // earlier shape.
  const std::vector<Vec2> before = pts;
  s.globals.timeSinceStart += 0.3;
  s.tick();
  EXPECT_NE(s.beam->innerLine()->points(), before) << "the wave travels with time";
  // Half the charge halves the wave.
  s.globals.timeSinceStart -= 0.3;
  // The time is back at its earlier value, so the phase matches the saved points and only the
  // charge differs.
  s.tick(nullptr, 0.5);
  for (size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(s.beam->innerLine()->points()[i].y, before[i].y * 0.5f, 1e-4);
}

TEST(Beam, TheRayKeepsToItsMaskAndLeavesTheShooterOut) {
  struct Case {
    const char* what;
    int setup;
    bool targetHit;   // the creature at 60 px
    bool tilesHit;
    bool sparks;
  };
  // 0: the shooter's own body in the way; 1: a part of the shooter in the way; 5: a part
  // of the shooter that takes hits itself; 2: a body on layer 3 in the way; 3: a plain wall
  // in the way; 4: a tile in the way.
  const Case cases[] = {
      {"the shooter's own body", 0, true, false, true},
      {"a part of the shooter", 1, false, false, false},
      {"a part of the shooter that takes hits", 5, false, false, false},
      {"a body on layer 3", 2, true, false, true},
      {"a wall that takes no hits", 3, false, false, false},
      {"a tile", 4, false, true, true},
  };
  for (const Case& c : cases) {
    BeamScene s;
    // The layer argument is a bit mask: 1 is layer 1, 2 is layer 2 and 4 is layer 3. The target
    // spans x = 56 to 64, behind every obstacle in the table.
    Body* target = s.add<Body>(s.tree.root(), {60, 0}, Vec2{8, 8}, 2u);
    Body* shooter = s.add<Body>(s.tree.root(), {0, 0}, Vec2{12, 20}, 2u);
    // Only the shooter's own body lets the ray through. A child of it stops the beam before the
    // target, yet the hit is not passed up to the shooter.
    if (c.setup == 1) s.add<Part>(shooter, {20, 0}, Vec2{4, 30});
    // This child takes hits itself, so the case shows that parts of the shooter are spared even
    // when they need no ancestor to take the hit.
    Body* limb = c.setup == 5 ? s.add<Body>(shooter, {20, 0}, Vec2{4, 30}, 1u) : nullptr;
    if (c.setup == 2) s.add<Body>(s.tree.root(), {30, 0}, Vec2{4, 30}, 4u);
    // A wall under the root has no ancestor that takes hits. It still ends the beam, but no hit,
    // sparks or glow result.
    if (c.setup == 3) s.add<Part>(s.tree.root(), {30, 0}, Vec2{4, 30});
    if (c.setup == 4) {
      engine::TileSetPtr ts = std::make_shared<engine::TileSet>();
      ts->createTile(0).collision.push_back({0, 0, 8, 8});
      s.world.setTileSet(ts);
      std::vector<int> cells(16, -1);
      cells[4] = 0;  // column 4 of row 0: x 32..40
      // The row starts at y = -4, so its 8 px are centred on the ray at y = 0.
      ASSERT_TRUE(s.world.addTileGrid({0, 0}, {0, -4}, 8, {16, 1}, cells));
    }
    s.tick(shooter, 0.8);
    EXPECT_EQ(target->hits.size(), c.targetHit ? 1u : 0u) << c.what;
    EXPECT_EQ(s.tiles->hits.size(), c.tilesHit ? 1u : 0u) << c.what;
    EXPECT_TRUE(shooter->hits.empty()) << c.what << ": never the shooter";
    if (limb) EXPECT_TRUE(limb->hits.empty()) << c.what;
    // The node expected in lastHit is the one that took the hit. It stays null where the beam was
    // merely stopped.
    engine::Node* struckNode = c.targetHit ? static_cast<engine::Node*>(target) : c.tilesHit ? s.tiles : nullptr;
    EXPECT_EQ(s.beam->lastHit(), struckNode) << c.what;
    EXPECT_EQ(s.beam->sparks()->isEmitting(), c.sparks) << c.what;
    EXPECT_EQ(s.beam->glow()->isVisible(), c.sparks) << c.what;
    const std::vector<Hit>& got = c.targetHit ? target->hits : s.tiles->hits;
    // Rows without a hit end here, as the checks below read the first recorded hit.
    if (got.empty()) continue;
    EXPECT_EQ(got[0].by, s.beam) << c.what;
    EXPECT_DOUBLE_EQ(got[0].charge, 0.8) << c.what;
    // The ray handed to the target keeps the full length of 100, although the beam ends at the
    // target's face.
    EXPECT_EQ(got[0].ray, (Vec2{100, 0})) << c.what << ": the full ray";
    EXPECT_EQ(s.beam->sparks()->globalPosition(), got[0].at) << c.what;
    EXPECT_NEAR(s.beam->sparks()->rotation(), float(M_PI), 1e-4) << c.what << ": turned back towards the shooter";
  }
}

TEST(Beam, HeatsATileOncePerTick) {
  BeamScene s;
  engine::TileSetPtr ts = std::make_shared<engine::TileSet>();
  ts->createTile(0).collision.push_back({0, 0, 8, 8});
  s.world.setTileSet(ts);
  ASSERT_TRUE(s.world.addTileGrid({0, 0}, {48, -4}, 8, {1, 1}, {0}));
  for (int i = 0; i < 6; ++i) {
    // The charge rises from 0.3 to 0.8 over the six ticks, so the last recorded hit shows that
    // each tick passes on its own charge.
    s.tick(nullptr, 0.3 + 0.1 * i);
    for (int f = 0; f < 2; ++f) s.beam->updateBeam(1.0 / 60.0, 0.3);  // frames between ticks hit nothing
  }
  ASSERT_EQ(s.tiles->hits.size(), 6u);
  EXPECT_NEAR(s.tiles->hits[5].charge, 0.8, 1e-9);
  // The single tile starts at x = 48, and the hit lies on that near face.
  EXPECT_NEAR(s.tiles->hits[0].at.x, 48, 1e-3);
}

TEST(Beam, RisesWithEachTickFadesBetweenThemAndHides) {
  BeamScene s;
  // A 0.05 s weapon at 60 frames a second: each tick raises the visibility by 0.5, up to 1.2.
  for (double want : {0.5, 1.0, 1.2, 1.2}) {
    // The third tick would reach 1.5 and is held at 1.2, and the fourth stays there.
    s.tick();
    EXPECT_NEAR(s.beam->beamVisibility(), want, 1e-9);
    EXPECT_TRUE(s.beam->isVisible());
  }
  EXPECT_FLOAT_EQ(s.beam->outerLine()->width(), 50 * 1.2f);
  // The outer width follows the visibility above 1, giving 60, while the inner lines stop at the
  // widths in the record.
  EXPECT_FLOAT_EQ(s.beam->innerLine()->width(), 2);
  EXPECT_FLOAT_EQ(s.beam->innerLine2()->width(), 1);
  // Fading at 4 a second, with the widths following the visibility and the charge.
  s.beam->updateBeam(0.2, 0.5);
  // 0.2 s at 4 a second takes 0.8 off 1.2, which leaves 0.4.
  EXPECT_NEAR(s.beam->beamVisibility(), 0.4, 1e-9);
  EXPECT_NEAR(s.beam->outerLine()->width(), 50 * 0.4 * 0.5, 1e-4);
  EXPECT_NEAR(s.beam->outerLine()->color().a, 0.4, 1e-6);
  // The factor 0.8 is twice the visibility of 0.4, so the inner line thins later than the outer
  // one. With half the charge the width is 0.8 px.
  EXPECT_NEAR(s.beam->innerLine()->width(), 2 * 0.8 * 0.5, 1e-4);
  EXPECT_NEAR(s.beam->innerContainer()->modulate().a, 2 * 0.4 * 0.4 + 0.3, 1e-5);
  EXPECT_TRUE(s.beam->isVisible());
  s.beam->updateBeam(0.2, 0.5);
  // A further 0.8 is more than the 0.4 that was left, so the beam hides during this update.
  EXPECT_FALSE(s.beam->isVisible()) << "gone within 0.3 s of the last tick";
  const double after = s.beam->beamVisibility();
  s.beam->updateBeam(0.2, 0.5);
  EXPECT_EQ(s.beam->beamVisibility(), after) << "no fading once hidden";

  s.tick();
  // Hiding clears the visibility at once, without the fade that updateBeam applies.
  s.beam->hideBeam();
  EXPECT_EQ(s.beam->beamVisibility(), 0);
  EXPECT_FALSE(s.beam->isVisible());
}

TEST(Beam, ABlackBeamGivesNoLightAndTheSecondLineNeedsAWidth) {
  BeamScene s;
  s.data.light_color = {0, 0, 0, 1};
  s.data.secondary_size = 0;
  s.tick();
  EXPECT_TRUE(s.lights.empty());
  const engine::Color outer = s.beam->outerLine()->color();
  // The alpha is replaced by 1 before comparing, because the outer line's alpha follows the
  // visibility and only its black colour matters here.
  EXPECT_EQ((engine::Color{outer.r, outer.g, outer.b, 1}), (engine::Color{0, 0, 0, 1}));
  EXPECT_FALSE(s.beam->innerLine2()->isVisible());

  // Half the charge lights half as bright.
  BeamScene t;
  // A second scene is used because the first one's record was changed to black. Half of the blue 1
  // and green 0.6 gives 0.5 and 0.3.
  t.tick(nullptr, 0.5);
  ASSERT_EQ(t.lights.size(), 1u);
  EXPECT_NEAR(t.lights[0].color.b, 0.5, 1e-6);
  EXPECT_NEAR(t.lights[0].color.g, 0.3, 1e-6);
}

// The preview works without any shot having been fired. It shows full visibility and the whole 100
// px, which makes 11 points at 10 px spacing.
TEST(Beam, TheEditorPreviewShowsTheWholeBeam) {
  BeamScene s;
  s.beam->editorUpdate(1.0 / 60.0);
  EXPECT_EQ(s.beam->beamVisibility(), 1);
  EXPECT_TRUE(s.beam->isVisible());
  EXPECT_EQ(s.beam->innerLine()->points().size(), 11u);
  EXPECT_FLOAT_EQ(s.beam->innerLine()->width(), 2);
}

TEST(Beam, TheTilesItStrikesInTheTileWorldAreHeatedWithItsRecord) {
  tilemapstest::World w;
  // The map must have settled before its tiles are replaced below, so a failure here ends the
  // test.
  ASSERT_TRUE(w.settle());
  std::vector<tilemapstest::FakePaint*> paints;
  // Each paint the map asks for is recorded by raw pointer before its ownership passes to the map.
  // The size of the list therefore counts the paints made.
  w.maps->makePaint = [&paints] {
    auto p = std::make_unique<tilemapstest::FakePaint>();
    paints.push_back(p.get());
    return p;
  };
  // A brick wall 5 tiles right of the muzzle, in open air.
  for (int x = -2; x <= 8; ++x)
    for (int y = -6; y <= -2; ++y) w.maps->tilemapchunks()->setTile({x, y}, x == 5 ? w.block("brick") : nullptr);
  BeamData data;
  data.name = data.pan = "heater";
  data.length = 100;
  data.postLoad();
  game::BeamServices s;
  s.physicsWorld = [&w] { return w.maps->physicsWorld(); };
  s.tileWorld = [&w]() -> engine::Node* { return w.maps; };
  auto* beam = w.scene->makeChild<Beam>(w.globals, std::move(s));
  beam->setData(&data);
  // The middle of tile (0, -4), which spans y = -32 to -24. The brick column starts at x = 5 * 8 =
  // 40, so it is 36 px away and well within the beam's length.
  const Vec2 muzzle{4, -4 * 8 + 4};
  for (int i = 0; i < 3; ++i) beam->spawnBeam(1.0 / 60, nullptr, 0.05, 0.7, muzzle, 0);
  ASSERT_TRUE(beam->struck());
  EXPECT_NEAR(beam->hitPoint().x, 40, 0.1) << "the wall's face";
  EXPECT_EQ(beam->lastHit(), w.maps);
  ASSERT_EQ(paints.size(), 1u) << "one paint for the tile, heated again by every tick";
  // Three ticks restart the same paint three times, which is how a tile already being heated
  // avoids getting a second one.
  EXPECT_EQ(paints[0]->starts, 3);
  EXPECT_EQ(paints[0]->startedTile, (Vec2i{5, -4}));
  // The address is compared, so the paint must have been started with the beam's own record and
  // not with an equal copy.
  EXPECT_EQ(paints[0]->startedData, &data);
  EXPECT_DOUBLE_EQ(paints[0]->startedCharge, 0.7);
}
