/*
 * Draws health as three stacked sprites whose region widths are cut to match. init loads the
 * pictures and the full width, SetHealth cuts the top bar at once, and Update then shrinks the
 * middle bar frame by frame until the trailing value has caught up with the health.
 */
#include "game/enemies/EnemyDisplay.h"

#include <cmath>

#include "game/content/ImageData.h"

namespace game {

EnemyDisplay::EnemyDisplay() : Node2D("EnemyDisplay") {
  m_bar = makeChild<engine::Node2D>("HealthBar");
  m_bottom = m_bar->makeChild<engine::Sprite>("Bottom");
  m_middle = m_bar->makeChild<engine::Sprite>("Middle");
  m_top = m_bar->makeChild<engine::Sprite>("Top");
}

namespace {

void setWidth(engine::Sprite* s, int w) {
  engine::Rect2 r = s->regionRect();
  r.size.x = float(w);
  s->setRegionEnabled(true);
  s->setRegionRect(r);
}

}  // namespace

int EnemyDisplay::topWidth() const { return int(std::lround(m_top->regionRect().size.x)); }
int EnemyDisplay::middleWidth() const { return int(std::lround(m_middle->regionRect().size.x)); }

void EnemyDisplay::init(const EnemyData::enemyDisplayData& display, int maxHp, double hp) {
  data = &display;
  // At least 1, so that a record without health gives the bar no zero maximum.
  maxHealth = maxHp > 0 ? maxHp : 1;
  health = hp;
  const ImageData* images[] = {display.ui_health_top.data, display.ui_health_middle.data,
                               display.ui_health_bottom.data};
  engine::Sprite* sprites[] = {m_top, m_middle, m_bottom};
  for (int i = 0; i < 3; ++i) {
    if (!images[i]) continue;
    images[i]->applySprite(sprites[i]);
    sprites[i]->setCentered(false);
    sprites[i]->setRegionEnabled(true);
    // Uncentred and shifted by half the full width, the left edge stays put while the region
    // narrows: a 20 px bar starts at -10, and cut to 10 px it covers -10 to 0.
    sprites[i]->setOffset({-sprites[i]->regionRect().size.x / 2, 0});
  }
  // Read before SetHealth, which scales by it, and before the trail narrows the middle region.
  width = images[1] ? int(std::lround(m_middle->regionRect().size.x)) : display.fullWidth();
  previousHealth = hp;
  setPosition(display.ui_health_position);
  SetHealth(hp);
}

void EnemyDisplay::SetHealth(double h) {
  health = h;
  // Healing lifts the trailing value too, so only a loss leaves a trail: from 20 to 14 health it
  // takes 0.6 s to catch up.
  if (h > previousHealth) previousHealth = h;
  if (!data || h <= 0) return;
  m_bar->setVisible(EnemyData::enemyDisplayData::visible(h, maxHealth));
  setWidth(m_top, EnemyData::enemyDisplayData::barWidth(h, maxHealth, width));
}

void EnemyDisplay::Update(double delta) {
  if (previousHealth <= health) return;
  previousHealth -= TRAIL_SPEED * delta;
  setWidth(m_middle, EnemyData::enemyDisplayData::barWidth(std::max(previousHealth, 0.0), maxHealth, width));
}

}  // namespace game
