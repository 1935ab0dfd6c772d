#pragma once
// Optional operations of world objects that projectiles, beams and falling debris look for
// up the parent chain of what they touched (findOperationUp). The tile layers offer both;
// creatures and machines offer them too.
#include "engine/core/Math.h"

namespace engine {
class Node;
}

namespace game {

struct BlockData;

struct Hittable {
  virtual ~Hittable() = default;
  // `velocity` is the hitting motion (or the beam's ray); the result tells a projectile
  // whether the hit ends it.
  virtual bool hit(engine::Vec2 position, engine::Vec2 velocity, engine::Node* by, double charge = 1.0) = 0;
};

struct DebrisCollider {
  virtual ~DebrisCollider() = default;
  // A debris fragment of `block` carrying `count` units touched this object.
  virtual void collideDebris(engine::Vec2 position, const BlockData* block, int count, bool share) = 0;
};

}  // namespace game
