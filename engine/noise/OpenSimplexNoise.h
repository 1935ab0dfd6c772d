#pragma once
// Seeded 2D gradient noise on a skewed (triangular) lattice, with a fractal sum of octaves.
//
// Every value is a pure function of the settings and the position, computed with integer
// hashing and plain +, -, * on doubles only, so the same seed gives the same world on every
// machine and compiler (no libm call on the hot path; floor goes through an integer).
//
// One configured generator belongs to one task at a time: it is a small value type, copy it
// into each task instead of sharing one that another thread may reconfigure.
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class OpenSimplexNoise {
 public:
  // Each octave samples at twice the frequency of the one before.
  static constexpr double kLacunarity = 2.0;
  static constexpr int kMaxOctaves = 9;
  static constexpr double kMinPeriod = 0.001;

  OpenSimplexNoise() = default;
  explicit OpenSimplexNoise(int64_t seed) : m_seed(seed) {}

  int64_t getSeed() const { return m_seed; }
  int getOctaves() const { return m_octaves; }
  double getPeriod() const { return m_period; }
  double getPersistence() const { return m_persistence; }
  double getLacunarity() const { return kLacunarity; }

  void setSeed(int64_t seed) { m_seed = seed; }
  // Out-of-range settings (a broken record) are clamped with a log line rather than giving
  // NaN or a division by zero: octaves to 1..kMaxOctaves, period to at least kMinPeriod,
  // persistence to at least 0.
  void setOctaves(int octaves);
  void setPeriod(double period);
  void setPersistence(double persistence);

  // Fractal sum, normalised by the sum of the octave amplitudes; within -1..1.
  double getNoise2d(double x, double y) const;
  double getNoise2dv(Vec2 p) const { return getNoise2d(p.x, p.y); }
  // A smooth 1D line through the 2D field.
  double getNoise1d(double x) const { return getNoise2d(x, 1.0); }

  // One octave at unit frequency for an explicit seed, without period scaling.
  static double singleNoise2d(int64_t seed, double x, double y);

  // The fractal sum at one point, an octave at a time, for a caller that only compares the
  // value and may stop as soon as the octaves still to come cannot change the answer (each
  // lies within -1..1, so they move the sum by at most their amplitudes). Once done(),
  // value() is exactly getNoise2d at that point.
  class Octaves {
   public:
    Octaves(const OpenSimplexNoise& n, double px, double py);
    bool done() const { return m_next >= m_count; }
    void next();
    // Bounds of the final value, a little wide so that rounding never puts it outside.
    double lower() const { return (m_sum - m_rest) / m_total - kBoundSlack; }
    double upper() const { return (m_sum + m_rest) / m_total + kBoundSlack; }
    double value() const { return m_sum / m_total; }

   private:
    static constexpr double kBoundSlack = 1e-9;
    uint64_t m_seed;
    double m_x, m_y, m_persistence;
    double m_amp = 1.0, m_sum = 0.0, m_total = 1.0, m_rest = 0.0;
    int m_next = 1, m_count;
  };

 private:
  int64_t m_seed = 0;
  int m_octaves = 3;
  double m_period = 64.0;
  double m_persistence = 0.5;
};

}  // namespace engine
