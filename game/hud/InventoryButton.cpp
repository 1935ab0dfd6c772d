/*
 * Flies a button to its own resting place and then makes it blink. animateFrom records both ends
 * and starts the flight, process moves the button along, and on arrival blinkNode takes over,
 * rescheduling itself every 0.2 seconds while isAnimating stays set.
 */
#include "game/hud/InventoryButton.h"

namespace game {

InventoryButton::InventoryButton(const HudContext& ctx) : engine::Button("InventoryButton", "HUD_BAG"), m_ctx(ctx) {}

void InventoryButton::animateFrom(engine::Vec2 posFrom) {
  if (isAnimating) return;
  isAnimating = true;
  m_to = position();
  m_from = posFrom;
  setPosition(posFrom);
  m_flyT = 0;
  m_flying = true;
  show();
}

void InventoryButton::process(double delta) {
  engine::Button::process(delta);
  if (!m_flying) return;
  m_flyT = std::min(animSpeed, m_flyT + delta);
  setPosition(m_from.lerp(m_to, float(animSpeed > 0 ? m_flyT / animSpeed : 1)));
  if (m_flyT >= animSpeed) {
    m_flying = false;
    blinkNode(this, 2);
    setScale({1.5f, 1.5f});
  }
}

void InventoryButton::blinkNode(engine::CanvasItem* node, int nr) {
  if (!node) return;
  engine::Color c = node->modulate();
  if (isAnimating) {
    // Just the parity of nr counts, so it may run below zero.
    c.a = (nr % 2 != 0) ? 0.1f : 1.0f;
    node->setModulate(c);
    // The reference lets the delayed call notice that the node has gone meanwhile.
    engine::Ref<engine::CanvasItem> ref(node);
    m_ctx.later(this, 0.2, [this, ref, nr] {
      if (auto* n = ref.get()) blinkNode(n, nr - 1);
    });
  } else {
    c.a = 1;
    node->setModulate(c);
    if (auto* ctl = dynamic_cast<engine::Control*>(node)) ctl->setScale({1, 1});
  }
}

}  // namespace game
