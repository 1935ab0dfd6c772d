/*
 * Checks the tables that convert between SDL's numbers and the game's own for mouse buttons, pad
 * buttons, pad axes and keys. Where a reverse lookup exists it is checked in the same loop, so the
 * two directions cannot drift apart. Inputs without a counterpart give a fixed value that differs
 * by kind: 0 for mouse buttons and key names, -1 for pad buttons and axes.
 */
#include "engine/input/SdlNumbering.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

using namespace engine;

TEST(SdlNumbering, MouseButtonsSwapRightAndMiddle) {
  // Game buttons start at 1, which leaves 0 free to mean no such button. The side buttons land on
  // 8 and 9 because 4 to 7 belong to the wheel.
  struct Case { int sdl, game; } cases[] = {
      {SDL_BUTTON_LEFT, 1}, {SDL_BUTTON_RIGHT, 2}, {SDL_BUTTON_MIDDLE, 3}, {SDL_BUTTON_X1, 8}, {SDL_BUTTON_X2, 9}, {0, 0}, {42, 0}};
  for (auto c : cases) EXPECT_EQ(sdlnum::mouseButton(c.sdl), c.game) << "SDL button " << c.sdl;
}

TEST(SdlNumbering, PadButtonsFollowTheStandardLayout) {
  // Here 0 is a real button, A, so an unmapped one has to be -1.
  struct Case { int sdl, game; } cases[] = {
      {SDL_CONTROLLER_BUTTON_A, 0},           {SDL_CONTROLLER_BUTTON_B, 1},
      {SDL_CONTROLLER_BUTTON_X, 2},           {SDL_CONTROLLER_BUTTON_Y, 3},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 4}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 5},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, 8},   {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 9},
      {SDL_CONTROLLER_BUTTON_BACK, 10},       {SDL_CONTROLLER_BUTTON_START, 11},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, 12},    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 13},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 14},  {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 15},
      {SDL_CONTROLLER_BUTTON_GUIDE, -1},      {SDL_CONTROLLER_BUTTON_INVALID, -1},
  };
  for (auto c : cases) {
    EXPECT_EQ(sdlnum::padButton(c.sdl), c.game) << "SDL button " << c.sdl;
    // The reverse is skipped for -1, which Guide and the invalid button share and which therefore
    // has no single way back.
    if (c.game >= 0) {
      EXPECT_EQ(sdlnum::sdlPadButton(c.game), c.sdl);
    }
  }
  // The triggers are axes in SDL; their buttons have no SDL button.
  EXPECT_EQ(sdlnum::sdlPadButton(6), -1);
  EXPECT_EQ(sdlnum::sdlPadButton(7), -1);
}

TEST(SdlNumbering, PadAxesSkipFourAndFive) {
  struct Case { int sdl, game; } cases[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, 0},       {SDL_CONTROLLER_AXIS_LEFTY, 1},
      {SDL_CONTROLLER_AXIS_RIGHTX, 2},      {SDL_CONTROLLER_AXIS_RIGHTY, 3},
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 6}, {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 7},
      {SDL_CONTROLLER_AXIS_INVALID, -1},
  };
  for (auto c : cases) {
    EXPECT_EQ(sdlnum::padAxis(c.sdl), c.game) << "SDL axis " << c.sdl;
    if (c.game >= 0) {
      EXPECT_EQ(sdlnum::sdlPadAxis(c.game), c.sdl);
    }
  }
  // No SDL axis maps to 4 or 5, so the reverse lookup must refuse them instead of returning a
  // neighbour.
  EXPECT_EQ(sdlnum::sdlPadAxis(4), -1);
  EXPECT_EQ(sdlnum::sdlPadAxis(5), -1);
}

TEST(SdlNumbering, KeyNamesAreTheGamesOwnAndRoundTrip) {
  struct Case { int key; const char* name; } cases[] = {
      {SDLK_a, "A"},          {SDLK_z, "Z"},          {SDLK_1, "1"},           {SDLK_0, "0"},
      {SDLK_SPACE, "Space"},  {SDLK_ESCAPE, "Escape"}, {SDLK_LALT, "Alt"},     {SDLK_RALT, "Alt Gr"},
      {SDLK_LCTRL, "Control"}, {SDLK_RCTRL, "Right Control"}, {SDLK_CAPSLOCK, "CapsLock"},
      {SDLK_BACKSPACE, "BackSpace"}, {SDLK_LSHIFT, "Shift"}, {SDLK_RETURN, "Enter"}, {SDLK_TAB, "Tab"},
      {SDLK_F1, "F1"},        {SDLK_F12, "F12"},      {SDLK_DELETE, "Delete"}, {SDLK_LEFT, "Left"},
      {SDLK_DOWN, "Down"},    {SDLK_PERIOD, "."},     {SDLK_COMMA, ","},       {SDLK_EQUALS, "="},
      {SDLK_KP_PLUS, "+"},    {SDLK_QUOTE, "'"},
  };
  for (auto c : cases) {
    EXPECT_EQ(sdlnum::keyName(c.key), c.name);
    // The keypad plus is checked in one direction only: its name is "+", but that name is not
    // required to lead back to the keypad key.
    if (c.key != SDLK_KP_PLUS) {
      EXPECT_EQ(sdlnum::keycodeFromName(c.name), c.key) << c.name;
    }
  }
  // Both Shift keys share one name, and the table above fixes that "Shift" reads back as the left
  // one.
  EXPECT_EQ(sdlnum::keyName(SDLK_RSHIFT), "Shift");
  // An empty or unknown name gives 0, which is also SDL's code for an unknown key. F13 counts as
  // unknown although SDL has such a key.
  EXPECT_EQ(sdlnum::keycodeFromName(""), 0);
  EXPECT_EQ(sdlnum::keycodeFromName("NoSuchKey"), 0);
  EXPECT_EQ(sdlnum::keycodeFromName("F13"), 0);
}

TEST(SdlNumbering, KeyTextNamesHeldModifiersFirst) {
  EXPECT_EQ(sdlnum::keyText(SDLK_a, 0), "A");
  EXPECT_EQ(sdlnum::keyText(SDLK_a, KMOD_LSHIFT), "Shift+A");
  // The order of the names is fixed, with Alt before Control however the mask is written. As a
  // modifier, right Ctrl reads as plain "Control", unlike its own key name "Right Control".
  EXPECT_EQ(sdlnum::keyText(SDLK_s, KMOD_RCTRL | KMOD_LALT), "Alt+Control+S");
}
