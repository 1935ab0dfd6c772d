/*
 * Works out what players see: the local view comes from the tree's canvas transform, any other
 * player's from a fixed size around their position.
 */
#include "game/session/Visibility.h"

#include "game/session/Globals.h"

namespace game {

bool Visibility::isLocal(const engine::Node2D* player) const {
  return !player || player == m_globals.localPlayer.get();
}

engine::Vec2 Visibility::getScreenSize(const engine::Node2D* player) const {
  if (!isLocal(player)) return REMOTE_SCREEN;
  // The x axis length is the zoom, rotated or not: a 1280-pixel viewport at scale 2 shows 640
  // world pixels. A zero or NaN scale becomes 1.
  float scale = m_tree.canvasTransform().x.length();
  if (!(scale > 0)) scale = 1;
  return m_tree.viewportSize() / scale;
}

engine::Vec2 Visibility::getScreenPos(const engine::Node2D* player) const {
  if (!isLocal(player)) return player->globalPosition() - REMOTE_SCREEN * 0.5f;
  return m_tree.canvasTransform().affineInverse().xform({0, 0});
}

bool Visibility::isInScreen(engine::Vec2 p, float clearance) const {
  if (m_globals.players.empty()) return true;
  engine::Vec2 half = getScreenSize() * 0.5f + engine::Vec2{clearance, clearance};
  for (auto& [id, ref] : m_globals.players) {
    const engine::Node2D* player = ref.get();
    // Expired references are skipped; if all have expired, the answer is false.
    if (!player) continue;
    engine::Vec2 c = player->globalPosition();
    if (p.x > c.x - half.x && p.x < c.x + half.x && p.y > c.y - half.y && p.y < c.y + half.y) return true;
  }
  return false;
}

}  // namespace game
