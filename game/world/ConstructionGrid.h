#pragma once
// The grid of tile cells shown around the builder while building: faint lines on the
// cell borders, fading toward the edge of the grid. Its position is the top-left corner of
// the tile cell it is centred on.
#include "engine/core/CanvasItem.h"

namespace game {

class ConstructionGrid : public engine::Node2D {
 public:
  static constexpr int TILE = 8;
  static constexpr int REACH = 4;  // cells drawn on each side of the centre cell

  ConstructionGrid();

  // Shows or hides the grid at the cell under a world position.
  void show(bool shown, engine::Vec2 worldpos);
  // Top-left corner of the cell under a world position.
  static engine::Vec2 cellCorner(engine::Vec2 worldpos);

  void draw(engine::Canvas& canvas) override;
};

}  // namespace game
