#include "game/world/Dustparticle.h"

namespace game {

Dustparticle::Dustparticle(std::string name) : Particle(std::move(name)) {
  engine::Particles::Settings s = settings();
  s.amount = 6;
  s.lifetime = LIFETIME;
  s.oneShot = true;
  s.velocityMin = {-8, -10};
  s.velocityMax = {8, 2};
  s.gravity = {0, 12};
  s.spawnExtent = {2, 2};
  s.sizeStart = 3;
  s.sizeEnd = 1;
  s.colorStart = engine::Color{0.62f, 0.52f, 0.40f, 0.9f};
  s.colorEnd = engine::Color{0.50f, 0.42f, 0.33f, 0.0f};
  s.seed = 0xd057;
  setSettings(s);
}

void Dustparticle::start(engine::Vec2 movement) {
  // Each puff gets its own grains, or puffs scattered together would look stamped.
  engine::Particles::Settings s = settings();
  s.seed = 0xd057 ^ instanceId();
  setSettings(s);
  setBaseVelocity(movement);
  Particle::start(movement);
}

}  // namespace game
