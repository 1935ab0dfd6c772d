#pragma once
// The feedback report form of the pause menu: a category, a one-line summary and a
// description, sent with a screenshot of the game (taken without the menu) as one
// multipart POST to the report address of the settings. The post runs on the HTTP
// client's worker; the form shows the progress and the outcome in its own words. Only
// an answer with a 2xx status counts as sent. Without an address the form says so and
// sends nothing.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/HttpClient.h"
#include "engine/net/HttpMultipart.h"
#include "engine/render/Image.h"
#include "engine/ui/PanelContainer.h"
#include "game/menu/MenuContext.h"

namespace engine {
class Button;
class Label;
class LineEdit;
class OptionButton;
class TextEdit;
class TextureRect;
}  // namespace engine

namespace game {

class ScreenshotHider;

class FeedbackReportForm : public engine::PanelContainer {
 public:
  static constexpr const char* POST_BOUNDARY = "ReportFormUploadBoundaryXq7Tz3Lw9Pn";
  // The categories, in order; their ids on the board come from the settings.
  static const std::vector<std::string>& categories();

  explicit FeedbackReportForm(MenuContext& context);
  ~FeedbackReportForm() override;

  void show_window(ScreenshotHider* pauseMenu);
  void grab_focus();
  engine::Signal<> onBack;

  void process(double delta) override;

  // The report's fields in the order they are posted.
  std::vector<engine::HttpFormPart> create_card() const;
  void send();
  // The screenshot's size for a frame: covers 1280 x 720 with one side met.
  static engine::Vec2i screenshotSize(engine::Vec2i frame);
  // What the player reads for an outcome.
  std::string outcomeText(const engine::HttpResponse& r) const;
  bool isSending() const { return m_sending; }

  engine::LineEdit* shortDesc = nullptr;
  engine::TextEdit* longDesc = nullptr;
  engine::OptionButton* type = nullptr;
  engine::Button* sendButton = nullptr;
  engine::Button* backButton = nullptr;
  engine::Control* formPart = nullptr;
  engine::Control* feedbackPart = nullptr;
  engine::Label* feedbackLabel = nullptr;
  engine::Label* addressNote = nullptr;
  engine::Button* closeButton = nullptr;
  engine::TextureRect* preview = nullptr;
  std::optional<engine::Image> screenshot;

 private:
  void update_send_button();
  void show_feedback();
  void change_feedback(const std::string& message);
  std::string setting(const char* name) const;
  std::string boardId(const char* setting, int category) const;
  void takeScreenshot();

  MenuContext& m_ctx;
  std::unique_ptr<engine::HttpClient> m_client;
  ScreenshotHider* m_hider = nullptr;
  int m_screenshotFrames = -1;  // frames to wait before the capture, -1 when none waits
  bool m_sending = false;
};

}  // namespace game
