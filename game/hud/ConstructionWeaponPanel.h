#pragma once
// The display of the mode "constructWeapon" (a build tool selected): one build card per
// trade of the tool, the chosen one handed to the construction component, and the same
// cursor, place and remove input as the construction panel. The position of the chosen
// trade is kept across mode changes. With keyboard and mouse NEXT2 / PREVIOUS2 cycle the
// bar (NEXT / PREVIOUS keep cycling the tool slots); with a game pad NEXT / PREVIOUS do.
#include "game/hud/BuildPanel.h"

namespace game {

class ConstructionWeaponPanel : public BuildPanel {
 public:
  static constexpr double INTERACT_GUARD = 0.1;
  explicit ConstructionWeaponPanel(HudContext ctx);

  int constructSelected = 0;

  void bind(PlayerStateComp* state) override;
  void setQuickConstructionData();
  void onBuildCardChanged(const std::string& name, const TradeData* trade) override;
  void onSetMode(const std::string& name, bool isStart);


  void process(double delta) override;
  void unhandledInput(const engine::InputEvent& e) override;

 private:
  bool padLast() const;
  bool m_filling = false;
};

}  // namespace game
