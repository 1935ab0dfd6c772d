/*
 * Draws a themed bar whose filled part follows the ratio() inherited from Range, with the percent
 * text on top if wanted. Colours set from code replace only the bg of the theme's boxes, so the
 * rest of their styling stays the theme's. Without a theme nothing is drawn.
 */
#include "engine/ui/ProgressBar.h"

#include <cmath>

#include "engine/render/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Theme.h"

namespace engine {

ProgressBar::ProgressBar(std::string name) : Range(std::move(name)) { setMouseFilter(MouseFilter::Pass); }

Vec2 ProgressBar::contentMinimumSize() const {
  Font* f = font();
  return {8, m_percent && f ? float(f->lineHeight()) : 6};
}

Color ProgressBar::backgroundColor() const {
  if (m_hasBackground) return m_background;
  const Theme* th = theme();
  return th ? th->progressBackground.bg : Color{};
}

void ProgressBar::drawControl(Canvas& canvas) {
  Theme* th = theme();
  if (!th) return;
  StyleBox back = th->progressBackground;
  if (m_hasBackground) back.bg = m_background;
  back.draw(canvas, Rect2({}, size()));
  float b = th->progressBackground.borderWidth;
  // The fill runs between the borders and is rounded down to whole units: at width 102, border 1
  // and ratio 0.505 it is floor(50.5) = 50.
  float w = std::floor(float(ratio()) * (size().x - 2 * b));
  if (w > 0) {
    StyleBox fill = th->progressFill;
    if (m_hasFill) fill.bg = m_fill;
    fill.draw(canvas, {b, b, w, size().y - 2 * b});
  }
  if (m_percent)
    if (Font* f = font()) {
      std::string t = std::to_string(int(std::round(ratio() * 100))) + "%";
      Vec2 ts = f->measure(t);
      f->drawLine(canvas, t, ((size() - ts) * 0.5f).floor(), th->textColor);
    }
}

}  // namespace engine
