// The four light slots: allocation, ageing and the glow each light puts on the back walls.
#include <gtest/gtest.h>

#include "TileMapsFixture.h"
#include "game/world/BackgroundLight.h"
#include "game/world/LightMap.h"

using engine::Color;
using game::LightMap;
using tilemapstest::Vec2;

namespace {
const Color kOrange{1, 0.6f, 0.3f, 1};
}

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
  for (int frame = 0; frame < 5; ++frame) {
    jetpack.push_back(m.onSetLightSource({1, 1}, kOrange, 200, 0.5f, 3));
    m.updateLights(1.0 / 60.0);
  }
  EXPECT_EQ(jetpack, (std::vector<int>{1, 2, 3, 3, 3}));
}

TEST(TileMapsLightSlots, ANamedSlotThatExistsIsReplacedAndAFreedSlotIsReused) {
  LightMap m;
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
    if (time <= 0.25 + 1e-9) {
      EXPECT_FLOAT_EQ(strength, 1.0f) << time;
    }
    else EXPECT_NEAR(strength, std::clamp(4 * (0.5 - time), 0.0, 1.0), 1e-5) << time;
  }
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
  EXPECT_NEAR(glow->color().a, 0.3 * 0.4, 1e-5);
  // Renewing the slot replaces the glow.
  m->onSetLightSource({0, 0}, kOrange, 200, 0.5f, 0);
  m->updateLights(0.0);
  tree.flushEndOfFrame();
  ASSERT_EQ(back->childCount(), 1u);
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
  m.resetLights();
  EXPECT_EQ(m.drawnColor(0).a, 0);
  m.updateLights(0.0);
  EXPECT_GT(m.drawnColor(0).a, 0);
}
