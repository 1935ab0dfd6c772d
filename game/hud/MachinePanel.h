#pragma once
// The panel over a machine the local player stands at: one card per trade on offer after
// a card for "no trade"; pressing a card sets the machine's trade and shows it in the
// info panel with the machine's modules. Store machines offer a storing trade per kind of
// block the player carries; tool and armour stations one trade per weapon or jetpack the
// player already owns (made free once bought). Two action prompts step through the
// cards.
//
// Trades made for the panel are owned here until one is chosen; the machine then runs a
// copy of its own (`Machine::setMadeTrade`), so a later filling may drop these freely.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/AnimatedPanel.h"
#include "engine/ui/CardContainer.h"
#include "engine/ui/ScrollContainer.h"
#include "game/hud/HudContext.h"
#include "game/machines/Prompt.h"

namespace game {

class Machine;
class PlayerStateComp;
struct TradeData;

class MachinePanel : public engine::AnimatedPanel {
 public:
  static constexpr int COLUMNS = 10;
  static constexpr float TOP = 2;
  // The actions of the two prompts (inside such a machine they do not switch tools).
  static constexpr const char* NEXT_ACTION = "NEXT";
  static constexpr const char* PREVIOUS_ACTION = "PREVIOUS";

  explicit MachinePanel(HudContext ctx = {});
  ~MachinePanel() override;

  PlayerStateComp* playerStateComp = nullptr;
  engine::Ref<Machine> machine;
  // Every trade record, for the stations' owned equipment; unset, the loaded trades.
  std::function<std::vector<TradeData*>()> tradeRecords;

  // Fills the cards from the machine and the player's holdings and shows the panel.
  void init(Machine* m);
  // The trades behind the cards, in card order; the first is the empty card (null).
  const std::vector<TradeData*>& cardTrades() const { return m_trades; }
  void onBuildCardChanged(const std::string& name, TradeData* trade);

  void showAnimated() override;
  void hideAnimated() override;
  // Keeps the panel centred at the top of the screen.
  void process(double delta) override;

  engine::CardContainer* cardContainer() const { return m_cards; }
  engine::ScrollContainer* scroll() const { return m_scroll; }
  Prompt* promptNext() const { return m_next; }
  Prompt* promptPrevious() const { return m_previous; }

 private:
  std::vector<TradeData*> offeredTrades(Machine& m);
  TradeData* made(std::unique_ptr<TradeData> trade);

  HudContext m_ctx;
  engine::CardContainer* m_cards = nullptr;
  engine::ScrollContainer* m_scroll = nullptr;
  Prompt* m_next = nullptr;
  Prompt* m_previous = nullptr;
  std::vector<TradeData*> m_trades;
  std::vector<std::unique_ptr<TradeData>> m_made;
};

}  // namespace game
