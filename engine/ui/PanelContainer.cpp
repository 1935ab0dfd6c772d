/*
 * Takes both the drawn box and the insets from style(), so the children's margin follows the style
 * in use and setMargins() has no effect here.
 */
#include "engine/ui/PanelContainer.h"

namespace engine {

PanelContainer::PanelContainer(std::string name) : MarginContainer(std::move(name)) { setMouseFilter(MouseFilter::Stop); }

StyleBox PanelContainer::style() const {
  if (m_style) return *m_style;
  Theme* th = theme();
  return th ? th->panel : StyleBox{};
}

std::array<float, 4> PanelContainer::margins() const {
  float m = style().contentMargin;
  return {m, m, m, m};
}

void PanelContainer::drawControl(Canvas& canvas) { style().draw(canvas, Rect2({}, size())); }

}  // namespace engine
