#pragma once
// One card of the toolbar: the equipment's picture and, for tools that do not build, a
// small blip per installed module. Pressed while its slot is selected.
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureRect.h"
#include "game/hud/HudContext.h"
#include "game/machines/Prompt.h"

namespace game {

struct EquipmentData;
class Equipment;

class ToolCard : public engine::Button {
 public:
  // The card's prompt shows which action selects the next or previous tool.
  explicit ToolCard(std::string name = "ToolCard", PromptContext prompts = {});
  void setEquipment(const Equipment* equipment);

  const EquipmentData* data = nullptr;
  engine::Color defaultIconColor{1, 1, 1, 1};
  engine::TextureRegion defaultIconTexture;
  std::vector<engine::TextureRect*> module_blips;

  engine::TextureRect* iconRect() const { return m_icon; }
  Prompt* prompt() const { return m_prompt; }

 private:
  engine::TextureRect* m_icon = nullptr;
  Prompt* m_prompt = nullptr;
  bool m_defaultsTaken = false;
};

}  // namespace game
