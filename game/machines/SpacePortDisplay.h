#pragma once
// The panel that floats at a space port while the local player stands in its area: one
// row per mission resource, the reward, the countdown, the launch button and a small
// community chat panel (an invitation link and the player's chat user name). It holds no
// mission logic: the port calls it.
//
// The countdown counts whole game-clock seconds to `expireTime`. A cool-down after a
// launch puts the mission's end aside and counts its own seconds; once it has run out the
// countdown goes back to the mission's end.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/core/Signal.h"
#include "game/content/BlockData.h"

namespace engine {
class Button;
class Label;
class LineEdit;
class PanelContainer;
class VBox;
}  // namespace engine

namespace game {

class DisplayResource;
class DisplayReward;
class Globals;

// What the display asks of the running game; the wiring fills it, tests give fakes.
struct SpacePortDisplayServices {
  std::function<std::string(std::string_view key)> translate;
  std::function<const BlockData*(const std::string& name)> findBlock;
  const BlockData* money = nullptr;  // the worth's icon
  std::function<std::string()> username;
  // Stores the chat user name and saves the settings.
  std::function<void(const std::string&)> setUsername;
  std::function<void()> openInvitation;
};

class SpacePortDisplay : public engine::Node2D {
 public:
  SpacePortDisplay(Globals& globals, SpacePortDisplayServices services);

  int expireTime = 0;
  int previousExpireTime = 0;
  std::vector<DisplayResource*> resourceDisplays;
  bool panel_visible = true;
  engine::Signal<> onPressButton;

  // "HH : MM : SS" of whole seconds; a negative count reads zero.
  static std::string countdownText(long long seconds);

  void showTimer(double timeLeft);
  void setCooldownTimer(double timeLeft);
  void hidePanel();
  void showPanel();
  void setResource(const BlockData* rdata, int delivered, int target);
  void setReward(const std::vector<BlockData::dropTableData>& reward_table);
  void setFinished();
  void clear();
  void setTitle(const std::string& title);
  void setButtonEnabled(bool enabled);
  void show() { setVisible(true); }
  void hide() { setVisible(false); }

  engine::PanelContainer* panel() const { return m_panel; }
  engine::Label* titleText() const { return m_title; }
  engine::Label* timeText() const { return m_time; }
  engine::Button* launchButton() const { return m_launch; }
  engine::Button* discordButton() const { return m_discordButton; }
  engine::PanelContainer* discordPanel() const { return m_discordPanel; }
  engine::LineEdit* discordUsername() const { return m_username; }
  DisplayReward* reward() const { return m_reward; }

  void process(double delta) override;

 private:
  int clockSeconds() const;
  void updateCountdown();
  void refreshPanel();

  Globals& m_globals;
  SpacePortDisplayServices m_services;
  engine::PanelContainer* m_panel = nullptr;
  engine::Label* m_title = nullptr;
  engine::VBox* m_rows = nullptr;
  engine::Button* m_launch = nullptr;
  engine::Button* m_discordButton = nullptr;
  DisplayReward* m_reward = nullptr;
  engine::Label* m_time = nullptr;
  engine::PanelContainer* m_discordPanel = nullptr;
  engine::Button* m_link = nullptr;
  engine::LineEdit* m_username = nullptr;
};

}  // namespace game
