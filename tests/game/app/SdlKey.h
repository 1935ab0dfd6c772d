#pragma once
// A key press or release as SDL delivers it from the keyboard, for tests that feed the
// real main loop (MainLoop::injectEvent).
#include <SDL.h>

inline SDL_Event sdlKey(SDL_Keycode k, bool down) {
  SDL_Event ev{};
  ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  ev.key.keysym.sym = k;
  ev.key.keysym.scancode = SDL_GetScancodeFromKey(k);
  return ev;
}
