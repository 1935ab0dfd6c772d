// The start menu on the real App: its screens' main paths through their widgets.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "MenuApp.h"
#include "engine/core/Files.h"
#include "engine/ui/AnimatedPanel.h"
#include "engine/ui/CardContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "game/menu/MultiplayerInputBox.h"
#include "game/content/SettingsData.h"
#include "game/menu/MultiplayerSettingsPanel.h"
#include "game/menu/SaveCard.h"
#include "game/menu/ScenarioCard.h"
#include "game/menu/SettingsPanel.h"
#include "game/session/Globals.h"
#include "game/session/Persist.h"
#include "game/session/SessionNetwork.h"

using namespace engine;
using namespace game;

namespace {
// Writes a small save whose age is set by time, in hours: a larger value is a newer file. With 1
// the file is dated 999 hours back, with 5 it is 995 hours back, so the order in a list does not
// depend on how fast the saves were written.
void writeSave(MenuApp& m, const std::string& name, int64_t time) {
  Persist& p = m.app.persist();
  p.saveGame(Json{{"players", Json::object()}, {"world", {{"scenario", "custom"}, {"seed", 3}}}}, name);
  // The save has to be finished before its date is set. Otherwise the file might not be there yet,
  // or a later write would give it the current time again.
  p.waitUntilIdle();
  m.step();
  std::filesystem::last_write_time(p.savePath(name),
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(1000 - time));
}
// Searches depth first, beginning with the node itself, so the button is found however deep a
// screen nests it. The result is null when the tree has no button of that name.
Button* findBack(Node* n) {
  if (auto* b = dynamic_cast<Button*>(n); b && b->name() == "Back") return b;
  for (const auto& c : n->children())
    if (Button* b = findBack(c.get())) return b;
  return nullptr;
}

// Reads the names from the cards' data in the order of the container. These are the stored names
// with underscores, not the text that a card shows.
std::vector<std::string> cardNames(CardContainer* cc) {
  std::vector<std::string> out;
  for (Card* c : cc->cards()) out.push_back(json::get(c->data(), "name", ""));
  return out;
}
// The title screen's buttons and the screens they open.
struct TitleScreen {
  Button* open;
  Control* screen;
};
// Built from the menu that is passed in, because the pointers belong to that one menu and its
// scene.
std::vector<TitleScreen> titleScreens(StartMenu& menu) {
  return {{menu.mainNewGame, menu.newGame}, {menu.mainLoadGame, menu.loadGame}, {menu.mainJoinGame, menu.joinGame},
          {menu.mainSettings, menu.settingsScreen}, {menu.mainCredits, menu.credits}};
}
}  // namespace

TEST(StartMenuScreens, TitleScreenOpensEachScreenAndBackReturnsFocusToItsButton) {
  MenuApp m;
  StartMenu* menu = m.menu();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->main->isVisible());
  EXPECT_EQ(m.focus(), menu->mainNewGame);
  // The text is compared in full, so a change of the version needs a change here too.
  EXPECT_EQ(menu->versionLabel->text(), "Early Access v0.4.1");
  EXPECT_FALSE(menu->loadingRect->isVisible());
  for (const TitleScreen& c : titleScreens(*menu)) {
    SCOPED_TRACE(c.screen->name());
    c.open->press();
    m.step();
    EXPECT_TRUE(c.screen->isVisible());
    EXPECT_FALSE(menu->main->isVisible());
    EXPECT_TRUE(menu->dim->isVisible());
    // The button sits at a different place in each screen, so it is searched for by name.
    Button* back = findBack(c.screen);
    ASSERT_NE(back, nullptr);
    back->press();
    m.step();
    EXPECT_TRUE(menu->main->isVisible());
    EXPECT_FALSE(c.screen->isVisible());
    // The focus must come back to the button that opened the screen, not to the first one as after
    // the start.
    EXPECT_EQ(m.focus(), c.open);
  }
}

TEST(StartMenuScreens, EscapeLeavesEachScreenForTheTitleScreen) {
  MenuApp m;
  StartMenu* menu = m.menu();
  ASSERT_NE(menu, nullptr);
  for (const TitleScreen& c : titleScreens(*menu)) {
    SCOPED_TRACE(c.screen->name());
    c.open->press();
    m.step();
    ASSERT_TRUE(c.screen->isVisible());
    for (bool down : {true, false}) {
      InputEvent e;
      e.type = InputEventType::Key;
      // 27 is the key code of Escape in SDL, the same value as SDLK_ESCAPE.
      e.keycode = 27;
      e.pressed = down;
      m.app.loop().injectInput(e);
      m.step();
    }
    // The one stroke has to close the screen and must not go on to act on the title screen behind
    // it.
    EXPECT_TRUE(menu->main->isVisible());
    EXPECT_FALSE(c.screen->isVisible());
    EXPECT_EQ(m.focus(), c.open);
  }
}

TEST(StartMenuNewGame, ChoosesTheFirstScenarioFillsTheFieldsAndStartsTheCleanedName) {
  MenuApp m;
  StartMenu* menu = m.menu();
  menu->mainNewGame->press();
  m.step();
  ASSERT_GT(menu->scenarioCards->count(), 0u);
  // The first card is pressed without a click, so the start button, which has the focus, can be
  // used at once.
  EXPECT_EQ(menu->scenarioCards->pressedIndex(), 0);
  EXPECT_EQ(m.focus(), menu->startButton);
  EXPECT_FALSE(menu->newNameText->text().empty());
  EXPECT_FALSE(menu->seedText->text().empty());
  // The menu keeps its own copy of the choice in selectedScenario, which has to agree with the
  // pressed card.
  EXPECT_EQ(menu->selectedScenario, menu->scenarioCards->pressedData());
  // The test scenario is offered only when run from the source tree.
  bool testing = false;
  for (Card* c : menu->scenarioCards->cards()) testing = testing || json::get(c->data(), "pan", "") == "testing";
  EXPECT_EQ(testing, menu->context().developmentBuild);

  // A scenario with a fixed seed shows it in a locked field; one without leaves it free.
  for (size_t i = 0; i < menu->scenarioCards->count(); ++i) {
    menu->scenarioCards->pressAt(i);
    const std::string fixed = json::get(menu->selectedScenario, "world_seed", "");
    SCOPED_TRACE(json::get(menu->selectedScenario, "name", ""));
    // An empty world_seed means that the scenario has no fixed seed. Randomizing is disabled
    // exactly when there is one, and the field then shows that seed.
    EXPECT_EQ(menu->randomize->isDisabled(), !fixed.empty());
    if (!fixed.empty()) EXPECT_EQ(menu->seedText->text(), fixed);
  }
  // The loop above has left the last scenario chosen, so the first one is taken again before the
  // start.
  menu->scenarioCards->pressAt(0);
  std::string named;
  // Connected before the start button is pressed, so the name is caught when the game instance
  // announces it.
  m.app.gameInstance().onSetName.connect([&](const std::string& n) { named = n; });
  menu->newNameText->setText("Deep  Pit! \xc3\xa4");
  menu->startButton->press();
  ASSERT_TRUE(m.until([&] { return m.scene() == "GameRoot"; }));
  m.step(2);
  // Each space becomes one underscore, so the two after "Deep" give two. The "!" stays, and the
  // letter outside ASCII is dropped, which leaves the underscore of the space before it at the
  // end.
  EXPECT_EQ(named, "Deep__Pit!_");
}

TEST(StartMenuNewGame, AnExistingSaveOfTheNameIsReplacedOnlyAfterAYes) {
  MenuApp m;
  // The name has nothing to clean, so the typed text and the file's name are the same and the two
  // must collide.
  writeSave(m, "taken", 1);
  StartMenu* menu = m.menu();
  menu->mainNewGame->press();
  m.step();
  menu->newNameText->setText("taken");
  menu->startButton->press();
  m.step();
  ASSERT_NE(m.dialog(), nullptr);
  EXPECT_EQ(m.dialog()->label->text(), m.app.settings().tr("MSG_OVERWRITE_SAVE"));
  EXPECT_EQ(m.focus(), m.dialog()->noBtn);  // the safe answer has the focus
  m.dialog()->noBtn->press();
  // Twenty frames pass before the scene is checked, so a start that came late in spite of the No
  // would be noticed as well.
  m.step(20);
  EXPECT_EQ(m.scene(), "Menu");
  // The typed name is still in the field after the No, so the same press must ask again.
  menu->startButton->press();
  m.step();
  ASSERT_NE(m.dialog(), nullptr);
  m.dialog()->yesBtn->press();
  EXPECT_TRUE(m.until([&] { return m.scene() == "GameRoot"; }));
}

TEST(StartMenuLoadGame, ListsNewestFirstCopiesTheNameAndDeletesAfterAYes) {
  MenuApp m;
  writeSave(m, "old_mine", 1);
  // Dated four hours after the other one, which puts it first in the list.
  writeSave(m, "new_mine", 5);
  StartMenu* menu = m.menu();
  menu->mainLoadGame->press();
  m.step();
  EXPECT_EQ(cardNames(menu->saveCards), (std::vector<std::string>{"new_mine", "old_mine"}));
  auto* first = dynamic_cast<SaveCard*>(menu->saveCards->cards()[0]);
  ASSERT_NE(first, nullptr);
  // The card shows the underscores of the stored name as spaces, while the name field below keeps
  // them.
  EXPECT_EQ(first->nameLabel->text(), "new mine");
  EXPECT_FALSE(menu->noSaves->isVisible());
  // The first card is chosen when the screen opens and its name is filled in. Pressing another
  // card replaces the text.
  EXPECT_EQ(menu->loadNameText->text(), "new_mine");
  EXPECT_EQ(m.focus(), menu->loadBack);
  menu->saveCards->pressAt(1);
  EXPECT_EQ(menu->loadNameText->text(), "old_mine");
  menu->deleteButton->press();
  m.step();
  ASSERT_NE(m.dialog(), nullptr);
  m.dialog()->yesBtn->press();
  m.step();
  EXPECT_EQ(cardNames(menu->saveCards), (std::vector<std::string>{"new_mine"}));
  // The card and the file must both be gone: a list that merely dropped the card would show the
  // save again the next time.
  EXPECT_FALSE(files::exists(m.app.persist().savePath("old_mine")));
}

TEST(StartMenuLoadGame, LoadingUnderANewNameKeepsTheOldSave) {
  MenuApp m;
  writeSave(m, "base", 1);
  StartMenu* menu = m.menu();
  menu->mainLoadGame->press();
  m.step();
  // Differs from the chosen save's name, so loading goes on under a new name. The spaces become
  // underscores by the same cleaning as for a new game.
  menu->loadNameText->setText("copy of base");
  std::string named;
  m.app.gameInstance().onSetName.connect([&](const std::string& n) { named = n; });
  menu->loadButton->press();
  // Waits for the name to be announced and not for the scene, as the name is all that is needed
  // here.
  ASSERT_TRUE(m.until([&] { return !named.empty(); }));
  EXPECT_EQ(named, "copy_of_base");
  EXPECT_TRUE(files::exists(m.app.persist().savePath("base")));
}

TEST(StartMenuLoadGame, EmptyFolderGivesAnEmptyListAndLoadAndDeleteDoNothing) {
  MenuApp m;
  StartMenu* menu = m.menu();
  menu->mainLoadGame->press();
  m.step();
  EXPECT_EQ(menu->saveCards->count(), 0u);
  EXPECT_TRUE(menu->noSaves->isVisibleInTree());
  // With no card there is nothing chosen. Neither button may raise a dialog, and loading must not
  // leave the menu.
  menu->loadButton->press();
  menu->deleteButton->press();
  m.step(3);
  EXPECT_EQ(m.dialog(), nullptr);
  EXPECT_EQ(m.scene(), "Menu");
}

TEST(StartMenuLoadGame, ExportAndImportTakeTwoPressesAndImportRefusesWhatIsNoSave) {
  MenuApp m;
  writeSave(m, "mine", 1);
  StartMenu* menu = m.menu();
  const std::string exchange = menu->exchangeFolder();
  EXPECT_TRUE(std::filesystem::path(exchange).is_absolute());
  menu->mainLoadGame->press();
  m.step();
  // The first press changes the caption and copies nothing. The second one does the copy.
  menu->exportsavebutton->press();
  EXPECT_EQ(menu->exportsavebutton->text(), "ARE_YOU_SURE");
  EXPECT_FALSE(files::exists(files::join(exchange, "mine.save2")));
  menu->exportsavebutton->press();
  m.step();
  EXPECT_TRUE(files::exists(files::join(exchange, "mine.save2")));
  EXPECT_TRUE(menu->main->isVisible());  // copied: back on the title screen

  // The exchange folder now also holds a broken save, a foreign file and a good one.
  ASSERT_TRUE(files::writeAtomic(files::join(exchange, "broken.save2"), "{\"players\": 3"));
  ASSERT_TRUE(files::writeAtomic(files::join(exchange, "notes.txt"), "hello"));
  ASSERT_TRUE(files::writeAtomic(files::join(exchange, "friend.save2"), *files::readText(m.app.persist().savePath("mine"))));
  // Deleted here so that "mine" can come back by way of the import alone, from the file exported
  // above.
  m.app.persist().deleteSave("mine");
  menu->mainLoadGame->press();
  m.step();
  EXPECT_EQ(menu->importsavebutton->text(), "IMPORT_SAVE");
  menu->importsavebutton->press();
  EXPECT_EQ(menu->importsavebutton->text(), "ARE_YOU_SURE");
  // As with the export, nothing may be taken in after one press.
  EXPECT_TRUE(m.app.persist().getSavedGames().empty());
  menu->importsavebutton->press();
  std::vector<std::string> names;
  for (const auto& s : m.app.persist().getSavedGames()) names.push_back(s.name);
  // The two good saves are in, and the broken one and the text file are left out without stopping
  // the import of the others.
  EXPECT_EQ(names, (std::vector<std::string>{"friend", "mine"}));
}

TEST(StartMenuGameSettings, OpensOverTheScreenAndGivesTheFocusBack) {
  MenuApp m;
  StartMenu* menu = m.menu();
  menu->mainNewGame->press();
  m.step();
  // The player limit can be read before the settings have been opened, and it starts at 4.
  EXPECT_EQ(json::get<int64_t>(menu->gameSettings->getSettings(), "limit", 0), 4);
  Button* settingsButton = menu->newGame->getNodeAs<Button>("VBox/Buttons/SettingsButton");
  // The screen opened with the focus on its start button. It is moved here first, so the check at
  // the end shows that the focus returns to where it was and not to a default.
  settingsButton->grabFocus();
  settingsButton->press();
  m.step();
  EXPECT_TRUE(menu->gameSettings->isVisible());
  EXPECT_FALSE(menu->newGame->isVisible());
  EXPECT_EQ(m.focus(), menu->gameSettings->back);
  menu->gameSettings->back->press();
  m.step();
  EXPECT_FALSE(menu->gameSettings->isVisible());
  EXPECT_TRUE(menu->newGame->isVisible());
  EXPECT_EQ(m.focus(), settingsButton);
}

TEST(StartMenuJoin, JoinsTheTypedAddressAndShowsAFailedJoinInADialog) {
  MenuApp m;
  StartMenu* menu = m.menu();
  menu->mainJoinGame->press();
  m.step();
  EXPECT_TRUE(menu->lobbyScroll->isVisible());
  EXPECT_EQ(menu->lobbyList->childCount(), 0u);  // no Steam: no lobbies, and a word on why
  EXPECT_TRUE(menu->noLobbies->isVisibleInTree());
  // The spaces around the address must not keep the join from starting.
  menu->joinAddress->setText(" 127.0.0.1:1 ");
  std::string joining;
  m.app.gameInstance().onLoading.connect([&](const std::string& t) { joining = t; });
  // Stands for pressing Enter in the field. The loading text must be there when emit() returns,
  // without a step.
  menu->joinAddress->onTextSubmitted.emit(menu->joinAddress->text());
  EXPECT_EQ(joining, "Joining Game...");
  EXPECT_TRUE(menu->loadingRect->isVisible());
  EXPECT_EQ(menu->loadingLabel->text(), "Joining Game...");
  // The failure is sent by hand, so the test does not wait for a real connection to give up. Its
  // text must reach the dialog unchanged.
  m.app.globals().services.network->onConnectionFailed.emit("Could not reach the host.");
  m.step();
  EXPECT_FALSE(menu->loadingRect->isVisible());
  ASSERT_NE(m.dialog(), nullptr);
  EXPECT_EQ(m.dialog()->label->text(), "Could not reach the host.");
  // There is nothing to decide here, so the dialog offers a single button.
  EXPECT_FALSE(m.dialog()->noBtn->isVisible());
  m.dialog()->yesBtn->press();
  m.step();
  EXPECT_EQ(m.focus(), menu->joinBack);
}

TEST(StartMenuJoin, LobbiesAreCaptionedAndListedForEveryAnswer) {
  MenuApp m;
  StartMenu* menu = m.menu();
  struct Case {
    Json lobby;
    std::string caption;
  } cases[] = {
      {{{"id", 7}, {"count", 1}, {"limit", 4}}, "No Name Lobby - [1/4]"},
      {{{"id", 8}, {"name", ""}, {"count", 2}, {"limit", 3}}, "No Name Lobby - [2/3]"},
      {{{"id", 9}, {"name", "\xc3\xa4\xc3\xb6"}, {"count", 0}, {"limit", 4}}, "No Name Lobby - [0/4]"},
      {{{"id", 10}, {"name", "Deep pit"}, {"count", 3}, {"limit", 5}}, "Deep_pit - [3/5]"},
  };
  for (const Case& c : cases) EXPECT_EQ(StartMenu::lobbyCaption(c.lobby), c.caption);
  Json all = Json::array();
  for (const Case& c : cases) all.push_back(c.lobby);
  menu->onReceivedLobbies(all);
  menu->onReceivedLobbies(all);  // two answers after one refresh: listed twice
  EXPECT_FALSE(menu->noLobbies->isVisible());
  // Four lobbies from each of the two answers: a new answer is added to the list and does not
  // replace it.
  EXPECT_EQ(menu->lobbyList->childCount(), 8u);
  // The buttons are named after the lobby's id, which is how the locked one is found further down.
  EXPECT_NE(menu->lobbyList->findChild("lobby_10"), nullptr);

  // A locked lobby asks for the password; the right one joins.
  menu->onReceivedLobbies(Json::array({{{"id", 11}, {"name", "Locked"}, {"count", 1}, {"limit", 4},
                                        {"password", StartMenu::lobbyPasswordHash("pw", game::SettingsData::kLobbyPasswordSalt)}}}));
  std::string loading;
  m.app.gameInstance().onLoading.connect([&](const std::string& t) { loading = t; });
  menu->lobbyList->getNodeAs<Button>("lobby_11")->press();
  m.step();
  ASSERT_NE(m.dialog(), nullptr);
  EXPECT_TRUE(m.dialog()->lineEdit->isVisible());
  // The press on a locked lobby may open the dialog but must not start the join before the
  // password is given.
  EXPECT_TRUE(loading.empty());
  m.dialog()->lineEdit->setText("pw");
  m.dialog()->yesBtn->press();
  EXPECT_EQ(loading, "Joining Game...");
}

TEST(StartMenuJoin, LobbyPasswordsCompareTheSaltedHash) {
  const std::string salt = game::SettingsData::kLobbyPasswordSalt;
  const std::string hash = StartMenu::lobbyPasswordHash("secret", salt);
  // Sixteen lower-case hex digits, which is a 64-bit value with its leading zeros kept.
  EXPECT_EQ(hash.size(), 16u);
  EXPECT_EQ(hash.find_first_not_of("0123456789abcdef"), std::string::npos);
  // The same text and salt have to give the same hash each time, as the comparison in joinLobby
  // rests on it.
  EXPECT_EQ(hash, StartMenu::lobbyPasswordHash("secret", salt));
  EXPECT_NE(hash, StartMenu::lobbyPasswordHash("", salt));  // an empty password is hashed like any text
  EXPECT_NE(hash, StartMenu::lobbyPasswordHash("secret", "another salt"));  // the salt is a setting
  MenuApp m;
  std::string loading;
  m.app.gameInstance().onLoading.connect([&](const std::string& t) { loading = t; });
  // The arguments are the lobby's id, its hash and the typed password. The refusal comes through
  // the same signal as the loading text.
  m.menu()->joinLobby("42", hash, "wrong");
  EXPECT_EQ(loading, "Password incorrect!");
  // A wrong try must not block the next one: the same lobby can be joined with the right password
  // straight after.
  m.menu()->joinLobby("42", hash, "secret");
  EXPECT_EQ(loading, "Joining Game...");
}

TEST(StartMenuExit, AsksAndQuitsOnYes) {
  MenuApp m;
  m.menu()->mainExit->press();
  m.step();
  ASSERT_NE(m.dialog(), nullptr);
  // The press on Exit only asks. The request to quit is made with the Yes.
  EXPECT_FALSE(m.app.tree().quitRequested());
  m.dialog()->yesBtn->press();
  EXPECT_TRUE(m.app.tree().quitRequested());
}

TEST(StartMenuNavigation, KeyboardAndPadMoveTheFocusPressAndGoBack) {
  MenuApp m;
  StartMenu* menu = m.menu();
  // Sends a press and a release in the same frame, with one step after both, so a stroke shorter
  // than a frame has to count. The code goes into both fields, and the type of the event tells
  // which of them is meant.
  auto send = [&](InputEventType type, int code) {
    for (bool down : {true, false}) {
      InputEvent e;
      e.type = type;
      e.keycode = code;
      e.joyButton = code;
      e.pressed = down;
      m.app.loop().injectInput(e);
    }
    m.step();
  };
  // The focus starts on the new-game button, so one step down lands on the load button.
  send(InputEventType::Key, SDLK_DOWN);
  EXPECT_EQ(m.focus(), menu->mainLoadGame);
  send(InputEventType::Key, SDLK_RETURN);
  EXPECT_TRUE(menu->loadGame->isVisible());
  send(InputEventType::Key, SDLK_ESCAPE);
  EXPECT_TRUE(menu->main->isVisible());
  // The focus returns to the load button, and the pad goes on from there: keyboard and pad share
  // one focus.
  EXPECT_EQ(m.focus(), menu->mainLoadGame);
  send(InputEventType::JoypadButton, 13);  // d-pad down
  EXPECT_EQ(m.focus(), menu->mainJoinGame);
  send(InputEventType::JoypadButton, 0);  // A
  EXPECT_TRUE(menu->joinGame->isVisible());
  send(InputEventType::JoypadButton, 1);  // B
  EXPECT_TRUE(menu->main->isVisible());
  EXPECT_EQ(m.focus(), menu->mainJoinGame);
}

TEST(StartMenuLoadGame, RenameMovesTheSaveAndAsksBeforeReplacingAnother) {
  MenuApp m;
  writeSave(m, "first", 1);
  writeSave(m, "second", 2);
  StartMenu* menu = m.menu();
  menu->mainLoadGame->press();
  m.step();
  menu->saveCards->pressAt(1);  // "first", the older
  menu->loadNameText->setText("my first");
  menu->renameButton->press();
  // Both the cleaned name and the order are checked. The renamed save keeps its place behind
  // "second", and the list is up to date without a step.
  EXPECT_EQ(cardNames(menu->saveCards), (std::vector<std::string>{"second", "my_first"}));
  // The renamed card stays chosen, so the next rename below applies to the same save.
  EXPECT_EQ(json::get(menu->saveCards->pressedData(), "name", ""), "my_first");
  EXPECT_FALSE(files::exists(m.app.persist().savePath("first")));
  EXPECT_TRUE(m.app.persist().loadGame("my_first").has_value());
  // Onto an existing name: only after a yes.
  menu->loadNameText->setText("second");
  menu->renameButton->press();
  m.step();
  ASSERT_NE(m.dialog(), nullptr);
  m.dialog()->noBtn->press();
  m.step(20);
  // After the No both saves must still be listed. The typed name stays in the field too, so the
  // next press asks again without typing.
  EXPECT_EQ(menu->saveCards->count(), 2u);
  menu->renameButton->press();
  m.step();
  ASSERT_NE(m.dialog(), nullptr);
  m.dialog()->yesBtn->press();
  // One card is left: the renamed save has taken the other's name and place, and "my_first" is
  // gone from the list.
  EXPECT_EQ(cardNames(menu->saveCards), (std::vector<std::string>{"second"}));
}
