// The landing craft's smoke: the landing and launch sequences (where the emitter goes and
// when, when emission stops and the cloud hides), a smoke outside the tree, a continuous
// smoke, replaying, and the cloud drawn into the world.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/RenderTestUtil.h"
#include "FxFixture.h"
#include "engine/render/Particles.h"
#include "game/world/Smoke.h"

using namespace fxtest;
using game::Smoke;

namespace {

struct Sample {
  double at;  // seconds after the start
  float y;    // emitter y, or NAN when it does not matter
  bool emitting, visible;
};

void play(Smoke& s, bool land) { land ? s.playLand() : s.playLaunch(); }

}  // namespace

TEST(Smoke, SequencesMoveTheEmitterThenStopEmittingThenHide) {
  struct Case {
    bool land;
    float from, to;
    std::vector<Sample> samples;
  };
  // Sine out: past halfway at half time. Sine in-out: exactly halfway at half time.
  const Case cases[] = {
      {true, 60, 650, {{0.5, NAN, true, true}, {1.0, 650, true, true}, {1.1, 650, true, true},
                       {1.3, 650, false, true}, {4.9, 650, false, true}, {5.1, 650, false, false}}},
      {false, 800, 660, {{1.0, 730, true, true}, {1.1, NAN, true, true}, {1.3, NAN, false, true},
                         {2.0, 660, false, true}, {4.9, 660, false, true}, {5.1, 660, false, false}}},
  };
  constexpr double dt = 0.02;
  for (const Case& c : cases) {
    Fx fx;
    auto* smoke = fx.scene->makeChild<Smoke>();
    EXPECT_FALSE(smoke->isVisible());
    play(*smoke, c.land);
    EXPECT_TRUE(smoke->isVisible());
    EXPECT_TRUE(smoke->emitter()->isEmitting());
    fx.frames(1, 1e-9);  // the sequence's first step sets the start
    EXPECT_NEAR(smoke->emitter()->position().y, c.from, 0.01) << c.land;
    EXPECT_FLOAT_EQ(smoke->emitter()->position().x, 150);
    double t = 0;
    for (const Sample& s : c.samples) {
      fx.frames(int((s.at - t) / dt + 0.5), dt);
      t = s.at;
      const float y = smoke->emitter()->position().y;
      if (!std::isnan(s.y)) {
        EXPECT_NEAR(y, s.y, 0.5) << c.land << " at " << s.at;
      }
      EXPECT_EQ(smoke->emitter()->isEmitting(), s.emitting) << c.land << " at " << s.at;
      EXPECT_EQ(smoke->isVisible(), s.visible) << c.land << " at " << s.at;
    }
  }
}

TEST(Smoke, LandingSlowsAtTheEnd) {
  Fx fx;
  auto* smoke = fx.scene->makeChild<Smoke>();
  smoke->playLand();
  fx.frames(25, 0.02);
  const float half = smoke->emitter()->position().y;
  EXPECT_GT(half, (60 + 650) / 2.f + 100);
  EXPECT_LT(half, 650.f);
}

TEST(Smoke, OutsideTheTreeEitherSequenceStopsAndHidesAtOnce) {
  for (bool land : {false, true}) {
    Fx fx;
    Smoke smoke;
    play(smoke, land);
    EXPECT_FALSE(smoke.isVisible()) << land;
    EXPECT_FALSE(smoke.emitter()->isEmitting()) << land;
  }
}

TEST(Smoke, AContinuousSmokeStartsButIsNeverMovedStoppedOrHidden) {
  for (bool land : {false, true}) {
    Fx fx;
    auto* smoke = fx.scene->makeChild<Smoke>();
    smoke->continuous = true;
    smoke->emitter()->setPosition({150, 700});
    play(*smoke, land);
    fx.frames(300, 0.02);
    EXPECT_TRUE(smoke->isVisible()) << land;
    EXPECT_TRUE(smoke->emitter()->isEmitting()) << land;
    EXPECT_EQ(smoke->emitter()->position(), (Vec2{150, 700})) << land;
    EXPECT_GT(smoke->emitter()->aliveCount(), 0u);
  }
}

TEST(Smoke, ReplayingEndsTheEarlierSequenceSoItsHideCannotCutTheNewOneShort) {
  Fx fx;
  auto* smoke = fx.scene->makeChild<Smoke>();
  smoke->playLand();
  fx.frames(200, 0.02);  // 4 s in
  smoke->playLaunch();
  fx.frames(75, 0.02);  // 5.5 s after the landing began, 1.5 s into the launch
  EXPECT_TRUE(smoke->isVisible());
  EXPECT_LT(smoke->emitter()->position().y, 800.f);
  EXPECT_GT(smoke->emitter()->position().y, 660.f);
  fx.frames(180, 0.02);
  EXPECT_FALSE(smoke->isVisible());
}

TEST(Smoke, TheCloudIsDrawnIntoTheWorldAroundItsAnchor) {
  rendertest::SoftTarget target(128, 128);
  ASSERT_NE(target.renderer, nullptr);
  Fx fx;
  auto* smoke = fx.scene->makeChild<Smoke>();
  smoke->setPosition({64, 100});
  smoke->continuous = true;  // the emitter stays at its rest place, the landing's end
  smoke->playLand();
  fx.frames(30, 0.02);
  target.clear({0, 0, 0, 255});
  engine::Canvas canvas(target.renderer);
  fx.tree.render(canvas);
  const engine::Image img = target.read();
  // The emitter rests 10 picture pixels above the anchor.
  const Vec2 rest = Vec2{64, 100} + Smoke::LAND_TO - Smoke::PICTURE_ANCHOR;
  EXPECT_GT(img.pixel(int(rest.x), int(rest.y)).r, 40);
  EXPECT_EQ(img.pixel(2, 2).r, 0);
  // Hidden, it draws nothing.
  smoke->hide();
  target.clear({0, 0, 0, 255});
  fx.tree.render(canvas);
  EXPECT_EQ(target.read().pixel(int(rest.x), int(rest.y)).r, 0);
}
