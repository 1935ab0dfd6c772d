/*
 * Checks what a session counts as being on screen and how the in-game and menu cameras move. Each
 * case builds its own Session, puts a camera or player nodes under the tree's root, and steps
 * frames of known length so that the expected numbers can be worked out by hand. The visibility
 * object sits between the two sides: the game camera takes its shakes and its offset from it,
 * while the local view it reports follows the current camera. Settings and input strengths come in
 * through service hooks, which the tests set before they create the camera.
 */
#include <gtest/gtest.h>

#include "SessionFixture.h"
#include "engine/input/InputEvent.h"
#include "game/session/GameCamera.h"
#include "game/session/MenuCamera.h"

using namespace sessiontest;
using engine::Vec2;

TEST(Visibility, IsInScreenEdgesAndRemotePlayers) {
  Session s;
  s.tree.setViewportSize({480, 270});
  // No players: everything counts as on screen.
  EXPECT_TRUE(s.visibility.isInScreen({1e6f, -1e6f}));

  auto* local = s.tree.root()->makeChild<engine::Node2D>("Local");
  local->setPosition({1000, 500});
  s.globals.addPlayer(0, local);
  s.globals.localPlayer = local;
  struct Case {
    const char* name;
    Vec2 p;
    // Moves the view's edges outward, and a point on the moved edge is still out. With 5 the right
    // edge lies at 1245, so x = 1245 fails, while 5.5 puts it at 1245.5 and the point passes. At
    // the top, 365 - 5 = 360 lets y = 361 in.
    float clearance;
    bool in;
  };
  // The local view is 480 x 270 around the player: x in (760, 1240), y in (365, 635).
  std::vector<Case> cases = {
      {"centre", {1000, 500}, 0, true},
      {"just inside right edge", {1239.5f, 500}, 0, true},
      {"exactly on the right edge", {1240, 500}, 0, false},
      {"5 outside, clearance 5, on the widened edge", {1245, 500}, 5, false},
      {"5 outside, clearance 5.5", {1245, 500}, 5.5f, true},
      {"4 outside the top, clearance 5", {1000, 361}, 5, true},
      {"far away", {5000, 500}, 100, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(s.visibility.isInScreen(c.p, c.clearance), c.in);
  }
  // A second player's screen counts too.
  auto* remote = s.tree.root()->makeChild<engine::Node2D>("Remote");
  remote->setPosition({5000, 500});
  s.globals.addPlayer(7, remote);
  // The same point and clearance were refused as "far away" above, so only the second player can
  // have let them in.
  EXPECT_TRUE(s.visibility.isInScreen({5000, 500}, 100));
  // A remote view is 640 x 360 whatever the local viewport is. Its corner lies half of that from
  // the player: 5000 - 320 = 4680 and 500 - 180 = 320.
  EXPECT_EQ(s.visibility.getScreenSize(remote), Vec2(640, 360));
  EXPECT_EQ(s.visibility.getScreenPos(remote), Vec2(4680, 320));
}

TEST(Visibility, LocalViewFollowsTheCurrentCamera) {
  Session s;
  s.tree.setViewportSize({480, 270});
  auto* cam = s.tree.root()->makeChild<game::MenuCamera>(s.globals.services);
  cam->autoMove = false;
  cam->setPosition({100, 50});
  cam->setZoom(2.0);
  s.frames(1);
  // A zoom of 2 shows twice as much in each direction: 480 x 2 = 960 and 270 x 2 = 540. The view
  // stays centred on the camera, so its corner is at 100 - 480 = -380 and 50 - 270 = -220.
  EXPECT_EQ(s.visibility.getScreenSize(), Vec2(960, 540));
  EXPECT_EQ(s.visibility.getScreenPos(), Vec2(100 - 480, 50 - 270));
  EXPECT_EQ(s.visibility.getScreenRect(), engine::Rect2(Vec2(-380, -220), Vec2(960, 540)));
}

TEST(GameCamera, ShakeAddsPointFourASquaredAndCapsAtHalf) {
  struct Case {
    const char* name;
    std::vector<float> amounts;
    bool screenshake;
    double expected;
  };
  // One shake of 1 adds 0.4, so a second would make 0.8 and is held at 0.5; 0.5 adds 0.4 x 0.25 =
  // 0.1. A negative amount has to be refused before it is squared, or -1 would count like 1.
  std::vector<Case> cases = {
      {"two shakes of 1 cap at 0.5", {1, 1}, true, 0.5},
      {"0.5 adds 0.1", {0.5f}, true, 0.1},
      {"zero and negative do nothing", {0, -1}, true, 0.0},
      {"setting off", {1}, false, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    s.globals.services.setting = [&](std::string_view n) {
      return n == "screenshake" ? engine::Json(c.screenshake) : engine::Json();
    };
    auto* cam = s.tree.root()->makeChild<game::GameCamera>(s.globals, s.visibility);
    for (float a : c.amounts) s.visibility.onCameraShake.emit(a);
    // No frame has run since the shakes, so the amount has not begun to decay.
    EXPECT_NEAR(cam->shakeAmount(), c.expected, 1e-12);
  }
}

TEST(GameCamera, LeadFollowsCameraOffsetByTheFrameTimeAndShakeDecays) {
  Session s;
  s.tree.setViewportSize({480, 270});
  s.globals.services.setting = [](std::string_view n) {
    return n == "screenshake" ? engine::Json(false) : engine::Json();
  };
  auto* cam = s.tree.root()->makeChild<game::GameCamera>(s.globals, s.visibility);
  s.visibility.cameraOffset = {100, 0};
  struct Step {
    double dt;
    // From 0 towards 100: half of 100 gives 50, half of the remaining 50 gives 75, a quarter of
    // the remaining 25 gives 81.25. The 2.0 s frame must count as the whole way and no more, or
    // the lead would overshoot to 118.75.
    float leadX;
  };
  // Each frame the lead covers the frame-time fraction of what is left.
  std::vector<Step> steps = {{0.5, 50}, {0.5, 75}, {0.25, 81.25f}, {2.0, 100}};
  for (auto& st : steps) {
    s.tree.processFrame(st.dt);
    EXPECT_NEAR(cam->lead().x, st.leadX, 1e-4);
    EXPECT_EQ(cam->offset(), cam->lead());  // no shake with the setting off
  }
}

TEST(GameCamera, ShakeJumpsRightAndDownOnlyAndCenterModeFreezesTheOffset) {
  Session s;
  std::string mode = "Default";
  s.globals.services.mediaCapture = [&](std::string_view n) {
    return n == "camera_mode" ? engine::Json(mode) : engine::Json();
  };
  auto* cam = s.tree.root()->makeChild<game::GameCamera>(s.globals, s.visibility);
  for (int i = 0; i < 20; ++i) {
    cam->onCameraShake(1);
    s.tree.processFrame(0.01);
    Vec2 off = cam->offset() - cam->lead();
    EXPECT_GE(off.x, 0);
    EXPECT_GE(off.y, 0);
    // A jump is at most 20 times the shake amount on each axis, and the amount never passes 0.5,
    // so 10 is the limit; the small extra covers float rounding.
    EXPECT_LE(off.x, 20 * 0.5f + 1e-4f);
    EXPECT_LE(off.y, 20 * 0.5f + 1e-4f);
  }
  // One long frame uses up the whole shake, so the offset taken as frozen below holds no random
  // part.
  s.tree.processFrame(1.0);
  EXPECT_EQ(cam->shakeAmount(), 0.0);
  mode = "Center";
  Vec2 frozen = cam->offset();
  // In "Center" mode neither a new camera offset nor a new shake may reach the offset, so both are
  // tried at once.
  s.visibility.cameraOffset = {300, 300};
  cam->onCameraShake(1);
  s.frames(5);
  EXPECT_EQ(cam->offset(), frozen);
}

TEST(GameCamera, SmoothingSpeedIsCameraSpeedAtStartAndOnChange) {
  Session s;
  s.globals.services.setting = [](std::string_view n) { return n == "camera_speed" ? engine::Json(4) : engine::Json(); };
  auto* cam = s.tree.root()->makeChild<game::GameCamera>(s.globals, s.visibility);
  EXPECT_EQ(cam->smoothingSpeed(), 4);
  // The `setting` hook still answers 4, so the 17 can only come from the value the signal carries.
  s.globals.services.onSettingChanged.emit("camera_speed", engine::Json(17));
  EXPECT_EQ(cam->smoothingSpeed(), 17);
  auto* player = s.tree.root()->makeChild<engine::Node2D>("P");
  s.globals.localPlayer = player;
  player->setPosition({100, 0});
  s.tree.processFrame(0.02);  // 17 * 0.02 = 34% of the way
  // The position jumps to the player at once; only the smoothed position lags behind it.
  EXPECT_EQ(cam->position(), Vec2(100, 0));
  EXPECT_NEAR(cam->smoothedPosition().x, 34, 1e-3);
}

TEST(MenuCamera, DriftWaitsASecondThenSlowsFrom200To10) {
  struct Case {
    double seconds;
    // After the first second the speed falls by 50 per second: 200 - 50 x 2 = 100 at 3.0 s and 200
    // - 50 x 3.8 = 10 at 4.8 s, where it stops falling.
    double speed;
  };
  // 0.1 s frames: the first second only waits.
  std::vector<Case> cases = {{1.0, 200}, {1.5, 175}, {3.0, 100}, {4.8, 10}, {10.0, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    Session s;
    auto* cam = s.tree.root()->makeChild<game::MenuCamera>(s.globals.services);
    // Rounded, because a quotient such as 4.8 / 0.1 need not come out whole in binary, and one
    // frame lost by cutting it off would leave the speed 5 too high.
    int frames = int(std::lround(c.seconds / 0.1));
    s.frames(frames, 0.1);
    EXPECT_NEAR(cam->driftSpeed(), c.speed, 1e-6);
    if (c.seconds <= 1.0) {
      EXPECT_EQ(cam->position().y, 0);
    }
    else EXPECT_GT(cam->position().y, 0);
  }
}

TEST(MenuCamera, PansByActionStrengthUnlessATextFieldHasTheFocus) {
  Session s;
  bool typing = false;
  s.globals.services.actionStrength = [](std::string_view a) { return a == "ui_pan_right" ? 0.5f : a == "ui_pan_up" ? 1.f : 0.f; };
  s.globals.services.textFieldHasFocus = [&] { return typing; };
  auto* cam = s.tree.root()->makeChild<game::MenuCamera>(s.globals.services);
  cam->autoMove = false;
  s.tree.processFrame(0.1);
  // Full strength pans 500 units per second: 0.5 x 500 x 0.1 = 25 to the right, and 1 x 500 x 0.1
  // = 50 up, which is negative y.
  EXPECT_EQ(cam->position(), Vec2(25, -50));
  typing = true;
  s.tree.processFrame(0.1);
  EXPECT_EQ(cam->position(), Vec2(25, -50));
}

TEST(MenuCamera, ZoomStepsStopAtTheirBoundsAndResetReturnsToOrigin) {
  struct Case {
    const char* name;
    int button;
    int presses;
    // Steps are 0.1 from a start of 1.0, so ten reach 2.0 and nine reach 0.1. The remaining
    // presses must leave the factor exactly as it was, since the count below compares without a
    // tolerance.
    int effective;  // presses that changed the factor
    double factor;
  };
  std::vector<Case> cases = {
      {"ten steps out reach 2.0", 5, 15, 10, 2.0},
      {"nine steps in reach 0.1", 4, 15, 9, 0.1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    auto* cam = s.tree.root()->makeChild<game::MenuCamera>(s.globals.services);
    cam->scrollZoom = true;
    engine::InputEvent e;
    e.type = engine::InputEventType::MouseButton;
    e.pressed = true;
    e.button = c.button;
    int changed = 0;
    for (int i = 0; i < c.presses; ++i) {
      double before = cam->zoomFactor();
      s.tree.pushInput(e);
      if (cam->zoomFactor() != before) ++changed;
    }
    EXPECT_EQ(changed, c.effective);
    EXPECT_NEAR(cam->zoomFactor(), c.factor, 1e-9);
    e.button = 3;
    s.tree.pushInput(e);
    EXPECT_EQ(cam->zoomFactor(), 1.0);
  }
  // Without scrollZoom the wheel does nothing; reset puts the camera at the origin.
  Session s;
  auto* cam = s.tree.root()->makeChild<game::MenuCamera>(s.globals.services);
  engine::InputEvent e;
  e.type = engine::InputEventType::MouseButton;
  e.pressed = true;
  e.button = 5;
  s.tree.pushInput(e);
  EXPECT_EQ(cam->zoomFactor(), 1.0);
  // Two seconds take the drift past its waiting time, so both position and speed have left their
  // starting values before the reset.
  s.frames(20, 0.1);
  double speed = cam->driftSpeed();
  s.gi.regenerateBackground(5);  // not connected here: the menu scene connects it
  cam->reset(5, nullptr);
  EXPECT_EQ(cam->position(), Vec2(0, 0));
  // The reset moves the camera but does not restart the drift, which goes on at the speed it had
  // reached.
  EXPECT_EQ(cam->driftSpeed(), speed);
}
