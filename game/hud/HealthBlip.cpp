/*
 * Shows a health point by swapping pictures named healthblip1 to healthblip4.
 */
#include "game/hud/HealthBlip.h"

namespace game {

HealthBlip::HealthBlip(const HudContext& ctx, std::string name) : engine::TextureRect(std::move(name)), m_ctx(ctx) {
  setStretchMode(engine::StretchMode::Keep);
  setMouseFilter(engine::MouseFilter::Ignore);
}

void HealthBlip::show(const std::string& image) {
  m_image = image;
  setTexture(m_ctx.image(image));
}

void HealthBlip::start(bool filled) { show(filled ? "healthblip1" : "healthblip4"); }

void HealthBlip::setEmpty() {
  show("healthblip2");
  // The second wait starts inside the first, so the final empty picture comes about 0.2 seconds
  // after the call.
  m_ctx.later(this, 0.1, [this] {
    show("healthblip3");
    m_ctx.later(this, 0.1, [this] { show("healthblip4"); });
  });
}

}  // namespace game
