#pragma once
// Seeded numbers for generation. Host and clients rebuild the same world from the same
// seed, chunk by chunk in any order, so every result depends only on the arguments and
// the hash is integer arithmetic alone.
#include <cstdint>

#include "engine/core/Math.h"

namespace game {

class ProcGen {
 public:
  // Never negative. A real argument holding a whole value gives the same number as that
  // integer (reals are floored first).
  static int getRandom(int64_t seed, int64_t x, int64_t y);
  static int getRandom(int64_t seed, double x, double y);
  static int getRandom(int64_t seed, engine::Vec2 p) { return getRandom(seed, double(p.x), double(p.y)); }
  static int getRandom(int64_t seed, engine::Vec2i p) { return getRandom(seed, int64_t(p.x), int64_t(p.y)); }
  // From low to high, both included; the bounds may come in either order.
  static int getRandomRange(int64_t seed, int64_t low, int64_t high);
  // x: squared distance (cell units) to the seed point of the nearest cell; y: that cell's
  // value in 0..1, the same for every point of the cell.
  static engine::Vec2 voronoiNoise(int64_t seed, engine::Vec2 point);

  static uint64_t hash(uint64_t seed, uint64_t x, uint64_t y);
  static int64_t toWhole(double v);
};

}  // namespace game
