#pragma once
// A one-shot animated effect (a puff, a splash): it plays its "anim" once, mirrored at
// random half the time so repeated effects do not look stamped, drifts by the movement it
// was started with, and frees itself when the animation ends.
#include "engine/core/Math.h"
#include "engine/render/AnimatedSprite.h"

namespace game {

class SpriteParticle : public engine::AnimatedSprite {
 public:
  static constexpr const char* ANIMATION = "anim";

  explicit SpriteParticle(std::string name = "SpriteParticle");

  // Pixels per second.
  void start(engine::Vec2 movement) { m_movement = movement; }
  engine::Vec2 movement() const { return m_movement; }

  void enterTree() override;
  void process(double delta) override;

 private:
  engine::Vec2 m_movement;
  bool m_started = false;
};

}  // namespace game
