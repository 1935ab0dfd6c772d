/*
 * Shows one save record as two stacked labels, which setData refills each time it is called; the
 * labels and the box ignore the mouse so that the card itself gets the click.
 */
#include "game/menu/SaveCard.h"

#include <algorithm>

#include "engine/ui/BoxContainer.h"
#include "engine/ui/Label.h"
#include "game/content/Utils.h"

namespace game {

using namespace engine;

SaveCard::SaveCard() : Card("SaveCard") {
  setCustomMinimumSize({220, 24});
  auto* box = makeChild<VBox>("VBox");
  box->setAnchorsPreset(AnchorPreset::FullRect, 3);
  box->setMouseFilter(MouseFilter::Ignore);
  box->setSeparation(1);
  nameLabel = box->makeChild<Label>("Name");
  timeLabel = box->makeChild<Label>("Time");
  for (Label* l : {nameLabel, timeLabel}) {
    // Names and times are data and must not be looked up as translation keys.
    l->setTranslate(false);
    l->setMouseFilter(MouseFilter::Ignore);
  }
  timeLabel->setColor({0.6f, 0.63f, 0.7f, 1});
}

void SaveCard::setData(const Json& saveData) {
  Card::setData(saveData);
  std::string name = json::get(saveData, "name", "");
  std::replace(name.begin(), name.end(), '_', ' ');
  nameLabel->setText(name);
  timeLabel->setText(Utils::unixTimestampToString(json::get<int64_t>(saveData, "time", 0)));
}

}  // namespace game
