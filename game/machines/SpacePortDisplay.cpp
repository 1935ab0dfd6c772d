/*
 * Builds the floating panel out of engine widgets and redraws it when the port calls in. Presses
 * go the other way: the launch button re-emits as onPressButton, while the chat controls call the
 * service functions. Resource rows are made on demand and kept in resourceDisplays until clear.
 * The countdown is worked out anew each frame from expireTime and the game clock, so no running
 * counter is kept. panel_visible holds the wanted state of the panel, which may differ from the
 * widget's own visibility for part of a frame.
 */
#include "game/machines/SpacePortDisplay.h"

#include <cmath>
#include <cstdio>

#include "engine/core/SceneTree.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/PanelContainer.h"
#include "game/machines/DisplayResource.h"
#include "game/machines/DisplayReward.h"
#include "game/session/Globals.h"

namespace game {

using engine::Vec2;

SpacePortDisplay::SpacePortDisplay(Globals& globals, SpacePortDisplayServices services)
    : engine::Node2D("Display"), m_globals(globals), m_services(std::move(services)) {
  setZIndex(100);
  m_panel = makeChild<engine::PanelContainer>("Panel");
  m_panel->setPosition(Vec2{-60, -136});
  auto* box = m_panel->makeChild<engine::VBox>("VBox");
  box->setSeparation(2);
  m_title = box->makeChild<engine::Label>("TitleText", "");
  m_title->setTranslate(false);
  m_title->setVisible(false);
  m_rows = box->makeChild<engine::VBox>("InnerVBox");
  m_rows->setSeparation(1);
  auto* buttons = box->makeChild<engine::HBox>("HBox");
  buttons->setSeparation(2);
  m_launch = buttons->makeChild<engine::Button>("LaunchButton", "LAUNCH");
  m_discordButton = buttons->makeChild<engine::Button>("DiscordButton", "?");
  m_discordButton->setTranslate(false);
  m_reward = box->makeChild<DisplayReward>(m_services.translate, m_services.findBlock);

  m_time = makeChild<engine::Label>("TimeText", "");
  m_time->setTranslate(false);
  m_time->setFontSize(8);
  m_time->setPosition(Vec2{-30, -150});
  m_time->setSize(Vec2{60, 10});

  m_discordPanel = makeChild<engine::PanelContainer>("DiscordPanel");
  m_discordPanel->setPosition(Vec2{40, -136});
  auto* chat = m_discordPanel->makeChild<engine::VBox>("VBox");
  m_link = chat->makeChild<engine::Button>("DiscordLink", "CHAT_INVITE");
  m_username = chat->makeChild<engine::LineEdit>("DiscordUsername");
  m_username->setCustomMinimumSize(Vec2{80, 12});

  // Set-up.
  m_time->setVisible(false);
  // The press is passed on as the display's own signal, so a listener needs no access to the
  // button.
  m_launch->onPressed.connect(this, [this] { onPressButton.emit(); });
  m_discordButton->onPressed.connect(this, [this] { m_discordPanel->setVisible(!m_discordPanel->isVisible()); });
  m_link->onPressed.connect(this, [this] {
    if (m_services.openInvitation) m_services.openInvitation();
  });
  m_discordPanel->setVisible(false);
  m_username->setText(m_services.username ? m_services.username() : std::string());
  // Connected after the first fill, so that filling it is not taken for the player's edit.
  m_username->onTextChanged.connect(this, [this](const std::string& t) {
    if (m_services.setUsername) m_services.setUsername(t);
  });
  m_reward->setVisible(false);
}

std::string SpacePortDisplay::countdownText(long long seconds) {
  if (seconds < 0) seconds = 0;
  // Hours are not wrapped at 24 or 100, so the field can grow past two digits; even the largest
  // long long needs fewer than 48 characters. 3725 gives "01 : 02 : 05".
  char text[48];
  std::snprintf(text, sizeof text, "%02lld : %02lld : %02lld", seconds / 3600, (seconds / 60) % 60, seconds % 60);
  return text;
}

int SpacePortDisplay::clockSeconds() const { return int(std::floor(m_globals.timeSinceStart)); }

void SpacePortDisplay::updateCountdown() {
  long long ts = (long long)expireTime - clockSeconds();
  // Zero still belongs to the running countdown; the switch comes one second later. With a
  // cool-down ending at 105, the clock at 105 shows zero, and at 106 expireTime takes back the
  // mission's end. That call still shows zero and the next one counts to the restored time.
  // Clearing previousExpireTime makes the switch happen once.
  if (ts < 0) {
    if (previousExpireTime > 0) {
      expireTime = previousExpireTime;
      previousExpireTime = 0;
    }
    ts = 0;
  }
  m_time->setText(countdownText(ts));
}

void SpacePortDisplay::process(double) {
  if (m_time->isVisible()) updateCountdown();
}

void SpacePortDisplay::showTimer(double timeLeft) {
  // Both parts are cut to whole seconds before adding: clock 10.9 and timeLeft 3.7 give 10 + 3 =
  // 13.
  expireTime = clockSeconds() + int(timeLeft);
  m_time->setVisible(true);
  updateCountdown();
}

void SpacePortDisplay::setCooldownTimer(double timeLeft) {
  hidePanel();
  // Must be saved before expireTime is overwritten, since updateCountdown restores the mission's
  // end from here.
  previousExpireTime = expireTime;
  expireTime = clockSeconds() + int(timeLeft);
  m_time->setVisible(true);
  updateCountdown();
}

void SpacePortDisplay::hidePanel() {
  panel_visible = false;
  m_panel->setVisible(false);
}

void SpacePortDisplay::showPanel() {
  panel_visible = true;
  m_panel->setVisible(true);
}

void SpacePortDisplay::refreshPanel() {
  if (!panel_visible) {
    m_panel->setVisible(false);
    return;
  }
  // Hidden now and shown at the frame's end, so that the containers lay out the new rows.
  m_panel->setVisible(false);
  if (engine::SceneTree* t = tree()) {
    t->callDeferred(this, [this] {
      // Asked again at the frame's end, because hidePanel may have been called in between.
      if (panel_visible) m_panel->setVisible(true);
    });
  } else {
    m_panel->setVisible(true);
  }
}

void SpacePortDisplay::setResource(const BlockData* rdata, int delivered, int target) {
  if (!rdata) return;
  DisplayResource* row = nullptr;
  // Rows are matched by block name, so a repeated call for the same resource updates its row
  // instead of adding a second one.
  for (DisplayResource* r : resourceDisplays)
    if (r->resourceData && r->resourceData->name == rdata->name) row = r;
  if (!row) {
    row = m_rows->makeChild<DisplayResource>();
    resourceDisplays.push_back(row);
  }
  row->setResource(rdata, delivered, target, m_services.money);
  refreshPanel();
}

void SpacePortDisplay::setReward(const std::vector<BlockData::dropTableData>& reward_table) {
  m_reward->setVisible(true);
  m_reward->setReward(reward_table);
  refreshPanel();
  // Undoes the hiding done by setFinished, so a new mission can be launched.
  m_launch->setVisible(true);
}

void SpacePortDisplay::setFinished() {
  m_reward->setFinished();
  m_launch->setVisible(false);
}

void SpacePortDisplay::clear() {
  for (DisplayResource* r : resourceDisplays) m_rows->removeChild(r);
  // Emptied together with the removal; otherwise setResource would find and update a row that is
  // no longer in the panel.
  resourceDisplays.clear();
  m_reward->setVisible(false);
}

void SpacePortDisplay::setTitle(const std::string& title) {
  m_title->setText(title);
  m_title->setVisible(false);
}

void SpacePortDisplay::setButtonEnabled(bool enabled) { m_launch->setDisabled(!enabled); }

}  // namespace game
