/*
 * Draws a value as up to three stacked pictures, cutting the middle one to the range's ratio.
 * Source and target rectangles are shortened by the same share, so the picture is revealed rather
 * than squeezed.
 */
#include "engine/ui/TextureProgress.h"

#include "engine/render/Canvas.h"

namespace engine {

namespace {
Rect2 source(const TextureRegion& t) {
  Rect2i r = t.bounds();
  return {r.position.toVec2(), r.size.toVec2()};
}

void drawWhole(Canvas& canvas, const TextureRegion& t, Vec2 size, Color c) {
  Rect2 src = source(t);
  // The region test comes first because the texture is dereferenced in the call.
  if (t && src.size.x > 0 && src.size.y > 0) canvas.drawTextureRect(*t.texture, src, Rect2({}, size), c);
}
}  // namespace

TextureProgress::TextureProgress(std::string name) : Range(std::move(name)) { setMouseFilter(MouseFilter::Pass); }

// The largest picture decides in each direction; an unset one should not make the bar smaller than
// the others need.
Vec2 TextureProgress::contentMinimumSize() const {
  Vec2 a = source(m_under).size, b = source(m_progress).size, c = source(m_over).size;
  return {std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y})};
}

void TextureProgress::drawControl(Canvas& canvas) {
  drawWhole(canvas, m_under, size(), m_tintUnder);
  Rect2 src = source(m_progress);
  if (m_progress && src.size.x > 0 && src.size.y > 0) {
    float r = std::clamp(float(ratio()), 0.f, 1.f);
    Rect2 s = src, d({}, size());
    switch (m_fill) {
      case FillMode::LeftToRight: s.size.x *= r; d.size.x *= r; break;
      // Fills from the far end, so the start moves as well. With ratio 0.25, a 40 pixel wide
      // source starts 30 in and is 10 wide; on a control 80 wide that lands at 60 with width 20.
      case FillMode::RightToLeft:
        s.position.x += s.size.x * (1 - r); s.size.x *= r;
        d.position.x += d.size.x * (1 - r); d.size.x *= r;
        break;
      case FillMode::TopToBottom: s.size.y *= r; d.size.y *= r; break;
      case FillMode::BottomToTop:
        s.position.y += s.size.y * (1 - r); s.size.y *= r;
        d.position.y += d.size.y * (1 - r); d.size.y *= r;
        break;
    }
    // At ratio 0 nothing is left to draw.
    if (s.size.x > 0 && s.size.y > 0) canvas.drawTextureRect(*m_progress.texture, s, d, m_tintProgress);
  }
  drawWhole(canvas, m_over, size(), Color{});
}

}  // namespace engine
