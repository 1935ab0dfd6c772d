#pragma once
// The tile operations that hits, blasts and block queries are written against. The tile
// layers answer them from the chunk world; tests answer them from a plain grid.
#include "engine/core/Math.h"

namespace game {

struct BlockData;

class TileGrid {
 public:
  virtual ~TileGrid() = default;
  // Block id at a tile, -1 for no block or a tile whose chunk is not there.
  virtual int getTileData(engine::Vec2i tile) const = 0;
  // Alignment code of the tile's drawn cell (1 flip x, 2 flip y, 4 transpose); 0 when none.
  virtual int getTileAlignment(engine::Vec2i tile) const = 0;
  // Places `block` (null clears); with `removed` the tile may turn into its broken variant.
  virtual void setTile(engine::Vec2i tile, const BlockData* block, const BlockData* removed = nullptr,
                       int alignment = 0) = 0;
};

}  // namespace game
