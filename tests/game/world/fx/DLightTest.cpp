// Wandering lights: their constant speed and pull toward the view, the light they send
// each frame, the jump to the pointer, and their entry in the dynamic-light list.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "FxFixture.h"
#include "engine/input/InputEvent.h"
#include "game/world/DLight.h"

using namespace fxtest;
using game::DLight;

namespace {

// Counts matches instead of stopping at the first, so a light entered twice would show as 2. It
// compares only addresses and never follows n, which may point to a light outside the tree.
size_t listed(const game::Globals& g, const engine::Node* n) {
  size_t c = 0;
  for (const auto& r : g.dlights) c += r.get() == n;
  return c;
}

}  // namespace

TEST(DLight, FarFromTheViewItMovesExactlySeventyPixelsASecondTowardTheCentre) {
  const Vec2 centre{320, 180};
  for (Vec2 start : {Vec2{-20000, 180}, Vec2{30000, -5000}, Vec2{320, 90000}, Vec2{-7000, -7000}}) {
    Fx fx;
    auto* light = fx.scene->makeChild<DLight>(fx.globals, &fx.visibility);
    light->setPosition(start);
    // The light is not put back between steps, so each step length starts from where the last one
    // ended, and the speed must hold whatever the frame time.
    for (double dt : {0.1, 1.0 / 60, 0.25, 0.5}) {
      const Vec2 before = light->globalPosition();
      fx.frames(1, dt);
      const Vec2 moved = light->globalPosition() - before;
      // The tolerance grows with the coordinates because a float loses precision far out. Near
      // 20000 neighbouring floats are about 0.002 apart, and the allowance there is 1e-3 * 20 =
      // 0.02 pixels.
      EXPECT_NEAR(moved.length(), DLight::SPEED * dt, 1e-3 * std::max(1.0, std::max(std::fabs(double(before.x)), std::fabs(double(before.y))) / 1000))
          << start.x << "," << start.y;
      EXPECT_GT(moved.normalized().dot((centre - before).normalized()), 0.99f) << start.x << "," << start.y;
      EXPECT_NEAR(light->velocity().length(), DLight::SPEED, 1e-3);
    }
  }
}

TEST(DLight, NearTheViewItWandersAroundTheMiddleWithoutLeaving) {
  Fx fx;
  auto* light = fx.scene->makeChild<DLight>(fx.globals, &fx.visibility);
  light->setPosition({320, 180});
  float farthest = 0;
  // One minute of frames. At 70 pixels a second the light covers about 4200 pixels of path, so
  // staying within 640 shows that it is pulled back.
  for (int i = 0; i < 60 * 60; ++i) {
    fx.frames(1, 1.0 / 60);
    farthest = std::max(farthest, light->globalPosition().distanceTo({320, 180}));
  }
  EXPECT_LT(farthest, 640.f);
  EXPECT_GT(farthest, 50.f);  // it does move about
}

TEST(DLight, EveryFrameItSendsItsGreenLightInSlotTwo) {
  Fx fx;
  struct Sent {
    Vec2 pos;
    engine::Color color;
    float size, ttl;
    int slot;
  };
  std::vector<Sent> sent;
  fx.globals.onSetLightSource.connect(
      [&](Vec2 p, engine::Color c, float size, float ttl, int slot) { sent.push_back({p, c, size, ttl, slot}); });
  auto* light = fx.scene->makeChild<DLight>(fx.globals, &fx.visibility);
  light->setPosition({100, 100});
  fx.frames(3, 0.1);
  ASSERT_EQ(sent.size(), 3u);
  const Sent& last = sent.back();
  // The position sent must be the one after this frame's move; sending before moving would leave
  // it one step behind.
  EXPECT_EQ(last.pos, light->globalPosition());
  EXPECT_EQ(last.color, (engine::Color{0.5f, 1.0f, 0.5f, 1}));
  EXPECT_EQ(last.size, 400);
  EXPECT_EQ(last.ttl, 0.5f);
  EXPECT_EQ(last.slot, 2);
}

TEST(DLight, HoldingSecondaryPutsItAtThePointerBeforeItMoves) {
  Fx fx;
  std::map<std::string, float> held;
  // An action absent from the map reads as 0, so nothing is held until the test adds it.
  fx.globals.services.actionStrength = [&](std::string_view a) {
    auto it = held.find(std::string(a));
    return it == held.end() ? 0.f : it->second;
  };
  // The canvas is shifted by (-1000, -500), so the screen point (40, 30) is the world point (1040,
  // 530).
  fx.tree.setCanvasTransform(engine::Transform2D::make({-1000, -500}, 0, {1, 1}));  // camera at (1000, 500)
  auto* light = fx.scene->makeChild<DLight>(fx.globals, &fx.visibility);
  light->setPosition({0, 0});
  engine::InputEvent motion;
  motion.type = engine::InputEventType::MouseMotion;
  motion.position = {40, 30};
  light->unhandledInput(motion);
  EXPECT_EQ(light->pointerWorld(), (Vec2{1040, 530}));

  fx.frames(1, 0.1);  // not held: it only drifts
  // A tenth of a second of drift is 7 pixels, just under the bound, whereas a jump to the pointer
  // would be over 1000.
  EXPECT_LT(light->globalPosition().length(), 8.f);
  held["SECONDARY"] = 1;
  fx.frames(1, 0.1);
  // The jump comes first and the frame's 7-pixel step second. In the opposite order the light
  // would end exactly on the pointer, at distance 0.
  EXPECT_NEAR(light->globalPosition().distanceTo({1040, 530}), 7.0f, 1e-3);
}

TEST(DLight, ItIsListedInTheDynamicLightsExactlyWhileInTheTree) {
  Fx fx;
  auto* light = fx.scene->makeChild<DLight>(fx.globals, &fx.visibility);
  EXPECT_EQ(listed(fx.globals, light), 1u);
  // The returned owner keeps the light alive outside the tree, so it is leaving the tree, not
  // being destroyed, that takes it off the list.
  auto detached = fx.scene->removeChild(light);
  EXPECT_EQ(listed(fx.globals, light), 0u);
  fx.scene->addChild(std::move(detached));
  EXPECT_EQ(listed(fx.globals, light), 1u);
  // A second light is listed beside it; freeing one leaves the other.
  auto* other = fx.scene->makeChild<DLight>(fx.globals, &fx.visibility);
  EXPECT_EQ(fx.globals.dlights.size(), 2u);
  light->queueFree();
  // queueFree only marks the light; a frame has to run before it is gone.
  fx.frames(1, 0.1);
  ASSERT_EQ(fx.globals.dlights.size(), 1u);
  EXPECT_EQ(fx.globals.dlights[0].get(), other);
}
