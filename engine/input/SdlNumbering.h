#pragma once
// The one table between SDL's input numbering and the game's.
//
// Game numbering (what bindings and the key-binding file store):
//   mouse buttons  1 left, 2 right, 3 middle, 4 wheel up, 5 wheel down,
//                  6 wheel left, 7 wheel right, 8 and 9 the side buttons
//   pad buttons    0-3 bottom, right, left, top face button; 4, 5 shoulders;
//                  6, 7 triggers; 8, 9 stick presses; 10 select; 11 start;
//                  12-15 d-pad up, down, left, right
//   pad axes       0, 1 left stick x, y; 2, 3 right stick x, y; 6, 7 triggers
// Keys keep SDL's keycodes; their texts are the game's own names (keyName).
#include <string>
#include <string_view>

namespace engine::sdlnum {

constexpr int kPadButtons = 16;
constexpr int kTriggerLeftButton = 6;
constexpr int kTriggerRightButton = 7;

// SDL mouse button (SDL_BUTTON_*) to the game's; 0 for none.
int mouseButton(int sdlButton);
// SDL_GameControllerButton to the game's pad button; -1 for none.
int padButton(int sdlControllerButton);
// SDL_GameControllerAxis to the game's pad axis; -1 for none.
int padAxis(int sdlControllerAxis);
// The reverse of padButton / padAxis (-1 for none), for rumble and names.
int sdlPadButton(int gameButton);
int sdlPadAxis(int gameAxis);

// The game's text for a key: "A", "Space", "Shift", "F1", "Left", "+"; modifiers held
// with a key are named first ("Shift+A").
std::string keyName(int keycode);
std::string keyText(int keycode, int mods);
// The reverse of keyName, for bindings written by name; 0 for an unknown name.
int keycodeFromName(std::string_view name);
// The platform's names of the standard pad's buttons and axes; empty for none.
std::string padButtonName(int gameButton);
std::string padAxisName(int gameAxis);

}  // namespace engine::sdlnum
