#pragma once
// The counter of one resource the player carries: icon, count, a bounce on change and a
// change label that sums changes in one direction and fades out. While the bag's map or
// stats are open the label shows the resource's name instead.
#include <optional>

#include "engine/core/Timer.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureRect.h"

namespace game {

struct BlockData;

class ItemCard : public engine::HBox {
 public:
  static constexpr double FADE_TICK = 0.05;  // seconds per fade step; 30 steps show a change

  explicit ItemCard(std::string name);
  void init(const BlockData* block, int count);
  void updateCount(int count);
  void inventoryOpen(bool value);
  // One fade step (the timer's tick).
  void fadeStep();
  void process(double delta) override;

  engine::Color IncreaseColor{0, 1, 0, 1};
  engine::Color DecreaseColor{1, 0, 0, 1};
  double labelFade = 0;
  int cumulativeChange = 0;
  std::optional<int> prevCount;
  std::string displayName;

  engine::Label* countLabel() const { return m_count; }
  engine::Label* nameLabel() const { return m_name; }
  // The display name in the game's language.
  std::string shownName() const;
  bool timerRunning() const { return m_timerOn; }

 private:
  void showChange(int change);
  void colorLabel();
  engine::TextureRect* m_icon = nullptr;
  engine::Label* m_count = nullptr;
  engine::Label* m_name = nullptr;
  bool m_timerOn = false;
  double m_tick = 0;
  double m_bounce = 0;
};

}  // namespace game
