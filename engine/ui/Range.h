#pragma once
// A value between a minimum and a maximum, snapped to a step (sliders, bars, spin boxes).
#include "engine/ui/Control.h"

namespace engine {

class Range : public Control {
 public:
  explicit Range(std::string name = "Range") : Control(std::move(name)) {}
  double value() const { return m_value; }
  // Clamped and snapped; emits onValueChanged when the value changes.
  void setValue(double v);
  void setValueNoSignal(double v) { m_value = snap(v); }
  double minValue() const { return m_min; }
  double maxValue() const { return m_max; }
  double step() const { return m_step; }
  void setRange(double min, double max, double step = 0);
  double ratio() const { return m_max > m_min ? (m_value - m_min) / (m_max - m_min) : 0; }
  double snap(double v) const;
  Signal<double> onValueChanged;

 private:
  double m_value = 0, m_min = 0, m_max = 100, m_step = 1;
};

}  // namespace engine
