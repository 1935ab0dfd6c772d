#pragma once
// The host's settings for a new or loaded game, read when the game starts: public or
// friends only, the lobby password, the member limit and whether to host over the direct
// transport ("local") instead of a Steam lobby.
#include "engine/core/Json.h"
#include "engine/ui/PanelContainer.h"

namespace engine {
class Button;
class CheckBox;
class LineEdit;
class SpinBox;
class Label;
}  // namespace engine

namespace game {

class MultiplayerSettingsPanel : public engine::PanelContainer {
 public:
  // `localShown`: the direct-transport box is offered (it is the only way to host
  // without Steam, so it starts ticked then).
  explicit MultiplayerSettingsPanel(bool localShown = true, bool localTicked = true);
  // {"public", "password", "limit", "local"}
  engine::Json getSettings() const;
  void setLimit(int limit);

  engine::CheckBox* friendsBox = nullptr;
  engine::LineEdit* passwordText = nullptr;
  engine::SpinBox* limitText = nullptr;
  engine::CheckBox* localCheckbox = nullptr;
  engine::Label* localLabel = nullptr;
  engine::Button* back = nullptr;
};

}  // namespace game
