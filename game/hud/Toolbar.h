#pragma once
// The player's equipment: the jetpack's card and one card per tool slot, the selected
// slot's card pressed. Pressing a card asks the player state to select that slot.
#include <vector>

#include "engine/ui/BoxContainer.h"
#include "game/hud/HudContext.h"
#include "game/hud/ToolCard.h"

namespace game {

class Toolbar : public engine::HBox {
 public:
  explicit Toolbar(PromptContext prompts = {});
  void bind(PlayerStateComp* state);
  void addToolSlot(int nr);
  ToolCard* armorCard() const { return m_armor; }
  engine::HBox* tools() const { return m_tools; }
  ToolCard* card(int nr) const;

 private:
  void selectCard(int nr);
  PromptContext m_prompts;
  PlayerStateComp* m_state = nullptr;
  ToolCard* m_armor = nullptr;
  engine::HBox* m_tools = nullptr;
};

}  // namespace game
