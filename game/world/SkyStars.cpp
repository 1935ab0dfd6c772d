/*
 * Scatters a fixed set of stars over one field and paints copies of it side by side across the
 * view. The constructor makes the list once; follow() then moves only the node, and draw() reads
 * the position and view size it left.
 */
#include "game/world/SkyStars.h"

#include <cmath>

#include "engine/render/Canvas.h"
#include "game/content/ProcGen.h"

namespace game {

using engine::Vec2;

SkyStars::SkyStars(engine::TextureRegion star, engine::TextureRegion small, engine::TextureRegion pixel)
    : engine::Node2D("Stars"), m_pictures{std::move(star), std::move(small), std::move(pixel)}, m_stars(makeStars()) {}

double SkyStars::generatorDraw(int64_t index) {
  // 53 bits of the hash make an exact double in [0, 1).
  return double(ProcGen::hash(uint64_t(STAR_SEED), uint64_t(index), 0) >> 11) * 0x1p-53;
}

std::vector<SkyStars::Star> SkyStars::makeStars() {
  std::vector<Star> out;
  out.reserve(STAR_COUNT);
  for (int i = 0; i < STAR_COUNT; ++i) {
    const double x = generatorDraw(2 * i), y = generatorDraw(2 * i + 1);
    // Indices 0 to 30 get kind 0, 31 to 60 kind 1 and 61 to 99 kind 2: 31, 30 and 39 stars.
    out.push_back({{float(x * FIELD_WIDTH), float(y * FIELD_HEIGHT)}, i >= 61 ? 2 : i >= 31 ? 1 : 0});
  }
  return out;
}

void SkyStars::follow(Vec2 cameraCentre, Vec2 viewSize) {
  m_viewSize = viewSize;
  double x = viewSize.x * 0.5 + baseOffset.x - double(cameraCentre.x) * motionScale.x;
  const double y = viewSize.y * 0.5 + baseOffset.y - double(cameraCentre.y) * motionScale.y;
  x -= std::floor(x / FIELD_WIDTH) * FIELD_WIDTH;
  setPosition({float(std::floor(x)), float(std::floor(y))});
}

void SkyStars::draw(engine::Canvas& canvas) {
  if (m_covered) return;
  const float left = position().x;
  // follow() wraps x into one field width, so one extra copy on the left fills the gap before it:
  // at x 300 in a 1920 pixel view, copies start at -1024, 0 and 1024.
  for (float fx = -FIELD_WIDTH; fx < m_viewSize.x - left; fx += FIELD_WIDTH)
    for (const Star& s : m_stars) {
      const engine::TextureRegion& pic = m_pictures[s.kind];
      if (!pic) continue;
      const Vec2 size = pic.region.size.toVec2();
      const Vec2 at{std::floor(fx + s.position.x), std::floor(s.position.y)};
      if (at.x + left + size.x < 0 || at.x + left > m_viewSize.x) continue;
      canvas.drawTextureRect(*pic.texture, {pic.region.position.toVec2(), size}, {at, size});
    }
}

}  // namespace game
