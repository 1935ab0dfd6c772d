/*
 * Unpacks a chunk layer's flat triples into a tile layer: fill raises the index until cellAt
 * reports the end.
 */
#include "game/world/ChunkBulkCells.h"

namespace game::chunkbulk {

bool cellAt(const std::vector<int32_t>& bulk, size_t i, BulkCell& out) {
  // With 7 integers, triples 0 and 1 decode; i = 2 would need 9, so it ends the loop.
  if ((i + 1) * 3 > bulk.size()) return false;
  const uint32_t packed = uint32_t(bulk[i * 3]);
  const uint32_t value = uint32_t(bulk[i * 3 + 1]);
  // Packed 131075 is 2 * 65536 + 3, giving x 3 and y 2.
  out.pos = {int(int16_t(packed & 0xFFFFu)), int(int16_t(packed >> 16))};
  out.tile = int(value & 0x1FFFFFFFu);
  out.flipX = value & (1u << 29);
  out.flipY = value & (1u << 30);
  out.transpose = value & (1u << 31);
  return true;
}

int fill(engine::TileCells& layer, const std::vector<int32_t>& bulk, int side) {
  int n = 0;
  BulkCell c;
  // One allocation for the chunk's cells instead of growing the layer cell by cell.
  if (auto* l = dynamic_cast<engine::TileLayer*>(&layer); l && !bulk.empty()) l->reserveArea({0, 0}, {side, side});
  for (size_t i = 0; cellAt(bulk, i, c); ++i) {
    if (c.pos.x < 0 || c.pos.y < 0 || c.pos.x >= side || c.pos.y >= side) continue;
    layer.setCell(c.pos, c.tile, c.flipX, c.flipY, c.transpose);
    ++n;
  }
  return n;
}

}  // namespace game::chunkbulk
