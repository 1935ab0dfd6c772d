#pragma once
// The display of the mode "construct": build trades in three tabs (machines, blocks,
// modules), a quick bar of the trades chosen before (kept while the panel is hidden and
// chosen again when it shows), the cost prompt, and the cursor, place and remove input of
// keys and game pad for the local player's construction component. INTERACT or a third
// cancel leaves the mode, but not the INTERACT press that opened it.
#include <array>
#include <string>
#include <vector>

#include "game/hud/BuildPanel.h"

namespace game {

class ConstructionPanel : public BuildPanel {
 public:
  static constexpr size_t QUICK_MAX = 8;
  static constexpr double INTERACT_GUARD = 0.1;
  static const std::array<const char*, 29> trades;

  explicit ConstructionPanel(HudContext ctx);

  std::vector<const TradeData*> machine_datas, block_datas, module_datas;

  void bind(PlayerStateComp* state) override;
  // Also closes the grid and releases the tabs.
  void showPanel() override;
  void onBuildCardChanged(const std::string& name, const TradeData* trade) override;
  void onBuildTabChanged(const std::string& name);
  void closeGrid();
  bool gridOpen() const;

  engine::CardContainer* tabs() const { return m_tabs; }
  engine::CardContainer* grid() const { return m_grid; }

  void process(double delta) override;
  void unhandledInput(const engine::InputEvent& e) override;

 private:
  void sortTrades();
  void cancel();

  engine::CardContainer* m_tabs = nullptr;
  engine::CardContainer* m_grid = nullptr;
  engine::Control* m_gridBack = nullptr;
  bool m_sorted = false;
};

}  // namespace game
