// The four light slots: allocation, ageing and the glow each light puts on the back walls.
#include <gtest/gtest.h>

#include "TileMapsFixture.h"
#include "game/world/BackgroundLight.h"
#include "game/world/LightMap.h"
#include "engine/render/RenderTestUtil.h"

using engine::Color;
using game::BackgroundLight;
using game::LightMap;
using tilemapstest::Vec2;

namespace {
const Color kOrange{1, 0.6f, 0.3f, 1};
}

// An index of -1 asks for any slot. No updateLights runs between the calls, so no light ages and
// no slot comes free; the fifth call is refused with -1 and adds no entry.
TEST(TileMapsLightSlots, FiveLightsForAnySlotWithinOneLifetimeGetSlotsZeroToThreeThenNone) {
  LightMap m;
  std::vector<int> got;
  for (int i = 0; i < 5; ++i) got.push_back(m.onSetLightSource({float(i), 0}, kOrange, 100, 1.0f, -1));
  EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3, -1}));
  EXPECT_EQ(m.lightsources.size(), 4u);
}

TEST(TileMapsLightSlots, TheJetpackAskingForSlotThreeGrowsTheSlotsUntilItHasIt) {
  LightMap m;
  ASSERT_EQ(m.onSetLightSource({0, 0}, kOrange, 100, 5.0f, -1), 0);  // an explosion holds slot 0
  std::vector<int> jetpack;
  // Slot 3 doesn't exist yet, so each call appends the next slot instead: 1, then 2, then 3. From
  // then on slot 3 exists and is renewed in place. Five frames take about 0.083 seconds, less than
  // the 0.5 second lifetime, so slots 1 and 2 stay taken; if they ran out, a freed one could be
  // handed out and change the sequence.
  for (int frame = 0; frame < 5; ++frame) {
    jetpack.push_back(m.onSetLightSource({1, 1}, kOrange, 200, 0.5f, 3));
    m.updateLights(1.0 / 60.0);
  }
  EXPECT_EQ(jetpack, (std::vector<int>{1, 2, 3, 3, 3}));
}

TEST(TileMapsLightSlots, ANamedSlotThatExistsIsReplacedAndAFreedSlotIsReused) {
  LightMap m;
  // The lifetimes differ so that the update of 0.2 seconds below ends slot 0 (0.1) but not slot 1,
  // which is renewed for 1.0 second before it. The freed slot stays in the vector as an empty
  // optional, so the index of slot 1 remains valid.
  m.onSetLightSource({0, 0}, kOrange, 100, 0.1f, -1);
  m.onSetLightSource({0, 0}, kOrange, 100, 5.0f, -1);
  EXPECT_EQ(m.onSetLightSource({9, 9}, kOrange, 50, 1.0f, 1), 1);
  EXPECT_EQ(m.lightsources[1]->pos, (Vec2{9, 9}));
  m.updateLights(0.2);  // slot 0 runs out
  EXPECT_FALSE(m.lightsources[0].has_value());
  EXPECT_EQ(m.onSetLightSource({0, 0}, kOrange, 100, 1.0f, -1), 0);
  EXPECT_EQ(m.lightsources.size(), 2u) << "slots never shrink and only grow when none is free";
}

TEST(TileMapsLightSlots, AHalfSecondLightShinesFullyForAQuarterSecondThenFadesOut) {
  LightMap m;
  m.onSetLightSource({0, 0}, kOrange, 100, 0.5f, -1);
  std::vector<std::pair<double, float>> seen;  // (time, strength)
  double t = 0;
  for (int i = 0; i < 10; ++i) {
    m.updateLights(0.05);
    t += 0.05;
    seen.emplace_back(t, m.drawnColor(0).a);
  }
  for (auto [time, strength] : seen) {
    // The time is a sum of 0.05 steps, so the 1e-9 keeps the sample at a quarter second on the
    // full side however the sum rounds. After that the strength is four times the life left: 0.4
    // at 0.4 seconds, 0 at 0.5.
    if (time <= 0.25 + 1e-9) {
      EXPECT_FLOAT_EQ(strength, 1.0f) << time;
    }
    else EXPECT_NEAR(strength, std::clamp(4 * (0.5 - time), 0.0, 1.0), 1e-5) << time;
  }
  // The fade is in the alpha: red still reads 1 here, after the light has run out. drawnColor must
  // therefore stay readable for a slot that is already empty.
  EXPECT_FLOAT_EQ(m.drawnColor(0).r, 1.0f);
  EXPECT_FALSE(m.lightsources[0].has_value()) << "freed at 0.5 seconds";
}

TEST(TileMapsLightSlots, EachLightGlowsOnTheBackWallsAndTheGlowGoesWithIt) {
  engine::SceneTree tree;
  auto* back = tree.root()->makeChild<engine::Node2D>("Back");
  auto* m = tree.root()->makeChild<LightMap>();
  m->setBackContent(back);
  m->onSetLightSource({40, -8}, kOrange, 400, 0.5f, -1);
  m->updateLights(0.4);
  ASSERT_EQ(back->childCount(), 1u);
  auto* glow = dynamic_cast<game::BackgroundLight*>(back->child(0));
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->position(), (Vec2{40, -8}));
  EXPECT_EQ(glow->scale(), (Vec2{2, 2}));
  // Of 0.5 seconds 0.1 are left, so the strength is 4 * 0.1 = 0.4, and the glow's alpha is 0.3 of
  // that, 0.12.
  EXPECT_NEAR(glow->color().a, 0.3 * 0.4, 1e-5);
  // Renewing the slot replaces the glow.
  m->onSetLightSource({0, 0}, kOrange, 200, 0.5f, 0);
  // A step of zero seconds applies the renewed light without ageing it. The flush carries out
  // queued deletions, so that the replaced glow is no longer counted as a child.
  m->updateLights(0.0);
  tree.flushEndOfFrame();
  ASSERT_EQ(back->childCount(), 1u);
  // The old glow may be gone by now, so its pointer is compared but must not be read through.
  EXPECT_NE(back->child(0), glow);
  m->updateLights(1.0);
  tree.flushEndOfFrame();
  EXPECT_EQ(back->childCount(), 0u);
}

TEST(TileMapsLightSlots, ResetPutsTheDrawnLightsOutUntilTheNextUpdate) {
  LightMap m;
  m.onSetLightSource({0, 0}, kOrange, 100, 1.0f, -1);
  m.updateLights(0.0);
  EXPECT_GT(m.drawnColor(0).a, 0);
  // The slot keeps its light through the reset: the next update brings the colour back without a
  // new onSetLightSource call and without any time passing.
  m.resetLights();
  EXPECT_EQ(m.drawnColor(0).a, 0);
  m.updateLights(0.0);
  EXPECT_GT(m.drawnColor(0).a, 0);
}

TEST(BackgroundLightPicture, PrescaledBlobsDrawTheSamePixelsAsTheScaledOne) {
  const engine::TexturePtr blob = BackgroundLight::makeBlob(64);
  // Each picture gets its own target and light, so one cannot influence the next. A null prescaled
  // blob gives the reference, which scales the 64 pixel blob while drawing.
  auto picture = [&](const engine::TexturePtr& prescaled, float scale, engine::Vec2 at, bool coverage) {
    rendertest::SoftTarget target(200, 150);
    target.clear({40, 30, 20, 255});
    engine::Canvas canvas(target.renderer);
    BackgroundLight light(blob);
    light.addPrescaledBlob(prescaled);
    light.setColor({0.9f, 0.6f, 0.3f, 0.35f});
    canvas.setTransform(engine::Transform2D::make(at, 0, {scale, scale}));
    if (coverage) light.drawCoverage(canvas);
    else light.draw(canvas);
    return target.read();
  };
  struct Case {
    float scale;
    bool coverage;
    int tolerance;
  };
  // The back walls' glow at full size adds exactly the same, also scaled up twice; the
  // darkness coverage at an eighth blends through another of SDL's blitters, which rounds
  // a level apart at most (so the darkness surface keeps scaling its blob).
  for (const Case c : {Case{1, false, 0}, Case{2, false, 0}, Case{0.125f, true, 1}}) {
    const int size = int(BackgroundLight::DIAMETER * c.scale);
    const engine::TexturePtr prescaled = BackgroundLight::scaledNearest(blob, size);
    ASSERT_EQ(prescaled->width(), size);
    // Inside, over an edge and at fractional offsets, as the camera puts it.
    for (engine::Vec2 at : {engine::Vec2{100, 75}, engine::Vec2{10, 20}, engine::Vec2{150.5f, 70.25f},
                            engine::Vec2{-3.75f, 140.5f}, engine::Vec2{0.4f, 3.6f}}) {
      const engine::Image a = picture(nullptr, c.scale, at, c.coverage), b = picture(prescaled, c.scale, at, c.coverage);
      // Two blank pictures would match as well, so the pixel under the light's centre must differ
      // from the ground. The centre at x = -3.75 is off the target and is skipped; the other
      // points keep x below 200 and y at 0 or more, which is why two bounds are enough.
      if (at.x >= 0 && at.y < 150) EXPECT_NE(a.pixel(int(at.x), int(at.y)), (engine::Rgba8{40, 30, 20, 255}));
      int worst = 0;
      EXPECT_EQ(rendertest::countDifferent(a, b, c.tolerance, &worst), 0)
          << "scale " << c.scale << " at " << at.x << ", " << at.y << ": worst " << worst;
    }
  }
}

TEST(BackgroundLightPicture, TheGlowLayerIsDrawnOnceAndAgainOnlyWhenTheColourChanges) {
  const engine::TexturePtr blob = BackgroundLight::makeBlob(64);
  const engine::TexturePtr full = BackgroundLight::scaledNearest(blob, int(BackgroundLight::DIAMETER));
  rendertest::SoftTarget target(200, 150);
  engine::Canvas canvas(target.renderer);
  BackgroundLight light(blob);
  light.addPrescaledBlob(full);
  // What a light without a layer adds (the blob tinted as it is drawn), on the same ground.
  auto direct = [&](Color c, engine::Vec2 at) {
    rendertest::SoftTarget t(200, 150);
    t.clear({40, 30, 20, 255});
    engine::Canvas cv(t.renderer);
    BackgroundLight plain(blob);
    plain.setColor(c);
    cv.setTransform(engine::Transform2D::make(at, 0, {1, 1}));
    plain.draw(cv);
    return t.read();
  };
  // Unlike direct, this draws with the same light, canvas and target on each call, so a layer made
  // in one frame can serve the next.
  auto frame = [&](Color c, engine::Vec2 at) {
    target.clear({40, 30, 20, 255});
    light.setColor(c);
    canvas.setTransform(engine::Transform2D::make(at, 0, {1, 1}));
    light.draw(canvas);
    return target.read();
  };
  const Color warm{0.9f, 0.6f, 0.3f, 0.35f}, cold{0.3f, 0.5f, 1, 0.5f};
  struct Step {
    Color color;
    engine::Vec2 at;
    // A running total, so the steps depend on their order. The last step goes back to warm and
    // still raises it from 2 to 3: the earlier warm layer is not kept once cold has replaced it.
    int layerDraws;  // after the frame
  };
  // Moving (the camera) reuses the layer; a new colour redraws it; a light wholly off the
  // picture makes none.
  const Step steps[] = {{warm, {100, 75}, 1}, {warm, {30.5f, 140.25f}, 1}, {cold, {100, 75}, 2},
                        {cold, {-3.75f, 20}, 2}, {warm, {100, 75}, 3}};
  for (const Step& s : steps) {
    const engine::Image got = frame(s.color, s.at);
    EXPECT_EQ(light.layerDraws(), s.layerDraws) << s.at.x << ", " << s.at.y;
    EXPECT_EQ(rendertest::countDifferent(got, direct(s.color, s.at), 0), 0) << s.at.x << ", " << s.at.y;
  }
  BackgroundLight away(blob);
  away.addPrescaledBlob(full);
  canvas.setTransform(engine::Transform2D::make({500, 500}, 0, {1, 1}));
  away.draw(canvas);
  EXPECT_EQ(away.layerDraws(), 0);
}
