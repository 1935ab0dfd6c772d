#pragma once
// Legged walking: the body moves along its walking direction, keeps to the mean height of
// its feet, and falls with gravity when no foot finds ground. A crawler turns a quarter
// around inner corners (a wall ahead: a foot is stuck) and outer corners (an edge: a foot
// hangs in the air); everything else reverses there. Each turn raises a countdown by 4
// and each step lowers it by 1, so a third quick turn becomes a reversal.
//
// A falling creature's feet look for ground every frame, so a fall lands on the first
// ground within a foot's reach.
//
// The creature's rotation and `downVector` stay in step: the local down axis turned by
// the rotation is `downVector`.
#include <functional>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "game/enemies/Behavior.h"

namespace game {

class Leg;

class WalkingComp : public engine::Node2D, public Behavior {
 public:
  static constexpr double GRAVITY = 4;

  WalkingComp() : Node2D("WalkingComp") {}

  double speed = 0;
  double rotationSpeed = 5;
  bool crawling = false;
  engine::Vec2 motion;
  engine::Vec2 fallMotion;
  engine::Vec2 downVector{0, 1};
  engine::Vec2 targetDirection{-1, 0};
  int rotateCountdown = 0;
  std::vector<Leg*> legs;
  double rotateAnim = 0;
  double rotateAnimAmount = 0;
  engine::Vec2 moveAnimAmount;
  bool prevOnFloor = false;

  // The creature it moves (rotation and position); its parent unless set.
  engine::Node2D* body = nullptr;
  std::function<void(bool)> flip;
  std::function<void(engine::Vec2)> setCenterPosition;

  void setData(const EnemyData& data);

  engine::Vec2 UpdateMovement(double delta, engine::Vec2 position) override;
  bool hasDirection() const override { return true; }
  engine::Vec2 getTargetDirection(engine::Vec2, std::optional<engine::Vec2>) const override {
    return targetDirection;
  }
  void setState(engine::Vec2, std::optional<engine::Vec2>, engine::Vec2 direction) override;

  bool getFlip() const;
  bool isMovingLeft() const;
  void updateWalk(double delta);
  void updateRotate(double delta);

 private:
  engine::Node2D* creature() const;
  float rotationOf() const;
};

}  // namespace game
