#pragma once
// A wandering light: it drifts around the middle of the local view at a constant speed,
// lights the tiles around it (light slot 2) and, being listed in `dlights` of Globals,
// clears the darkness around it like a player does. Holding SECONDARY pulls it to the
// pointer, which is handy for looking around a dark cave.
#include <cstdint>

#include "engine/core/CanvasItem.h"
#include "engine/core/Math.h"

namespace game {

class Globals;
class Visibility;

class DLight : public engine::Node2D {
 public:
  static constexpr float SPEED = 70;  // pixels per second, always
  static constexpr float LIGHT_SIZE = 400;
  static constexpr float LIGHT_TTL = 0.5f;
  static constexpr int LIGHT_SLOT = 2;
  static constexpr engine::Color LIGHT_COLOR{0.5f, 1.0f, 0.5f, 1};

  // Without a Visibility the light has no view to drift toward and only wanders.
  DLight(Globals& globals, const Visibility* visibility);

  engine::Vec2 velocity() const { return m_velocity; }
  void setVelocity(engine::Vec2 v) { m_velocity = v; }
  // The world position under the pointer (last mouse position seen).
  engine::Vec2 pointerWorld() const;

  void enterTree() override;
  void exitTree() override;
  void process(double delta) override;
  void unhandledInput(const engine::InputEvent& e) override;

 private:
  Globals& m_globals;
  const Visibility* m_visibility;
  engine::Vec2 m_velocity;
  engine::Vec2 m_pointer;  // base-resolution pixels
  uint64_t m_steps = 0;    // feeds the wander's hash
};

}  // namespace game
