#include "engine/noise/OpenSimplexNoise.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Skew of the square grid onto the triangular lattice and back: (sqrt(3) - 1) / 2 and
// (3 - sqrt(3)) / 6, written out so no libm result feeds the numbers.
constexpr double kSkew = 0.36602540378443864676;
constexpr double kUnskew = 0.21132486540518711775;

// Brings the largest possible sum of three corner contributions to about 1.
constexpr double kScale = 99.2;

// Far beyond any world; keeps the integer conversion below defined.
constexpr double kMaxCoord = 1.0e15;

// 24 unit gradients, 15 degrees apart starting at 7.5 degrees; exact mirror images so no
// direction is favoured.
constexpr double kA = 0.99144486137381041, kB = 0.13052619222005159;
constexpr double kC = 0.92387953251128674, kD = 0.38268343236508977;
constexpr double kE = 0.79335334029123517, kF = 0.60876142900872066;
constexpr double kGrad[24][2] = {
    {kA, kB},   {kC, kD},   {kE, kF},   {kF, kE},   {kD, kC},   {kB, kA},
    {-kB, kA},  {-kD, kC},  {-kF, kE},  {-kE, kF},  {-kC, kD},  {-kA, kB},
    {-kA, -kB}, {-kC, -kD}, {-kE, -kF}, {-kF, -kE}, {-kD, -kC}, {-kB, -kA},
    {kB, -kA},  {kD, -kC},  {kF, -kE},  {kE, -kF},  {kC, -kD},  {kA, -kB},
};

inline int64_t floorToInt(double v) {
  int64_t t = static_cast<int64_t>(v);
  return v < static_cast<double>(t) ? t - 1 : t;
}

inline double clampCoord(double v) {
  if (!(v == v)) return 0.0;  // NaN
  if (v > kMaxCoord) return kMaxCoord;
  if (v < -kMaxCoord) return -kMaxCoord;
  return v;
}

// The corner hash is seed * K0 + i * K1 + j * K2 (mod 2^64), then mixed; the sum is split
// so that what the corners and octaves share is multiplied once.
constexpr uint64_t K0 = 0x9E3779B97F4A7C15ull, K1 = 0xC2B2AE3D27D4EB4Full, K2 = 0x165667B19E3779F9ull;

inline uint32_t gradientIndex(uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return static_cast<uint32_t>(h % 24u);
}

// Without a branch on whether the corner reaches the point: which corners do is close to a
// coin toss, and the hash costs less than the mispredictions. A corner out of reach gives a
// zero that may be negative; octave() makes the sum of three such zeros a positive one.
inline double corner(uint64_t h, double dx, double dy) {
  double t = 0.5 - dx * dx - dy * dy;
  const double* g = kGrad[gradientIndex(h)];
  const double reaches = static_cast<double>(t > 0.0);
  t *= t;
  return t * t * (g[0] * dx + g[1] * dy) * reaches;
}

// One octave; `seedPart` is the seed times K0, `x` and `y` already clamped.
inline double octave(uint64_t seedPart, double x, double y) {
  // Cell of the skewed grid, then the point's offset from its first corner in real space.
  const double sk = (x + y) * kSkew;
  const int64_t i = floorToInt(x + sk);
  const int64_t j = floorToInt(y + sk);
  const double un = static_cast<double>(i + j) * kUnskew;
  const double x0 = x - (static_cast<double>(i) - un);
  const double y0 = y - (static_cast<double>(j) - un);
  // Which of the cell's two triangles holds the point decides the middle corner.
  const bool right = x0 > y0;
  const double x1 = x0 - (right ? 1.0 : 0.0) + kUnskew;
  const double y1 = y0 - (right ? 0.0 : 1.0) + kUnskew;
  const double x2 = x0 - 1.0 + 2.0 * kUnskew;
  const double y2 = y0 - 1.0 + 2.0 * kUnskew;
  const uint64_t h = seedPart + static_cast<uint64_t>(i) * K1 + static_cast<uint64_t>(j) * K2;
  const double n = corner(h, x0, y0) + corner(h + (right ? K1 : K2), x1, y1) + corner(h + K1 + K2, x2, y2) + 0.0;
  double v = n * kScale;
  if (v > 1.0) v = 1.0;
  if (v < -1.0) v = -1.0;
  return v;
}

}  // namespace

void OpenSimplexNoise::setOctaves(int octaves) {
  if (octaves < 1 || octaves > kMaxOctaves) {
    Log::warn("noise: octaves " + std::to_string(octaves) + " out of 1.." + std::to_string(kMaxOctaves) + ", clamped");
    octaves = octaves < 1 ? 1 : kMaxOctaves;
  }
  m_octaves = octaves;
}

void OpenSimplexNoise::setPeriod(double period) {
  if (!(period >= kMinPeriod)) {
    Log::warn("noise: period " + std::to_string(period) + " too small, clamped");
    period = kMinPeriod;
  }
  m_period = period;
}

void OpenSimplexNoise::setPersistence(double persistence) {
  // Negative amplitudes could cancel the normalising sum to zero.
  if (!(persistence >= 0.0)) {
    Log::warn("noise: persistence " + std::to_string(persistence) + " below 0, clamped");
    persistence = 0.0;
  }
  m_persistence = persistence;
}

double OpenSimplexNoise::singleNoise2d(int64_t seed, double x, double y) {
  return octave(static_cast<uint64_t>(seed) * K0, clampCoord(x), clampCoord(y));
}

double OpenSimplexNoise::getNoise2d(double px, double py) const {
  double x = clampCoord(px) / m_period;
  double y = clampCoord(py) / m_period;
  double amp = 1.0;
  double total = 1.0;
  const uint64_t seed = static_cast<uint64_t>(m_seed);
  double sum = octave(seed * K0, clampCoord(x), clampCoord(y));
  for (int o = 1; o < m_octaves; ++o) {
    x *= kLacunarity;
    y *= kLacunarity;
    amp *= m_persistence;
    total += amp;
    sum += amp * octave((seed + static_cast<uint64_t>(o)) * K0, clampCoord(x), clampCoord(y));
  }
  return sum / total;
}

OpenSimplexNoise::Octaves::Octaves(const OpenSimplexNoise& n, double px, double py)
    : m_seed(static_cast<uint64_t>(n.m_seed)),
      m_x(clampCoord(px) / n.m_period),
      m_y(clampCoord(py) / n.m_period),
      m_persistence(n.m_persistence),
      m_count(n.m_octaves) {
  m_sum = octave(m_seed * K0, clampCoord(m_x), clampCoord(m_y));
  // The normalising total as getNoise2d adds it up, and what the octaves to come weigh.
  double amp = 1.0;
  for (int o = 1; o < m_count; ++o) {
    amp *= m_persistence;
    m_total += amp;
    m_rest += amp;
  }
}

void OpenSimplexNoise::Octaves::next() {
  if (done()) return;
  // The same steps, in the same order, as the loop of getNoise2d.
  m_x *= kLacunarity;
  m_y *= kLacunarity;
  m_amp *= m_persistence;
  m_rest -= m_amp;
  if (m_rest < 0.0) m_rest = 0.0;
  m_sum += m_amp * octave((m_seed + static_cast<uint64_t>(m_next)) * K0, clampCoord(m_x), clampCoord(m_y));
  ++m_next;
  // Nothing is left to come: no slack for the subtraction's rounding.
  if (done()) m_rest = 0.0;
}

}  // namespace engine
