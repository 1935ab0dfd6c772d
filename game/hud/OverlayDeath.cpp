/*
 * Turns the progress value of the death state into the half side of a square hole, which
 * drawControl() then frames in black.
 */
#include "game/hud/OverlayDeath.h"

#include <algorithm>

#include "engine/render/Canvas.h"
#include "game/player/PlayerStateComp.h"

namespace game {

OverlayDeath::OverlayDeath() : engine::Control("OverlayDeath") {
  setMouseFilter(engine::MouseFilter::Ignore);
  setAnchorsPreset(engine::AnchorPreset::FullRect);
  hide();
}

void OverlayDeath::bind(PlayerStateComp* state) {
  if (state) state->onDeathState.connect(this, [this](int s, double v) { onDeathState(s, v); });
}

void OverlayDeath::onDeathState(int state, double value) {
  if (state == 1) {
    hide();
    return;
  }
  show();
  m_center = anchorParentSize() * 0.5f;
  // On a 400 x 300 parent the centre is (200, 150): value 0 gives 240, past every edge, and value
  // 1 gives 72.
  m_size = float(std::max(m_center.x, m_center.y) * 1.2 * (1 - value * 0.7 / DURATION));
}

void OverlayDeath::drawControl(engine::Canvas& canvas) {
  // Black everywhere outside a square of half side `size` around the centre.
  const engine::Vec2 s = size();
  const float h = std::max(m_size, 0.f);
  const float x0 = m_center.x - h, x1 = m_center.x + h, y0 = m_center.y - h, y1 = m_center.y + h;
  const engine::Color black{0, 0, 0, 1};
  canvas.fillRect({{0, 0}, {s.x, std::max(y0, 0.f)}}, black);
  canvas.fillRect({{0, y1}, {s.x, std::max(s.y - y1, 0.f)}}, black);
  // The side strips span just the hole's height, since the strips above and below already take the
  // full width.
  canvas.fillRect({{0, y0}, {std::max(x0, 0.f), y1 - y0}}, black);
  canvas.fillRect({{x1, y0}, {std::max(s.x - x1, 0.f), y1 - y0}}, black);
}

}  // namespace game
