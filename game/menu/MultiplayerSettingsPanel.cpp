#include "game/menu/MultiplayerSettingsPanel.h"

#include <cmath>

#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/SpinBox.h"
#include "game/menu/MenuLook.h"

namespace game {

using namespace engine;

MultiplayerSettingsPanel::MultiplayerSettingsPanel(bool localShown, bool localTicked) : PanelContainer("GameSettings") {
  setStyle(StyleBox::flat({0.07f, 0.08f, 0.11f, 0.95f}, {0.78f, 0.55f, 0.2f, 1}, 1, 6));
  setAnchorsPreset(AnchorPreset::Center);
  setOffsets(-110, -70, 110, 70);
  auto* box = makeChild<VBox>("VBox");
  box->setSeparation(4);
  menulook::title(box, "Title", "MULTIPLAYER_SETTINGS")->setFontSize(16);
  friendsBox = box->makeChild<CheckBox>("FriendsBox", "FRIENDS_ONLY");
  auto* pw = box->makeChild<HBox>("Password");
  menulook::label(pw, "Label", "PASSWORD")->setCustomMinimumSize({70, 0});
  passwordText = pw->makeChild<LineEdit>("PasswordText");
  passwordText->setSecret(true);
  passwordText->setMaxLength(64);
  passwordText->setSizeFlagsH(SizeExpandFill);
  auto* lim = box->makeChild<HBox>("Limit");
  menulook::label(lim, "Label", "MEMBER_LIMIT")->setCustomMinimumSize({70, 0});
  limitText = lim->makeChild<SpinBox>("LimitText");
  limitText->setRange(2, 5, 1);
  limitText->setValueNoSignal(4);
  auto* local = box->makeChild<HBox>("LocalRow");
  localCheckbox = local->makeChild<CheckBox>("LocalCheckbox", "");
  localLabel = menulook::label(local, "Local", "HOST_DIRECT");
  localCheckbox->setPressedNoSignal(localTicked);
  local->setVisible(localShown);
  if (!localShown) localCheckbox->setPressedNoSignal(false);
  back = menulook::button(box, "Back", "BACK");
  for (Control* c : std::initializer_list<Control*>{friendsBox, localCheckbox}) c->setFocusMode(FocusMode::All);
}

Json MultiplayerSettingsPanel::getSettings() const {
  return Json{{"public", !friendsBox->isPressed()},
              {"password", passwordText->text()},
              {"limit", int(std::lround(limitText->value()))},
              {"local", localCheckbox->isPressed() && localCheckbox->parentControl()->isVisible()}};
}

void MultiplayerSettingsPanel::setLimit(int limit) { limitText->setValueNoSignal(limit); }

}  // namespace game
