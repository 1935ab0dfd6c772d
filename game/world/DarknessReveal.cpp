/*
 * Maps pixels to darkness cells and draws repeatable sample offsets from a hash of frame and
 * sample index.
 */
#include "game/world/DarknessReveal.h"

#include "game/content/ProcGen.h"
#include "game/world/ChunkCoords.h"

namespace game::darknessreveal {

Vec2i cellOfPixel(Vec2 pixel) { return chunkcoords::tileOf(pixel).floorDiv(CELLTILES); }

std::optional<Vec2i> sampleOffset(int64_t tick, int sample, int reach, int side) {
  if (reach <= 0 || side <= 0 || side > 2 * 1024 + 1) return std::nullopt;
  const int64_t area = int64_t(side) * side;
  const int64_t k = int64_t(ProcGen::getRandom(0, tick, int64_t(sample))) % area;
  // One hash value yields both axes: with reach 2 and side 5, k = 7 gives (0, -1), which is kept,
  // while k = 0 gives (-2, -2), outside the circle.
  const Vec2i d{int(k % side) - reach, int(k / side) - reach};
  if (int64_t(d.x) * d.x + int64_t(d.y) * d.y >= int64_t(reach) * reach) return std::nullopt;
  return d;
}

}  // namespace game::darknessreveal
