#pragma once
// A tint over the screen while the resist stat drains: it fades in, holds while drops keep
// coming, and fades out once they have stopped for a tenth of a second.
#include "engine/ui/ColorRect.h"
#include "game/hud/HudContext.h"

namespace game {

struct stateData;

class OverlayResist : public engine::ColorRect {
 public:
  static constexpr float MAX_ALPHA = 0.3f;
  explicit OverlayResist(const HudContext& ctx);
  void bind(PlayerStateComp* state);
  void onResistChanged(double change);
  void process(double delta) override;

  int tweenState = 0;  // 0 idle, 1 fading in, 2 shown or fading out
  double reverseTime = -1;

 private:
  void check();
  void fade(float from, float to);
  const HudContext& m_ctx;
  float m_from = 0, m_to = 0, m_t = 1;
};

}  // namespace game
