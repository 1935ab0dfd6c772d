#pragma once
// A body that does not move by itself (machines, platforms). Moving it by hand is fine;
// kinematic bodies see the new place on their next query.
#include "engine/physics/CollisionObject2D.h"

namespace engine {

class StaticBody2D : public CollisionObject2D {
 public:
  explicit StaticBody2D(std::string name = "StaticBody2D") : CollisionObject2D(std::move(name), Kind::Static) {}
};

}  // namespace engine
