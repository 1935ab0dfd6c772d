/*
 * A drop in the stat starts a fade-in and a chain of timed checks. Later drops push reverseTime
 * forward, and the check that finds it passed starts the fade-out. process() carries out whichever
 * fade was set last.
 */
#include "game/hud/OverlayResist.h"

#include "game/content/stateData.h"
#include "game/player/PlayerStateComp.h"

namespace game {

namespace {
constexpr float FADE_SECONDS = 0.2f;
}

OverlayResist::OverlayResist(const HudContext& ctx)
    : engine::ColorRect("OverlayResist", {0.35f, 0.9f, 0.3f, 0}), m_ctx(ctx) {
  setAnchorsPreset(engine::AnchorPreset::FullRect);
  hide();
}

void OverlayResist::bind(PlayerStateComp* state) {
  if (!state) return;
  state->onUpdateStat.connect(this, [this](const stateData* s, double v, double o) {
    if (s && s->name == "resist") onResistChanged(v - o);
  });
}

void OverlayResist::fade(float from, float to) {
  m_from = from;
  m_to = to;
  m_t = 0;
  engine::Color c = color();
  c.a = from;
  setColor(c);
}

void OverlayResist::process(double delta) {
  if (m_t >= 1) return;
  m_t = std::min(1.f, m_t + float(delta) / FADE_SECONDS);
  engine::Color c = color();
  // Halfway through the fade-in m_t is 0.5 and the alpha 0.3 * 0.25 = 0.075.
  c.a = m_from + (m_to - m_from) * m_t * m_t;  // quadratic, easing in
  setColor(c);
}

void OverlayResist::onResistChanged(double change) {
  if (change >= 0) return;
  reverseTime = m_ctx.now() + 0.1;
  // The tint is already up or on its way out; starting again here would make it jump back to alpha
  // 0.
  if (tweenState != 0) return;
  fade(0, MAX_ALPHA);
  m_ctx.later(this, FADE_SECONDS, [this] { check(); });
  tweenState = 1;
  show();
}

void OverlayResist::check() {
  tweenState = 2;
  if (reverseTime <= 0) return;
  if (m_ctx.now() > reverseTime) {
    fade(MAX_ALPHA, 0);
    reverseTime = -1;
    // The wait outlasts the 0.2 s fade, and going back to 0 lets the next drop start over.
    m_ctx.later(this, 0.5, [this] {
      hide();
      tweenState = 0;
    });
  } else {
    m_ctx.later(this, 0.1, [this] { check(); });
  }
}

}  // namespace game
