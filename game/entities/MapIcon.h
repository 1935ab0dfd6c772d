#pragma once
// An entity that shows on the bag's map offers the cell of the "dynamic_tiles" sheet that
// stands for it; a cell with a negative x means no icon for now.
#include "engine/core/Math.h"

namespace game {

struct MapIcon {
  virtual ~MapIcon() = default;
  virtual engine::Vec2 getIconCoords() const = 0;
};

}  // namespace game
