/*
 * Draws a square of tile lines around the node's origin, hidden from construction until show makes
 * it visible.
 */
#include "game/world/ConstructionGrid.h"

#include <cmath>
#include <cstdlib>

#include "engine/render/Canvas.h"

namespace game {

ConstructionGrid::ConstructionGrid() : engine::Node2D("ConstructionGrid") { hide(); }

engine::Vec2 ConstructionGrid::cellCorner(engine::Vec2 p) {
  // Floors rather than truncates, so cells left of or above zero stay whole: x = -3 gives -8, not
  // 0.
  return {std::floor(p.x / TILE) * TILE, std::floor(p.y / TILE) * TILE};
}

void ConstructionGrid::show(bool shown, engine::Vec2 worldpos) {
  setGlobalPosition(worldpos);
  setVisible(shown);
}

void ConstructionGrid::draw(engine::Canvas& canvas) {
  const float lo = float(-REACH * TILE), hi = float((REACH + 1) * TILE);
  for (int i = -REACH; i <= REACH + 1; ++i) {
    // Lines nearer the centre are stronger.
    const float d = std::abs(float(i) - 0.5f) / float(REACH + 1);
    const engine::Color c{1, 1, 1, 0.35f * (1 - d)};
    const float k = float(i * TILE);
    canvas.drawLine({k, lo}, {k, hi}, c, 1);
    canvas.drawLine({lo, k}, {hi, k}, c, 1);
  }
}

}  // namespace game
