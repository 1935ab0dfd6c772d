#pragma once
// One procedural leg of a walking creature. The foot stays planted in the world while
// the body walks (its local position moves against the body's motion) and steps to the
// ground below its rest point whenever the body has walked one step length. The ground
// is found with a ray along the body's down axis; a ray that finds nothing leaves the
// foot in the air, however long the step.
#include <functional>
#include <optional>

#include "engine/render/Sprite.h"
#include "game/content/EnemyData.h"

namespace game {

class Leg : public engine::Sprite {
 public:
  enum legState { onGround = 0, inAir = 1, stuck = 2, handled = 3 };
  // Nearest solid point on the segment (collision layers 1 and 2, the creature left out).
  using GroundRay = std::function<std::optional<engine::Vec2>(engine::Vec2 from, engine::Vec2 to)>;

  Leg() : Sprite("Leg") {}

  engine::Vec2 bodyOffset;
  double maxDistance = 6.0;
  double startingOffsetX = 0;
  legState state = onGround;
  engine::Vec2 move;
  double movef = 0;
  double bodyMoved = 0;
  engine::Vec2 defaultOffset;
  double rotateMove = 0;
  GroundRay groundRay;

  void setData(const EnemyData::enemyLegData& data);
  // Rest pose taken from where the leg stands now; called on entering the scene.
  void begin();
  void enterTree() override { begin(); }

  void reset(engine::Vec2 down);
  void moveLeg(engine::Vec2 down);
  bool isInAir(engine::Vec2 down) const;
  // Signed distance of the ground along the body's down axis; none when the ray misses.
  std::optional<double> rayDown(engine::Vec2 down) const;
  bool Update(double delta, engine::Vec2 motion, engine::Vec2 down);
  void UpdateRotate(double delta, engine::Vec2 down);
  // Back to the rest point with no step in progress.
  void toRest();

 private:
  void advanceStep(double delta);
  engine::Node2D* owner() const;

  double m_reach = 6.0 * EnemyData::enemyLegData::REACH_FACTOR;
  double m_probe = 6.0 * EnemyData::enemyLegData::PROBE_FACTOR;
};

}  // namespace game
