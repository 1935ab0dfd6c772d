#include "engine/ui/AnimatedPanel.h"

namespace engine {

AnimatedPanel::AnimatedPanel(std::string name) : PanelContainer(std::move(name)) {
  // Panels animate while the game is paused too (pause menus).
  setProcessMode(ProcessMode::Always);
}

void AnimatedPanel::showAnimated() {
  show();
  m_phase = Phase::Showing;
  applyAnimation(m_t);
}

void AnimatedPanel::hideAnimated() {
  if (!isVisible() && m_phase != Phase::Showing) {
    // Already hidden: the hide still ends, so a waiting caller hears about it.
    m_phase = Phase::Idle;
    onHideFinished.emit();
    return;
  }
  m_phase = Phase::Hiding;
}

void AnimatedPanel::hideNow() {
  m_phase = Phase::Idle;
  m_t = 0;
  applyAnimation(0);
  hide();
}

void AnimatedPanel::applyAnimation(float t) {
  Color m = modulate();
  m.a = t;
  setModulate(m);
  setDrawOffset({0, (1 - t) * slide});
}

void AnimatedPanel::process(double delta) {
  if (m_phase == Phase::Idle) return;
  float step = duration > 0 ? float(delta) / duration : 1;
  if (m_phase == Phase::Showing) {
    m_t = std::min(1.f, m_t + step);
    applyAnimation(m_t);
    if (m_t >= 1) {
      m_phase = Phase::Idle;
      onShowFinished.emit();
    }
  } else {
    m_t = std::max(0.f, m_t - step);
    applyAnimation(m_t);
    if (m_t <= 0) {
      m_phase = Phase::Idle;
      hide();
      onHideFinished.emit();
    }
  }
}

}  // namespace engine
