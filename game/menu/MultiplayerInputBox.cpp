#include "game/menu/MultiplayerInputBox.h"

#include "engine/ui/Button.h"
#include "game/menu/MenuLook.h"
#include "game/session/SessionNetwork.h"

namespace game {

using namespace engine;

MultiplayerInputBox::MultiplayerInputBox() : HBox("MultiplayerInputBox") {
  setSeparation(4);
  isMultiplayerBox = makeChild<CheckBox>("IsMultiplayerBox", "MULTIPLAYER");
  isMultiplayerBox->setFocusMode(FocusMode::All);
  settingsButton = menulook::button(this, "MultiplayerSettings", "MULTIPLAYER_SETTINGS");
  settingsButton->onPressed.connect(this, [this] { onOpenMultiplayerSettings.emit(); });
}

int MultiplayerInputBox::getMultiplayerMode(bool isLocal) const {
  if (!isMultiplayerBox->isPressed()) return SINGLEPLAYER;
  return isLocal ? LOCALHOST : STEAMHOST;
}

}  // namespace game
