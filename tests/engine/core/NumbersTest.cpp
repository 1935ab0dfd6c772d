// Numbers from outside become ints without undefined behaviour.
#include "engine/core/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace engine;

// Fractions are cut toward zero before the range is checked, so -100.5 with a lower bound of -100
// gives -100 and no report, while 101 against 100 is clamped and reported. NaN has no nearest
// bound and takes the fallback, 7.
TEST(Numbers, ClampsAndReportsWhatACastWouldGetWrong) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double in;
    int lo, hi;
    int out;
    bool reported;
  } cases[] = {
      {3.9, INT_MIN, INT_MAX, 3, false},
      {-3.9, INT_MIN, INT_MAX, -3, false},
      {2147483647.0, INT_MIN, INT_MAX, INT_MAX, false},
      {2147483648.0, INT_MIN, INT_MAX, INT_MAX, true},
      {1e30, INT_MIN, INT_MAX, INT_MAX, true},
      {-1e30, INT_MIN, INT_MAX, INT_MIN, true},
      {inf, -100, 100, 100, true},
      {-inf, -100, 100, -100, true},
      {std::nan(""), -100, 100, 7, true},
      {100.99, -100, 100, 100, false},
      {-100.5, -100, 100, -100, false},
      {101, -100, 100, 100, true},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines;
    const int got = toInt(c.in, "rect x", [&](const std::string& l) { lines.push_back(l); }, c.lo, c.hi, 7);
    EXPECT_EQ(got, c.out) << c.in;
    // Stops here on a wrong count, since the next check reads lines[0].
    ASSERT_EQ(lines.size(), c.reported ? 1u : 0u) << c.in;
    if (c.reported) {
      EXPECT_EQ(lines[0].rfind("rect x ", 0), 0u) << lines[0];
    }
    // This form takes no callback for reports but must give the same value.
    EXPECT_EQ(clampToInt(c.in, c.lo, c.hi, 7), c.out) << c.in;
  }
}
