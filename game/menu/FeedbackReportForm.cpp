#include "game/menu/FeedbackReportForm.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/net/HttpUrl.h"
#include "engine/render/Texture.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/OptionButton.h"
#include "engine/ui/TextEdit.h"
#include "engine/ui/TextureRect.h"
#include "game/menu/MenuLook.h"
#include "game/menu/PauseMenu.h"
#include "game/session/Settings.h"

namespace game {

using namespace engine;

const std::vector<std::string>& FeedbackReportForm::categories() {
  static const std::vector<std::string> c = {"GENERAL", "GAMEPLAY", "BUG", "FRAMERATE"};
  return c;
}

FeedbackReportForm::FeedbackReportForm(MenuContext& ctx)
    : PanelContainer("Trello_Reporting_Tool"), m_ctx(ctx), m_client(std::make_unique<HttpClient>()) {
  setProcessMode(ProcessMode::Always);
  setStyle(StyleBox::flat({0.07f, 0.08f, 0.11f, 0.95f}, {0.78f, 0.55f, 0.2f, 1}, 1, 6));
  setAnchorsPreset(AnchorPreset::Center);
  setOffsets(-200, -130, 200, 130);
  auto* content = makeChild<VBox>("Content");
  content->setSeparation(4);
  menulook::title(content, "Title", "FEEDBACK")->setFontSize(16);
  auto* form = content->makeChild<VBox>("Form");
  form->setSeparation(4);
  formPart = form;
  auto* top = form->makeChild<HBox>("Top");
  top->setSeparation(6);
  auto* fields = top->makeChild<VBox>("Fields");
  fields->setSizeFlagsH(SizeExpandFill);
  menulook::label(fields, "ShortLabel", "FEEDBACK_SUMMARY");
  shortDesc = fields->makeChild<LineEdit>("ShortDescEdit");
  shortDesc->setMaxLength(200);
  menulook::label(fields, "LongLabel", "FEEDBACK_DESCRIPTION");
  longDesc = fields->makeChild<TextEdit>("LongDescEdit");
  longDesc->setCustomMinimumSize({220, 80});
  longDesc->setMaxLength(8000);
  preview = top->makeChild<TextureRect>("Preview");
  preview->setCustomMinimumSize({128, 72});
  preview->setStretchMode(StretchMode::KeepAspectCentered);
  preview->setExpand(true);  // the 1280 x 720 screenshot is shown small
  addressNote = menulook::label(form, "AddressNote", "FEEDBACK_NO_ADDRESS");
  addressNote->setAutowrap(true);
  addressNote->setColor({0.98f, 0.5f, 0.35f, 1});
  auto* custom = form->makeChild<HBox>("Custom");
  custom->setSeparation(4);
  type = custom->makeChild<OptionButton>("Type");
  type->setCustomMinimumSize({100, 14});
  for (size_t i = 0; i < categories().size(); ++i) type->addOption(categories()[i], int(i));
  type->select(0);
  sendButton = menulook::button(custom, "Send", "SEND", 70);
  backButton = menulook::button(custom, "Back", "BACK");
  auto* feedback = content->makeChild<VBox>("Feedback");
  feedbackPart = feedback;
  feedbackLabel = menulook::label(feedback, "feedback_label", "", false);
  feedbackLabel->setAutowrap(true);
  feedbackLabel->setCustomMinimumSize({380, 30});
  closeButton = menulook::button(feedback, "close_button", "CLOSE", 80);

  backButton->onPressed.connect(this, [this] { onBack.emit(); });
  closeButton->onPressed.connect(this, [this] { onBack.emit(); });
  sendButton->onPressed.connect(this, [this] { send(); });
  shortDesc->onTextChanged.connect(this, [this](const std::string&) { update_send_button(); });
  feedbackPart->hide();
  update_send_button();
}

FeedbackReportForm::~FeedbackReportForm() = default;

std::string FeedbackReportForm::setting(const char* name) const {
  return json::as<std::string>(m_ctx.settings.data.get(name)).value_or("");
}

namespace {
std::string trimmed(std::string s) {
  s.erase(0, s.find_first_not_of(" \t"));
  s.erase(s.find_last_not_of(" \t") + 1);
  return s;
}
}  // namespace

std::string FeedbackReportForm::boardId(const char* name, int category) const {
  // "id0,id1,id2,id3": one id per category.
  const std::string all = setting(name);
  size_t start = 0;
  for (int i = 0; i <= category; ++i) {
    size_t end = all.find(',', start);
    if (i == category) return trimmed(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return "";
    start = end + 1;
  }
  return "";
}

void FeedbackReportForm::update_send_button() {
  const bool noAddress = trimmed(setting("feedback_url")).empty();
  addressNote->setVisible(noAddress);
  sendButton->setDisabled(noAddress || shortDesc->text().empty() || longDesc->text().empty());
}

void FeedbackReportForm::show_window(ScreenshotHider* pauseMenu) {
  m_hider = pauseMenu;
  if (m_hider) m_hider->setHidden(true);
  m_screenshotFrames = 2;
  show();
  formPart->show();
  feedbackPart->hide();
  shortDesc->clear();
  longDesc->setText("");
  type->select(0);
  update_send_button();
  shortDesc->grabFocus();
}

void FeedbackReportForm::grab_focus() {
  if (formPart->isVisible()) shortDesc->grabFocus();
  else closeButton->grabFocus();
}

Vec2i FeedbackReportForm::screenshotSize(Vec2i frame) {
  if (frame.x <= 0 || frame.y <= 0) return {0, 0};
  const double f = std::max(1280.0 / frame.x, 720.0 / frame.y);
  return {int(frame.x * f), int(frame.y * f)};
}

void FeedbackReportForm::takeScreenshot() {
  std::optional<Image> frame = m_ctx.grabScreen ? m_ctx.grabScreen() : std::nullopt;
  if (m_hider) m_hider->setHidden(false);
  if (!frame || frame->empty()) {
    screenshot.reset();
    preview->setTexture({});
    return;
  }
  const Vec2i size = screenshotSize(frame->size());
  Image scaled(size.x, size.y);
  for (int y = 0; y < size.y; ++y)
    for (int x = 0; x < size.x; ++x)
      scaled.setPixel(x, y, frame->pixel(int(int64_t(x) * frame->width() / size.x), int(int64_t(y) * frame->height() / size.y)));
  screenshot = std::move(scaled);
  preview->setTexture(TextureRegion::whole(Texture::make(*screenshot)));
}

void FeedbackReportForm::process(double) {
  m_client->poll();
  if (m_screenshotFrames > 0 && --m_screenshotFrames == 0) {
    m_screenshotFrames = -1;
    takeScreenshot();
  }
  // The description is a multi-line field without a change signal.
  if (formPart->isVisible()) update_send_button();
}

std::vector<HttpFormPart> FeedbackReportForm::create_card() const {
  const int category = std::max(0, type->selectedId());
  std::vector<HttpFormPart> parts;
  parts.push_back({"name", shortDesc->text(), "", ""});
  parts.push_back({"desc", longDesc->text() + "\n\n**Operating System:** " + m_ctx.osName, "", ""});
  parts.push_back({"label_id", boardId("feedback_label_ids", category), "", ""});
  parts.push_back({"list_id", boardId("feedback_list_ids", category), "", ""});
  if (screenshot && !screenshot->empty()) {
    const std::string path = files::join(m_ctx.settings.SETTINGS_DIR, "feedback_screenshot.png");
    if (screenshot->savePng(path)) {
      if (auto bytes = files::readText(path)) parts.push_back({"attachments[0]", *bytes, "screenshot.png", "image/png"});
    }
  }
  return parts;
}

std::string FeedbackReportForm::outcomeText(const HttpResponse& r) const {
  switch (r.error) {
    case HttpError::None: break;
    case HttpError::BadUrl: return "Wrong proxy URL provided, can't send data :-(";
    case HttpError::ConnectTimeout: return "Timeout while waiting to connect to server :-(";
    case HttpError::Connect: return "Unable to connect to server :-(";
    case HttpError::Send: return "Unable to send feedback to server :-(";
    case HttpError::AnswerTimeout: return "Timeout waiting for server acknowledgement :-(";
    case HttpError::BodyTimeout: return "Timeout waiting for server response :-(";
    case HttpError::Other: return "Unable to send feedback to server :-(";
  }
  if (r.ok()) return m_ctx.settings.tr("FEEDBACK_SENT");
  return "Error from server: " + r.body;
}

void FeedbackReportForm::show_feedback() {
  formPart->hide();
  feedbackPart->show();
  feedbackLabel->setText(m_ctx.settings.tr("FEEDBACK_BEING_SENT"));
  closeButton->setDisabled(true);
  closeButton->setText("PLEASE_WAIT");
}

void FeedbackReportForm::change_feedback(const std::string& message) {
  feedbackLabel->setText(message);
  closeButton->setDisabled(false);
  closeButton->setText("CLOSE");
  closeButton->grabFocus();
}

void FeedbackReportForm::send() {
  show_feedback();
  const std::string address = trimmed(setting("feedback_url"));
  if (address.empty()) {
    change_feedback(m_ctx.settings.tr("FEEDBACK_NO_ADDRESS"));
    return;
  }
  if (!parseHttpUrl(address)) {
    change_feedback("Wrong proxy URL provided, can't send data :-(");
    return;
  }
  HttpRequest r;
  r.method = "POST";
  r.url = address;
  r.headers = {"Content-Type: " + multipartContentType(POST_BOUNDARY)};
  r.body = buildMultipart(create_card(), POST_BOUNDARY);
  m_sending = true;
  Log::info("Feedback: posting a report of " + std::to_string(r.body.size()) + " bytes to " + address);
  Ref<FeedbackReportForm> self(this);
  m_client->send(std::move(r), [self](const HttpResponse& resp) {
    FeedbackReportForm* f = self.get();
    if (!f) return;
    f->m_sending = false;
    const std::string text = f->outcomeText(resp);
    Log::info("Feedback: " + text + (resp.status ? " (status " + std::to_string(resp.status) + ")" : ""));
    f->change_feedback(text);
  });
}

}  // namespace game
