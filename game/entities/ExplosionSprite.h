#pragma once
// The animation of a blast: plays the explosion record's image once, turned to a random
// angle, and frees itself when the animation ends. It is the whole blast of an
// animation-only record (registered as the scene "explosion_animation") and a part of
// every full Explosion. A record without an image plays nothing: such a sprite frees
// itself at once, so it never stays behind.
#include <cstdint>
#include <random>

#include "engine/render/AnimatedSprite.h"
#include "game/content/ShotNodes.h"

namespace game {

class ExplosionSprite : public engine::AnimatedSprite, public ExplosionNode {
 public:
  explicit ExplosionSprite(uint32_t seed = std::random_device{}());

  void setData(const ExplosionData& data, bool inWorld) override;
  // Places it at the position; the cause plays no part in an animation.
  void explode(engine::Vec2 worldpos, engine::Node* cause) override;

  const ExplosionData* data() const { return m_data; }

 private:
  const ExplosionData* m_data = nullptr;
  std::mt19937 m_rng;
};

}  // namespace game
