/*
 * Turns each player's view into an inclusive range of chunks, then widens that range by the fixed
 * margins.
 */
#include "game/world/ChunkWindows.h"

#include "game/session/Globals.h"
#include "game/session/Visibility.h"
#include "game/world/ChunkCoords.h"

namespace game {

namespace cc = chunkcoords;

ChunkWindows::Window ChunkWindows::getScreenChunkRect(const engine::Node2D* player) const {
  const engine::Vec2 pos = m_visibility.getScreenPos(player);
  const engine::Vec2 size = m_visibility.getScreenSize(player);
  // The far corner is pos + size itself, so a view ending exactly on a chunk border takes in the
  // next chunk too.
  return {cc::chunkOfPixel(pos), cc::chunkOfPixel(pos + size)};
}

ChunkWindows::Window ChunkWindows::activeWindow(const Window& view) {
  // A view of chunks (0, 0) to (1, 1) becomes (-2, -2) to (2, 4).
  return {{view.first.x - WINDOW_LEFT, view.first.y - WINDOW_UP}, {view.last.x + WINDOW_RIGHT, view.last.y + WINDOW_DOWN}};
}

std::vector<ChunkWindows::Window> ChunkWindows::activeWindows() const {
  std::vector<Window> out;
  if (m_globals.players.size() > 1) {
    for (const auto& [id, ref] : m_globals.players)
      if (const engine::Node2D* p = ref.get()) out.push_back(activeWindow(getScreenChunkRect(p)));
  }
  // Also reached when none of several players' handles resolves, so the result is never empty.
  if (out.empty()) out.push_back(activeWindow(getScreenChunkRect(m_globals.localPlayer.get())));
  return out;
}

}  // namespace game
