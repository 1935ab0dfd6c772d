// The pause layer, the settings panel with the binding list, and the report form, on
// the real App.
#include <SDL.h>
#include <gtest/gtest.h>

#include "MenuApp.h"
#include "engine/core/Files.h"
#include "engine/ui/Inspector.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/OptionButton.h"
#include "engine/ui/TabBar.h"
#include "engine/render/Texture.h"
#include "engine/ui/TextEdit.h"
#include "engine/ui/TextureRect.h"
#include "game/menu/BindingPopup.h"
#include "game/menu/ControlsPanel.h"
#include "game/menu/FeedbackReportForm.h"
#include "game/menu/MediaCapturePanel.h"
#include "game/menu/PauseMenu.h"
#include "game/menu/SettingsPanel.h"
#include "game/player/Player.h"
#include "game/player/PlayerStateComp.h"
#include "game/session/Globals.h"
#include "game/session/Persist.h"
#include "support/HttpTestServer.h"

using namespace engine;
using namespace game;
using testsupport::HttpTestServer;

namespace {
// Starts the app with the "listen" argument and waits until the scene has a pause menu and the
// local player is valid, so a test may use both pointers straight away. The wait is checked with
// EXPECT because gtest's fatal assertions cannot be used in a constructor.
struct PausedGame : MenuApp {
  PausedGame() : MenuApp({"listen"}) {
    EXPECT_TRUE(until([this] { return pauseMenu() && app.globals().localPlayer.valid(); }));
  }
  // Looked up afresh on each call, since the constructor polls it while the scene is still coming
  // up. Without a current scene it gives null, which keeps that poll going.
  PauseMenu* pauseMenu() {
    Node* s = app.tree().currentScene();
    return s ? s->getNodeAs<PauseMenu>("PauseMenu") : nullptr;
  }
  // One call is a full key stroke: a press and a release, each followed by its own step. The
  // checks after it therefore see the state after the release, and two calls count as two separate
  // strokes.
  void press(const std::string& action) {
    for (bool down : {true, false}) {
      InputEvent e;
      e.type = InputEventType::Action;
      e.action = action;
      e.pressed = down;
      e.strength = down ? 1 : 0;
      app.loop().injectInput(e);
      step();
    }
  }
  bool paused() { return app.tree().isPaused(); }
};
}  // namespace

TEST(PauseMenuFlow, OpenMenuPausesASoloGameAndContinueResumesIt) {
  PausedGame g;
  PauseMenu* p = g.pauseMenu();
  EXPECT_FALSE(p->pause->isVisible());
  g.press("OPENMENU");
  EXPECT_TRUE(g.paused());
  EXPECT_TRUE(p->pauseMenuOpen);
  EXPECT_TRUE(p->menuPanel->isVisibleInTree());
  EXPECT_EQ(g.focus(), p->buttonContinue);
  // The settings panel in its place; OPENMENU goes back to the pause panel, still paused.
  p->buttonSettings->press();
  EXPECT_TRUE(p->settingsPanel->isVisibleInTree());
  EXPECT_TRUE(p->submenuOpen);
  g.press("OPENMENU");
  EXPECT_FALSE(p->settingsPanel->isVisibleInTree());
  EXPECT_TRUE(p->menuPanel->isVisibleInTree());
  EXPECT_TRUE(g.paused());
  // No step follows, so the button has to lift the pause and hide the layer within press() itself.
  p->buttonContinue->press();
  EXPECT_FALSE(g.paused());
  EXPECT_FALSE(p->pause->isVisible());
}

TEST(PauseMenuFlow, OpenMenuClosesTheBagFirstAndLeavesConstructionAlone) {
  PausedGame g;
  auto* player = dynamic_cast<Player*>(g.app.globals().localPlayer.get());
  ASSERT_NE(player, nullptr);
  player->state().onSetMode.emit("inventory", true);
  // Makes sure the bag really is open. Otherwise the check below that the mode is no longer
  // "inventory" would pass without testing anything.
  ASSERT_EQ(player->state().mode, "inventory");
  g.press("OPENMENU");
  EXPECT_NE(player->state().mode, "inventory");
  EXPECT_FALSE(g.pauseMenu()->pauseMenuOpen);
  // In construct mode the same key must not bring up the pause menu either. Unlike the bag,
  // nothing is checked here about the mode that follows.
  player->state().onSetMode.emit("construct", true);
  ASSERT_EQ(player->state().mode, "construct");
  g.press("OPENMENU");
  EXPECT_FALSE(g.pauseMenu()->pauseMenuOpen);
}

TEST(PauseMenuFlow, WithTwoPlayersTheMenuOpensOverTheRunningGame) {
  PausedGame g;
  auto* other = g.app.tree().currentScene()->makeChild<Node2D>("OtherPlayer");
  // One more entry in the player list is enough to make the menu leave the tree running. The entry
  // is a bare Node2D with a made-up id, so no second connection is needed.
  g.app.globals().players.push_back({77, Ref<Node2D>(other)});
  g.press("OPENMENU");
  EXPECT_TRUE(g.pauseMenu()->pauseMenuOpen);
  EXPECT_FALSE(g.paused());
  g.pauseMenu()->buttonContinue->press();
  EXPECT_FALSE(g.pauseMenu()->pauseMenuOpen);
}

TEST(PauseMenuFlow, TheSettingsOfARunningGameCanSaveRespawnAndResetTheEquipment) {
  PausedGame g;
  g.press("OPENMENU");
  SettingsPanel* s = g.pauseMenu()->settingsPanel;
  ASSERT_NE(s, nullptr);
  s->show();
  // The buttons are read after a frame has passed with the panel shown. SettingsPanelTabs checks
  // the opposite case, where the same three are disabled in the start menu.
  g.step();
  for (Button* b : {s->respawnButton, s->resetEquipmentButton, s->manualSaveButton}) EXPECT_FALSE(b->isDisabled()) << b->name();
}

TEST(PauseMenuFlow, MediaCaptureFlagsFollowTheirOwnKey) {
  PausedGame g;
  PauseMenu* p = g.pauseMenu();
  g.press("OPEN_MEDIA_CAPTURE");
  EXPECT_TRUE(p->mediaCapturePanel->isVisible());
  EXPECT_TRUE(g.paused());
  // This key raises two flags at once, and the rest of the test follows them as they part:
  // OPENMENU takes down submenuOpen, while mediaCaptureOpen stays up until the capture key is
  // pressed again.
  EXPECT_TRUE(p->submenuOpen && p->mediaCaptureOpen);
  g.press("OPENMENU");  // only clears the sub-menu flag
  EXPECT_FALSE(p->submenuOpen);
  EXPECT_FALSE(p->pauseMenuOpen);
  g.press("OPENMENU");  // now the pause menu
  EXPECT_TRUE(p->pauseMenuOpen);
  g.press("OPENMENU");  // closing hides the panel, the flag stays
  EXPECT_FALSE(p->mediaCapturePanel->isVisible());
  EXPECT_TRUE(p->mediaCaptureOpen);
  EXPECT_FALSE(g.paused());
  g.press("OPEN_MEDIA_CAPTURE");  // clears the flag and unpauses
  EXPECT_FALSE(p->mediaCaptureOpen);
  EXPECT_FALSE(p->mediaCapturePanel->isVisible());
  // With mediaCaptureOpen down again, the next stroke opens the panel as the first one did. The
  // stroke before it could not, because it was used up on clearing the flag.
  g.press("OPEN_MEDIA_CAPTURE");
  EXPECT_TRUE(p->mediaCapturePanel->isVisible());
  // An edit goes to the media-capture options.
  p->mediaCapturePanel->inspector->commit("show_HUD", false);
  // These options live in mediaCaptureData, apart from the general settings in data, so an edit
  // here must be looked up there.
  EXPECT_EQ(g.app.settings().mediaCaptureData.get("show_HUD"), false);
}

TEST(PauseMenuFlow, BackToTheMenuAsksAndNoInputIsReadWhileTheDialogIsOpen) {
  PausedGame g;
  PauseMenu* p = g.pauseMenu();
  g.press("OPENMENU");
  p->buttonRestart->press();
  // The dialog is looked for after a frame, and the ASSERT guards the pointer that is used below.
  g.step();
  ASSERT_NE(g.dialog(), nullptr);
  g.press("OPENMENU");  // ignored while the dialog is open
  EXPECT_TRUE(p->pauseMenuOpen);
  g.dialog()->yesBtn->press();
  // The change of scene takes a number of frames, so the test polls for it. From here on p must
  // not be used, because the scene it belonged to has been replaced.
  EXPECT_TRUE(g.until([&] { return g.scene() == "Menu"; }));
  // The pause flag belongs to the tree and not to the scene, so it has to be cleared on the way
  // out or the start menu would come up paused.
  EXPECT_FALSE(g.paused());
}

TEST(SettingsPanelTabs, TabsShowTheirPanelAndAnEditIsStoredAndWritten) {
  MenuApp m;
  SettingsPanel* s = m.menu()->settingsPanel;
  m.menu()->mainSettings->press();
  m.step();
  EXPECT_EQ(m.focus(), s->back);
  // All four panels are checked on each pass, so a tab that shows its own panel but leaves the
  // previous one visible fails. General comes last, which also covers the return to it after the
  // others.
  for (const char* tab : {"Graphics", "Controls", "Languages", "General"}) {
    s->tabs->selectTabByName(tab);
    m.step();
    EXPECT_EQ(s->generalPanel->isVisible(), std::string(tab) == "General");
    EXPECT_EQ(s->graphicsPanel->isVisible(), std::string(tab) == "Graphics");
    EXPECT_EQ(s->controlsPanel->isVisible(), std::string(tab) == "Controls");
    EXPECT_EQ(s->languagesPanel->isVisible(), std::string(tab) == "Languages");
  }
  ASSERT_NE(s->generalInspector->editorFor("camera_speed"), nullptr);
  EXPECT_EQ(s->generalInspector->editorFor("fullscreen"), nullptr);  // a graphics field
  ASSERT_NE(s->graphicsPanel->editorFor("fullscreen"), nullptr);
  // Taken before the edit, so the check holds however many writes the start of the app has caused.
  const int writes = m.app.settings().settingsWrites();
  s->generalInspector->commit("camera_speed", 14);
  EXPECT_EQ(m.app.settings().data.get("camera_speed"), 14);
  // No step lies between commit() and this line: the value must be stored and the file written by
  // the time commit() returns.
  EXPECT_GT(m.app.settings().settingsWrites(), writes);
  EXPECT_NE(files::readText(m.app.settings().settingsPath())->find("14"), std::string::npos);
  // Languages by their key.
  s->languageButtons->findByName("DE")->press();
  EXPECT_EQ(m.app.settings().language(), "de");
  // The running-game buttons are disabled and do nothing in the menu.
  for (Button* b : {s->respawnButton, s->resetEquipmentButton, s->manualSaveButton}) EXPECT_TRUE(b->isDisabled()) << b->name();
  // Pressing a disabled button must have no effect. For the save button that shows in the list of
  // saved games, which has to stay empty.
  s->respawnButton->press();
  s->resetEquipmentButton->press();
  s->manualSaveButton->press();
  m.step();
  EXPECT_TRUE(m.app.persist().getSavedGames().empty());
}

TEST(ControlBinding, AddedBindingWorksAtOnceIsWrittenAndItsRemoveWaitsForTheRelease) {
  MenuApp m;
  Settings& st = m.app.settings();
  ControlsPanel* c = m.menu()->settingsPanel->controlsPanel;
  m.menu()->mainSettings->press();
  m.menu()->settingsPanel->tabs->selectTabByName("Controls");
  m.step();
  // JUMP may already have bindings, so the later checks compare with this count and not with a
  // fixed number.
  const size_t before = st.actionControls["JUMP"].size();
  c->actionNodes["JUMP"]->getNodeAs<Button>("AddAction")->press();
  m.step();
  ASSERT_TRUE(c->bindingPopup->isCapturing());
  auto send = [&](InputEvent e) {
    m.app.loop().injectInput(e);
    m.step();
  };
  InputEvent motion;
  motion.type = InputEventType::MouseMotion;
  motion.position = {10, 10};
  send(motion);  // pointer motion is no binding
  InputEvent touch;
  touch.type = InputEventType::ScreenTouch;
  touch.pressed = true;
  // The touch is a press, unlike the motion before it, and still must not be taken as a binding:
  // the popup goes on capturing after both.
  send(touch);
  EXPECT_TRUE(c->bindingPopup->isCapturing());
  InputEvent pad;
  pad.type = InputEventType::JoypadButton;
  pad.joyButton = 3;
  pad.pressed = true;
  send(pad);
  EXPECT_FALSE(c->bindingPopup->isCapturing());
  ASSERT_EQ(st.actionControls["JUMP"].size(), before + 1);
  EXPECT_EQ(st.actionControls["JUMP"].back()->kind, BindingKind::PadButton);
  // The live input map answers to the new button without a restart or a reload of the file.
  EXPECT_EQ(st.inputMap().eventStrength("JUMP", pad), 1.0f);
  EXPECT_NE(files::readText(st.controlsPath())->find("JUMP"), std::string::npos);
  Button* remove = c->removeButton.get();
  ASSERT_NE(remove, nullptr);
  // The pad button that made the binding is still held down here. The remove button stays disabled
  // until the release arrives, so the same stroke cannot go on to press it.
  EXPECT_TRUE(remove->isDisabled());
  pad.pressed = false;
  send(pad);
  EXPECT_FALSE(remove->isDisabled());
  remove->press();
  m.step();
  EXPECT_EQ(st.actionControls["JUMP"].size(), before);
  // An empty result, not a strength of zero, says that the event no longer belongs to the action
  // at all.
  EXPECT_FALSE(st.inputMap().eventStrength("JUMP", pad).has_value());
  // The remove button that was just used goes away with its binding, so the focus moves to the add
  // button of the same action and pad or keyboard users keep their place.
  EXPECT_EQ(m.focus(), c->actionNodes["JUMP"]->getNodeAs<Button>("AddAction"));
}

TEST(ControlBinding, RestoringTheDefaultsWritesAFileWithoutEntries) {
  MenuApp m;
  Settings& st = m.app.settings();
  ControlsPanel* c = m.menu()->settingsPanel->controlsPanel;
  st.addActionBinding("LEFT", Binding::key(SDLK_j));
  // Adding a binding through Settings is followed by an explicit save here, so that the file has a
  // LEFT entry for the reset to take out.
  st.saveControls();
  EXPECT_NE(files::readText(st.controlsPath())->find("LEFT"), std::string::npos);
  c->resetDefault->press();
  m.step();
  EXPECT_EQ(files::readText(st.controlsPath())->find("LEFT"), std::string::npos);
  // After the reset the list must still have one row for each known action.
  EXPECT_EQ(c->actionNodes.size(), Settings::actions().size());
}

// ---------------------------------------------------------------- report form

namespace {
// Opens the report form the way a player does, through the pause menu's feedback button. The form
// pointer belongs to the scene inside g, so it is good for as long as that game scene lives.
struct Report {
  PausedGame g;
  FeedbackReportForm* form;
  Report() {
    g.press("OPENMENU");
    g.pauseMenu()->buttonFeedback->press();
    g.step(3);
    form = g.pauseMenu()->reportForm;
  }
  // Gives the form an address, both id lists and its texts. Type 2 is the third choice and picks
  // the third id of each list, so a report filled here carries l2 and s2. The step at the end lets
  // the form bring its send button up to date.
  void fill(const std::string& url) {
    g.app.settings().data.setValue("feedback_url", url);
    g.app.settings().data.setValue("feedback_label_ids", "l0, l1,l2,l3");
    g.app.settings().data.setValue("feedback_list_ids", "s0,s1,s2,s3");
    form->shortDesc->setText("Drill stuck");
    form->longDesc->setText("It stopped.\nTwice.");
    form->type->select(2);
    g.step();
  }
  // Needs a filled form. Closing is locked from the moment of the press until the answer or the
  // failure is in, and the text then shown is returned for the caller to compare.
  std::string sendAndWait() {
    EXPECT_FALSE(form->sendButton->isDisabled());
    form->sendButton->press();
    EXPECT_TRUE(form->closeButton->isDisabled());
    EXPECT_TRUE(g.until([&] { return !form->isSending(); }, 3000));
    EXPECT_FALSE(form->closeButton->isDisabled());
    return form->feedbackLabel->text();
  }
};
}  // namespace

TEST(FeedbackReport, PostsTheFieldsAsMultipartAndSaysSentOnlyOnA2xx) {
  // Declared before the Report, so it is destroyed after it and is there for as long as the form
  // could be sending.
  HttpTestServer server(HttpTestServer::Mode::Answer, 201, "filed");
  Report r;
  r.fill(server.url("/cards"));
  EXPECT_EQ(r.sendAndWait(), r.g.app.settings().tr("FEEDBACK_SENT"));
  auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 1u);
  const std::string& req = reqs[0];
  EXPECT_EQ(req.rfind("POST /cards HTTP/1.1\r\n", 0), 0u);
  EXPECT_NE(req.find("Content-Type: multipart/form-data; boundary=ReportFormUploadBoundaryXq7Tz3Lw9Pn\r\n"),
            std::string::npos);
  // The body begins four characters after the start of the first blank line, which ends the HTTP
  // headers.
  const auto parts = testsupport::splitMultipart(req.substr(req.find("\r\n\r\n") + 4), FeedbackReportForm::POST_BOUNDARY);
  ASSERT_GE(parts.size(), 4u);
  // The parts are compared in this order. The description is the long text followed by a blank
  // line and a line naming the operating system.
  struct Want {
    const char* name;
    std::string value;
  } want[] = {{"name", "Drill stuck"},
              {"desc", "It stopped.\nTwice.\n\n**Operating System:** Linux"},
              {"label_id", "l2"},
              {"list_id", "s2"}};
  for (size_t i = 0; i < 4; ++i) {
    // The whole header block is compared, so an additional header on one of these parts would fail
    // the test.
    EXPECT_EQ(parts[i].headers, std::string("Content-Disposition: form-data; name=\"") + want[i].name + "\"");
    EXPECT_EQ(parts[i].content, want[i].value);
  }
  // Without a window there is no frame to send: the attachment is left out.
  EXPECT_EQ(parts.size(), 4u);
}

TEST(FeedbackReport, FailuresAndErrorAnswersAreSaidPlainly) {
  {
    HttpTestServer server(HttpTestServer::Mode::Answer, 500, "board is full");
    Report r;
    r.fill(server.url("/cards"));
    EXPECT_EQ(r.sendAndWait(), "Error from server: board is full");
    // Closing the form after a failure leads back to the pause panel and not into the running
    // game.
    r.form->closeButton->press();
    EXPECT_TRUE(r.g.pauseMenu()->menuPanel->isVisibleInTree());
  }
  {
    Report r;
    // Nothing listens on this port, so the connection itself fails. That has its own message,
    // while the 500 above quotes the body of the server's answer.
    r.fill("http://127.0.0.1:" + std::to_string(HttpTestServer::closedPort()) + "/cards");
    EXPECT_EQ(r.sendAndWait(), "Unable to connect to server :-(");
  }
}

TEST(FeedbackReport, WithoutAnAddressTheFormSaysSoAndCannotSend) {
  Report r;
  // Both texts are filled in, so the missing address is what is left to keep the button disabled.
  r.form->shortDesc->setText("a");
  r.form->longDesc->setText("b");
  r.g.step();
  EXPECT_TRUE(r.form->addressNote->isVisibleInTree());
  EXPECT_TRUE(r.form->sendButton->isDisabled());
  // Not empty, so the note goes away and the button works, yet there is no host in it. That is
  // found at the press, and the message is there without a step.
  r.fill("https://");
  EXPECT_FALSE(r.form->addressNote->isVisibleInTree());
  r.form->sendButton->press();
  EXPECT_EQ(r.form->feedbackLabel->text(), "Wrong proxy URL provided, can't send data :-(");
}

TEST(ControlBinding, TheBindingPopupCoversTheScreenWithItsMessageInTheMiddle) {
  MenuApp m;
  ControlsPanel* c = m.menu()->settingsPanel->controlsPanel;
  m.menu()->mainSettings->press();
  m.menu()->settingsPanel->tabs->selectTabByName("Controls");
  m.step();
  c->actionNodes["LEFT"]->getNodeAs<Button>("AddAction")->press();
  m.step();
  ASSERT_TRUE(c->bindingPopup->isCapturing());
  const Vec2 view = m.app.tree().viewportSize();
  EXPECT_EQ(c->bindingPopup->screenRect().size, view);
  const Rect2 panel = c->bindingPopup->getNodeAs<Control>("Panel")->screenRect();
  EXPECT_GE(panel.position.x, 0);
  EXPECT_GE(panel.position.y, 0);
  // The middle of the panel is its position plus half its size. A panel 400 wide in a view of 1280
  // would sit at 440, as 440 + 200 = 640. One pixel of difference is allowed for rounding.
  EXPECT_NEAR(panel.position.x + panel.size.x / 2, view.x / 2, 1);
  EXPECT_NEAR(panel.position.y + panel.size.y / 2, view.y / 2, 1);
}

TEST(FeedbackReport, TheScreenshotPreviewKeepsTheFormOnTheScreen) {
  Report r;
  // Put in by hand, as no frame can be taken without a window. The size is what screenshotSize
  // gives for a 1920x1080 window, so the preview is as large as in real use.
  r.form->preview->setTexture(TextureRegion::whole(Texture::make(Image(1280, 720))));
  r.g.step(2);
  const Rect2 shown = r.form->screenRect();
  const Vec2 view = r.g.app.tree().viewportSize();
  EXPECT_GE(shown.position.x, 0);
  EXPECT_GE(shown.position.y, 0);
  EXPECT_LE(shown.end().x, view.x);
  EXPECT_LE(shown.end().y, view.y);
}

TEST(FeedbackReport, ScreenshotCoversTheReportSize) {
  // The picture keeps its shape and is scaled until it covers 1280x720, so the larger of the two
  // factors wins. For 2560x1080 these are 0.5 and 0.667: the height becomes 720 and the width
  // 1706.67, cut to 1706. A small 640x360 is enlarged by two, and a size with a zero side gives
  // 0x0.
  struct Case {
    Vec2i in, out;
  } cases[] = {{{1920, 1080}, {1280, 720}}, {{2560, 1080}, {1706, 720}}, {{640, 360}, {1280, 720}}, {{0, 5}, {0, 0}}};
  for (const Case& c : cases) {
    Vec2i got = FeedbackReportForm::screenshotSize(c.in);
    EXPECT_EQ(got.x, c.out.x);
    EXPECT_EQ(got.y, c.out.y);
  }
}
