#pragma once
// The new-game and load screens' multiplayer choice: a check box, turned into a session
// mode with the settings' "local" flag, and the button to the host's settings.
#include "engine/ui/BoxContainer.h"

namespace engine {
class Button;
class CheckBox;
}  // namespace engine

namespace game {

class MultiplayerInputBox : public engine::HBox {
 public:
  MultiplayerInputBox();
  // SINGLEPLAYER unless ticked; then LOCALHOST with `isLocal`, else STEAMHOST.
  int getMultiplayerMode(bool isLocal) const;
  engine::Signal<> onOpenMultiplayerSettings;
  engine::CheckBox* isMultiplayerBox = nullptr;
  engine::Button* settingsButton = nullptr;
};

}  // namespace game
