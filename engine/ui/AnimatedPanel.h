#pragma once
// A panel that fades and slides in when shown and out when hidden, and reports the end
// of each hide once. Subclasses may override the animations.
#include "engine/ui/PanelContainer.h"

namespace engine {

class AnimatedPanel : public PanelContainer {
 public:
  explicit AnimatedPanel(std::string name = "AnimatedPanel");
  virtual void showAnimated();
  virtual void hideAnimated();
  // Hidden at once, no animation and no report (to start a show from hidden).
  void hideNow();
  bool isHiding() const { return m_phase == Phase::Hiding; }
  bool isShowing() const { return m_phase == Phase::Showing; }
  float duration = 0.2f;
  float slide = 8;  // pixels travelled downward on hide

  Signal<> onShowFinished;
  Signal<> onHideFinished;

  void process(double delta) override;

 protected:
  // t: 0 hidden .. 1 shown
  virtual void applyAnimation(float t);

 private:
  enum class Phase { Idle, Showing, Hiding };
  Phase m_phase = Phase::Idle;
  float m_t = 1;
};

}  // namespace engine
