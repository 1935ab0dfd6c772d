// Local input: device state into the input flags each physics frame (keyboard, touch
// controls, pad), aiming, and the input events no control used.
#include <gtest/gtest.h>

#include <cmath>

#include "PlayerFixture.h"
#include "engine/input/Input.h"
#include "engine/input/InputMap.h"
#include "engine/input/SdlNumbering.h"
#include "game/player/DeviceInput.h"
#include "game/session/DefaultInputMap.h"
#include "support/InputEvents.h"

using namespace playertest;
using game::Equipment;
using game::PlayerStateComp;

namespace {

constexpr double PI = 3.14159265358979323846;

int keycode(const char* name) { return engine::sdlnum::keycodeFromName(name); }

engine::InputEvent mouseMove(Vec2 at) {
  engine::InputEvent e;
  e.type = engine::InputEventType::MouseMotion;
  e.position = at;
  return e;
}

// The map is filled first, the Input is built on it and the DeviceInput on both, so the members
// are declared in the order they are constructed and are torn down in reverse.
struct InputTest : PlayerTest {
  engine::InputMap map;
  std::unique_ptr<engine::Input> input;
  std::unique_ptr<game::DeviceInput> devices;

  void SetUp() override {
    game::DefaultInputMap::load(map);
    input = std::make_unique<engine::Input>(map);
    devices = std::make_unique<game::DeviceInput>(*input, map);
    // The base SetUp runs after the devices exist and before remake(), so the player the tests end
    // up with is one whose context already points at these devices.
    PlayerTest::SetUp();
    remake();
  }
  // make() gives the test another player, so the device pointer has to be put into its context
  // again each time. A remote player gets the pointer too, which lets a test show that it ignores
  // devices it could read.
  void remake(bool local = true) {
    make(local);
    state->ctx.input = devices.get();
  }
  // One physics frame: the frame's events, then the local input.
  void frame(std::vector<engine::InputEvent> events = {}) {
    // The input frame advances before the events are fed, so a press in the list counts as pressed
    // in this frame. A call without events therefore turns an earlier press into a plain hold.
    input->nextFrame();
    for (auto& e : events) {
      input->feed(e);
      devices->feed(e);
    }
    state->updateLocalInput();
  }
  // Neither nextFrame() nor updateLocalInput() runs here, so a change seen after this call comes
  // from the event path alone and not from polling.
  void unhandled(const engine::InputEvent& e) {
    input->feed(e);
    devices->feed(e);
    state->unhandledInput(e);
  }
};

TEST_F(InputTest, KeysSetHeldAndPressedFlags) {
  frame({testinput::key(keycode("A")), testinput::key(keycode("Space")), testinput::key(keycode("Shift")),
         testinput::key(keycode("E"))});
  EXPECT_TRUE(state->ILeft);
  EXPECT_FALSE(state->IRight);
  EXPECT_TRUE(state->IUpward);
  EXPECT_TRUE(state->IJump);  // pressed this frame
  EXPECT_TRUE(state->ISecondary);
  EXPECT_TRUE(state->IInteract);
  frame();
  EXPECT_TRUE(state->IUpward);
  EXPECT_FALSE(state->IJump);  // still held, no longer pressed
  // A key has full strength, so S passes both the pressed test for IDown and the held test for
  // IDownward. The touch cases below pull the two apart.
  frame({testinput::key(keycode("S"))});
  EXPECT_TRUE(state->IDown && state->IDownward);
  // Nothing has been released since the first frame, so Space is still down here. IJump comes back
  // because W is a fresh press of the same action.
  frame({testinput::key(keycode("W"))});  // the second jump key
  EXPECT_TRUE(state->IJump);
}

// Firing starts in unhandledInput() and ends in polling. A click that a control used up does not
// reach unhandledInput() and so does not fire, while a release is noticed by the next frame
// whoever took the event.
TEST_F(InputTest, PrimaryIsSetByThePressEventAndEndsWhenReleased) {
  auto press = testinput::mouseButton(1, true);
  frame({press});
  EXPECT_FALSE(state->IPrimary);  // the frame alone does not fire
  state->unhandledInput(press);
  EXPECT_TRUE(state->IPrimary);
  frame();
  EXPECT_TRUE(state->IPrimary);
  frame({testinput::mouseButton(1, false)});
  EXPECT_FALSE(state->IPrimary);
}

TEST_F(InputTest, ModesWithoutDeviceInputKeepTheFlags) {
  state->onSetMode.emit("construct", true);
  // The flag is set by hand with no key behind it. Polling in this mode would clear it and would
  // set IRight from D, so both checks show that the mode skips the devices.
  state->ILeft = true;
  frame({testinput::key(keycode("D"))});
  EXPECT_TRUE(state->ILeft);
  EXPECT_FALSE(state->IRight);
  state->onSetMode.emit("constructWeapon", true);
  // D is still held from the frame before, so the first frame in a mode that reads devices picks
  // it up without a new event.
  frame();
  EXPECT_TRUE(state->IRight);
}

TEST_F(InputTest, TouchControlsUseStrengthThresholds) {
  devices->touchShown = true;
  struct Case {
    const char* what;
    float jump, down;
    bool upward, downward, jumpPressed, downPressed;
  };
  // The two directions are not mirror images. At 0.45 a jump counts as pressed but gives no
  // thrust, while the same strength on down gives thrust but no press. With both at 0.8 all four
  // flags stay off.
  const std::vector<Case> cases = {
      {"full jump", 1.0f, 0, true, false, true, false},
      {"weak jump: pressed but no thrust", 0.45f, 0, false, false, true, false},
      {"too weak for anything", 0.3f, 0, false, false, false, false},
      {"full down", 0, 1.0f, false, true, false, true},
      {"down past 0.4, short of 0.5", 0, 0.45f, false, true, false, false},
      {"both cancel", 0.8f, 0.8f, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without the release and the new frame, a case would inherit the strength of the one before,
    // and a button still held would not count as pressed again.
    input->releaseAll();
    input->nextFrame();
    if (c.jump > 0) input->actionPress("JUMP", c.jump);
    if (c.down > 0) input->actionPress("DOWN", c.down);
    state->updateLocalInput();
    EXPECT_EQ(state->IUpward, c.upward);
    EXPECT_EQ(state->IDownward, c.downward);
    EXPECT_EQ(state->IJump, c.jumpPressed);
    EXPECT_EQ(state->IDown, c.downPressed);
  }
}

TEST_F(InputTest, TheTouchAimStickAimsAndFires) {
  devices->touchShown = true;
  body->weapon = {100, 100};
  input->nextFrame();
  input->actionPress("R_JOY_R", 1.0f);
  input->actionPress("R_JOY_T", 1.0f);
  state->updateLocalInput();
  EXPECT_TRUE(state->IPrimary);
  // Y grows downwards, so right and up at full strength is the direction (1, -1) and the angle is
  // -PI / 4. The pointer is placed 10 units per axis from the weapon: (100 + 10, 100 - 10) = (110,
  // 90).
  EXPECT_NEAR(state->ILook, -PI / 4, 1e-9);
  EXPECT_EQ(state->lastMousePos, (Vec2{110, 90}));
  input->releaseAll();
  input->nextFrame();
  state->updateLocalInput();
  EXPECT_FALSE(state->IPrimary);
  EXPECT_NEAR(state->ILook, -PI / 4, 1e-9);  // a centred stick keeps the aim
}

TEST_F(InputTest, AStillPointerKeepsTheAimWhileTheBodyMoves) {
  body->weapon = {0, 0};
  frame({mouseMove({10, 0})});
  EXPECT_NEAR(state->ILook, 0, 1e-9);
  body->weapon = {10, 10};  // the body walked; the pointer stayed
  // Aiming anew from (10, 10) at the pointer on (10, 0) would give -PI / 2. The angle stays 0
  // because the aim is worked out when a motion event arrives, not on each frame.
  frame();
  EXPECT_NEAR(state->ILook, 0, 1e-9);
  frame({mouseMove({10, 20})});
  EXPECT_NEAR(state->ILook, PI / 2, 1e-9);
  body->worldOffset = {0, -40};  // the pointer's world place comes from the body's view
  // The view offset moves the pointer from (30, 30) to (30, -10). Seen from the weapon at (10, 10)
  // that is (20, -20), the two arguments of the expected atan2.
  frame({mouseMove({30, 30})});
  EXPECT_NEAR(state->ILook, std::atan2(-20.0, 20.0), 1e-9);
}

TEST_F(InputTest, TheRightStickOfTheLastPadAimsAndFiresWhenPushedFar) {
  struct Case {
    float x, y;
    bool aims, fires;
  };
  // The first stick position is about 0.28 long and is ignored, 0.5 aims without firing, and 0.9
  // does both.
  const std::vector<Case> cases = {{0.2f, 0.2f, false, false}, {0.0f, 0.5f, true, false}, {-0.9f, 0.0f, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    // An odd starting angle tells an untouched aim from one computed as 0, and clearing IPrimary
    // makes each case earn its own shot.
    state->ILook = 0.123;
    state->IPrimary = false;
    frame({testinput::padAxis(2, c.x, 1), testinput::padAxis(3, c.y, 1)});
    EXPECT_EQ(state->joystickInput, c.aims);
    EXPECT_EQ(state->IPrimary, c.fires);
    if (c.aims) EXPECT_NEAR(state->ILook, std::atan2(double(c.y), double(c.x)), 1e-6);
    else EXPECT_NEAR(state->ILook, 0.123, 1e-9);
  }
  // Another pad's stick is not read.
  frame({testinput::padAxis(2, 0, 1), testinput::padAxis(3, 0, 1), testinput::padAxis(2, 1.0f, 2),
         testinput::padButton(0, true, 1)});
  // The button of pad 1 is the last event fed, so that pad is the current one. Its stick is
  // centred, and the full push on pad 2 must not count as aiming.
  EXPECT_EQ(input->lastControllerDevice(), 1);
  EXPECT_FALSE(state->joystickInput);
}

TEST_F(InputTest, InTheBuildToolModeThePadStickOnlyAimsAndItsJumpButtonDoesNotJump) {
  state->tools[0] = Equipment(drill);
  state->onSetMode.emit("constructWeapon", true);
  // In the default mode a push this far also fires, so the IPrimary check below depends on the
  // mode and not on the stick strength.
  frame({testinput::padButton(0, true, 0), testinput::padAxis(2, 1.0f, 0)});
  EXPECT_FALSE(state->IJump);
  EXPECT_TRUE(state->joystickInput);
  EXPECT_FALSE(state->IPrimary);
}

TEST_F(InputTest, TheAimStaysInsideItsRange) {
  // A tiny negative y puts the angle just above -PI, the end of the range where a wrong wrap would
  // show as a value near +PI.
  frame({testinput::padAxis(2, -1.0f, 0), testinput::padAxis(3, -0.001f, 0)});
  EXPECT_NEAR(state->ILook, -PI, 1e-3);
  EXPECT_GE(state->ILook, -PI);
}

TEST_F(InputTest, LettingGoOfInteractEntersTheMachineAModeLeft) {
  auto* m = machine("forge", {0, 0});
  body->machine = m;
  frame({testinput::key(keycode("E"))});
  state->onSetMode.emit("inventory", true);
  state->onSetMode.emit("inventory", false);
  // E has been down since before the bag opened. The machine was left when the mode began, and
  // holding the key on must not enter it again; only the release does, and it also clears the
  // remembered machine.
  frame();
  EXPECT_EQ(body->machineCalls, (std::vector<std::string>{"leave " + m->name()}));
  frame({testinput::key(keycode("E"), false)});
  EXPECT_EQ(body->machineCalls, (std::vector<std::string>{"leave " + m->name(), "enter " + m->name()}));
  EXPECT_FALSE(state->previousModeMachine);
}

// --- events no control used

TEST_F(InputTest, SlotKeysWheelAndStickButtonsChooseSlots) {
  state->setStat(maxTools, 3);
  struct Step {
    engine::InputEvent event;
    int selected;
  };
  // Each step starts from the slot the previous one left. Slots count from 0, so key 3 gives 2,
  // NEXT goes on to 0 and PREVIOUS back to 2. The refused steps come while slot 0 is selected and
  // must leave it there.
  const std::vector<Step> steps = {
      {testinput::key(keycode("3")), 2},
      {testinput::mouseButton(5, true), 0},  // NEXT wraps
      {testinput::mouseButton(4, true), 2},  // PREVIOUS wraps
      {testinput::key(keycode("1")), 0},
      {testinput::key(keycode("4")), 0},     // no fourth slot
      {testinput::padButton(9, true), 1},    // R3
      {testinput::padButton(8, true), 0},    // L3
      {testinput::key(keycode("2"), true, 0, true), 0},  // a key repeat is no press
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    unhandled(steps[i].event);
    EXPECT_EQ(state->selected_tool, steps[i].selected);
  }
}

TEST_F(InputTest, AMachineWithAPanelTakesTheSlotKeys) {
  state->setStat(maxTools, 3);
  auto* m = machine("shop", {0, 0});
  m->panel = true;
  body->machine = m;
  unhandled(testinput::key(keycode("2")));
  unhandled(testinput::mouseButton(5, true));
  EXPECT_EQ(state->selected_tool, 0);
  unhandled(testinput::padButton(9, true));  // the stick buttons still work
  EXPECT_EQ(state->selected_tool, 1);
}

TEST_F(InputTest, InteractWithABuildToolEntersTheBuildModeAfterAShortPause) {
  state->tools[0] = Equipment(drill);
  state->onSetMode.emit("inventory", true);
  state->onSetMode.emit("inventory", false);
  // The pause is measured from the last mode change. A press at 0.05 is still refused and one at
  // 0.2 is accepted.
  globals.timeSinceStart = 0.05;
  unhandled(testinput::key(keycode("E")));
  EXPECT_EQ(state->mode, "");
  globals.timeSinceStart = 0.2;
  // The key goes up first so that the next event is a new press and not a continued hold.
  unhandled(testinput::key(keycode("E"), false));
  unhandled(testinput::key(keycode("E")));
  EXPECT_EQ(state->mode, "constructWeapon");
}

TEST_F(InputTest, ARemotePlayerIgnoresTheLocalDevices) {
  // The remote player still has the device pointer, so its being remote is what must stop both the
  // event path and the polling.
  remake(false);
  state->setStat(maxTools, 3);
  unhandled(testinput::key(keycode("3")));
  unhandled(testinput::mouseButton(1, true));
  frame({testinput::key(keycode("A"))});
  EXPECT_EQ(state->selected_tool, 0);
  EXPECT_FALSE(state->IPrimary);
  EXPECT_FALSE(state->ILeft);
}

TEST_F(InputTest, MediaCaptureKeysGiveEquipmentWhenTheOptionIsOn) {
  auto& beam = content.world.add<game::EquipmentData>("beamweapon_blue");
  beam.type = "weapon";
  auto& jet4 = content.world.add<game::EquipmentData>("jetpack_4");
  jet4.type = "jetpack";
  unhandled(testinput::key(keycode("H")));
  EXPECT_FALSE(state->tools[0]);
  devices->captureKeys = true;
  state->onSetMode.emit("construct", true);  // any mode
  unhandled(testinput::key(keycode("H")));
  unhandled(testinput::key(keycode("M")));
  ASSERT_TRUE(state->tools[0] && state->jetpack);
  EXPECT_EQ(state->tools[0]->data, &beam);
  EXPECT_EQ(state->jetpack->data, &jet4);
  // captureKeys belongs to the devices, which remake() keeps, while the player is new. The jetpack
  // found below can only come from the second M.
  remake(false);  // remote players react too, until their next record
  unhandled(testinput::key(keycode("M")));
  ASSERT_TRUE(state->jetpack);
  EXPECT_EQ(state->jetpack->data, &jet4);
}

}  // namespace
