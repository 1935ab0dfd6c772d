/*
 * Checks seeded 2D noise at two levels: the static singleNoise2d gives one octave at a raw
 * position, and a configured generator sums several of them in getNoise2d. Some tests compare with
 * pinned figures, others rebuild the expected sum from singleNoise2d, which fixes how seed,
 * position and weight change from octave to octave. The rest cover range, smoothness, copying,
 * clamped settings and the octave-by-octave sum. Each test builds its own generators, so the tests
 * share no state and can run in any order.
 */
#include "engine/noise/OpenSimplexNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/core/Log.h"

using engine::OpenSimplexNoise;

namespace {

// The pinned fractal figures depend on these settings, so changing one breaks them all. The
// octaves have periods 20, 10, 5 and 2.5 and weights 1, 0.8, 0.64 and 0.512, which add up to
// 2.952.
OpenSimplexNoise terrain(int64_t seed) {
  OpenSimplexNoise n(seed);
  n.setOctaves(4);
  n.setPeriod(20);
  n.setPersistence(0.8);
  return n;
}

}  // namespace

// Pinned figures: a compiler, flag or library change that moves the world fails here.
TEST(OpenSimplexNoise, GivesPinnedValuesForFixedSeedsAndPositions) {
  struct Case {
    int64_t seed;
    double x, y;
    double single;   // one octave at unit frequency
    double fractal;  // 4 octaves, period 20, persistence 0.8
  };
  const Case cases[] = {
      {0, 0.5, 0.5, 0.61031904967065154, 0.42247515062462515},
      {0, 13.25, -7.75, -0.32454084581987747, -0.10240562947823577},
      {12, 100, 3, 0.29847683285594223, -0.38786216194772233},
      {-1133940719, -35, 2, -0.050387707687706763, -0.15452325326696614},
      {-1133940707, 1234.5, -987.25, 0.55617203606118848, 0.066781478710401826},
      {987654321, 0.1, 0.2, 0.88864705399039257, 0.049934160740680314},
      {7, -0.3, 40.9, -0.73698851385180009, 0.49103273714928564},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed << " at " << c.x << "," << c.y);
    // The static call takes the position as it is, while the generator divides by its period
    // first: for (100, 3) the first reads (100, 3) and the second starts at (5, 0.15).
    EXPECT_DOUBLE_EQ(OpenSimplexNoise::singleNoise2d(c.seed, c.x, c.y), c.single);
    EXPECT_DOUBLE_EQ(terrain(c.seed).getNoise2d(c.x, c.y), c.fractal);
  }
}

TEST(OpenSimplexNoise, StaysWithinMinusOneToOneAndUsesMostOfIt) {
  double lo = 0, hi = 0;
  for (int64_t seed : {0, 1, -5, 1234567}) {
    for (int a = -150; a < 150; ++a)
      for (int b = -150; b < 150; ++b) {
        // The uneven steps land at different places inside the noise cells instead of repeating a
        // few. Four seeds give 360,000 samples over about 52 by 36 units.
        const double v = OpenSimplexNoise::singleNoise2d(seed, a * 0.173, b * 0.119);
        ASSERT_TRUE(v >= -1.0 && v <= 1.0) << v;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
  }
  // Without a lower limit on the spread, noise scaled far too small would pass the range check
  // above.
  EXPECT_LT(lo, -0.8);
  EXPECT_GT(hi, 0.8);
}

TEST(OpenSimplexNoise, FractalSumIsNormalisedByTheAmplitudes) {
  const double x = 37.3, y = -12.9;
  const int64_t seed = 99;
  // Octave o uses seed + o and a position scaled by 2^o, so x 37.3 is read at 2.33125 and then at
  // 4.6625. Dividing by 16 is exact in binary, so the scaling adds no rounding of its own.
  auto oct = [&](int o) { return OpenSimplexNoise::singleNoise2d(seed + o, x / 16 * (1 << o), y / 16 * (1 << o)); };
  OpenSimplexNoise n(seed);
  n.setPeriod(16);

  // Persistence is not set yet and cannot matter here, as a single octave is divided by its own
  // weight.
  n.setOctaves(1);
  EXPECT_DOUBLE_EQ(n.getNoise2d(x, y), oct(0));

  n.setOctaves(3);
  n.setPersistence(0.5);
  // The divisor is the sum of the weights, 1 + 0.5 + 0.25 = 1.75. The tolerance allows for
  // additions rounded in another order.
  EXPECT_NEAR(n.getNoise2d(x, y), (oct(0) + 0.5 * oct(1) + 0.25 * oct(2)) / 1.75, 1e-12);

  n.setPersistence(1.0);
  EXPECT_NEAR(n.getNoise2d(x, y), (oct(0) + oct(1) + oct(2)) / 3, 1e-12);

  // Persistence 0 leaves only the first octave, whatever the octave count.
  n.setOctaves(8);
  n.setPersistence(0.0);
  EXPECT_DOUBLE_EQ(n.getNoise2d(x, y), oct(0));
}

TEST(OpenSimplexNoise, MoreOctavesAddFineDetail) {
  // Neighbouring samples a hundredth of a period apart differ more with high octaves.
  auto roughness = [](int octaves) {
    OpenSimplexNoise n(3);
    n.setOctaves(octaves);
    n.setPeriod(10);
    n.setPersistence(0.8);
    double sum = 0;
    for (int i = 0; i < 2000; ++i) {
      const double x = i * 0.1;
      // Only x moves between the two samples. With six octaves the finest period is 10 / 32 =
      // 0.3125, so a step of 0.1 crosses a third of it, while a single octave hardly changes.
      sum += std::abs(n.getNoise2d(x, 0.5 * x) - n.getNoise2d(x + 0.1, 0.5 * x));
    }
    return sum;
  };
  EXPECT_GT(roughness(6), roughness(1) * 1.5);
}

TEST(OpenSimplexNoise, IsSmoothWithinAnOctave) {
  OpenSimplexNoise n(42);
  n.setOctaves(2);
  n.setPeriod(20);
  for (int i = 0; i < 1000; ++i) {
    const double x = i * 0.37;
    // The step is 1/2000 of the first period and 1/1000 of the second, so a difference of 0.02
    // would mean a jump, such as a seam between cells.
    EXPECT_LT(std::abs(n.getNoise2d(x, 3) - n.getNoise2d(x + 0.01, 3)), 0.02) << x;
    EXPECT_LT(std::abs(n.getNoise1d(x) - n.getNoise1d(x + 0.01)), 0.02) << x;
  }
}

TEST(OpenSimplexNoise, DependsOnTheSeed) {
  int same = 0;
  for (int i = 0; i < 200; ++i)
    if (terrain(1).getNoise2d(i * 1.7, i * 0.3) == terrain(2).getNoise2d(i * 1.7, i * 0.3)) ++same;
  // A few equal values may happen by chance, so up to 4 of the 200 are tolerated.
  EXPECT_LT(same, 5);
}

TEST(OpenSimplexNoise, ACopyGivesTheSameValuesAndIsIndependent) {
  OpenSimplexNoise a = terrain(-1133940707);
  OpenSimplexNoise b = a;
  for (int i = -50; i < 50; ++i) EXPECT_EQ(a.getNoise2d(i * 3.1, i * -1.3), b.getNoise2d(i * 3.1, i * -1.3));
  const double before = a.getNoise2d(5, 5);
  // Changing the copy would alter the original's value if the two shared any state.
  b.setSeed(1);
  b.setOctaves(1);
  EXPECT_EQ(a.getNoise2d(5, 5), before);
}

TEST(OpenSimplexNoise, OneDimensionalNoiseIsALineThroughThePlane) {
  OpenSimplexNoise n(8);
  n.setOctaves(2);
  // The line is y = 1, not y = 0. Moving it would change what every caller of getNoise1d gets.
  for (double x : {-100.5, 0.0, 3.25, 999.0}) EXPECT_EQ(n.getNoise1d(x), n.getNoise2d(x, 1.0));
}

TEST(OpenSimplexNoise, ClampsBrokenSettingsWithALogLine) {
  engine::LogCapture log;
  OpenSimplexNoise n(1);
  n.setOctaves(0);
  EXPECT_EQ(n.getOctaves(), 1);
  n.setOctaves(40);
  EXPECT_EQ(n.getOctaves(), OpenSimplexNoise::kMaxOctaves);
  n.setPeriod(0);
  EXPECT_EQ(n.getPeriod(), OpenSimplexNoise::kMinPeriod);
  // NaN compares false with everything, so a plain "less than the minimum" test would let it
  // through.
  n.setPeriod(NAN);
  EXPECT_EQ(n.getPeriod(), OpenSimplexNoise::kMinPeriod);
  n.setPersistence(-1);
  EXPECT_EQ(n.getPersistence(), 0.0);
  EXPECT_GE(log.lines().size(), 5u);
  // The generator now holds only clamped settings. A NaN result would fail both comparisons, so
  // this also demands a real number for NaN and infinite positions.
  for (double v : {n.getNoise2d(1e300, -1e300), n.getNoise2d(NAN, 2), n.getNoise2d(INFINITY, 0)}) {
    EXPECT_TRUE(v >= -1.0 && v <= 1.0) << v;
  }
}

// A caller stops the stepped sum as soon as its bounds decide a comparison, so the bounds
// must hold the final value after every octave, and the finished sum must be getNoise2d's
// value to the bit.
TEST(OpenSimplexNoise, SteppedOctavesBoundTheSumAndEndOnItsExactValue) {
  struct Settings {
    int octaves;
    double period, persistence;
  };
  // The cases include a sum that is complete at once (one octave), weights that never shrink
  // (persistence 1) and later octaves that add nothing (persistence 0) but must still be stepped
  // through.
  for (const Settings c : {Settings{1, 20, 0.5}, Settings{3, 40, 0.45}, Settings{5, 22, 0.6}, Settings{9, 7.5, 1.0},
                           Settings{4, 36, 0.0}}) {
    OpenSimplexNoise n(-1133940707);
    n.setOctaves(c.octaves);
    n.setPeriod(c.period);
    n.setPersistence(c.persistence);
    for (int k = 0; k < 400; ++k) {
      const double x = k * 3.7 - 700, y = k * -1.3 + 45;
      const double want = n.getNoise2d(x, y);
      OpenSimplexNoise::Octaves sum(n, x, y);
      // The constructor has already added the first octave, so the count starts at 1 and a
      // one-octave sum is done before any next().
      int steps = 1;
      for (;;) {
        ASSERT_LE(sum.lower(), want) << c.octaves << " octaves at " << x << ", " << y << " after " << steps;
        ASSERT_GE(sum.upper(), want) << c.octaves << " octaves at " << x << ", " << y << " after " << steps;
        if (sum.done()) break;
        sum.next();
        ++steps;
      }
      EXPECT_EQ(steps, c.octaves);
      const double got = sum.value();
      // Comparing bytes also tells 0.0 from -0.0, which == would treat as equal.
      ASSERT_EQ(std::memcmp(&want, &got, sizeof want), 0) << x << ", " << y;
    }
  }
}
