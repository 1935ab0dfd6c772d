#pragma once
// Block lookups and placement by world or tile position, as the player body, the
// construction component and the creatures ask for them.
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "game/content/BlockData.h"
#include "game/world/TileContent.h"
#include "game/world/TileGrid.h"

namespace game {

class BlockQueries {
 public:
  // Area queries beyond this many tiles a side are cut down (a caller's mistake must not
  // stall the frame).
  static constexpr int MAX_AREA = 256;

  struct Selection {
    TileBlocks blocks;          // tile -> block, tiles without a block left out
    TileAlignments alignments;  // tile -> alignment code of its drawn cell
  };

  BlockQueries(TileGrid& grid, TileContent content) : m_grid(grid), m_content(std::move(content)) {}

  // Placed blocks to the other players (network games only); unset in a single-player game.
  std::function<void(const TileBlocks& blocks)> sendSetBlocks;
  std::function<bool()> isMultiplayerGame;

  const BlockData* getBlockAtLocation(engine::Vec2 worldpos) const;
  // Blocks of the tiles within `size` tiles of the one under the position, column by
  // column, duplicates kept.
  std::vector<const BlockData*> getBlocksAtArea(engine::Vec2 worldpos, int size) const;
  Selection getBlocks(engine::Vec2i tile, engine::Vec2i area = {1, 1}) const;
  // Sets every tile of `blocks` (null clears it) with its alignment code (0 when missing).
  // Back walls are never placed. With `multiplayer` in a network game the others follow.
  void setBlocks(const TileBlocks& blocks, const TileBlocks& backs, const TileAlignments& alignments,
                 bool multiplayer = false);

 private:
  TileGrid& m_grid;
  TileContent m_content;
};

}  // namespace game
