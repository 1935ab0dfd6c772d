#pragma once
// The bag button: toggles the bag (the layer handles the press); tasks can fly it in from
// elsewhere on the screen and make it blink until the bag is next opened or closed.
#include "engine/ui/Button.h"
#include "game/hud/HudContext.h"

namespace game {

class InventoryButton : public engine::Button {
 public:
  explicit InventoryButton(const HudContext& ctx);
  void animateFrom(engine::Vec2 posFrom);
  void blinkNode(engine::CanvasItem* node, int nr);
  void process(double delta) override;

  double animSpeed = 0.6;
  bool isAnimating = false;

 private:
  const HudContext& m_ctx;
  bool m_flying = false;
  double m_flyT = 0;
  engine::Vec2 m_from, m_to;
};

}  // namespace game
