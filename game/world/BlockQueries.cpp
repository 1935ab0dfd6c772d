/*
 * Reads blocks by turning positions into tiles, fetching grid data and mapping it through the tile
 * content; placement writes straight to the same grid.
 */
#include "game/world/BlockQueries.h"

#include <algorithm>

#include "game/world/TileHits.h"

namespace game {

const BlockData* BlockQueries::getBlockAtLocation(engine::Vec2 worldpos) const {
  auto tile = TileHits::tileAt(worldpos);
  return tile ? m_content.block(m_grid.getTileData(*tile)) : nullptr;
}

std::vector<const BlockData*> BlockQueries::getBlocksAtArea(engine::Vec2 worldpos, int size) const {
  std::vector<const BlockData*> out;
  auto c = TileHits::tileAt(worldpos);
  if (!c || size < 0) return out;
  // Size counts outwards from the centre tile: 1 reads 3 x 3 tiles, 0 just the centre.
  size = std::min(size, MAX_AREA);
  for (int x = c->x - size; x <= c->x + size; ++x)
    for (int y = c->y - size; y <= c->y + size; ++y)
      if (const BlockData* b = m_content.block(m_grid.getTileData({x, y}))) out.push_back(b);
  return out;
}

BlockQueries::Selection BlockQueries::getBlocks(engine::Vec2i tile, engine::Vec2i area) const {
  Selection s;
  // Unlike getBlocksAtArea, the area starts at the tile: {10, 5} with area {2, 1} reads (10, 5)
  // and (11, 5). A zero or negative side selects nothing.
  const int w = std::clamp(area.x, 0, MAX_AREA), h = std::clamp(area.y, 0, MAX_AREA);
  for (int i = tile.x; i < tile.x + w; ++i)
    for (int j = tile.y; j < tile.y + h; ++j) {
      const BlockData* b = m_content.block(m_grid.getTileData({i, j}));
      if (!b) continue;
      s.blocks[{i, j}] = b;
      s.alignments[{i, j}] = m_grid.getTileAlignment({i, j});
    }
  return s;
}

void BlockQueries::setBlocks(const TileBlocks& blocks, const TileBlocks&, const TileAlignments& alignments,
                             bool multiplayer) {
  for (const auto& [pos, block] : blocks) {
    auto a = alignments.find(pos);
    m_grid.setTile(pos, block, nullptr, a == alignments.end() ? 0 : a->second);
  }
  // Both hooks are tested first because calling an empty std::function throws.
  if (multiplayer && isMultiplayerGame && isMultiplayerGame() && sendSetBlocks) sendSetBlocks(blocks);
}

}  // namespace game
