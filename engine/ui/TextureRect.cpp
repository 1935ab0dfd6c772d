/*
 * Draws one texture region into the control's area according to the stretch mode. All modes but
 * Tile just work out a target rectangle for the single draw at the end; Tile issues its own draws
 * and returns early.
 */
#include "engine/ui/TextureRect.h"

#include <cmath>

#include "engine/render/Canvas.h"

namespace engine {

TextureRect::TextureRect(std::string name, TextureRegion tex) : Control(std::move(name)), m_tex(std::move(tex)) {
  setMouseFilter(MouseFilter::Pass);
}

Rect2 TextureRect::region() const {
  Rect2i r = m_tex.bounds();
  return {r.position.toVec2(), r.size.toVec2()};
}

// With expand set the picture asks for no room, so a layout may make the control smaller than the
// picture.
Vec2 TextureRect::contentMinimumSize() const { return m_expand ? Vec2{} : region().size; }

void TextureRect::drawControl(Canvas& canvas) {
  if (!m_tex) return;
  Rect2 src = region();
  if (src.size.x <= 0 || src.size.y <= 0) return;
  Rect2 dst({}, size());
  switch (m_mode) {
    case StretchMode::Scale: break;
    case StretchMode::Keep: dst.size = src.size; break;
    // Floored to whole pixels, since half of an odd difference would blur the picture or shift it
    // by half a pixel.
    case StretchMode::KeepCentered: dst = {((size() - src.size) * 0.5f).floor(), src.size}; break;
    case StretchMode::KeepAspect:
    case StretchMode::KeepAspectCentered: {
      // The smaller factor makes the whole picture fit: 32x16 in 100x100 gives min(3.125, 6.25) =
      // 3.125, so 100x50, placed at y 25 when centred.
      float s = std::min(size().x / src.size.x, size().y / src.size.y);
      Vec2 d = src.size * s;
      dst = {m_mode == StretchMode::KeepAspectCentered ? ((size() - d) * 0.5f).floor() : Vec2{}, d};
      break;
    }
    case StretchMode::Tile:
      // Steps by the picture's size, which the check above keeps over 0, so the loops end.
      for (float y = 0; y < size().y; y += src.size.y)
        for (float x = 0; x < size().x; x += src.size.x) {
          // Tiles at the right and bottom edge are cut, not shrunk: a 40 wide picture on a width
          // of 100 gives 40, 40 and 20.
          Vec2 part{std::min(src.size.x, size().x - x), std::min(src.size.y, size().y - y)};
          // A cut tile of a flipped picture keeps the side that shows first.
          Vec2 from{m_flipH ? src.end().x - part.x : src.position.x, m_flipV ? src.end().y - part.y : src.position.y};
          canvas.drawTextureRect(*m_tex.texture, {from, part}, {{x, y}, part}, Color{}, m_flipH, m_flipV);
        }
      return;
  }
  canvas.drawTextureRect(*m_tex.texture, src, dst, Color{}, m_flipH, m_flipV);
}

}  // namespace engine
