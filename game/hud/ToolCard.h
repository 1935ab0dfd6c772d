#pragma once
// One card of the toolbar: the equipment's picture and, for tools that do not build, a
// small blip per installed module. Pressed while its slot is selected.
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureRect.h"
#include "game/hud/HudContext.h"

namespace game {

struct EquipmentData;
class Equipment;

// The input hint beside a card: which action selects the next or previous tool.
class ActionHint : public engine::Label {
 public:
  explicit ActionHint(std::string name = "Prompt") : engine::Label(std::move(name)) { setTranslate(false); }
  std::string action, altAction;
  void updateActionVisuals() { setText(action); }
};

class ToolCard : public engine::Button {
 public:
  explicit ToolCard(std::string name = "ToolCard");
  void setEquipment(const Equipment* equipment);

  const EquipmentData* data = nullptr;
  engine::Color defaultIconColor{1, 1, 1, 1};
  engine::TextureRegion defaultIconTexture;
  std::vector<engine::TextureRect*> module_blips;

  engine::TextureRect* iconRect() const { return m_icon; }
  ActionHint* prompt() const { return m_prompt; }

 private:
  engine::TextureRect* m_icon = nullptr;
  ActionHint* m_prompt = nullptr;
  bool m_defaultsTaken = false;
};

}  // namespace game
