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
  static int getRandom(int64_t seed, int64_t x, int64_t y) {
    return int(hash(uint64_t(seed), uint64_t(x), uint64_t(y)) >> 33);  // 31 bits: never negative
  }
  static int getRandom(int64_t seed, double x, double y);
  static int getRandom(int64_t seed, engine::Vec2 p) { return getRandom(seed, double(p.x), double(p.y)); }
  static int getRandom(int64_t seed, engine::Vec2i p) { return getRandom(seed, int64_t(p.x), int64_t(p.y)); }
  // From low to high, both included; the bounds may come in either order.
  static int getRandomRange(int64_t seed, int64_t low, int64_t high);
  // x: squared distance (cell units) to the seed point of the nearest cell; y: that cell's
  // value in 0..1, the same for every point of the cell.
  static engine::Vec2 voronoiNoise(int64_t seed, engine::Vec2 point);

  // Kept here so that generation's per-tile draws inline.
  static uint64_t hash(uint64_t seed, uint64_t x, uint64_t y) {
    uint64_t h = mix(seed + kSeedMix);
    h = mix(h ^ (x + kXMix));
    h = mix(h ^ (y + kYMix));
    return h;
  }
  static int64_t toWhole(double v);

  // getRandom(seed, x, y) for the tiles of one column x: the seed's and the column's parts
  // of the hash are mixed once, each tile mixes only its row in.
  class Column {
   public:
    Column() = default;
    Column(int64_t seed, int64_t x) : m_h(mix(mix(uint64_t(seed) + kSeedMix) ^ (uint64_t(x) + kXMix))) {}
    int at(int64_t y) const { return int(mix(m_h ^ (uint64_t(y) + kYMix)) >> 33); }

   private:
    uint64_t m_h = 0;
  };

 private:
  static constexpr uint64_t kSeedMix = 0x9e3779b97f4a7c15ull;
  static constexpr uint64_t kXMix = 0x632be59bd9b4e019ull;
  static constexpr uint64_t kYMix = 0x85157af5ull * 0x100000001ull;
  static constexpr uint64_t mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
};

}  // namespace game
