#pragma once
// The pocket lookup of rock tiles (ProcGen::voronoiNoise) with the last cell's nine seed
// points kept: neighbouring tiles of a chunk mostly fall in the same cell at a biome's
// pocket scale, and those points cost nine hashes each time. The nearest point is found
// with the same arithmetic in the same order, so the result is the same to the bit.
// One per thread (generation tasks run side by side).
#include <cstdint>
#include <limits>

#include "engine/core/Math.h"
#include "game/content/ProcGen.h"

namespace game {

class PocketLookup {
 public:
  engine::Vec2 operator()(int64_t seed, engine::Vec2 point) {
    const double px = point.x, py = point.y;
    const int64_t cx = whole(px), cy = whole(py);
    if (!m_valid || seed != m_seed || cx != m_cx || cy != m_cy) fill(seed, cx, cy);
    double best = std::numeric_limits<double>::max();
    uint64_t bestHash = 0;
    for (int k = 0; k < 9; ++k) {
      const double ddx = m_sx[k] - px, ddy = m_sy[k] - py;
      const double d = ddx * ddx + ddy * ddy;
      if (d < best) {
        best = d;
        bestHash = m_hash[k];
      }
    }
    const double value = double(bestHash >> 40) / 16777215.0;
    return {float(best), float(value)};
  }

  // How often the seed points were made (a new cell or seed).
  int fills() const { return m_fills; }

 private:
  // ProcGen::toWhole, with the usual range done here: a truncation stepped down below zero.
  static int64_t whole(double v) {
    if (!(v > -9e18 && v < 9e18)) return ProcGen::toWhole(v);
    const int64_t t = int64_t(v);
    return double(t) > v ? t - 1 : t;
  }
  void fill(int64_t seed, int64_t cx, int64_t cy) {
    m_valid = true;
    m_seed = seed;
    m_cx = cx;
    m_cy = cy;
    ++m_fills;
    int k = 0;
    for (int64_t dy = -1; dy <= 1; ++dy)
      for (int64_t dx = -1; dx <= 1; ++dx, ++k) {
        const uint64_t h = ProcGen::hash(uint64_t(seed), uint64_t(cx + dx), uint64_t(cy + dy));
        m_hash[k] = h;
        m_sx[k] = double(cx + dx) + double(h & 0xffffff) / 16777216.0;
        m_sy[k] = double(cy + dy) + double((h >> 24) & 0xffffff) / 16777216.0;
      }
  }

  bool m_valid = false;
  int64_t m_seed = 0, m_cx = 0, m_cy = 0;
  int m_fills = 0;
  double m_sx[9]{}, m_sy[9]{};
  uint64_t m_hash[9]{};
};

}  // namespace game
