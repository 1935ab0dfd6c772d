#pragma once
// The dust puff that drill heads, creatures and breaking machines scatter: a small brown
// burst whose grains carry the push it was started with, freed when its lifetime ends.
#include "game/world/Particle.h"

namespace game {

class Dustparticle : public Particle {
 public:
  static constexpr double LIFETIME = 0.8;

  explicit Dustparticle(std::string name = "Dustparticle");

  // The emitter stays put; its grains fly off with `movement` on top of their own spread.
  void start(engine::Vec2 movement) override;
};

}  // namespace game
