/*
 * Converts doubles to ints by truncating first and comparing with the bounds as doubles, so the
 * final cast only meets values an int can hold.
 */
#include "engine/core/Numbers.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::string shown(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}
}  // namespace

int clampToInt(double value, int lo, int hi, int fallback) {
  // NaN has to go first: it compares false with both bounds and would otherwise reach the cast.
  if (std::isnan(value)) return fallback;
  const double t = std::trunc(value);
  if (t < double(lo)) return lo;
  if (t > double(hi)) return hi;
  return int(t);
}

int toInt(double value, std::string_view what, const NumberReport& report, int lo, int hi, int fallback) {
  if (std::isnan(value)) {
    if (report) report(std::string(what) + " is not a number; " + std::to_string(fallback) + " used");
    return fallback;
  }
  const double t = std::trunc(value);
  // Tested after truncation: with hi = 10, 10.9 gives 10 unreported, while 11 is clamped to 10 and
  // reported.
  if (t < double(lo) || t > double(hi)) {
    const int to = t < double(lo) ? lo : hi;
    if (report) report(std::string(what) + " " + shown(value) + " is out of range; " + std::to_string(to) + " used");
    return to;
  }
  return int(t);
}

int toInt(double value, std::string_view what, int lo, int hi, int fallback) {
  return toInt(value, what, [](const std::string& line) { Log::warn(line); }, lo, hi, fallback);
}

}  // namespace engine
