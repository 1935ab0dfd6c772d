/*
 * Feeds hand-made events into the input state and checks what a game would read back from it. The
 * order matters: nextFrame() opens a frame and clears the just-pressed and just-released marks,
 * then feed() or actionPress() changes the state, then the queries read it. Held state and
 * strengths outlive the frame until a later event changes them. The device that was used last is
 * tracked apart from frames.
 */
#include "engine/input/Input.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "support/InputEvents.h"

using namespace engine;

namespace {
using testinput::key;
using testinput::padButton;
InputEvent mouse(int button, bool pressed) { return testinput::mouseButton(button, pressed); }
InputEvent axis(int a, float v, int device = 0) { return testinput::padAxis(a, v, device); }

// Members are built in declaration order, so map has to stay above input, which is constructed
// from it. The bindings are added afterwards in SetUp(), so input must see later changes to the
// map.
struct InputFixture : ::testing::Test {
  InputMap map;
  Input input{map};
  void SetUp() override {
    map.actionAddBinding("JUMP", makeBinding(Binding::key(SDLK_SPACE)));
    map.actionAddBinding("JUMP", makeBinding(Binding::padButton(0)));
    map.actionAddBinding("NEXT", makeBinding(Binding::mouseButton(5)));
    map.actionAddBinding("LEFT", makeBinding(Binding::padAxis(0, -1)));
    map.actionAddBinding("RIGHT", makeBinding(Binding::padAxis(0, 1)));
  }
};
}  // namespace

TEST_F(InputFixture, JustPressedAndJustReleasedLastOneFrame) {
  input.nextFrame();
  input.feed(key(SDLK_SPACE, true));
  EXPECT_TRUE(input.isActionPressed("JUMP"));
  EXPECT_TRUE(input.isActionJustPressed("JUMP"));
  input.nextFrame();
  // A key repeat keeps the action pressed but is not a new press, so the just-pressed mark stays
  // off.
  input.feed(key(SDLK_SPACE, true, 0, /*echo*/ true));
  EXPECT_TRUE(input.isActionPressed("JUMP"));
  EXPECT_FALSE(input.isActionJustPressed("JUMP"));
  input.nextFrame();
  input.feed(key(SDLK_SPACE, false));
  EXPECT_FALSE(input.isActionPressed("JUMP"));
  EXPECT_TRUE(input.isActionJustReleased("JUMP"));
  input.nextFrame();
  EXPECT_FALSE(input.isActionJustReleased("JUMP"));
}

TEST_F(InputFixture, ActionStaysPressedWhileAnyOfItsInputsIsHeld) {
  input.nextFrame();
  input.feed(key(SDLK_SPACE, true));
  input.feed(padButton(0, true));
  input.nextFrame();
  // The pad button still holds JUMP, so this release is no edge for the action. The edge comes
  // when the last held input is let go.
  input.feed(key(SDLK_SPACE, false));
  EXPECT_TRUE(input.isActionPressed("JUMP"));
  EXPECT_FALSE(input.isActionJustReleased("JUMP"));
  input.feed(padButton(0, false));
  EXPECT_FALSE(input.isActionPressed("JUMP"));
  EXPECT_TRUE(input.isActionJustReleased("JUMP"));
}

TEST_F(InputFixture, WheelNotchIsJustPressedAndJustReleasedInOneFrame) {
  input.nextFrame();
  input.feed(mouse(5, true));
  // The release must not wipe the press mark of the same frame, or a wheel notch would go unseen
  // by a game that polls once per frame.
  input.feed(mouse(5, false));
  EXPECT_TRUE(input.isActionJustPressed("NEXT"));
  EXPECT_TRUE(input.isActionJustReleased("NEXT"));
  EXPECT_FALSE(input.isActionPressed("NEXT"));
}

TEST_F(InputFixture, StickDrivesOppositeActionsWithStrength) {
  input.nextFrame();
  // This one event updates both actions bound to the axis. getAxis() subtracts the first strength
  // from the second: 0 - 0.75 = -0.75.
  input.feed(axis(0, -0.75f));
  EXPECT_FLOAT_EQ(input.getActionStrength("LEFT"), 0.75f);
  EXPECT_FALSE(input.isActionPressed("RIGHT"));
  EXPECT_FLOAT_EQ(input.getAxis("LEFT", "RIGHT"), -0.75f);
  // The stick jumps across the centre with no event at rest in between, so the same event has to
  // release LEFT and press RIGHT.
  input.feed(axis(0, 0.9f));
  EXPECT_FALSE(input.isActionPressed("LEFT"));
  EXPECT_TRUE(input.isActionJustReleased("LEFT"));
  EXPECT_FLOAT_EQ(input.getActionStrength("RIGHT"), 0.9f);
  input.feed(axis(0, 0.2f));  // back inside the dead zone
  EXPECT_FALSE(input.isActionPressed("RIGHT"));
  EXPECT_EQ(input.getActionStrength("RIGHT"), 0.0f);
}

TEST_F(InputFixture, InjectedActionsPressWithAStrength) {
  input.nextFrame();
  // PLACE has no entry in the map; pressing by name works without one.
  input.actionPress("PLACE", 0.4f);
  EXPECT_TRUE(input.isActionJustPressed("PLACE"));
  EXPECT_FLOAT_EQ(input.getActionStrength("PLACE"), 0.4f);
  InputEvent e;
  e.type = InputEventType::Action;
  e.action = "JUMP";
  e.pressed = true;
  e.strength = 0.6f;
  input.feed(e);
  EXPECT_FLOAT_EQ(input.getActionStrength("JUMP"), 0.6f);
  input.actionRelease("PLACE");
  EXPECT_FALSE(input.isActionPressed("PLACE"));
  // This also clears JUMP, which was pressed by an injected event and has had no release.
  input.releaseAll();
  EXPECT_FALSE(input.isActionPressed("JUMP"));
}

TEST_F(InputFixture, LastDeviceIgnoresStickDrift) {
  input.feed(padButton(3, true, 2));
  EXPECT_TRUE(input.lastInputWasPad());
  EXPECT_EQ(input.lastControllerDevice(), 2);
  input.feed(key(SDLK_SPACE, true));
  EXPECT_FALSE(input.lastInputWasPad());
  input.feed(axis(1, 0.1f, 1));  // drift
  EXPECT_FALSE(input.lastInputWasPad());
  // Using the keyboard changes the pad flag but keeps the number of the last pad, and the drift of
  // pad 1 does not replace it.
  EXPECT_EQ(input.lastControllerDevice(), 2);
  input.feed(axis(1, 0.8f, 1));
  EXPECT_TRUE(input.lastInputWasPad());
  EXPECT_EQ(input.lastControllerDevice(), 1);
}
