#pragma once
// Bulk cell arrays: the generator hands each chunk layer over as a flat list of triples
// (packed position dx + 65536 * dy, tile value, 0), flip x, flip y and transpose in bits
// 29, 30 and 31 of the tile value. Filling a layer from one array keeps the per-cell
// work out of the generation hand-back.
#include <cstdint>
#include <vector>

#include "engine/render/TileLayer.h"

namespace game::chunkbulk {

struct BulkCell {
  engine::Vec2i pos;
  int tile = -1;
  bool flipX = false, flipY = false, transpose = false;
};

// Decodes triple `i`; false past the end.
bool cellAt(const std::vector<int32_t>& bulk, size_t i, BulkCell& out);
// Writes every cell inside 0..side-1 on both axes; returns how many were written. A
// trailing partial triple is ignored.
int fill(engine::TileCells& layer, const std::vector<int32_t>& bulk, int side = 16);

}  // namespace game::chunkbulk
