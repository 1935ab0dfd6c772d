/*
 * Shows one resource of a mission as two pairs of label and icon, amount and worth. The
 * constructor makes them in display order, since the box lays out its children in that order, and
 * setResource refills them on each change.
 */
#include "game/machines/DisplayResource.h"

#include <string>

#include "engine/ui/Label.h"
#include "engine/ui/TextureRect.h"
#include "game/content/BlockData.h"

namespace game {

namespace {

engine::Label* smallLabel(engine::Node& parent, const char* name) {
  auto* l = parent.makeChild<engine::Label>(name, "");
  // The labels hold finished number texts, which are not keys to look up.
  l->setTranslate(false);
  l->setFontSize(8);
  return l;
}

engine::TextureRect* smallIcon(engine::Node& parent, const char* name) {
  auto* t = parent.makeChild<engine::TextureRect>(name);
  t->setCustomMinimumSize(engine::Vec2{10, 10});
  t->setStretchMode(engine::StretchMode::KeepAspectCentered);
  return t;
}

}  // namespace

DisplayResource::DisplayResource() : engine::HBox("DisplayResource") {
  setSeparation(2);
  m_in = smallLabel(*this, "Inc1");
  m_inIcon = smallIcon(*this, "InRes1");
  m_out = smallLabel(*this, "Outc1");
  m_outIcon = smallIcon(*this, "OutRes1");
}

void DisplayResource::setResource(const BlockData* blockData, int delivered, int target, const BlockData* money) {
  resourceData = blockData;
  m_in->setText(std::to_string(delivered) + " / " + std::to_string(target));
  m_inIcon->setTexture(blockData ? blockData->iconAtlas : engine::TextureRegion{});
  // Widened before multiplying, as a value of 50000 times 100000 delivered no longer fits an int.
  // Without a block the worth is 0.
  const long long worth = blockData ? (long long)blockData->value * delivered : 0;
  m_out->setText(std::to_string(worth));
  m_outIcon->setTexture(money ? money->iconAtlas : engine::TextureRegion{});
  // A target of 0 counts as met even with nothing delivered.
  setModulate(delivered >= target ? DONE_TINT : engine::Color{1, 1, 1, 1});
}

}  // namespace game
