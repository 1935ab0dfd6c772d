/*
 * Builds SDL cursors from an image, a single black pixel or the system arrow, and passes them to
 * apply(), which owns the current one through m_cursor.
 */
#include "engine/input/Cursor.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "engine/core/Log.h"

namespace engine {

Cursor::~Cursor() {
  if (m_cursor) {
    SDL_SetCursor(SDL_GetDefaultCursor());
    SDL_FreeCursor(m_cursor);
  }
}

void Cursor::apply(SDL_Cursor* c) {
  // A cursor that could not be made leaves the present pointer in place.
  if (!c) return;
  SDL_SetCursor(c);
  // Freed only after the new one is set, so the active cursor is not the one being freed.
  if (m_cursor) SDL_FreeCursor(m_cursor);
  m_cursor = c;
}

bool Cursor::setImage(const std::string& path, Vec2i hotspot) {
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) {
    Log::warn("Cursor: cannot read pointer image " + path + ": " + IMG_GetError());
    return false;
  }
  // Each axis falls back alone: on a 32 by 32 image, (40, 5) becomes (0, 5).
  int hx = hotspot.x < 0 || hotspot.x >= s->w ? 0 : hotspot.x;
  int hy = hotspot.y < 0 || hotspot.y >= s->h ? 0 : hotspot.y;
  SDL_Cursor* c = SDL_CreateColorCursor(s, hx, hy);
  SDL_FreeSurface(s);
  if (!c) {
    Log::warn(std::string("Cursor: cannot make a pointer: ") + SDL_GetError());
    return false;
  }
  apply(c);
  return true;
}

void Cursor::setBlackPixel() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return;
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 255));
  SDL_Cursor* c = SDL_CreateColorCursor(s, 0, 0);
  SDL_FreeSurface(s);
  if (c) apply(c);
}

void Cursor::setSystemArrow() {
  apply(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW));
}

}  // namespace engine
