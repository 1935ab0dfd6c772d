#pragma once
// The menu scene's user interface: the title screen and the screens it opens (new game,
// load, join, settings, credits, the host's settings over the new-game or load screen),
// the dimming backdrop behind every screen but the title, and the loading overlay of a
// join. One screen is shown at a time; the menu is built anew at every entry to the menu
// scene, so nothing of a visit survives it.
#include <string>
#include <vector>

#include "engine/ui/Control.h"
#include "game/menu/DialogLayer.h"
#include "game/menu/MenuContext.h"

namespace engine {
class AnimatedPanel;
class Button;
class CardContainer;
class Label;
class LineEdit;
class PanelContainer;
class VBox;
}  // namespace engine

namespace game {

class MultiplayerInputBox;
class MultiplayerSettingsPanel;
class SeedInput;
class SettingsPanel;

class StartMenu : public engine::Control, public DialogMethods {
 public:
  static constexpr int MEMBER_LIMIT = 4;
  static constexpr const char* DIRECT_PORT_HINT = "8910";

  explicit StartMenu(MenuContext context);
  ~StartMenu() override;

  void ready() override;
  void exitTree() override;
  // Escape or the pad's B on a screen goes back, as its Back button does.
  void unhandledInput(const engine::InputEvent& e) override;

  // Screens.
  void onOpenNewGame();
  void onOpenLoadGame();
  void onOpenJoinGame();
  void onOpenSettings();
  void onCredits();
  void onExit();
  void onBack(engine::Button* titleButton);
  void onOpenGameSettings();
  void onGameSettingsBack();
  void setAllInvisible();

  // New game and loading.
  void onScenarioChanged(const std::string& name, const engine::Json& data);
  void onStartNewGame();
  void onSaveSelected(const std::string& name, const engine::Json& data);
  void onStartLoadGame();
  void onDeleteLoadGame();
  // The chosen save takes the name field's (cleaned) name; asks before replacing another.
  void onRenameSave();
  bool renameSave(const std::string& from, const std::string& to);
  void fillLoadGameList();
  void onImportSavePressed();
  void onExportSavePressed();
  // Saves copied from the exchange folder (import) or to it (export).
  int importSaves();
  int exportSaves();
  // Where saves are exchanged: "savegame" in the mods folder, or in the user data
  // folder when the mods folder is not an absolute path.
  std::string exchangeFolder() const;

  // Joining.
  void onRefresh();
  void onReceivedLobbies(const engine::Json& lobbies);
  void joinLobby(const std::string& lobbyId, const std::string& testpass, const std::string& password);
  void onJoinAddress();
  void onLoading(const std::string& text);
  void onConnectionFailed(const std::string& text);
  // The first 16 hex digits of SHA-256(password + salt); empty for an empty hash to test.
  // The host publishes this of its lobby's password and the shared salt; a joiner compares.
  static std::string lobbyPasswordHash(const std::string& password, const std::string& salt);
  static std::string lobbyCaption(const engine::Json& lobby);

  void onRegenerateBackground(const std::string& seedText);

  // Random texts for the name and seed fields.
  static std::string randomGameName();
  static std::string randomSeedText();

  MenuContext& context() { return m_ctx; }

  // Screens and the controls the handlers use (named as in the tree).
  engine::Control* main = nullptr;
  engine::Control* newGame = nullptr;
  engine::Control* loadGame = nullptr;
  engine::Control* joinGame = nullptr;
  engine::Control* settingsScreen = nullptr;
  engine::Control* credits = nullptr;
  MultiplayerSettingsPanel* gameSettings = nullptr;
  engine::AnimatedPanel* dim = nullptr;
  engine::PanelContainer* loadingRect = nullptr;
  engine::Label* loadingLabel = nullptr;

  engine::Button* mainNewGame = nullptr;
  engine::Button* mainLoadGame = nullptr;
  engine::Button* mainJoinGame = nullptr;
  engine::Button* mainSettings = nullptr;
  engine::Button* mainEditor = nullptr;
  engine::Button* mainMods = nullptr;
  engine::Button* mainCredits = nullptr;
  engine::Button* mainExit = nullptr;
  SeedInput* seedInput = nullptr;
  engine::Label* versionLabel = nullptr;

  engine::CardContainer* scenarioCards = nullptr;
  engine::LineEdit* newNameText = nullptr;
  engine::LineEdit* seedText = nullptr;
  engine::Button* randomize = nullptr;
  MultiplayerInputBox* newMultiplayer = nullptr;
  engine::Button* startButton = nullptr;

  engine::CardContainer* saveCards = nullptr;
  engine::LineEdit* loadNameText = nullptr;
  MultiplayerInputBox* loadMultiplayer = nullptr;
  engine::Button* loadButton = nullptr;
  engine::Button* deleteButton = nullptr;
  engine::Button* renameButton = nullptr;
  engine::Button* importsavebutton = nullptr;
  engine::Button* exportsavebutton = nullptr;
  engine::Button* loadBack = nullptr;
  engine::Label* loadMessage = nullptr;
  engine::Label* noSaves = nullptr;
  engine::Label* noLobbies = nullptr;

  engine::VBox* lobbyList = nullptr;
  engine::Control* lobbyScroll = nullptr;
  engine::LineEdit* joinAddress = nullptr;
  engine::Button* joinBack = nullptr;
  engine::Button* joinLocal = nullptr;

  SettingsPanel* settingsPanel = nullptr;
  engine::Button* creditsBack = nullptr;

  engine::Json selectedScenario;  // the chosen card's entry
  engine::Ref<engine::Control> previousFocusOwner;

 private:
  void build();
  void buildMain();
  void buildNewGame();
  void buildLoadGame();
  void buildJoinGame();
  void buildCredits();
  void showScreen(engine::Control* screen);
  void startNewGameNow();
  engine::Json scenarioEntries() const;

  MenuContext m_ctx;
};

}  // namespace game
