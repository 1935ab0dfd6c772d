/*
 * Places and paints one sky picture: follow() turns the camera position into a screen position,
 * and draw() and coversView() work from that and the view size it stored, so it has to run before
 * them.
 */
#include "game/world/SkyLayer.h"

#include <cmath>

#include "engine/render/Canvas.h"

namespace game {

using engine::Vec2;

SkyLayer::SkyLayer(std::string name, engine::TextureRegion picture)
    : engine::Node2D(std::move(name)), m_picture(std::move(picture)) {
  if (m_picture && m_picture.region.size.x > 0 && m_picture.region.size.y > 0) {
    const engine::Image& img = m_picture.texture->image();
    const int x = m_picture.region.position.x, y = m_picture.region.end().y - 1;
    if (x >= 0 && y >= 0 && x < img.width() && y < img.height()) m_bottom = img.getPixel(x, y);
  }
}

void SkyLayer::follow(Vec2 cameraCentre, Vec2 viewSize) {
  m_viewSize = viewSize;
  // With an 800 pixel view, the camera at x 1000, rate 0.1 and no offset or drift, x is 400 - 100
  // = 300; a repeating 256 pixel picture then wraps it to 44.
  double x = viewSize.x * 0.5 + baseOffset.x - double(cameraCentre.x) * motionScale.x + m_drift;
  const double y = viewSize.y * 0.5 + baseOffset.y - double(cameraCentre.y) * motionScale.y;
  const int w = m_picture.region.size.x;
  // Whole pixels keep the pixel art crisp; wrapping keeps the numbers small however far
  // the camera travels.
  if (repeatX && w > 0) x -= std::floor(x / w) * w;
  setPosition({float(std::floor(x)), float(std::floor(y))});
}

bool SkyLayer::coversView() const {
  if (!fillBelow || !m_picture || !isVisible() || m_viewSize.x <= 0 || m_viewSize.y <= 0) return false;
  // Any transparency in the pixel or the tints would let the layers behind show through, so only
  // full alpha counts as cover.
  const engine::Color tint = m_bottom * modulate() * selfModulate();
  return tint.a >= 1 && position().y + float(m_picture.region.size.y) <= 0;
}

void SkyLayer::draw(engine::Canvas& canvas) {
  if (!m_picture || m_covered) return;
  const Vec2 size = m_picture.region.size.toVec2();
  if (size.x <= 0 || size.y <= 0) return;
  const engine::Rect2 src{m_picture.region.position.toVec2(), size};
  const float left = position().x;
  // With repetition the first copy starts at most one width left of the view's edge.
  float x = repeatX ? -size.x : 0;
  // In local coordinates the view's right edge lies at its width minus this node's own x.
  const float end = repeatX ? m_viewSize.x - left : size.x;
  for (; x < end; x += size.x) canvas.drawTextureRect(*m_picture.texture, src, {{x, 0}, size});
  if (fillBelow && m_bottom.a > 0 && m_viewSize.y > position().y + size.y)
    canvas.fillRect({{-left, size.y}, {m_viewSize.x, m_viewSize.y - position().y - size.y}}, m_bottom);
}

}  // namespace game
