#pragma once
// Closes the view around its centre while the player dies and opens it again on respawn.
#include "engine/ui/Control.h"
#include "game/hud/HudContext.h"

namespace game {

class OverlayDeath : public engine::Control {
 public:
  static constexpr double DURATION = 1;
  OverlayDeath();
  void bind(PlayerStateComp* state);
  void onDeathState(int state, double value);
  // What the closing circle is drawn from, in viewport pixels.
  engine::Vec2 position() const { return m_center; }
  float holeSize() const { return m_size; }
  void drawControl(engine::Canvas& canvas) override;

 private:
  engine::Vec2 m_center;
  float m_size = 0;
};

}  // namespace game
