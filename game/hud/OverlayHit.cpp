/*
 * Each loss of health restarts a flash of a tenth of a second, with a counter telling its hide
 * timer from older ones.
 */
#include "game/hud/OverlayHit.h"

#include "game/content/stateData.h"
#include "game/player/PlayerStateComp.h"

namespace game {

OverlayHit::OverlayHit(const HudContext& ctx) : engine::ColorRect("OverlayHit", {0.8f, 0.05f, 0.05f, 0.7f}), m_ctx(ctx) {
  setAnchorsPreset(engine::AnchorPreset::FullRect);
  hide();
}

void OverlayHit::bind(PlayerStateComp* state) {
  if (!state) return;
  state->onUpdateStat.connect(this, [this](const stateData* s, double v, double o) {
    if (s && s->name == "health") onHealthChanged(v - o);
  });
}

void OverlayHit::onHealthChanged(double change) {
  if (change >= 0) return;
  const engine::Json flashes = m_ctx.setting("flashes");
  // An unset or non-boolean setting still flashes; an explicit false turns it off.
  if (flashes.is_boolean() && !flashes.get<bool>()) return;
  show();
  const double now = m_ctx.now();
  engine::Color c = color();
  c.a = now - lastHitTime > 1.0 ? 0.7f : 0.4f;
  setColor(c);
  lastHitTime = now;
  const uint64_t flash = ++m_flash;  // a newer flash owns the hide
  m_ctx.later(this, 0.1, [this, flash] {
    // With hits at 0 and 0.05 s, the timer at 0.1 s finds the counter moved on and leaves the hide
    // to the one at 0.15 s.
    if (flash == m_flash) hide();
  });
}

}  // namespace game
