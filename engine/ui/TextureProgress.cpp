#include "engine/ui/TextureProgress.h"

#include "engine/render/Canvas.h"

namespace engine {

TextureProgress::TextureProgress(std::string name) : Range(std::move(name)) { setMouseFilter(MouseFilter::Pass); }

Rect2 TextureProgress::whole(SDL_Texture* t, Rect2 r) {
  if (r.size.x > 0 && r.size.y > 0) return r;
  int w = 0, h = 0;
  if (t) SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
  return {0, 0, float(w), float(h)};
}

Vec2 TextureProgress::contentMinimumSize() const {
  Vec2 a = whole(m_under, m_underRegion).size, b = whole(m_progress, m_progressRegion).size;
  return {std::max(a.x, b.x), std::max(a.y, b.y)};
}

void TextureProgress::drawControl(Canvas& canvas) {
  if (m_under) canvas.drawTextureRect(m_under, whole(m_under, m_underRegion), Rect2({}, size()), m_tintUnder);
  if (m_progress) {
    Rect2 src = whole(m_progress, m_progressRegion);
    float r = float(ratio());
    Rect2 s = src, d({}, size());
    switch (m_fill) {
      case FillMode::LeftToRight: s.size.x *= r; d.size.x *= r; break;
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
    if (s.size.x > 0 && s.size.y > 0) canvas.drawTextureRect(m_progress, s, d, m_tintProgress);
  }
  if (m_over) canvas.drawTextureRect(m_over, whole(m_over, m_overRegion), Rect2({}, size()));
}

}  // namespace engine
