/*
 * Builds picture, value and name once, inside a row or column box; init() then fills them and can
 * be called again for another stat. The card draws nothing itself and leaves size and layout to
 * that box.
 */
#include "game/hud/StatCard.h"

#include <cmath>

#include "game/content/ImageData.h"
#include "game/content/stateData.h"
#include "game/hud/HudNodes.h"

namespace game {

StatCard::StatCard(bool large, std::string name) : engine::Control(std::move(name)), m_large(large) {
  if (large) m_box = makeChild<engine::VBox>("Box");
  else m_box = makeChild<engine::HBox>("Box");
  m_box->setSeparation(2);
  m_box->setMouseFilter(engine::MouseFilter::Ignore);
  m_picture = m_box->makeChild<engine::TextureRect>("Picture");
  m_picture->setStretchMode(engine::StretchMode::KeepAspectCentered);
  m_picture->setCustomMinimumSize(large ? engine::Vec2{32, 32} : engine::Vec2{8, 8});
  m_picture->setMouseFilter(engine::MouseFilter::Ignore);
  m_value = m_box->makeChild<engine::Label>("Label");
  // The text is already a finished number, so it must not be looked up as a translation key.
  m_value->setTranslate(false);
  // The stat's display name is looked up in the language's table (as it stands when absent).
  m_name = m_box->makeChild<engine::Label>("NameLabel");
  onMouseEntered.connect(this, [this] { setScale({1.2f, 1.2f}); });
  onMouseExited.connect(this, [this] { setScale({1, 1}); });
}

void StatCard::init(const stateData* stat, double count) {
  if (!stat) return;
  if (m_large) {
    // A stat without a large image gets an empty region, so the picture of an earlier stat does
    // not stay.
    m_picture->setTexture(stat->large_icon_image.data ? stat->large_icon_image.data->getAtlas() : engine::TextureRegion{});
  } else {
    m_picture->setTexture(stat->icon_atlas);
  }
  m_value->setText(hud::plainNumber(std::round(count)));  // halves away from zero
  m_name->setText(const_cast<stateData*>(stat)->getDisplayName());
  m_name->setColor({0.7f, 0.7f, 0.7f, 1});
  m_name->show();
}

// The card has no content of its own, so it reports what its box needs.
engine::Vec2 StatCard::contentMinimumSize() const { return m_box->minimumSize(); }

void StatCard::layoutChildren() { fitChild(m_box, {{}, size()}); }

}  // namespace game
