/*
 * Derives repeatable whole numbers, ranges and cell noise from the shared integer hash, flooring
 * real coordinates to 64-bit integers first.
 */
#include "game/content/ProcGen.h"

#include <cmath>
#include <limits>

namespace game {

int64_t ProcGen::toWhole(double v) {
  if (!std::isfinite(v)) return 0;
  double f = std::floor(v);
  // The limit lies just below 2^63, about 9.223e18, so the cast below cannot overflow.
  if (f >= 9.2e18) return std::numeric_limits<int64_t>::max();
  if (f <= -9.2e18) return std::numeric_limits<int64_t>::min();
  return int64_t(f);
}

int ProcGen::getRandom(int64_t seed, double x, double y) { return getRandom(seed, toWhole(x), toWhole(y)); }

int ProcGen::getRandomRange(int64_t seed, int64_t low, int64_t high) {
  // Swapped before hashing, so both orders of the bounds give the same number. Bounds 3 and 7 give
  // a span of 5, and a remainder of 0 to 4 is added to 3.
  if (high < low) std::swap(low, high);
  uint64_t span = uint64_t(high - low) + 1;  // 0 only for the full 64-bit range
  uint64_t h = hash(uint64_t(seed) ^ 0x5bd1e995ull, uint64_t(low), uint64_t(high));
  return int(low + int64_t(span ? h % span : h));
}

engine::Vec2 ProcGen::voronoiNoise(int64_t seed, engine::Vec2 point) {
  double px = point.x, py = point.y;
  int64_t cx = toWhole(px), cy = toWhole(py);
  double best = std::numeric_limits<double>::max();
  uint64_t bestHash = 0;
  for (int64_t dy = -1; dy <= 1; ++dy)
    for (int64_t dx = -1; dx <= 1; ++dx) {
      uint64_t h = hash(uint64_t(seed), uint64_t(cx + dx), uint64_t(cy + dy));
      // Seed point inside the cell from two 24-bit parts of the hash: exact in a double.
      double sx = double(cx + dx) + double(h & 0xffffff) / 16777216.0;
      double sy = double(cy + dy) + double((h >> 24) & 0xffffff) / 16777216.0;
      double ddx = sx - px, ddy = sy - py;
      double d = ddx * ddx + ddy * ddy;
      // On a tie the cell visited first wins.
      if (d < best) {
        best = d;
        bestHash = h;
      }
    }
  double value = double(bestHash >> 40) / 16777215.0;  // 24 bits: 0..1 inclusive
  return {float(best), float(value)};
}

}  // namespace game
