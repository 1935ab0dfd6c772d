#pragma once
// One saved game in the load screen's list: its name (blanks for "_") and when it was saved.
#include "engine/ui/Card.h"

namespace engine {
class Label;
}

namespace game {

class SaveCard : public engine::Card {
 public:
  SaveCard();
  // {"name", "time"}
  void setData(const engine::Json& saveData) override;
  engine::Label* nameLabel = nullptr;
  engine::Label* timeLabel = nullptr;
};

}  // namespace game
