#pragma once
// One segment of a creature's tail. Each segment retraces its parent's path (the creature
// for the first one, the segment before it for the others) with exactly `radius` pixels
// of path between them, and stands still while its parent stands still.
#include <deque>
#include <optional>

#include "engine/render/Sprite.h"
#include "game/content/EnemyData.h"

namespace game {

class EnemyTail : public engine::Sprite {
 public:
  EnemyTail() : Sprite("EnemyTail") {}

  const EnemyData::enemyTailData* data = nullptr;
  double radius = 6.0;
  std::optional<engine::Vec2> lastPosition;
  std::deque<engine::Vec2> diffs;  // path pieces, newest first
  double difflength = 0;

  void setData(const EnemyData::enemyTailData& tail);
  void updateBlink(double amount);
  // One frame of following; the creature calls it for each segment in chain order.
  void follow();
};

}  // namespace game
