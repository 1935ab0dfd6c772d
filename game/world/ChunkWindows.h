#pragma once
// The active windows: the chunks around each player's view that are generated and kept in
// the scene. A view covers the chunks under its first and last pixel; its window widens
// that by WINDOW_LEFT, WINDOW_RIGHT, WINDOW_UP and WINDOW_DOWN chunks.
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/core/Math.h"

namespace game {

class Globals;
class Visibility;

class ChunkWindows {
 public:
  static constexpr int WINDOW_LEFT = 2, WINDOW_RIGHT = 1, WINDOW_UP = 2, WINDOW_DOWN = 3;

  // Both corners inclusive.
  struct Window {
    engine::Vec2i first, last;
    bool contains(engine::Vec2i c) const { return c.x >= first.x && c.y >= first.y && c.x <= last.x && c.y <= last.y; }
  };

  ChunkWindows(Globals& globals, Visibility& visibility) : m_globals(globals), m_visibility(visibility) {}

  // First and last chunk covered by that player's view (null: the local view).
  Window getScreenChunkRect(const engine::Node2D* player = nullptr) const;
  static Window activeWindow(const Window& view);
  // One window per player while there are several, else the local view's alone.
  std::vector<Window> activeWindows() const;

 private:
  Globals& m_globals;
  Visibility& m_visibility;
};

}  // namespace game
