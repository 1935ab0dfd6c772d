#pragma once
// The mouse pointer's picture. "Hidden" is a pointer of one opaque black pixel rather
// than SDL_ShowCursor(0), so the system keeps reporting motion over the window as usual.
#include <string>

#include "engine/core/Math.h"

struct SDL_Cursor;

namespace engine {

class Cursor {
 public:
  Cursor() = default;
  ~Cursor();
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;

  // An image file as the pointer; false (logged, pointer unchanged) when it cannot be read.
  bool setImage(const std::string& path, Vec2i hotspot = {});
  void setBlackPixel();
  // Back to the system's arrow.
  void setSystemArrow();

 private:
  void apply(SDL_Cursor* c);
  SDL_Cursor* m_cursor = nullptr;
};

}  // namespace engine
