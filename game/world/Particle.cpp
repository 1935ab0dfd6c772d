/*
 * Turns the engine's emitter into a burst that deletes itself: start() copies the lifetime into a
 * countdown that process() runs down, so a burst never started does not free itself.
 */
#include "game/world/Particle.h"

namespace game {

Particle::Particle(std::string name) : engine::Particles(std::move(name)) {
  engine::Particles::Settings s = settings();
  s.oneShot = true;
  setSettings(s);
  // Nothing flies before start().
  setEmitting(false);
}

void Particle::start(engine::Vec2) {
  restart();
  m_timeLeft = settings().lifetime;
  m_started = true;
}

void Particle::process(double delta) {
  engine::Particles::process(delta);
  if (!m_started) return;
  m_timeLeft -= delta;
  if (m_timeLeft < 0 && !isQueuedForDeletion()) queueFree();
}

}  // namespace game
