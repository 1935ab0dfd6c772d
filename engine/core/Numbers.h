#pragma once
// Whole numbers out of numbers that came from outside: content, saves and peers. A plain
// cast of a double beyond int's range is undefined behaviour (in practice INT_MIN), so
// every such conversion goes through here.
#include <climits>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Picture positions and sizes stay within this many pixels of 0 (far beyond any texture),
// so sums and products of a few of them still fit an int.
constexpr int kMaxPixelCoord = 1 << 24;

// Receives the line that says a number had to be clamped; the caller decides how often
// it reaches the log (a record reports once per load).
using NumberReport = std::function<void(const std::string&)>;

// Truncates toward zero as a cast would. A value beyond [lo, hi] (infinities included)
// becomes the nearer end and NaN becomes `fallback`. For callers that report on their own.
int clampToInt(double value, int lo = INT_MIN, int hi = INT_MAX, int fallback = 0);

// The same; when it had to clamp, `report` (when given) gets a line naming `what`.
int toInt(double value, std::string_view what, const NumberReport& report, int lo = INT_MIN, int hi = INT_MAX,
          int fallback = 0);
// The same, logging each clamp as a warning.
int toInt(double value, std::string_view what, int lo = INT_MIN, int hi = INT_MAX, int fallback = 0);

}  // namespace engine
