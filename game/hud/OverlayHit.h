#pragma once
// A red flash over the screen when health is lost: strong for the first hit, weaker for
// hits that follow within a second.
#include "engine/ui/ColorRect.h"
#include "game/hud/HudContext.h"

namespace game {

struct stateData;

class OverlayHit : public engine::ColorRect {
 public:
  explicit OverlayHit(const HudContext& ctx);
  void bind(PlayerStateComp* state);
  void onHealthChanged(double change);
  double lastHitTime = 0;

 private:
  const HudContext& m_ctx;
  uint64_t m_flash = 0;
};

}  // namespace game
