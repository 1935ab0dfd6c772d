#pragma once
// The settings screen, in the start menu and in the pause menu: General and Graphics
// (inspectors over the settings record), Controls (the binding list) and Languages (one
// button per language). Every change takes effect and is written at once; there is no
// apply step. The General tab's buttons act on the running game and do nothing in the
// start menu.
#include <string>

#include "engine/ui/PanelContainer.h"
#include "game/menu/DialogLayer.h"
#include "game/menu/MenuContext.h"

namespace engine {
class Button;
class CardContainer;
class Inspector;
class TabBar;
class VBox;
}  // namespace engine

namespace game {

class ControlsPanel;

class SettingsPanel : public engine::PanelContainer, public DialogMethods {
 public:
  explicit SettingsPanel(MenuContext& context);

  engine::Signal<> onBack;
  // The back button takes the focus.
  void grabFocusBack();

  void onPropertyChanged(const std::string& propName, const engine::Json& oldValue, const engine::Json& newValue);
  void onTabChanged(const std::string& name);
  void onLanguageChanged(const std::string& name);
  void generateLanguageButtons();
  void resetSteamPressed();
  void manualSavePressed();
  void resetEquipmentPressed();
  void respawnPressed();
  // Saving, respawning and resetting the equipment act on a running game: without a local
  // player (the start menu) their buttons are disabled.
  void process(double delta) override;

  // The settings record's fields of these groups, with their group headings.
  static engine::Json describeGroups(const engine::Json& description, const std::vector<std::string>& groups);

  engine::TabBar* tabs = nullptr;
  engine::Control* generalPanel = nullptr;
  engine::Inspector* generalInspector = nullptr;
  engine::Inspector* graphicsPanel = nullptr;
  ControlsPanel* controlsPanel = nullptr;
  engine::Control* languagesPanel = nullptr;
  engine::CardContainer* languageButtons = nullptr;
  engine::Button* back = nullptr;
  engine::Button* resetSteamButton = nullptr;
  engine::Button* manualSaveButton = nullptr;
  engine::Button* resetEquipmentButton = nullptr;
  engine::Button* respawnButton = nullptr;

 private:
  void refreshInspectors();
  MenuContext& m_ctx;
};

}  // namespace game
