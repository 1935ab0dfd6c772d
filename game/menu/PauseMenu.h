#pragma once
// The game scene's pause layer: the pause panel (continue, settings, feedback, back to
// the menu, quit), the settings panel and the report form in its place, and the
// media-capture panel. Only a game with fewer than two players pauses; with more the
// menu opens over the running game. The layer keeps working while the game is paused.
#include "engine/core/CanvasItem.h"
#include "game/menu/DialogLayer.h"
#include "game/menu/MenuContext.h"

namespace engine {
class Button;
class Control;
class PanelContainer;
}  // namespace engine

namespace game {

class FeedbackReportForm;
class MediaCapturePanel;
class SettingsPanel;

// What the report form asks of the layer it was opened from: hide it while it takes
// the screenshot.
class ScreenshotHider {
 public:
  virtual ~ScreenshotHider() = default;
  virtual void setHidden(bool hidden) = 0;
};

class PauseMenu : public engine::CanvasLayer, public DialogMethods, public ScreenshotHider {
 public:
  static constexpr int kLayer = 60;
  explicit PauseMenu(MenuContext context);
  ~PauseMenu() override;

  void ready() override;
  void unhandledInput(const engine::InputEvent& e) override;

  void pauseGame(bool value);
  void onContinue();
  void onSettings();
  void onFeedback();
  void onBackToMenu();
  void onExit();
  void onRestartGDC();
  void onCloseSubMenus();
  void showMediaCapture();
  void hideMediaCapture();
  void setHidden(bool hidden) override;

  bool pauseMenuOpen = false;
  bool submenuOpen = false;
  bool mediaCaptureOpen = false;

  engine::PanelContainer* overlay = nullptr;
  engine::Control* pause = nullptr;
  engine::Control* menuPanel = nullptr;
  SettingsPanel* settingsPanel = nullptr;
  FeedbackReportForm* reportForm = nullptr;
  MediaCapturePanel* mediaCapturePanel = nullptr;
  engine::Button* buttonContinue = nullptr;
  engine::Button* buttonSettings = nullptr;
  engine::Button* buttonFeedback = nullptr;
  engine::Button* buttonRestart = nullptr;
  engine::Button* buttonExit = nullptr;
  engine::Button* buttonRestartGDC = nullptr;

 private:
  std::string localMode() const;
  void closeBag();
  MenuContext m_ctx;
  engine::Color m_overlayColor;
};

}  // namespace game
