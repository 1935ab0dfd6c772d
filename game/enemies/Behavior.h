#pragma once
// What the creature asks of the component that moves it this frame: its walking or
// flying movement, or an attack that has taken over.
#include <optional>

#include "engine/core/Math.h"

namespace game {

struct EnemyData;

struct Behavior {
  virtual ~Behavior() = default;
  // One frame; the creature's new world position.
  virtual engine::Vec2 UpdateMovement(double delta, engine::Vec2 position) = 0;
  // Movements report the direction they head in and take a new one with each state;
  // an attack has neither (hasDirection false).
  virtual bool hasDirection() const { return false; }
  virtual engine::Vec2 getTargetDirection(engine::Vec2 position, std::optional<engine::Vec2> target) const {
    return {};
  }
  virtual void setState(engine::Vec2 position, std::optional<engine::Vec2> target, engine::Vec2 direction) {}
};

}  // namespace game
