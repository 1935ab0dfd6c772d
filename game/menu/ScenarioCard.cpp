/*
 * Shows a scenario as a picture with its title below, and lays a padlock and a badge over it while
 * the scenario is locked. setData decides the state from the record's `lock` and the Achieved
 * callback given to the constructor; setPicture is called apart from it and changes nothing but
 * the texture. The children ignore the mouse so that clicks reach the card.
 */
#include "game/menu/ScenarioCard.h"

#include <cctype>

#include "engine/render/Canvas.h"
#include "engine/render/Texture.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureRect.h"

namespace game {

using namespace engine;

namespace {
// A padlock drawn in pixels: shackle and body.
class LockIcon : public Control {
 public:
  LockIcon() : Control("Lock") {
    setCustomMinimumSize({9, 11});
    setMouseFilter(MouseFilter::Ignore);
  }
  // Fits the 9 by 11 minimum size: the shackle fills rows 0 to 4, the body rows 5 to 10, and the
  // dark keyhole sits in the middle column, x = 4.
  void drawControl(Canvas& c) override {
    const Color gold{0.98f, 0.72f, 0.25f, 1}, dark{0.2f, 0.14f, 0.05f, 1};
    c.fillRect({2, 0, 5, 1}, gold);
    c.fillRect({1, 1, 1, 4}, gold);
    c.fillRect({7, 1, 1, 4}, gold);
    c.fillRect({0, 5, 9, 6}, gold);
    c.fillRect({4, 7, 1, 2}, dark);
  }
};
}  // namespace

ScenarioCard::ScenarioCard(Achieved achieved) : Card("ScenarioCard"), m_achieved(std::move(achieved)) {
  setCustomMinimumSize({96, 70});
  auto* box = makeChild<VBox>("VBox");
  box->setAnchorsPreset(AnchorPreset::FullRect, 3);
  box->setMouseFilter(MouseFilter::Ignore);
  picture = box->makeChild<TextureRect>("Picture");
  picture->setCustomMinimumSize({90, 44});
  picture->setStretchMode(StretchMode::KeepAspectCentered);
  picture->setExpand(true);
  picture->setMouseFilter(MouseFilter::Ignore);
  label = box->makeChild<Label>("Label");
  label->setTranslate(false);
  label->setAlign(HAlign::Center);
  label->setMouseFilter(MouseFilter::Ignore);
  lockIcon = makeChild<LockIcon>();
  lockIcon->setAnchorsPreset(AnchorPreset::TopRight, 4);
  // From 13 to 4 left of the right edge and from 4 to 15 down, which is exactly the icon's 9 by
  // 11.
  lockIcon->setOffsets(-13, 4, -4, 15);
  badge = makeChild<HBox>("HBox");
  badge->setAnchors(0, 0, 0, 0);
  badge->setOffsets(4, 4, 40, 14);
  badge->setMouseFilter(MouseFilter::Ignore);
  badgeNumber = badge->makeChild<Label>("number");
  badgeIcon = badge->makeChild<Label>("icon");
  for (Label* l : {badgeNumber, badgeIcon}) {
    l->setTranslate(false);
    l->setMouseFilter(MouseFilter::Ignore);
    l->setColor({0.98f, 0.72f, 0.25f, 1});
  }
}

// First splits the name at "_" and between a lower-case and an upper-case letter, then sets the
// case word by word. A run of capitals is not split: "ABCTest" becomes "Abctest". A digit does not
// split either: "level2Boss" becomes "Level2boss".
std::string ScenarioCard::titleCase(std::string_view name) {
  std::string spaced;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '_') {
      spaced += ' ';
      continue;
    }
    // The cast is needed because std::isupper and its kin are undefined for negative char values,
    // which bytes outside ASCII can be.
    const bool upper = std::isupper(static_cast<unsigned char>(c));
    if (upper && i > 0 && std::islower(static_cast<unsigned char>(name[i - 1]))) spaced += ' ';
    spaced += c;
  }
  std::string out;
  bool start = true;
  for (char c : spaced) {
    if (c == ' ') {
      start = true;
      out += c;
      continue;
    }
    out += start ? char(std::toupper(static_cast<unsigned char>(c))) : char(std::tolower(static_cast<unsigned char>(c)));
    start = false;
  }
  return out;
}

ScenarioCard::Badge ScenarioCard::badgeFor(std::string_view lock) {
  if (lock == "PRECORICS_1") return {"10", "icon_precorics"};
  if (lock == "OPERATIVE_2") return {"100", "icon_operative_united"};
  if (lock == "VECTOR_2") return {"100", "icon_vector_accelerate"};
  return {};
}

void ScenarioCard::setData(const Json& data) {
  Card::setData(data);
  label->setText(titleCase(json::get(data, "name", "")));
  // Starts from the unlocked look, so a card that is given new data keeps no lock from the old.
  badge->hide();
  lockIcon->hide();
  setDisabled(false);
  const std::string lock = json::get(data, "lock", "");
  // Without a callback nothing counts as reached, so each scenario that names a lock stays closed.
  const bool reached = !lock.empty() && m_achieved && m_achieved(lock);
  if (!reached && !lock.empty()) {
    lockIcon->show();
    setDisabled(true);
    Badge b = badgeFor(lock);
    // A lock that badgeFor does not know still disables the card and shows the padlock, just
    // without a badge.
    if (!b.number.empty()) {
      badge->show();
      badgeNumber->setText(b.number);
      // The three factions' marks, shortened to their initials.
      badgeIcon->setText(b.icon == "icon_precorics" ? "P" : b.icon == "icon_operative_united" ? "OU" : "VA");
    }
  }
}

void ScenarioCard::setPicture(const Image& image) {
  if (image.empty()) picture->setTexture({});
  else picture->setTexture(TextureRegion::whole(Texture::make(image)));
}

}  // namespace game
