#pragma once
// A one-shot particle burst (a jet blast, a water splash): started once, it frees itself
// when its particles' lifetime has passed. The burst stays where it was placed.
#include "engine/core/Math.h"
#include "engine/render/Particles.h"

namespace game {

class Particle : public engine::Particles {
 public:
  explicit Particle(std::string name = "Particle");

  // Emits the burst and starts the countdown. The movement is not used: a burst stays put.
  virtual void start(engine::Vec2 movement);
  double timeLeft() const { return m_timeLeft; }
  bool isStarted() const { return m_started; }

  void process(double delta) override;

 protected:
  bool m_started = false;
  double m_timeLeft = 0;
};

}  // namespace game
