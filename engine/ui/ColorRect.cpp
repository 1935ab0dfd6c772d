/*
 * Fills the rectangle from the control's own origin to its current size with one colour.
 */
#include "engine/ui/ColorRect.h"

#include "engine/render/Canvas.h"

namespace engine {

ColorRect::ColorRect(std::string name, Color color) : Control(std::move(name)), m_color(color) {
  setMouseFilter(MouseFilter::Ignore);
}

void ColorRect::drawControl(Canvas& canvas) { canvas.fillRect({{}, size()}, m_color); }

}  // namespace engine
