/*
 * Passes each new value through snap(), so m_value stays between m_min and m_max. Changing the
 * range snaps the old value again without a signal.
 */
#include "engine/ui/Range.h"

#include <cmath>

namespace engine {

void Range::setRange(double min, double max, double step) {
  if (!std::isfinite(min) || !std::isfinite(max)) return;
  if (max < min) std::swap(min, max);
  m_min = min;
  m_max = max;
  m_step = std::isfinite(step) && step > 0 ? step : 0;
  m_value = snap(m_value);
}

double Range::snap(double v) const {
  if (!std::isfinite(v)) v = m_min;
  // Steps count from m_min, not from 0: with minimum 1 and step 5, 7 becomes 6 and 9 becomes 11.
  if (m_step > 0) v = m_min + std::round((v - m_min) / m_step) * m_step;
  // Clamping after the rounding keeps the maximum reachable off the step: in 0 to 10 by 4, 10
  // rounds to 12 and comes back to 10.
  v = std::clamp(v, m_min, m_max);
  // Keep decimal steps free of binary noise (0.1 * 3 stays 0.3).
  if (m_step > 0 && m_step < 1) v = std::round(v * 1e6) / 1e6;
  return v;
}

void Range::setValue(double v) {
  v = snap(v);
  if (v == m_value) return;
  m_value = v;
  onValueChanged.emit(v);
}

}  // namespace engine
