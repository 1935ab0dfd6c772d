/*
 * Holds the tables that link SDL's button, axis and key numbers to the game's numbers and display
 * names, with lookups in both directions. SdlInput uses the SDL-to-game lookups on incoming events
 * and drops whatever they do not know. Each lookup is a linear scan that returns the first
 * matching row, so row order matters wherever a value or name occurs twice. Unknown input gives 0,
 * -1 or a text, depending on the function.
 */
#include "engine/input/SdlNumbering.h"

#include <SDL2/SDL.h>

namespace engine::sdlnum {

namespace {

// An sdl of -1 marks a game button that has no SDL button behind it.
struct PadButtonRow {
  int sdl;
  int game;
  const char* name;
};
// SDL reports the triggers as axes; the game's buttons 6 and 7 come from them (SdlInput).
constexpr PadButtonRow kButtonRows[] = {
    {SDL_CONTROLLER_BUTTON_A, 0, "Face Button Bottom"},
    {SDL_CONTROLLER_BUTTON_B, 1, "Face Button Right"},
    {SDL_CONTROLLER_BUTTON_X, 2, "Face Button Left"},
    {SDL_CONTROLLER_BUTTON_Y, 3, "Face Button Top"},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 4, "L"},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 5, "R"},
    {-1, 6, "L2"},
    {-1, 7, "R2"},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, 8, "L3"},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 9, "R3"},
    {SDL_CONTROLLER_BUTTON_BACK, 10, "Select"},
    {SDL_CONTROLLER_BUTTON_START, 11, "Start"},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, 12, "DPAD Up"},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 13, "DPAD Down"},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 14, "DPAD Left"},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 15, "DPAD Right"},
};

// The game numbers jump from 3 to 6, which gives each trigger axis the same number as its trigger
// button.
struct PadAxisRow {
  int sdl;
  int game;
  const char* name;
};
constexpr PadAxisRow kPadAxes[] = {
    {SDL_CONTROLLER_AXIS_LEFTX, 0, "Left Stick X"},
    {SDL_CONTROLLER_AXIS_LEFTY, 1, "Left Stick Y"},
    {SDL_CONTROLLER_AXIS_RIGHTX, 2, "Right Stick X"},
    {SDL_CONTROLLER_AXIS_RIGHTY, 3, "Right Stick Y"},
    {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 6, "L2"},
    {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 7, "R2"},
};

// "Shift" and "Meta" each stand for two keys. The left key comes first, so keycodeFromName()
// returns the left one; swapping the rows would change that.
struct KeyRow {
  int keycode;
  const char* name;
};
constexpr KeyRow kKeys[] = {
    {SDLK_SPACE, "Space"},       {SDLK_ESCAPE, "Escape"},      {SDLK_LALT, "Alt"},
    {SDLK_RALT, "Alt Gr"},       {SDLK_LCTRL, "Control"},      {SDLK_RCTRL, "Right Control"},
    {SDLK_CAPSLOCK, "CapsLock"}, {SDLK_BACKSPACE, "BackSpace"}, {SDLK_LSHIFT, "Shift"},
    {SDLK_RSHIFT, "Shift"},      {SDLK_RETURN, "Enter"},       {SDLK_KP_ENTER, "Kp Enter"},
    {SDLK_TAB, "Tab"},           {SDLK_DELETE, "Delete"},      {SDLK_INSERT, "Insert"},
    {SDLK_HOME, "Home"},         {SDLK_END, "End"},            {SDLK_PAGEUP, "PageUp"},
    {SDLK_PAGEDOWN, "PageDown"}, {SDLK_LEFT, "Left"},          {SDLK_RIGHT, "Right"},
    {SDLK_UP, "Up"},             {SDLK_DOWN, "Down"},          {SDLK_LGUI, "Meta"},
    {SDLK_RGUI, "Meta"},         {SDLK_KP_PLUS, "+"},          {SDLK_KP_MINUS, "-"},
    {SDLK_KP_MULTIPLY, "*"},     {SDLK_KP_DIVIDE, "/"},        {SDLK_KP_PERIOD, "Kp Period"},
    {SDLK_PRINTSCREEN, "Print"}, {SDLK_PAUSE, "Pause"},        {SDLK_MENU, "Menu"},
    {SDLK_NUMLOCKCLEAR, "NumLock"}, {SDLK_SCROLLLOCK, "ScrollLock"},
};

}  // namespace

int mouseButton(int sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    // The side buttons continue at 8 and 9, because 4 to 7 are the wheel directions.
    case SDL_BUTTON_X1: return 8;
    case SDL_BUTTON_X2: return 9;
    default: return 0;
  }
}

int padButton(int sdlControllerButton) {
  // Without the sdl >= 0 test, SDL's invalid button, -1, would match the "L2" row and come back as
  // 6.
  for (const auto& r : kButtonRows)
    if (r.sdl >= 0 && r.sdl == sdlControllerButton) return r.game;
  return -1;
}

int padAxis(int sdlControllerAxis) {
  for (const auto& r : kPadAxes)
    if (r.sdl == sdlControllerAxis) return r.game;
  return -1;
}

// The answer is -1 for the trigger buttons 6 and 7 as well as for unknown numbers, so -1 alone
// does not tell the two apart.
int sdlPadButton(int gameButton) {
  for (const auto& r : kButtonRows)
    if (r.game == gameButton) return r.sdl;
  return -1;
}

int sdlPadAxis(int gameAxis) {
  for (const auto& r : kPadAxes)
    if (r.game == gameAxis) return r.sdl;
  return -1;
}

std::string keyName(int keycode) {
  // The table goes first because it also covers keys that the ranges below leave out, such as
  // Space (32).
  for (const auto& r : kKeys)
    if (r.keycode == keycode) return r.name;
  if (keycode >= SDLK_F1 && keycode <= SDLK_F12) return "F" + std::to_string(keycode - SDLK_F1 + 1);
  if (keycode >= SDLK_KP_1 && keycode <= SDLK_KP_9) return "Kp " + std::to_string(keycode - SDLK_KP_1 + 1);
  // SDL numbers keypad 0 after keypad 9, so it falls outside the range above.
  if (keycode == SDLK_KP_0) return "Kp 0";
  if (keycode > 32 && keycode < 127) {
    char c = char(keycode);
    // SDL's letter keycodes are lower case; the name shows them as on the key cap, and
    // keycodeFromName() turns them back.
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return std::string(1, c);
  }
  // Mirrors keycodeFromName(), which gives 0 for an empty name.
  if (keycode == 0) return "";
  // Anything else: SDL's own name (works without a video subsystem).
  const char* n = SDL_GetKeyName(SDL_Keycode(keycode));
  // SDL returns an empty string for a key it has no name for.
  if (n && *n) return n;
  return "Unknown";
}

// Puts the modifiers in a fixed order, whatever order they were pressed in. Each mask covers both
// sides, so the S key with KMOD_LCTRL reads "Control+S", and so does KMOD_RCTRL.
std::string keyText(int keycode, int mods) {
  std::string out;
  if (mods & KMOD_SHIFT) out += "Shift+";
  if (mods & KMOD_ALT) out += "Alt+";
  if (mods & KMOD_CTRL) out += "Control+";
  if (mods & KMOD_GUI) out += "Meta+";
  return out + keyName(keycode);
}

int keycodeFromName(std::string_view name) {
  if (name.empty()) return 0;
  for (const auto& r : kKeys)
    if (name == r.name) return r.keycode;
  if (name.size() == 1) {
    char c = name[0];
    // "S" gives 's', the keycode SDL uses; a lower-case "s" reaches the same value through the
    // next line.
    if (c >= 'A' && c <= 'Z') return c - 'A' + 'a';
    if (c > 32 && c < 127) return c;
    return 0;
  }
  // A lone "F" was handled above as a letter. For "F12", n goes 1, then 12, and the result is
  // SDLK_F1 + 11; "F13" fails the range check and ends at 0.
  if (name[0] == 'F' && name.size() <= 3) {
    int n = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return 0;
      n = n * 10 + (c - '0');
    }
    if (n >= 1 && n <= 12) return SDLK_F1 + n - 1;
  }
  return 0;
}

std::string padButtonName(int gameButton) {
  for (const auto& r : kButtonRows)
    if (r.game == gameButton) return r.name;
  return "";
}

std::string padAxisName(int gameAxis) {
  for (const auto& r : kPadAxes)
    if (r.game == gameAxis) return r.name;
  return "";
}

}  // namespace engine::sdlnum
