/*
 * Picks one cell of a texture or region as the source rectangle, places it around the node, and
 * draws it directly or through a material. Frame counts of at least 1 keep the divisions valid.
 */
#include "engine/render/Sprite.h"

#include <cmath>

#include "engine/render/Canvas.h"

namespace engine {

void Sprite::clampFrame() {
  int n = m_hframes * m_vframes;
  if (m_frame < 0) m_frame = 0;
  if (m_frame >= n) m_frame = n - 1;
}

Rect2 Sprite::frameRect() const {
  Rect2 base = m_regionEnabled ? m_region
                               : Rect2{0, 0, float(m_texture ? m_texture->width() : 0),
                                       float(m_texture ? m_texture->height() : 0)};
  Vec2 fs{std::floor(base.size.x / float(m_hframes)), std::floor(base.size.y / float(m_vframes))};
  // Frames run row by row: with 4 columns, frame 6 is column 2, row 1.
  int fx = m_frame % m_hframes, fy = m_frame / m_hframes;
  return {base.position + Vec2{fs.x * float(fx), fs.y * float(fy)}, fs};
}

Rect2 Sprite::drawRect() const {
  Rect2 fr = frameRect();
  Vec2 pos = m_offset;
  // Flooring keeps odd sizes on whole pixels: width 5 shifts by 2.
  if (m_centered) pos -= (fr.size * 0.5f).floor();
  return {pos, fr.size};
}

void Sprite::draw(Canvas& canvas) {
  if (!m_texture) return;
  Rect2 src = frameRect();
  if (src.size.x <= 0 || src.size.y <= 0) return;
  if (m_material) m_material->draw(canvas, m_texture, src, drawRect(), m_flipH, m_flipV);
  else canvas.drawTextureRect(*m_texture, src, drawRect(), Color{}, m_flipH, m_flipV);
}

}  // namespace engine
