#pragma once
// Flying movement: the velocity turns towards a wanted velocity at a limited rate and
// changes its length by at most 1 px/s each second. The wanted velocity comes with each
// state: towards the target, or a wandering heading, blended with the avoidance vector.
//
// The wandering heading is drawn by `wander()` (the creature calls it on its tick before
// it reads its state), so reading a state never changes anything.
#include <functional>

#include "engine/core/CanvasItem.h"
#include "game/enemies/Behavior.h"

namespace game {

class FlyingComp : public engine::Node2D, public Behavior {
 public:
  FlyingComp() : Node2D("FlyingComp") {}

  double speed = 20;
  double rotationSpeed = 5.0;
  double avoidance = 0;
  engine::Vec2 motion;
  engine::Vec2 destMotion;
  engine::Vec2 wanderDirection{1, 0};
  // The perception's current avoidance vector.
  std::function<engine::Vec2()> avoidanceVector;
  // Mirrors the creature (true: facing right).
  std::function<void(bool)> flip;

  void setData(const EnemyData& data);
  // Velocity at the start: the start speed, pointing right.
  void start();
  // A new wandering heading from a random angle in [0, 2 pi).
  void wander(double randomAngle);

  engine::Vec2 UpdateMovement(double delta, engine::Vec2 position) override;
  bool hasDirection() const override { return true; }
  engine::Vec2 getTargetDirection(engine::Vec2 position, std::optional<engine::Vec2> target) const override;
  void setState(engine::Vec2 position, std::optional<engine::Vec2> target, engine::Vec2 direction) override;
  void rotateMotionTowardsDestination(double delta);

  void enterTree() override { start(); }
};

}  // namespace game
