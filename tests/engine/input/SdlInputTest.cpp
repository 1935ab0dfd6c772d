/*
 * Checks the translation of raw SDL events into engine events. One SDL event may yield none, one
 * or two results: unknown devices are dropped, while a wheel notch and a trigger crossing each
 * give two. Positions pass through a mapping function supplied by the caller. The translator keeps
 * state between calls, namely held mouse buttons, finger slots, open pads and trigger positions,
 * so the order of events within a test matters.
 */
#include "engine/input/SdlInput.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

using namespace engine;

namespace {
// The event starts zeroed, so fields that are not set here read as 0 and not as stack garbage.
SDL_Event mouseButton(Uint8 button, bool down, int x = 10, int y = 20) {
  SDL_Event ev{};
  ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  ev.button.button = button;
  ev.button.x = x;
  ev.button.y = y;
  ev.button.clicks = 1;
  return ev;
}
// Maps window pixels to base pixels at half scale, so (100, 50) becomes (50, 25).
Vec2 half(Vec2 p) { return p * 0.5f; }
}  // namespace

TEST(SdlInput, KeysKeepKeycodeModifiersAndRepeat) {
  SdlInput in;
  SDL_Event ev{};
  ev.type = SDL_KEYDOWN;
  ev.key.keysym.sym = SDLK_e;
  ev.key.keysym.scancode = SDL_SCANCODE_E;
  ev.key.keysym.mod = KMOD_LSHIFT | KMOD_NUM;  // lock keys are not modifiers
  ev.key.repeat = 1;
  auto out = in.translate(ev, nullptr);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].type, InputEventType::Key);
  EXPECT_TRUE(out[0].pressed);
  EXPECT_TRUE(out[0].echo);
  EXPECT_EQ(out[0].keycode, SDLK_e);
  EXPECT_EQ(out[0].mods, KMOD_LSHIFT);
}

TEST(SdlInput, MouseButtonsUseTheGameNumberingAndBaseCoordinates) {
  SdlInput in;
  auto down = in.translate(mouseButton(SDL_BUTTON_RIGHT, true, 100, 50), half);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(down[0].button, 2);
  // Bit n - 1 of the mask stands for game button n. Right is button 2, giving 1 << 1; middle then
  // adds 1 << 2, and releasing right leaves the middle bit, so the mask has to be remembered
  // between calls.
  EXPECT_EQ(down[0].buttonMask, 1 << 1);
  EXPECT_EQ(down[0].position, Vec2(50, 25));
  auto mid = in.translate(mouseButton(SDL_BUTTON_MIDDLE, true), half);
  EXPECT_EQ(mid[0].button, 3);
  EXPECT_EQ(mid[0].buttonMask, (1 << 1) | (1 << 2));
  auto up = in.translate(mouseButton(SDL_BUTTON_RIGHT, false), half);
  EXPECT_FALSE(up[0].pressed);
  EXPECT_EQ(up[0].buttonMask, 1 << 2);
}

TEST(SdlInput, WheelNotchesBecomePressAndReleaseOfButtonsFourToSeven) {
  // A flipped wheel reports the opposite sign, so y = 1 becomes button 5 where a normal wheel
  // gives 4.
  struct Case { int x, y; Uint32 dir; int button; } cases[] = {
      {0, 1, SDL_MOUSEWHEEL_NORMAL, 4}, {0, -1, SDL_MOUSEWHEEL_NORMAL, 5},
      {0, 1, SDL_MOUSEWHEEL_FLIPPED, 5}, {-1, 0, SDL_MOUSEWHEEL_NORMAL, 6}, {1, 0, SDL_MOUSEWHEEL_NORMAL, 7}};
  for (auto c : cases) {
    SdlInput in;
    SDL_Event ev{};
    ev.type = SDL_MOUSEWHEEL;
    ev.wheel.x = c.x;
    ev.wheel.y = c.y;
    ev.wheel.direction = c.dir;
    ev.wheel.mouseX = 8;
    ev.wheel.mouseY = 6;
    auto out = in.translate(ev, half);
    // A wheel has no held state, so the release follows the press at once; otherwise the button
    // would appear stuck down.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].button, c.button);
    EXPECT_TRUE(out[0].pressed);
    EXPECT_EQ(out[1].button, c.button);
    EXPECT_FALSE(out[1].pressed);
    EXPECT_EQ(out[0].position, Vec2(4, 3));
  }
}

TEST(SdlInput, MotionReportsRelativeMovementInBasePixels) {
  SdlInput in;
  SDL_Event ev{};
  ev.type = SDL_MOUSEMOTION;
  ev.motion.x = 40;
  ev.motion.y = 40;
  ev.motion.xrel = 10;
  ev.motion.yrel = -4;
  auto out = in.translate(ev, half);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].position, Vec2(20, 20));
  EXPECT_EQ(out[0].relative, Vec2(5, -2));
}

TEST(SdlInput, FingersGetSmallIndicesThatAreReused) {
  SdlInput in;
  // SDL gives finger positions as fractions of the window. They are scaled by the size passed here
  // and then mapped: 0.5 of (200, 100) is (100, 50), which half() turns into (50, 25).
  auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event ev{};
    ev.type = type;
    ev.tfinger.fingerId = id;
    ev.tfinger.x = x;
    ev.tfinger.y = y;
    return in.translate(ev, half, Vec2(200, 100));
  };
  auto a = finger(SDL_FINGERDOWN, 9001, 0.5f, 0.5f);
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].type, InputEventType::ScreenTouch);
  EXPECT_EQ(a[0].touchIndex, 0);
  EXPECT_EQ(a[0].position, Vec2(50, 25));
  // SDL finger ids can be large, so each new finger takes the lowest free index; 9001 already
  // holds 0.
  EXPECT_EQ(finger(SDL_FINGERDOWN, 77, 0, 0)[0].touchIndex, 1);
  auto drag = finger(SDL_FINGERMOTION, 77, 0.1f, 0);
  EXPECT_EQ(drag[0].type, InputEventType::ScreenDrag);
  EXPECT_EQ(drag[0].touchIndex, 1);
  auto up = finger(SDL_FINGERUP, 9001, 0.5f, 0.5f);
  EXPECT_FALSE(up[0].pressed);
  // Lifting 9001 freed index 0, so the new finger gets it while 77 keeps 1.
  EXPECT_EQ(finger(SDL_FINGERDOWN, 5, 0, 0)[0].touchIndex, 0);
  EXPECT_TRUE(finger(SDL_FINGERMOTION, 12345, 0, 0).empty());  // never went down
}

TEST(SdlInput, EventsOfUnknownPadsAreDropped) {
  SdlInput in;
  SDL_Event ev{};
  ev.type = SDL_CONTROLLERBUTTONDOWN;
  // No pad with this instance id was opened, so there is no device number to report and the press
  // is dropped.
  ev.cbutton.which = 4242;
  ev.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  EXPECT_TRUE(in.translate(ev, nullptr).empty());
  EXPECT_FALSE(in.hasPad(0));
  EXPECT_FALSE(in.rumble(0, 1, 1, 0.5));
}

// A virtual pad with a standard mapping, as SDL offers for tests.
TEST(SdlInput, VirtualPadSpeaksInTheGameNumbering) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
  // Some systems offer no virtual joysticks. GTEST_SKIP leaves the test at once, so the subsystem
  // is shut down before it.
  if (index < 0) {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    GTEST_SKIP() << "no virtual joysticks: " << SDL_GetError();
  }
  {
    // The inner scope destroys the translator, and with it its hold on the pad, before the pad is
    // detached and the subsystem quits.
    SdlInput in;
    in.openPresentPads();
    ASSERT_TRUE(in.hasPad(0));
    EXPECT_TRUE(in.isKnownPad(0));
    // Events name a pad by its instance id, which is not the device index returned on attaching.
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);

    SDL_Event ev{};
    ev.type = SDL_CONTROLLERBUTTONDOWN;
    ev.cbutton.which = id;
    ev.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    auto b = in.translate(ev, nullptr);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].type, InputEventType::JoypadButton);
    EXPECT_EQ(b[0].joyButton, 14);
    EXPECT_EQ(b[0].device, 0);

    ev = SDL_Event{};
    ev.type = SDL_CONTROLLERAXISMOTION;
    ev.caxis.which = id;
    // SDL has triggers as axes alone, so the translator adds a button event when the trigger
    // crosses into or out of the pressed state. Full travel, 32767, becomes 1.0.
    ev.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    ev.caxis.value = 32767;
    auto t = in.translate(ev, nullptr);
    ASSERT_EQ(t.size(), 2u);  // the axis and the trigger's button
    EXPECT_EQ(t[0].axis, 7);
    EXPECT_FLOAT_EQ(t[0].axisValue, 1.0f);
    EXPECT_EQ(t[1].joyButton, 7);
    EXPECT_TRUE(t[1].pressed);
    ev.caxis.value = 30000;  // still held: no second button press
    EXPECT_EQ(in.translate(ev, nullptr).size(), 1u);
    ev.caxis.value = 0;
    auto r = in.translate(ev, nullptr);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_FALSE(r[1].pressed);

    ev = SDL_Event{};
    // SDL sends joystick events alongside the controller events of a mapped pad. Passing both on
    // would count one press twice.
    ev.type = SDL_JOYBUTTONDOWN;  // the raw twin of a mapped pad's button
    ev.jbutton.which = id;
    EXPECT_TRUE(in.translate(ev, nullptr).empty());
  }
  SDL_JoystickDetachVirtual(index);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}
