#include "game/machines/MachinePreviewSprite.h"

#include <cmath>
#include <cstdint>

namespace game {

MachinePreviewSprite::MachinePreviewSprite(std::function<double()> clock, std::string name)
    : engine::Sprite(std::move(name)), m_clock(std::move(clock)) {}

void MachinePreviewSprite::enterTree() {
  engine::Sprite::enterTree();
  if (m_entered) return;
  m_entered = true;
  // A phase of its own, so that icons side by side do not bob in step.
  randomFloat = double((uintptr_t(this) >> 4) % 1000) / 1000.0 * M_PI;
  defaultPosition = position();
}

void MachinePreviewSprite::process(double) {
  if (amplitude > 0) {
    const double t = m_clock ? m_clock() : 0;
    setPosition(defaultPosition + engine::Vec2{0, float(std::sin((t + randomFloat) * BOB_RATE) * amplitude)});
  } else if (overridePosition) {
    setPosition(*overridePosition);
  }
}

void MachinePreviewSprite::setActive(bool value) { setSelfModulate({1, 1, 1, value ? 1.f : 0.2f}); }

}  // namespace game
