/*
 * Runs the title screen and the screens behind it: new game, load, join, settings and credits. The
 * constructor builds the widgets, ready wires them, and after that one screen is normally shown at
 * a time by hiding all and showing the wanted one. Choices on the cards fill the text fields, and
 * the start, load and join handlers read fields, cards and the shared gameSettings panel and pass
 * the result to GameInstance. Questions go through dialogs that answer by method name.
 * GameInstance's signals in turn hide the menu or show the loading text.
 */
#include "game/menu/StartMenu.h"

#include <algorithm>
#include <filesystem>
#include <random>

#include "engine/core/Files.h"
#include "engine/input/InputEvent.h"
#include "engine/core/Log.h"
#include "engine/core/Sha256.h"
#include "engine/ui/AnimatedPanel.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CardContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/UiRoot.h"
#include "game/content/ScenarioData.h"
#include "game/menu/MenuLook.h"
#include "game/menu/MultiplayerInputBox.h"
#include "game/menu/MultiplayerSettingsPanel.h"
#include "game/menu/SaveCard.h"
#include "game/menu/ScenarioCard.h"
#include "game/menu/SeedInput.h"
#include "game/menu/SettingsPanel.h"
#include "game/session/GameInstance.h"
#include "game/session/Globals.h"
#include "game/session/Persist.h"
#include "game/session/SessionNetwork.h"
#include "game/session/Settings.h"

namespace game {

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A framed panel of w by h around the centre: 420 by 196 gives offsets from -210 to 210 and from
// -98 to 98.
Control* screen(Control* parent, const std::string& name, float w, float h) {
  auto* panel = menulook::framedPanel(parent, name);
  panel->setAnchorsPreset(AnchorPreset::Center);
  panel->setOffsets(-w / 2, -h / 2, w / 2, h / 2);
  return panel;
}

HBox* row(Node* parent, const std::string& name) {
  auto* r = parent->makeChild<HBox>(name);
  r->setSeparation(4);
  return r;
}

// Finds the scenario record behind a card's JSON by its "pan". The result is null for an entry
// without one, without the findData service, or when the record found is not a ScenarioData, so
// callers must allow for null.
ScenarioData* scenarioOf(Globals& g, const Json& entry) {
  const std::string pan = json::get(entry, "pan", "");
  if (pan.empty() || !g.services.findData) return nullptr;
  return dynamic_cast<ScenarioData*>(g.services.findData("Scenario", pan));
}

}  // namespace

StartMenu::StartMenu(MenuContext context) : Control("StartMenu"), m_ctx(std::move(context)) {
  setAnchorsPreset(AnchorPreset::FullRect);
  setMouseFilter(MouseFilter::Ignore);
  build();
}

StartMenu::~StartMenu() = default;

// The dimming panel is made first and the loading box last, so the screens come between them in
// the order of the children.
void StartMenu::build() {
  dim = makeChild<AnimatedPanel>("Dim");
  dim->setAnchorsPreset(AnchorPreset::FullRect);
  dim->setStyle(StyleBox::flat({0, 0, 0, 0.5f}, {0, 0, 0, 0}, 0, 0));
  dim->setMouseFilter(MouseFilter::Stop);
  dim->duration = 0.15f;
  buildMain();
  buildNewGame();
  buildLoadGame();
  buildJoinGame();
  settingsScreen = makeChild<Control>("Settings");
  settingsScreen->setAnchorsPreset(AnchorPreset::FullRect);
  settingsScreen->setMouseFilter(MouseFilter::Ignore);
  settingsPanel = settingsScreen->makeChild<SettingsPanel>(m_ctx);
  buildCredits();
  // One panel serves both the new-game and the load screen, so its values carry over between them.
  // The direct-transport box is always offered here and starts ticked only when Steam is not
  // available.
  gameSettings = makeChild<MultiplayerSettingsPanel>(true, !m_ctx.steamAvailable);
  loadingRect = menulook::framedPanel(this, "LoadingRect");
  loadingRect->setAnchorsPreset(AnchorPreset::Center);
  // The box is 240 by 32 around the centre; longer messages wrap because the label has autowrap
  // on.
  loadingRect->setOffsets(-120, -16, 120, 16);
  loadingLabel = menulook::label(loadingRect, "Label", "", false);
  loadingLabel->setAlign(HAlign::Center);
  loadingLabel->setAutowrap(true);
}

void StartMenu::buildMain() {
  main = makeChild<Control>("Main");
  main->setAnchorsPreset(AnchorPreset::FullRect);
  main->setMouseFilter(MouseFilter::Ignore);
  auto* titleBox = main->makeChild<VBox>("TitleBox");
  titleBox->setAnchors(0, 0, 1, 0);
  titleBox->setOffsets(0, 24, 0, 70);
  titleBox->setMouseFilter(MouseFilter::Ignore);
  menulook::title(titleBox, "Title", "KORVANSHADE")->setTranslate(false);
  auto* sub = menulook::label(titleBox, "Subtitle", "MENU_SUBTITLE");
  sub->setAlign(HAlign::Center);
  sub->setColor({0.75f, 0.78f, 0.85f, 1});
  auto* panel = menulook::framedPanel(main, "Buttons");
  panel->setAnchorsPreset(AnchorPreset::Center);
  panel->setOffsets(-60, -40, 60, 76);
  auto* box = panel->makeChild<VBox>("VBox");
  box->setSeparation(3);
  mainNewGame = menulook::button(box, "NewGame", "NEW_GAME", 108);
  mainLoadGame = menulook::button(box, "LoadGame", "LOAD_GAME");
  mainJoinGame = menulook::button(box, "JoinGame", "JOIN_GAME");
  mainSettings = menulook::button(box, "Settings", "SETTINGS");
  mainEditor = menulook::button(box, "Editor", "EDITOR");
  mainMods = menulook::button(box, "Mods", "MODS");
  mainCredits = menulook::button(box, "Credits", "CREDITS");
  mainExit = menulook::button(box, "Exit", "EXIT");
  auto* seedPanel = main->makeChild<MarginContainer>("SeedPanel", 4);
  seedPanel->setAnchorsPreset(AnchorPreset::BottomLeft);
  seedPanel->setOffsets(0, -24, 180, 0);
  seedInput = seedPanel->makeChild<SeedInput>();
  versionLabel = menulook::label(main, "Version", "", false);
  versionLabel->setAnchorsPreset(AnchorPreset::BottomRight);
  versionLabel->setOffsets(-150, -14, -4, -4);
  versionLabel->setAlign(HAlign::Right);
  versionLabel->setColor({0.6f, 0.63f, 0.7f, 1});
}

void StartMenu::buildNewGame() {
  newGame = screen(this, "NewGame", 420, 196);
  auto* box = newGame->makeChild<VBox>("VBox");
  box->setSeparation(4);
  menulook::title(box, "Title", "NEW_GAME")->setFontSize(16);
  auto* scroll = box->makeChild<ScrollContainer>("Scenarios");
  scroll->setCustomMinimumSize({400, 80});
  scroll->setScrollEnabled(true, false);
  scenarioCards = scroll->makeChild<CardContainer>("ScenarioCards", CardLayout::Row);
  scenarioCards->setSeparation(4);
  // The factory hands the achievement callback to each card, which needs it in setData to decide
  // whether it is locked.
  scenarioCards->setCardFactory([this](const Json&) {
    return std::make_unique<ScenarioCard>(m_ctx.achieved);
  });
  auto* name = row(box, "Name");
  menulook::label(name, "Label", "GAME_NAME")->setCustomMinimumSize({80, 0});
  newNameText = name->makeChild<LineEdit>("NameText");
  newNameText->setSizeFlagsH(SizeExpandFill);
  newNameText->setMaxLength(Persist::MAX_NAME_LENGTH);
  auto* seed = row(box, "Seed");
  menulook::label(seed, "Label", "SEED")->setCustomMinimumSize({80, 0});
  seedText = seed->makeChild<LineEdit>("SeedText");
  seedText->setSizeFlagsH(SizeExpandFill);
  seedText->setMaxLength(64);
  randomize = menulook::button(seed, "Randomize", "RANDOMIZE");
  newMultiplayer = box->makeChild<MultiplayerInputBox>();
  // The screen's own settings button below opens the same panel.
  newMultiplayer->settingsButton->hide();
  auto* buttons = row(box, "Buttons");
  menulook::button(buttons, "SettingsButton", "MULTIPLAYER_SETTINGS")->onPressed.connect(this, [this] { onOpenGameSettings(); });
  startButton = menulook::button(buttons, "Start", "START", 80);
  menulook::button(buttons, "Back", "BACK")->onPressed.connect(this, [this] { onBack(mainNewGame); });
}

void StartMenu::buildLoadGame() {
  loadGame = screen(this, "LoadGame", 420, 262);
  auto* box = loadGame->makeChild<VBox>("VBox");
  box->setSeparation(4);
  menulook::title(box, "Title", "LOAD_GAME")->setFontSize(16);
  auto* list = box->makeChild<ScrollContainer>("List");
  list->setCustomMinimumSize({400, 96});
  list->setScrollEnabled(false, true);
  saveCards = list->makeChild<CardContainer>("Saves", CardLayout::Column);
  saveCards->setSeparation(2);
  // The callback parameter is ignored because the factory only makes an empty card; the save's
  // name and time arrive through setData.
  saveCards->setCardFactory([](const Json&) { return std::make_unique<SaveCard>(); });
  noSaves = menulook::label(box, "NoSaves", "MSG_NO_SAVES");
  noSaves->setAlign(HAlign::Center);
  auto* name = row(box, "Name");
  menulook::label(name, "Label", "GAME_NAME")->setCustomMinimumSize({80, 0});
  loadNameText = name->makeChild<LineEdit>("NameText");
  loadNameText->setSizeFlagsH(SizeExpandFill);
  loadNameText->setMaxLength(Persist::MAX_NAME_LENGTH);
  loadMultiplayer = box->makeChild<MultiplayerInputBox>();
  // As on the new-game screen, the button in the row below opens the settings instead.
  loadMultiplayer->settingsButton->hide();
  auto* buttons = row(box, "Buttons");
  menulook::button(buttons, "SettingsButton", "MULTIPLAYER_SETTINGS")->onPressed.connect(this, [this] { onOpenGameSettings(); });
  loadButton = menulook::button(buttons, "Load", "LOAD", 60);
  deleteButton = menulook::button(buttons, "Delete", "DELETE");
  renameButton = menulook::button(buttons, "Rename", "RENAME");
  auto* exchange = row(box, "Exchange");
  importsavebutton = menulook::button(exchange, "ImportSaveButton", "IMPORT_SAVE", 90);
  exportsavebutton = menulook::button(exchange, "ExportSaveButton", "EXPORT_SAVE", 90);
  loadBack = menulook::button(exchange, "Back", "BACK");
  loadMessage = menulook::label(box, "Message", "", false);
  loadMessage->setAutowrap(true);
}

void StartMenu::buildJoinGame() {
  joinGame = screen(this, "JoinGame", 360, 220);
  auto* box = joinGame->makeChild<VBox>("VBox");
  box->setSeparation(4);
  menulook::title(box, "Title", "JOIN_GAME")->setFontSize(16);
  auto* list = box->makeChild<MarginContainer>("List");
  auto* scroll = list->makeChild<ScrollContainer>("Scroll");
  scroll->setCustomMinimumSize({340, 90});
  scroll->setScrollEnabled(false, true);
  lobbyScroll = scroll;
  lobbyList = scroll->makeChild<VBox>("VBox");
  lobbyList->setSeparation(2);
  noLobbies = menulook::label(box, "NoLobbies", "MSG_NO_LOBBIES");
  noLobbies->setAutowrap(true);
  noLobbies->setCustomMinimumSize({340, 0});
  auto* addr = row(box, "Address");
  menulook::label(addr, "Label", "ADDRESS")->setCustomMinimumSize({60, 0});
  joinAddress = addr->makeChild<LineEdit>("AddressText");
  joinAddress->setSizeFlagsH(SizeExpandFill);
  joinAddress->setMaxLength(255);
  joinAddress->setPlaceholder("ADDRESS_HINT");
  menulook::button(addr, "Join", "JOIN", 50)->onPressed.connect(this, [this] { onJoinAddress(); });
  joinAddress->onTextSubmitted.connect(this, [this](const std::string&) { onJoinAddress(); });
  auto* buttons = row(box, "Buttons");
  menulook::button(buttons, "Refresh", "REFRESH")->onPressed.connect(this, [this] { onRefresh(); });
  joinLocal = menulook::button(buttons, "JoinLocal", "JOIN_LOCAL");
  // Joins a host on the same machine over the direct transport, without reading the address field.
  joinLocal->onPressed.connect(this, [this] { m_ctx.gameInstance.joinGame("127.0.0.1", LOCALCLIENT); });
  joinBack = menulook::button(buttons, "Back", "BACK");
  joinBack->onPressed.connect(this, [this] { onBack(mainJoinGame); });
}

void StartMenu::buildCredits() {
  credits = screen(this, "Credits", 300, 170);
  auto* box = credits->makeChild<VBox>("VBox");
  box->setSeparation(4);
  menulook::title(box, "Title", "CREDITS")->setFontSize(16);
  for (const char* key : {"CREDITS_GAME", "CREDITS_ART", "CREDITS_SOUND", "CREDITS_FONTS", "CREDITS_THANKS"}) {
    // The key is both the label's node name and its text, so a further credits entry needs only a
    // new key in the list.
    auto* l = menulook::label(box, key, key);
    l->setAutowrap(true);
    l->setCustomMinimumSize({280, 0});
  }
  creditsBack = menulook::button(box, "Back", "BACK");
  creditsBack->onPressed.connect(this, [this] { onBack(mainCredits); });
}

// Puts the menu into its first state, connects the signals, defines the methods the dialogs call,
// and last fills in what depends on settings, scenes and the version. The widgets already exist
// from the constructor, so the handlers can use them without null tests.
void StartMenu::ready() {
  setAllInvisible();
  main->show();
  lobbyScroll->hide();
  loadingRect->hide();
  // Wiring.
  mainNewGame->onPressed.connect(this, [this] { onOpenNewGame(); });
  mainLoadGame->onPressed.connect(this, [this] { onOpenLoadGame(); });
  mainJoinGame->onPressed.connect(this, [this] { onOpenJoinGame(); });
  mainSettings->onPressed.connect(this, [this] { onOpenSettings(); });
  mainCredits->onPressed.connect(this, [this] { onCredits(); });
  mainExit->onPressed.connect(this, [this] { onExit(); });
  // The collections are loaded before the scene changes, if the service is there, so the editor
  // starts with them.
  mainEditor->onPressed.connect(this, [this] {
    if (m_ctx.globals.services.loadCollections) m_ctx.globals.services.loadCollections(true);
    setAllInvisible();
    if (SceneTree* t = tree()) t->changeScene("editor");
  });
  startButton->onPressed.connect(this, [this] { onStartNewGame(); });
  randomize->onPressed.connect(this, [this] { seedText->setText(randomSeedText()); });
  scenarioCards->onTabChanged.connect(this, [this](const std::string& n, const Json& d) { onScenarioChanged(n, d); });
  saveCards->onTabChanged.connect(this, [this](const std::string& n, const Json& d) { onSaveSelected(n, d); });
  loadButton->onPressed.connect(this, [this] { onStartLoadGame(); });
  deleteButton->onPressed.connect(this, [this] { onDeleteLoadGame(); });
  renameButton->onPressed.connect(this, [this] { onRenameSave(); });
  importsavebutton->onPressed.connect(this, [this] { onImportSavePressed(); });
  exportsavebutton->onPressed.connect(this, [this] { onExportSavePressed(); });
  loadBack->onPressed.connect(this, [this] { onBack(mainLoadGame); });
  newMultiplayer->onOpenMultiplayerSettings.connect(this, [this] { onOpenGameSettings(); });
  loadMultiplayer->onOpenMultiplayerSettings.connect(this, [this] { onOpenGameSettings(); });
  gameSettings->back->onPressed.connect(this, [this] { onGameSettingsBack(); });
  settingsPanel->onBack.connect(this, [this] { onBack(mainSettings); });
  seedInput->onRegenerate.connect(this, [this](const std::string& t) { onRegenerateBackground(t); });
  GameInstance& gi = m_ctx.gameInstance;
  // Hides the screens once a game starts, whichever way it was started.
  gi.onStartGame.connect(this, [this] { setAllInvisible(); });
  gi.onLoading.connect(this, [this](const std::string& t) { onLoading(t); });
  // The network service is optional; without it there is no failure signal to listen to.
  if (SessionNetwork* net = m_ctx.globals.services.network)
    net->onConnectionFailed.connect(this, [this](const std::string& t) { onConnectionFailed(t); });
  m_ctx.settings.onReTranslate.connect(this, [this] {
    menulook::applyFont(this, m_ctx.settings);
    m_ctx.settings.updateFont(this);
  });
  // The card is read when the answer comes, not when the question was asked, so a selection that
  // has gone by then leads to no deletion. The list is filled again afterwards to drop the deleted
  // save.
  defineDialogMethod("deleteLoadConfirmed", [this](const Json&) {
    Json chosen = saveCards->pressedData();
    if (chosen.is_null()) return;
    m_ctx.persist.deleteSave(json::get(chosen, "name", ""));
    fillLoadGameList();
  });
  // The context's own quit callback comes first; ending the scene tree is the fallback.
  defineDialogMethod("exitConfirmed", [this](const Json&) {
    if (m_ctx.quit) m_ctx.quit();
    else if (SceneTree* t = tree()) t->quit(0);
  });
  // The arguments are the old and the new name, in the order in which onRenameSave packs them.
  defineDialogMethod("renameConfirmed", [this](const Json& args) {
    renameSave(json::at<std::string>(args, 0, ""), json::at<std::string>(args, 1, ""));
  });
  defineDialogMethod("overwriteConfirmed", [this](const Json&) { startNewGameNow(); });
  // Lobby id and expected hash come from the array built in onReceivedLobbies; the third argument
  // is read as the entered password.
  defineDialogMethod("joinWithPassword", [this](const Json& args) {
    joinLobby(json::at<std::string>(args, 0, ""), json::at<std::string>(args, 1, ""), json::at<std::string>(args, 2, ""));
  });
  defineDialogMethod("failedJoinClosed", [this](const Json&) {
    // The failure may arrive while another screen is open, and then its focus is left alone.
    if (joinGame->isVisible()) joinBack->grabFocus();
  });

  gameSettings->setLimit(MEMBER_LIMIT);
  mainNewGame->grabFocus();
  // A stored resolution that is not a string is passed on as an empty one.
  m_ctx.settings.setResolution(json::as<std::string>(m_ctx.settings.data.get("resolution")).value_or(""));
  menulook::applyFont(this, m_ctx.settings);
  m_ctx.settings.updateFont(this);
  // The editor and mods buttons appear only when a scene of that name is registered, so a build
  // without them shows no dead button.
  mainEditor->setVisible(tree() && tree()->hasScene("editor"));
  mainMods->setVisible(tree() && tree()->hasScene("packages"));
  std::random_device rd;
  // A fresh backdrop for each visit, with a seed text from "0" to "99998". The call also puts the
  // focus on the new-game button.
  onRegenerateBackground(std::to_string(rd() % 99999));
  versionLabel->setText(m_ctx.version);
}

void StartMenu::exitTree() { Control::exitTree(); }

void StartMenu::unhandledInput(const InputEvent& e) {
  // While a dialog or the loading box is up, cancel must not change the screen behind it.
  if (!e.pressed || e.echo || m_ctx.gameInstance.isDialogOpen() || loadingRect->isVisible()) return;
  const bool cancel = (e.type == InputEventType::Key && e.keycode == 27) ||
                      (e.type == InputEventType::JoypadButton && e.joyButton == 1) ||
                      (e.type == InputEventType::Action && e.action == "ui_cancel");
  if (!cancel) return;
  // The game settings are tested first because they can lie over the load screen, which stays
  // visible beneath them. Cancel then closes the settings and not the screen below.
  if (gameSettings->isVisible()) onGameSettingsBack();
  else if (newGame->isVisible()) onBack(mainNewGame);
  else if (loadGame->isVisible()) onBack(mainLoadGame);
  else if (joinGame->isVisible()) onBack(mainJoinGame);
  else if (settingsScreen->isVisible()) onBack(mainSettings);
  else if (credits->isVisible()) onBack(mainCredits);
  else return;
  // Reached only when a screen was left; on the title screen the event stays free for others.
  if (SceneTree* t = tree()) t->setInputAsHandled();
}

// Hides each screen and the dimming at once. The loading box is not among them, so it outlasts a
// change of screen.
void StartMenu::setAllInvisible() {
  for (Control* c : {main, settingsScreen, newGame, loadGame, joinGame, credits, static_cast<Control*>(gameSettings)})
    c->hide();
  dim->hideNow();
}

void StartMenu::showScreen(Control* s) {
  setAllInvisible();
  s->show();
  dim->showAnimated();
}

// Returns to the title and puts the focus on the button that led to the screen just left, so
// keyboard and gamepad users continue where they were.
void StartMenu::onBack(Button* titleButton) {
  setAllInvisible();
  main->show();
  if (titleButton) titleButton->grabFocus();
}

// ------------------------------------------------------------------ new game

Json StartMenu::scenarioEntries() const {
  // The records become plain JSON because the cards hold JSON. Without the scenarios service the
  // list is empty.
  Json out = Json::array();
  if (!m_ctx.globals.services.scenarios) return out;
  for (Record* r : m_ctx.globals.services.scenarios()) {
    if (!r) continue;
    // The "testing" scenario is listed in development builds only.
    if (r->pan == "testing" && !m_ctx.developmentBuild) continue;
    Json entry = r->writeFields();
    // scenarioOf needs this key to get from a card back to its record.
    entry["pan"] = r->pan;
    // A name among the written fields wins; the record's own name only fills the gap.
    if (!entry.contains("name")) entry["name"] = r->name;
    out.push_back(std::move(entry));
  }
  return out;
}

void StartMenu::onOpenNewGame() {
  setAllInvisible();
  newGame->show();
  scenarioCards->fill(scenarioEntries());
  // The pictures can be set only now, after fill has made the cards; they are not part of the
  // JSON. A card whose record is not found keeps its empty picture.
  for (Card* c : scenarioCards->cards())
    if (auto* sc = dynamic_cast<ScenarioCard*>(c))
      if (ScenarioData* s = scenarioOf(m_ctx.globals, sc->data())) sc->setPicture(s->texture);
  // The first card that can be chosen; a locked one cannot.
  const auto cards = scenarioCards->cards();
  // If each scenario is locked, none is pressed and the fields keep what they held.
  for (size_t i = 0; i < cards.size(); ++i)
    if (!cards[i]->isDisabled()) {
      scenarioCards->pressAt(i);
      break;
    }
  startButton->grabFocus();
  dim->showAnimated();
}

// Proposes a new name and seed on each change of scenario, replacing what was typed. A scenario
// with its own "world_seed" puts that seed in the field and locks both the field and the randomize
// button; the next scenario without one unlocks them again.
void StartMenu::onScenarioChanged(const std::string&, const Json& data) {
  // A change that carries no data, null or an empty object, must not wipe the fields.
  if (data.is_null() || (data.is_object() && data.empty())) return;
  newNameText->setText(randomGameName());
  seedText->setText(randomSeedText());
  selectedScenario = data;
  const std::string worldSeed = json::get(data, "world_seed", "");
  if (worldSeed.empty()) {
    seedText->setEditable(true);
    randomize->setDisabled(false);
  } else {
    seedText->setEditable(false);
    randomize->setDisabled(true);
    seedText->setText(worldSeed);
  }
}

void StartMenu::onStartNewGame() {
  // Cleaned exactly as in startNewGameNow, so the name compared with the saves is the name the
  // game will get.
  const std::string name = GameInstance::cleanGameName(newNameText->text(), "new_game");
  // A new game's first save would replace a save of the same name: ask first.
  for (const Persist::SavedGame& s : m_ctx.persist.getSavedGames())
    if (s.name == name) {
      // The start continues in overwriteConfirmed, which runs startNewGameNow; without that answer
      // nothing is started.
      m_ctx.gameInstance.showConfirmDialog(m_ctx.settings.tr("MSG_OVERWRITE_SAVE"), this, "overwriteConfirmed", "", Json::array(),
                                           false);
      return;
    }
  startNewGameNow();
}

// Reads the widgets anew instead of taking arguments, so it works the same when called directly
// and from the dialog's answer.
void StartMenu::startNewGameNow() {
  const std::string name = GameInstance::cleanGameName(newNameText->text(), "new_game");
  const Json settings = gameSettings->getSettings();
  const int mode = newMultiplayer->getMultiplayerMode(json::get(settings, "local", false));
  // Null when no card is pressed or its record is not found; it is passed on as it is.
  Record* scenario = scenarioOf(m_ctx.globals, scenarioCards->pressedData());
  // The game takes a number, so the text is hashed, digits included: the seed is the hash of the
  // text "12345", and the same text is hashed the same way for the backdrop.
  const int64_t seed = GameInstance::seedHash(seedText->text());
  engine::Log::info("Menu: new game '" + name + "' (seed text '" + seedText->text() + "', mode " + std::to_string(mode) + ")");
  m_ctx.gameInstance.startNewGame(name, seed, scenario, mode, settings);
}

// ------------------------------------------------------------------ load

void StartMenu::onOpenLoadGame() {
  // Leaving the screen halfway through an import or export leaves "ARE_YOU_SURE" on the button,
  // and that caption is the confirmation state. Opening the screen resets it, along with the last
  // message.
  importsavebutton->setText("IMPORT_SAVE");
  exportsavebutton->setText("EXPORT_SAVE");
  loadMessage->setText("");
  setAllInvisible();
  fillLoadGameList();
  loadGame->show();
  loadBack->grabFocus();
  dim->showAnimated();
}

void StartMenu::fillLoadGameList() {
  std::vector<Persist::SavedGame> saves = m_ctx.persist.getSavedGames();
  // Newest first; the sort is stable, so saves with equal times keep the order in which they were
  // listed.
  std::stable_sort(saves.begin(), saves.end(), [](const auto& a, const auto& b) { return a.time > b.time; });
  Json entries = Json::array();
  for (const auto& s : saves) entries.push_back(Json{{"name", s.name}, {"time", s.time}});
  saveCards->clear();
  saveCards->fill(entries);
  // The newest save is chosen beforehand, so Load can be pressed at once. With no saves the name
  // field is emptied, so it does not show a save that is gone.
  if (!entries.empty()) saveCards->pressAt(0);
  else loadNameText->setText("");
  noSaves->setVisible(entries.empty());
}

void StartMenu::onSaveSelected(const std::string&, const Json& data) {
  if (data.is_null()) return;
  loadNameText->setText(json::get(data, "name", ""));
}

void StartMenu::onStartLoadGame() {
  Json chosen = saveCards->pressedData();
  if (chosen.is_null()) return;
  const std::string saveName = json::get(chosen, "name", "");
  const Json settings = gameSettings->getSettings();
  // The field may hold a new name for the loaded game; the save's own name is given as the
  // fallback. The save is still looked up by saveName.
  const std::string newName = GameInstance::cleanGameName(loadNameText->text(), saveName);
  const int mode = loadMultiplayer->getMultiplayerMode(json::get(settings, "local", false));
  engine::Log::info("Menu: load '" + saveName + "' as '" + newName + "'");
  // On success the start signal hides the menu; only a refusal needs a message here.
  if (!m_ctx.gameInstance.loadGame(saveName, newName, mode, settings))
    loadMessage->setText(m_ctx.settings.tr("MSG_SAVE_NOT_LOADED"));
}

void StartMenu::onDeleteLoadGame() {
  // Without a chosen save there is nothing to ask about.
  if (saveCards->pressedData().is_null()) return;
  m_ctx.gameInstance.showConfirmDialog(m_ctx.settings.tr("MSG_DELETE_SAVE"), this, "deleteLoadConfirmed");
}

void StartMenu::onRenameSave() {
  Json chosen = saveCards->pressedData();
  if (chosen.is_null()) return;
  const std::string from = json::get(chosen, "name", "");
  const std::string to = GameInstance::cleanGameName(loadNameText->text(), from);
  // An unchanged name would otherwise find its own file below and ask whether to overwrite it.
  if (to == from) return;
  // Both names travel through the dialog as arguments, so the rename uses what was asked about
  // even if the field changes meanwhile.
  if (files::exists(m_ctx.persist.savePath(to))) {
    m_ctx.gameInstance.showConfirmDialog(m_ctx.settings.tr("MSG_OVERWRITE_SAVE"), this, "renameConfirmed", "",
                                         Json::array({from, to}), false);
    return;
  }
  renameSave(from, to);
}

// Moves the save's file and fills the list again, then presses the card with the new name, since
// filling alone would choose the newest. On failure the reason is shown in loadMessage and the
// list is left as it was.
bool StartMenu::renameSave(const std::string& from, const std::string& to) {
  // A save still being written could land under the old name after the move.
  if (m_ctx.persist.isSaving()) {
    loadMessage->setText(m_ctx.settings.tr("MSG_SAVE_BUSY"));
    return false;
  }
  const std::string a = m_ctx.persist.savePath(from), b = m_ctx.persist.savePath(to);
  std::error_code ec;
  // The comma runs the rename only when both paths are non-empty and then tests its error code.
  // std::filesystem::rename replaces a file already at the target, which is why onRenameSave asks
  // first.
  if (a.empty() || b.empty() || (fs::rename(a, b, ec), ec)) {
    Log::error("Rename of save '" + from + "' to '" + to + "' failed" + (ec ? ": " + ec.message() : ""));
    loadMessage->setText(m_ctx.settings.tr("MSG_SAVE_NOT_RENAMED"));
    return false;
  }
  Log::info("Save '" + from + "' renamed to '" + to + "'");
  fillLoadGameList();
  for (size_t i = 0; i < saveCards->count(); ++i)
    if (json::get(saveCards->cards()[i]->data(), "name", "") == to) saveCards->pressAt(i);
  return true;
}

// The folder through which saves are imported and exported: "savegame" under the mods folder if
// that path is absolute, otherwise under "Korvanshade" in the settings folder. Both directions use
// it, so an export can be read back by an import.
std::string StartMenu::exchangeFolder() const {
  const std::string& mods = m_ctx.settings.MODS_DIR;
  if (!mods.empty() && fs::path(mods).is_absolute()) return files::join(mods, "savegame");
  return files::join(files::join(m_ctx.settings.SETTINGS_DIR, "Korvanshade"), "savegame");
}

namespace {
// Requires at least one character before the extension, so a file named just like the extension is
// refused, as are names starting with a dot.
bool isSaveFile(const std::string& name) {
  return name.size() > Persist::SAVE_EXTENSION.size() && name.front() != '.' &&
         name.compare(name.size() - Persist::SAVE_EXTENSION.size(), std::string::npos, Persist::SAVE_EXTENSION) == 0;
}
}  // namespace

// Copies the valid saves from the exchange folder into the save folder and returns how many
// arrived. A bad file is logged and skipped and does not stop the others. The result is 0 if
// either folder does not exist.
int StartMenu::importSaves() {
  const std::string from = exchangeFolder();
  if (!files::isDir(from) || !files::isDir(m_ctx.persist.SAVE_GAME_FOLDER)) return 0;
  int copied = 0;
  for (const std::string& file : files::listDir(from, files::ListKind::Files)) {
    const std::string path = files::join(from, file);
    if (!isSaveFile(file)) {
      Log::warn("Import skipped " + path + ": not a save file (" + std::string(Persist::SAVE_EXTENSION) + ")");
      continue;
    }
    std::error_code ec;
    // The size is checked before the file is read, so an oversized file never gets into memory. If
    // the size cannot be read, `ec` is set and the file is skipped too.
    if (fs::file_size(path, ec) > SaveLimits{}.bytes || ec) {
      Log::warn("Import skipped " + path + ": too large or unreadable");
      continue;
    }
    auto text = files::readText(path);
    // Decoding serves only as a test; what gets written is the original text, unchanged.
    if (!text || !Persist::decodeSave(*text, path)) {
      Log::warn("Import skipped " + path + ": not a save record");
      continue;
    }
    const std::string stem = file.substr(0, file.size() - Persist::SAVE_EXTENSION.size());
    // The file name comes from outside, so its stem is cleaned before it becomes a path in the
    // save folder. An empty path counts as a failure.
    const std::string target = m_ctx.persist.savePath(Persist::cleanName(stem));
    if (target.empty() || !files::writeAtomic(target, *text)) {
      Log::error("Import of " + path + " failed");
      continue;
    }
    ++copied;
  }
  Log::info("Imported " + std::to_string(copied) + " saves from " + from);
  return copied;
}

// The counterpart of importSaves. It creates the exchange folder if needed and copies each save
// under its own file name, without decoding it; a file that cannot be read or written is logged
// and not counted.
int StartMenu::exportSaves() {
  const std::string from = m_ctx.persist.SAVE_GAME_FOLDER, to = exchangeFolder();
  if (!files::isDir(from)) return 0;
  if (!files::makeDirs(to)) {
    Log::error("Export: cannot create " + to);
    return 0;
  }
  int copied = 0;
  for (const std::string& file : files::listDir(from, files::ListKind::Files)) {
    if (!isSaveFile(file)) continue;
    auto text = files::readText(files::join(from, file));
    if (text && files::writeAtomic(files::join(to, file), *text)) ++copied;
    else Log::error("Export of " + file + " to " + to + " failed");
  }
  Log::info("Exported " + std::to_string(copied) + " saves to " + to);
  return copied;
}

void StartMenu::onImportSavePressed() {
  // The first press only changes the caption and the second one acts, so the caption is both the
  // question and the state. It is set back before the import runs, whatever the result.
  if (importsavebutton->text() != "ARE_YOU_SURE") {
    importsavebutton->setText("ARE_YOU_SURE");
    return;
  }
  importsavebutton->setText("IMPORT_SAVE");
  // A successful import leaves the screen by way of Back; with nothing copied, the message names
  // the folder that was searched.
  if (importSaves() > 0) loadBack->press();
  else loadMessage->setText(m_ctx.settings.tr("MSG_NOTHING_IMPORTED") + " " + exchangeFolder());
}

void StartMenu::onExportSavePressed() {
  // Works in two presses like the import button, with a caption of its own, so confirming one does
  // not confirm the other.
  if (exportsavebutton->text() != "ARE_YOU_SURE") {
    exportsavebutton->setText("ARE_YOU_SURE");
    return;
  }
  exportsavebutton->setText("EXPORT_SAVE");
  if (exportSaves() > 0) loadBack->press();
  else loadMessage->setText(m_ctx.settings.tr("MSG_NOTHING_EXPORTED"));
}

// ------------------------------------------------------------------ game settings

void StartMenu::onOpenGameSettings() {
  gameSettings->show();
  UiRoot* r = uiRoot();
  // Remembered before the next line moves the focus to Back; taken afterwards it would name the
  // wrong control. Without a UI root it stays empty.
  previousFocusOwner = Ref<Control>(r ? r->focusOwner() : nullptr);
  gameSettings->back->grabFocus();
  // Hidden here and brought back by onGameSettingsBack; the load screen is not touched.
  newGame->hide();
}

void StartMenu::onGameSettingsBack() {
  gameSettings->hide();
  Control* prev = previousFocusOwner.get();
  // Finds out where the settings were opened from by climbing from the old focus owner to a node
  // named "NewGame". Only then is that screen shown again, and before the focus goes back to a
  // control in it. The name must match the one given in buildNewGame.
  for (Node* n = prev; n; n = n->parent())
    if (n->name() == "NewGame") {
      newGame->show();
      break;
    }
  if (prev) prev->grabFocus();
}

// ------------------------------------------------------------------ other screens

void StartMenu::onOpenSettings() {
  showScreen(settingsScreen);
  settingsPanel->grabFocusBack();
}

void StartMenu::onCredits() {
  showScreen(credits);
  creditsBack->grabFocus();
}

void StartMenu::onExit() { m_ctx.gameInstance.showConfirmDialog(m_ctx.settings.tr("MSG_EXIT"), this, "exitConfirmed"); }

void StartMenu::onRegenerateBackground(const std::string& text) {
  // Uses the same hash as a new game, so a text tried here yields the seed it would have there.
  m_ctx.gameInstance.regenerateBackground(GameInstance::seedHash(text));
  mainNewGame->grabFocus();
}

// ------------------------------------------------------------------ joining

void StartMenu::onOpenJoinGame() {
  // Asks for lobbies on opening, so the list starts to fill without a press on Refresh.
  onRefresh();
  setAllInvisible();
  joinGame->show();
  lobbyScroll->show();
  joinBack->grabFocus();
  dim->showAnimated();
  joinLocal->setVisible(m_ctx.developmentBuild);
}

// Empties the list and shows the "no lobbies" text until onReceivedLobbies has an entry to add.
// The buttons are removed with queueFree, so they are not destroyed during the loop over the
// children. Without a requestLobbies callback the list stays empty.
void StartMenu::onRefresh() {
  for (const auto& c : lobbyList->children()) c->queueFree();
  noLobbies->show();
  if (m_ctx.requestLobbies) m_ctx.requestLobbies();
}

// Gives the name and the members as "count/limit": 2 of 8 ends in " - [2/8]", and missing numbers
// read as "[0/0]".
std::string StartMenu::lobbyCaption(const Json& lobby) {
  const std::string name = GameInstance::cleanGameName(json::get(lobby, "name", ""), "No Name Lobby");
  return name + " - [" + std::to_string(json::get<int64_t>(lobby, "count", 0)) + "/" +
         std::to_string(json::get<int64_t>(lobby, "limit", 0)) + "]";
}

// Adds one button per lobby below those already there; clearing is onRefresh's part. An answer
// that is not an array, or an entry that is not an object, is skipped, and the "no lobbies" text
// goes only when there is a usable entry.
void StartMenu::onReceivedLobbies(const Json& lobbies) {
  if (!lobbies.is_array()) return;
  for (const Json& l : lobbies) {
    if (!l.is_object()) continue;
    std::string id;
    // An id may come as a string or as a number; a number is turned into its JSON text, so 42
    // becomes "42".
    if (const Json* j = json::find(l, "id")) id = j->is_string() ? j->get<std::string>() : json::dump(*j);
    const std::string password = json::get(l, "password", "");
    noLobbies->hide();
    auto* b = lobbyList->makeChild<Button>("lobby_" + id, lobbyCaption(l) + (password.empty() ? "" : "  [#]"));
    b->setTranslate(false);
    b->setFocusMode(FocusMode::All);
    b->setTextAlign(HAlign::Left);
    // Captures copies of id and password, because the button outlives this loop. A lobby without a
    // password is joined straight away; otherwise the pair goes along with the dialog to
    // joinWithPassword.
    b->onPressed.connect(this, [this, id, password] {
      if (password.empty()) joinLobby(id, "", "");
      else
        m_ctx.gameInstance.showInputDialog(m_ctx.settings.tr("MSG_ASK_PASS"), this, "joinWithPassword", "",
                                           Json::array({id, password}));
    });
  }
}

// SHA-256 over the password followed by the salt, cut to the first 16 of its 64 hex digits. The
// value is compared with the lobby's "password" field, so order and length must match what the
// host publishes.
std::string StartMenu::lobbyPasswordHash(const std::string& password, const std::string& salt) {
  Sha256 h;
  h.update(password);
  h.update(salt);
  return h.hexDigest().substr(0, 16);
}

// `testpass` is the hash the lobby announces and `password` the entered text. An empty testpass
// makes both sides of the comparison empty, so an open lobby is joined without hashing. On a
// mismatch the loading box shows the message.
void StartMenu::joinLobby(const std::string& lobbyId, const std::string& testpass, const std::string& password) {
  const std::string computed = testpass.empty() ? "" : lobbyPasswordHash(password, m_ctx.settings.data.lobby_password_salt);
  if (computed == testpass) {
    m_ctx.gameInstance.joinGame(lobbyId, STEAMCLIENT);
    return;
  }
  m_ctx.gameInstance.onLoading.emit("Password incorrect!");
  GameInstance* gi = &m_ctx.gameInstance;
  // The restart is delayed by 2.0 so that the message can be read first.
  m_ctx.globals.timeout(this, [gi] { gi->restart(); }, 2.0);
}

void StartMenu::onJoinAddress() {
  std::string address = joinAddress->text();
  // Trims blanks at both ends. For a text of blanks alone the first search finds nothing and the
  // whole text is erased; the second then gives npos, which plus 1 is 0, so erasing from there on
  // the empty string is harmless.
  address.erase(0, address.find_first_not_of(' '));
  address.erase(address.find_last_not_of(' ') + 1);
  // An empty field means this machine.
  if (address.empty()) address = "127.0.0.1";
  engine::Log::info("Menu: join " + address);
  m_ctx.gameInstance.joinGame(address, LOCALCLIENT);
}

void StartMenu::onLoading(const std::string& text) {
  loadingRect->show();
  loadingLabel->setText(text);
}

void StartMenu::onConnectionFailed(const std::string& text) {
  // The join is over: the overlay goes and the reason stays until the player closes it.
  loadingRect->hide();
  // Both answers lead to the same method, because there is nothing to decide: closing the dialog
  // either way gives the focus back to the join screen.
  m_ctx.gameInstance.showConfirmDialog(text, this, "failedJoinClosed", "failedJoinClosed");
  // The dialog was made for a question; asMessage turns it into a plain notice. The cast allows
  // for there being no dialog.
  if (auto* d = dynamic_cast<DialogLayer*>(m_ctx.gameInstance.dialog.get())) d->asMessage();
}

// ------------------------------------------------------------------ random texts

std::string StartMenu::randomGameName() {
  // One word from each list, joined by "_", which the save cards show as a blank: "Iron_Vein"
  // appears as "Iron Vein". The modulus below must follow the lists' length of 10.
  static const char* const first[] = {"Amber", "Deep", "Iron", "Quiet", "Rusty", "Hollow", "Bright", "Cold", "Lucky", "Red"};
  static const char* const second[] = {"Shaft", "Vein", "Ridge", "Drift", "Hollow", "Quarry", "Lode", "Crater", "Seam", "Pit"};
  std::random_device rd;
  return std::string(first[rd() % 10]) + "_" + second[rd() % 10];
}

std::string StartMenu::randomSeedText() {
  std::random_device rd;
  // The remainder runs from 0 to 89999, so the text has five digits throughout, "10000" to
  // "99999".
  return std::to_string(10000 + rd() % 90000);
}

}  // namespace game
