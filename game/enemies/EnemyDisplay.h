#pragma once
// The health bar over a creature: `Bottom` the full bar, `Middle` the recent damage
// trailing behind at 10 health points per second, `Top` the current health. Hidden at
// full health (and above it).
#include "engine/render/Sprite.h"
#include "game/content/EnemyData.h"

namespace game {

class EnemyDisplay : public engine::Node2D {
 public:
  static constexpr double TRAIL_SPEED = 10;

  EnemyDisplay();

  const EnemyData::enemyDisplayData* data = nullptr;
  int maxHealth = 1;
  int width = 0;
  double previousHealth = 0;
  double health = 0;

  engine::Sprite* top() const { return m_top; }
  engine::Sprite* middle() const { return m_middle; }
  engine::Sprite* bottom() const { return m_bottom; }
  engine::Node2D* bar() const { return m_bar; }
  int topWidth() const;
  int middleWidth() const;

  void init(const EnemyData::enemyDisplayData& display, int maxHealth, double health);
  void SetHealth(double h);
  void Update(double delta);

 private:
  engine::Node2D* m_bar = nullptr;
  engine::Sprite* m_top = nullptr;
  engine::Sprite* m_middle = nullptr;
  engine::Sprite* m_bottom = nullptr;
};

}  // namespace game
