/*
 * Fills one toolbar card from a piece of equipment. The constructor builds the icon and a hidden
 * prompt, and setEquipment can then be called again whenever the slot's content changes, replacing
 * blips and picture.
 */
#include "game/hud/ToolCard.h"

#include "game/content/EquipmentData.h"
#include "game/content/ImageData.h"
#include "game/content/ModuleData.h"
#include "game/hud/HudNodes.h"
#include "game/player/Equipment.h"

namespace game {

ToolCard::ToolCard(std::string name, PromptContext prompts) : engine::Button(std::move(name)) {
  setToggleMode(true);
  setCustomMinimumSize({28, 28});
  m_icon = makeChild<engine::TextureRect>("Icon");
  m_icon->setMouseFilter(engine::MouseFilter::Ignore);
  m_icon->setStretchMode(engine::StretchMode::KeepAspectCentered);
  m_icon->setRect({{4, 4}, {20, 20}});
  m_prompt = makeChild<Prompt>(prompts, "NEXT", "Prompt");
  m_prompt->setPosition({0, 22});
  m_prompt->hide();
}

void ToolCard::setEquipment(const Equipment* equipment) {
  // The icon's look before the first equipment is kept once, since later calls overwrite it and an
  // emptied slot has to get it back.
  if (!m_defaultsTaken) {
    m_defaultsTaken = true;
    defaultIconColor = m_icon->selfModulate();
    defaultIconTexture = m_icon->texture();
  }
  for (auto* b : module_blips) hud::freeNow(b);
  module_blips.clear();
  data = equipment ? equipment->data : nullptr;
  // A non-null data also proves that equipment is non-null, so the module access below needs no
  // check of its own.
  if (data && !data->isConstructionTool()) {
    const size_t m = equipment->modules.size();
    int i = 0;
    for (const ModuleData* mod : equipment->modules) {
      if (!mod || !mod->blip_image.data) continue;
      auto* blip = makeChild<engine::TextureRect>("Blip", mod->blip_image.data->getAtlas());
      blip->setMouseFilter(engine::MouseFilter::Ignore);
      blip->setStretchMode(engine::StretchMode::Keep);
      // The row starts further left the more modules there are: with two, the blips sit at x = 6
      // and x = 11, one pixel apart.
      blip->setPosition({float(i * 5 - double(m) * 2.5 + 11), 24});
      blip->setSize({4, 4});
      module_blips.push_back(blip);
      ++i;
    }
  }
  if (data && data->image.data) {
    m_icon->setTexture(data->image.data->getAtlas());
    m_icon->setSelfModulate({1, 1, 1, 1});
  } else {
    m_icon->setTexture(defaultIconTexture);
    m_icon->setSelfModulate(defaultIconColor);
  }
}

}  // namespace game
