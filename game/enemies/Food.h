#pragma once
// A body that creatures aim at as they aim at a player (bait). It does nothing itself.
#include "engine/physics/StaticBody2D.h"

namespace game {

class Food : public engine::StaticBody2D {
 public:
  static constexpr int LAYER = 3;  // seen by creature rays like a creature body

  Food() : StaticBody2D("Food") {
    setCollisionLayer(engine::layerBit(LAYER));
    setCollisionMask(0);
  }
  int getTargetPriority() const { return 1; }
};

}  // namespace game
