/*
 * Lays out a count and a block icon side by side and fills both in one call.
 */
#include "game/machines/ResourceLabel.h"

#include <string>

#include "engine/ui/Label.h"
#include "engine/ui/TextureRect.h"
#include "game/content/BlockData.h"

namespace game {

ResourceLabel::ResourceLabel() : engine::HBox("ResourceLabel") {
  setSeparation(1);
  m_count = makeChild<engine::Label>("Outc", "");
  // The text is a plain number, so it is kept out of translation.
  m_count->setTranslate(false);
  m_count->setFontSize(8);
  m_icon = makeChild<engine::TextureRect>("OutRes");
  m_icon->setCustomMinimumSize(engine::Vec2{10, 10});
  m_icon->setStretchMode(engine::StretchMode::KeepAspectCentered);
}

void ResourceLabel::setData(const BlockData* blockData, int count) {
  block = blockData;
  m_count->setText(std::to_string(count));
  // Without a block the icon is emptied, but the count still shows.
  m_icon->setTexture(blockData ? blockData->iconAtlas : engine::TextureRegion{});
}

}  // namespace game
