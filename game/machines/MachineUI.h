#pragma once
// The overlay over a machine: the progress bar of timed production, the fuel bar of a
// drilling machine (red while the tank is empty), the counters of stored and finished
// units, the product icon of the trade, the take prompt, a text label and the trade
// prompt shown while a player stands in the machine. It also keeps the fuel level the
// fuel bar shows.
#include <string>

#include "engine/core/CanvasItem.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/TextureRect.h"
#include "game/machines/Prompt.h"
#include "game/machines/TradePrompt.h"

namespace game {

struct TradeData;

class MachineUI : public engine::Node2D {
 public:
  static constexpr engine::Color DEFAULT_FUEL_BAR{57 / 255.f, 57 / 255.f, 57 / 255.f, 1};
  static constexpr engine::Color EMPTY_FUEL_BAR{1, 0, 0, 1};
  static constexpr engine::Vec2 INSTANT_TAKE_POS{22, -10};
  static constexpr float PROMPT_Y = -36;

  explicit MachineUI(TradePromptContext ctx = {});

  int storedCount = 0, finishedCount = 0;
  bool entered = false;
  const TradeData* trade = nullptr;
  int fuelMax = 200;
  double fuelPercent = 100;
  engine::Color defaultFuelBarColor = DEFAULT_FUEL_BAR;
  bool showFuel = false;

  void setProgress(bool visible, double value);
  // Takes fuel units out of the tank; a negative value adds fuel.
  void removeFuel(double value);
  void stopProgress();
  void setStoredNumber(int stored, int finished);
  void setTrade(const TradeData* t);
  void playerEntered(bool value);
  void showLabel(const std::string& text);
  void hideLabel();
  // Keeps the trade prompt centred over the machine as its width changes.
  void process(double delta) override;

  engine::ProgressBar* progressBar() const { return m_progress; }
  engine::ProgressBar* fuelBar() const { return m_fuel; }
  engine::HBox* counters() const { return m_counters; }
  engine::Label* counterStored() const { return m_stored; }
  engine::Label* counterFinished() const { return m_finished; }
  engine::TextureRect* outputIcon() const { return m_output; }
  Prompt* takePrompt() const { return m_take; }
  Prompt* fuelPrompt() const { return m_fuelPrompt; }
  TradePrompt* tradePrompt() const { return m_prompt; }
  engine::Label* label() const { return m_label; }

 private:
  void updateTakePrompt();

  engine::ProgressBar* m_progress = nullptr;
  engine::ProgressBar* m_fuel = nullptr;
  engine::HBox* m_counters = nullptr;
  engine::Label* m_stored = nullptr;
  engine::Label* m_finished = nullptr;
  engine::TextureRect* m_output = nullptr;
  Prompt* m_take = nullptr;
  engine::Vec2 m_takeRest;
  TradePrompt* m_prompt = nullptr;
  Prompt* m_fuelPrompt = nullptr;
  engine::Label* m_label = nullptr;
};

}  // namespace game
