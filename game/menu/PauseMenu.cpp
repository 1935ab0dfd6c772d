/*
 * Builds the pause layer's widgets in the constructor, wires them in ready and then switches
 * between them with three flags: pauseMenuOpen, submenuOpen and mediaCaptureOpen. unhandledInput
 * turns key presses into calls of pauseGame, onCloseSubMenus and the media-capture pair, while the
 * buttons come in through their signals. Settings and the report form take the place of menuPanel
 * inside pause, and onCloseSubMenus puts it back. Going back to the menu and quitting pass through
 * a dialog that calls back by method name, so the names defined in ready and those given to the
 * dialog must agree.
 */
#include "game/menu/PauseMenu.h"

#include "engine/core/SceneTree.h"
#include "engine/input/InputMap.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/UiRoot.h"
#include "game/menu/FeedbackReportForm.h"
#include "game/menu/MediaCapturePanel.h"
#include "game/menu/MenuLook.h"
#include "game/menu/SettingsPanel.h"
#include "game/player/Player.h"
#include "game/player/PlayerStateComp.h"
#include "game/session/GameInstance.h"
#include "game/session/Globals.h"
#include "game/session/Settings.h"

namespace game {

using namespace engine;

namespace {
StyleBox overlayStyle(Color c) { return StyleBox::flat(c, {0, 0, 0, 0}, 0, 0); }
}  // namespace

PauseMenu::PauseMenu(MenuContext context) : CanvasLayer("PauseMenu", kLayer), m_ctx(std::move(context)) {
  setProcessMode(ProcessMode::Always);
  m_overlayColor = {0.02f, 0.02f, 0.05f, 0.6f};
  overlay = makeChild<PanelContainer>("Overlay");
  overlay->setAnchorsPreset(AnchorPreset::FullRect);
  overlay->setStyle(overlayStyle(m_overlayColor));
  // The overlay takes the mouse while it is visible, so clicks beside the panel do not reach the
  // game; pause, which covers the same area, ignores the mouse itself.
  overlay->setMouseFilter(MouseFilter::Stop);
  pause = makeChild<Control>("Pause");
  pause->setAnchorsPreset(AnchorPreset::FullRect);
  pause->setMouseFilter(MouseFilter::Ignore);
  auto* panel = menulook::framedPanel(pause, "MenuPanel");
  panel->setAnchorsPreset(AnchorPreset::Center);
  panel->setOffsets(-70, -66, 70, 62);
  menuPanel = panel;
  auto* box = panel->makeChild<VBox>("VBox");
  box->setSeparation(3);
  menulook::title(box, "Title", "PAUSED")->setFontSize(16);
  buttonContinue = menulook::button(box, "ButtonContinue", "CONTINUE", 120);
  buttonSettings = menulook::button(box, "ButtonSettings", "SETTINGS");
  buttonFeedback = menulook::button(box, "ButtonFeedback", "FEEDBACK");
  buttonRestart = menulook::button(box, "ButtonRestart", "BACK_TO_MENU");
  buttonExit = menulook::button(box, "ButtonExit", "EXIT");
  buttonRestartGDC = menulook::button(box, "ButtonRestartGDC", "RESTART_SHOW_FLOOR");
  settingsPanel = pause->makeChild<SettingsPanel>(m_ctx);
  reportForm = pause->makeChild<FeedbackReportForm>(m_ctx);
  // A child of the layer and not of pause, so it can be shown during play while pause is hidden.
  mediaCapturePanel = makeChild<MediaCapturePanel>(m_ctx.settings.mediaCaptureData);
}

PauseMenu::~PauseMenu() = default;

void PauseMenu::ready() {
  settingsPanel->hide();
  reportForm->hide();
  menuPanel->hide();
  overlay->hide();
  mediaCapturePanel->hide();
  // The container is shown while everything in it is hidden; pauseGame and the submenu methods
  // then decide what appears.
  pause->show();
  buttonContinue->onPressed.connect(this, [this] { onContinue(); });
  buttonSettings->onPressed.connect(this, [this] { onSettings(); });
  buttonFeedback->onPressed.connect(this, [this] { onFeedback(); });
  buttonRestart->onPressed.connect(this, [this] { onBackToMenu(); });
  buttonExit->onPressed.connect(this, [this] { onExit(); });
  buttonRestartGDC->onPressed.connect(this, [this] { onRestartGDC(); });
  buttonRestartGDC->setVisible(m_ctx.developmentBuild);
  settingsPanel->onBack.connect(this, [this] { onCloseSubMenus(); });
  reportForm->onBack.connect(this, [this] { onCloseSubMenus(); });
  // A starting game may follow one that was left from this menu, so the flags are cleared and
  // pauseGame(false) lets the tree run again.
  m_ctx.gameInstance.onStartGame.connect(this, [this] {
    pauseMenuOpen = submenuOpen = mediaCaptureOpen = false;
    pauseGame(false);
  });
  m_ctx.settings.onReTranslate.connect(this, [this] {
    menulook::applyFont(pause, m_ctx.settings);
    m_ctx.settings.updateFont(this);
  });
  defineDialogMethod("backToMenuConfirmed", [this](const Json&) { m_ctx.gameInstance.restart(); });
  defineDialogMethod("exitConfirmed", [this](const Json&) { m_ctx.gameInstance.onExit(); });
  pauseMenuOpen = submenuOpen = mediaCaptureOpen = false;
  menulook::applyFont(pause, m_ctx.settings);
  menulook::applyFont(mediaCapturePanel, m_ctx.settings);
  m_ctx.settings.updateFont(this);
}

// The mode of the local player's state, or an empty string without a local player; an empty mode
// matches none of the modes unhandledInput tests for.
std::string PauseMenu::localMode() const {
  if (auto* p = dynamic_cast<Player*>(m_ctx.globals.localPlayer.get())) return p->state().mode;
  return "";
}

void PauseMenu::closeBag() {
  if (auto* p = dynamic_cast<Player*>(m_ctx.globals.localPlayer.get())) p->state().onSetMode.emit("inventory", false);
}

// One event can match several actions, so the blocks below run one after the other and not as
// alternatives. Open dialogs, releases and key repeats are ignored; without the echo test a held
// key would open and close the menu in turn.
void PauseMenu::unhandledInput(const InputEvent& e) {
  if (m_ctx.gameInstance.isDialogOpen()) return;
  if (!e.pressed || e.echo) return;
  const InputMap& map = m_ctx.settings.inputMap();
  auto pressed = [&](std::string_view action) {
    // An event that gives no strength for the action, or a strength of 0, does not count as a
    // press.
    auto s = map.eventStrength(action, e);
    return s && *s > 0;
  };
  bool used = false;
  if (pressed("OPENMENU")) {
    used = true;
    const std::string mode = localMode();
    if (mode == "construct") {
      // The construction panel has its own way out.
    } else if (mode == "inventory") {
      closeBag();
      if (SceneTree* t = tree()) t->setInputAsHandled();
      // Returning here keeps an event that is also bound to ui_cancel from closing the bag a
      // second time below.
      return;
    } else if (submenuOpen) {
      onCloseSubMenus();
    } else {
      pauseMenuOpen = !pauseMenuOpen;
      pauseGame(pauseMenuOpen);
    }
  }
  if (pressed("OPEN_MEDIA_CAPTURE")) {
    used = true;
    if (mediaCaptureOpen) hideMediaCapture();
    else showMediaCapture();
  }
  // Cancel closes the bag and a submenu but does not open or close the pause menu. It leaves
  // `used` alone, so an event matching only ui_cancel is not marked as handled here.
  if (pressed("ui_cancel")) {
    const std::string mode = localMode();
    if (mode != "constructWeapon" && mode != "construct") {
      closeBag();
      if (submenuOpen) onCloseSubMenus();
    }
  }
  if (used)
    if (SceneTree* t = tree()) t->setInputAsHandled();
}

void PauseMenu::pauseGame(bool value) {
  if (m_ctx.globals.players.size() < 2)
    if (SceneTree* t = tree()) t->setPaused(value);
  if (value) {
    pause->show();
    overlay->show();
    // setHidden(true) may have left the overlay transparent, so opening the menu sets its colour
    // again.
    overlay->setStyle(overlayStyle(m_overlayColor));
    menuPanel->show();
    buttonContinue->grabFocus();
  } else {
    // The focus is given up only if its owner lies inside this layer: a hidden button must not
    // keep it, and a focus held elsewhere is none of this menu's business.
    if (UiRoot* r = UiRoot::of(this))
      if (Control* f = r->focusOwner(); f && isAncestorOf(f)) f->releaseFocus();
    pause->hide();
    overlay->hide();
    mediaCapturePanel->hide();
  }
}

void PauseMenu::onContinue() {
  if (!pauseMenuOpen) return;
  pauseMenuOpen = false;
  pauseGame(false);
}

void PauseMenu::onSettings() {
  settingsPanel->show();
  menuPanel->hide();
  submenuOpen = true;
  settingsPanel->grabFocusBack();
}

void PauseMenu::onFeedback() {
  reportForm->show();
  menuPanel->hide();
  submenuOpen = true;
  // The form gets this layer so that it can call setHidden around its screenshot.
  reportForm->show_window(this);
  reportForm->grab_focus();
}

void PauseMenu::onBackToMenu() {
  m_ctx.gameInstance.showConfirmDialog(m_ctx.settings.tr("MSG_RETURN_MENU"), this, "backToMenuConfirmed");
}

void PauseMenu::onExit() { m_ctx.gameInstance.showConfirmDialog(m_ctx.settings.tr("MSG_EXIT"), this, "exitConfirmed"); }

void PauseMenu::onRestartGDC() { m_ctx.gameInstance.restartGDC(); }

// Reached from both back signals and from the keyboard, so it hides both submenus without asking
// which one was open.
void PauseMenu::onCloseSubMenus() {
  menuPanel->show();
  settingsPanel->hide();
  reportForm->hide();
  submenuOpen = false;
  buttonContinue->grabFocus();
}

void PauseMenu::showMediaCapture() {
  if (m_ctx.globals.players.size() < 2)
    if (SceneTree* t = tree()) t->setPaused(true);
  mediaCapturePanel->show();
  submenuOpen = true;
  mediaCaptureOpen = true;
}

void PauseMenu::hideMediaCapture() {
  mediaCapturePanel->hide();
  if (SceneTree* t = tree()) t->setPaused(false);
  mediaCaptureOpen = false;
}

// Hides the report form too, since it is a child of pause. The overlay only turns transparent: it
// stays visible and so keeps the mouse away from the game during the screenshot.
void PauseMenu::setHidden(bool hidden) {
  pause->setVisible(!hidden);
  overlay->setStyle(overlayStyle(hidden ? Color{0, 0, 0, 0} : m_overlayColor));
}

}  // namespace game
