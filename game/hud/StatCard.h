#pragma once
// A card of the bag's stats tab: the stat's picture, its value as a whole number and its
// name in grey. The small card lays them out in a row, the large one in a column.
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureRect.h"

namespace game {

struct stateData;

class StatCard : public engine::Control {
 public:
  explicit StatCard(bool large = false, std::string name = "StatCard");
  void init(const stateData* stat, double count);
  engine::TextureRect* picture() const { return m_picture; }
  engine::Label* valueLabel() const { return m_value; }
  engine::Label* nameLabel() const { return m_name; }
  bool isLarge() const { return m_large; }
  engine::Vec2 contentMinimumSize() const override;

 protected:
  void layoutChildren() override;

 private:
  bool m_large;
  engine::BoxContainer* m_box = nullptr;
  engine::TextureRect* m_picture = nullptr;
  engine::Label* m_value = nullptr;
  engine::Label* m_name = nullptr;
};

// The large variant: a big picture above value and name.
class StatCardLarge : public StatCard {
 public:
  StatCardLarge() : StatCard(true, "StatCardLarge") {}
};

}  // namespace game
