#pragma once
// The player's status in the middle of the screen: the fuel bar with its warning and one
// post per hundred units of capacity, a row of health blips, and the resist bar while
// resist is below its maximum. Low fuel shakes the bar and beats a heart that speeds up
// as the fuel drains. Message labels are placed inside it.
#include <cstdint>

#include "engine/ui/Control.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/TextureProgress.h"
#include "game/hud/HudContext.h"

namespace game {

struct stateData;
class HealthBlip;

class CenterPanel : public engine::Control {
 public:
  static constexpr float BAR_WIDTH = 200;
  // The heartbeat's interval never drops below this, so an empty tank beats instead of
  // playing the sound on every frame.
  static constexpr double MIN_BEAT_INTERVAL = 0.25;

  explicit CenterPanel(const HudContext& ctx);

  // Binds to the local player's state (its stat signals).
  void bind(PlayerStateComp* state);
  // The per-frame step; the layer calls it whether or not the panel is shown.
  void update();

  void onUpdateStat(const stateData* stat, double value, double oldValue);

  engine::TextureProgress* fuelBar() const { return m_fuel; }
  engine::Label* warningLabel() const { return m_warning; }
  engine::Control* posts() const { return m_posts; }
  engine::Control* markers() const { return m_markers; }
  engine::ProgressBar* resistBar() const { return m_resist; }
  engine::Control* tutorialHint() const { return m_tut; }
  engine::Vec2 restingPosition() const { return m_rest; }
  const std::string& backgroundImage() const { return m_under; }
  const std::string& fillImage() const { return m_fill; }
  double nextBeepTime() const { return m_nextBeep; }

 private:
  double stat(const stateData* s) const;
  void updateFuel(double value, double oldValue);
  void updateMaxFuel(double value);
  void updateResist(double value);
  void rebuildBlips(double value);
  void updateHealth(double value, double oldValue);
  void setUnder(const std::string& image);
  void setFill(const std::string& image);
  float shakeOffset();

  const HudContext& m_ctx;
  PlayerStateComp* m_state = nullptr;
  const stateData *m_health = nullptr, *m_maxHealth = nullptr, *m_fuelStat = nullptr, *m_maxFuel = nullptr,
                  *m_resistStat = nullptr, *m_maxResist = nullptr;
  engine::TextureProgress* m_fuel = nullptr;
  engine::Label* m_warning = nullptr;
  engine::Control* m_posts = nullptr;
  engine::Control* m_markers = nullptr;
  engine::ProgressBar* m_resist = nullptr;
  engine::Control* m_tut = nullptr;
  engine::Vec2 m_rest;
  std::string m_under, m_fill, m_rememberedFill = "fuelbar3";
  double m_fuelBlinkEnd = 0, m_nextBeep = 0;
  uint32_t m_random = 0x2545F491u;
};

}  // namespace game
