/*
 * Turns a machine's possible trades into a grid of cards and applies the pressed one to the
 * machine. init collects the trades into m_trades, whose first entry is null for "no trade", and
 * fills the cards with entries that carry an index into it. The card factory and the press handler
 * look the trade up by that index, so m_trades must keep its order while its cards exist.
 * onBuildCardChanged then sets the machine's trade and announces it through onShowInfo.
 */
#include "game/hud/MachinePanel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/ui/BoxContainer.h"
#include "game/content/BlockData.h"
#include "game/content/Collections.h"
#include "game/content/EquipmentData.h"
#include "game/content/MachineData.h"
#include "game/content/TradeData.h"
#include "game/hud/TradeCard.h"
#include "game/machines/Machine.h"
#include "game/player/PlayerStateComp.h"

namespace game {

MachinePanel::MachinePanel(HudContext ctx) : engine::AnimatedPanel("MachinePanel"), m_ctx(std::move(ctx)) {
  setStyle(engine::StyleBox::flat({0.05f, 0.06f, 0.09f, 0.88f}, {0.30f, 0.33f, 0.40f, 1}, 1, 3));
  const PromptContext prompts{m_ctx.settings, m_ctx.game};
  auto* row = makeChild<engine::HBox>("Row");
  row->setSeparation(3);
  m_previous = row->makeChild<Prompt>(prompts, PREVIOUS_ACTION, "PromptPrevious");
  m_scroll = row->makeChild<engine::ScrollContainer>("ScrollContainer");
  m_scroll->setScrollEnabled(false, true);
  m_cards = m_scroll->makeChild<engine::CardContainer>("CardContainer", engine::CardLayout::Grid, COLUMNS);
  m_cards->setSeparation(2);
  m_next = row->makeChild<Prompt>(prompts, NEXT_ACTION, "PromptNext");
  m_cards->setCardFactory([this](const engine::Json& entry) -> std::unique_ptr<engine::Card> {
    auto card = std::make_unique<TradeCard>();
    // An index that is missing or out of range gives a card without a trade.
    const int i = engine::json::get(entry, "index", -1);
    card->setTrade(i >= 0 && size_t(i) < m_trades.size() ? m_trades[size_t(i)] : nullptr);
    return card;
  });
  m_cards->onCardPressed.connect(this, [this](const std::string& name, const engine::Json& entry) {
    const int i = engine::json::get(entry, "index", -1);
    onBuildCardChanged(name, i >= 0 && size_t(i) < m_trades.size() ? m_trades[size_t(i)] : nullptr);
  });
  m_next->onJustPressed.connect(this, [this] {
    if (isVisible()) m_cards->next();
  });
  m_previous->onJustPressed.connect(this, [this] {
    if (isVisible()) m_cards->previous();
  });
  hideNow();
}

MachinePanel::~MachinePanel() = default;

TradeData* MachinePanel::made(std::unique_ptr<TradeData> trade) {
  // Ownership sits in unique_ptrs, so the returned address stays valid when the vector grows.
  m_made.push_back(std::move(trade));
  return m_made.back().get();
}

// In the store modes the machine's current trade goes first. A machine whose data is not
// MachineData offers nothing.
std::vector<TradeData*> MachinePanel::offeredTrades(Machine& m) {
  std::vector<TradeData*> out;
  const auto* md = dynamic_cast<const MachineData*>(m.data);
  if (!md) return out;
  TradeData* current = m.currentTrade;
  if (md->mode == "store") {
    if (current) out.push_back(current);
    if (!playerStateComp) return out;
    // The current trade already covers this block, so a second card for it is left out.
    const BlockData* skip = current ? current->in_block_1.data : nullptr;
    for (const auto& [block, count] : playerStateComp->items) {
      if (!block || count <= 0 || block == skip) continue;
      auto t = std::make_unique<TradeData>();
      t->in_block_1 = Link<const BlockData>(block->pan, block);
      t->in_count_1 = 1;
      t->out_action = "store";
      out.push_back(made(std::move(t)));
    }
  } else if (md->mode == "store_armor" || md->mode == "store_tool") {
    if (current) out.push_back(current);
    std::vector<TradeData*> records;
    if (tradeRecords) records = tradeRecords();
    else if (m_ctx.collections) records = m_ctx.collections->all<TradeData>();
    const std::string type = md->mode == "store_armor" ? "jetpack" : "weapon";
    std::vector<const EquipmentData*> seen;
    // Seeding the list with the current equipment keeps it from getting a second card.
    if (current && current->out_equipment.data) seen.push_back(current->out_equipment.data);
    // Equipment made free at a trade is what the player has bought or started with.
    for (TradeData* t : records) {
      EquipmentData* eq = t ? t->out_equipment.data : nullptr;
      if (!eq || !(t->dataChange.multiplier < 0.01) || eq->type != type) continue;
      if (std::find(seen.begin(), seen.end(), eq) != seen.end()) continue;
      seen.push_back(eq);
      auto made_ = std::make_unique<TradeData>();
      made_->out_equipment = Link<EquipmentData>(eq->pan, eq);
      made_->in_count_1 = 1;
      out.push_back(made(std::move(made_)));
    }
  } else {
    out.assign(md->trades.datas.begin(), md->trades.datas.end());
  }
  return out;
}

void MachinePanel::init(Machine* m) {
  if (!playerStateComp) playerStateComp = m_ctx.localState();
  machine = m;
  // The cards of the last filling go now, and with them the trades made for them.
  m_cards->clear();
  m_trades.clear();
  // Moving the old trades into a local keeps them alive until init returns, so no new trade can
  // take the address of an old one in the meantime.
  std::vector<std::unique_ptr<TradeData>> previous = std::move(m_made);
  m_made.clear();
  if (!m) return;
  m_trades.push_back(nullptr);
  for (TradeData* t : offeredTrades(*m)) {
    // Locked research gets no card. Other locked trades do get one, but choosing it sets no trade.
    if (t && t->out_action == "research" && t->dataChange.locked > 0) continue;
    m_trades.push_back(t);
  }
  engine::Json entries = engine::Json::array();
  for (size_t i = 0; i < m_trades.size(); ++i) {
    const TradeData* t = m_trades[i];
    // Made trades have no pan, so the card position makes their names distinct, such as "made_2".
    entries.push_back({{"name", t ? (t->pan.empty() ? "made_" + std::to_string(i) : t->pan) : std::string("none")},
                       {"index", int(i)}});
  }
  m_cards->fill(entries, false);
  // Shown before the press, because onBuildCardChanged sends nothing to the info panel while this
  // one is hiding.
  showAnimated();
  // A null current trade is found at index 0, the "no trade" card; one that got no card falls back
  // to index 0 too.
  const auto it = std::find(m_trades.begin(), m_trades.end(), m->currentTrade);
  m_cards->pressAt(it == m_trades.end() ? 0 : size_t(it - m_trades.begin()));
}

void MachinePanel::onBuildCardChanged(const std::string&, TradeData* trade) {
  Machine* m = machine.get();
  if (!m) return;
  if (!trade || trade->dataChange.locked > 0) {
    m->setTrade(nullptr);
  } else if (trade->pan.empty() && trade != m->currentTrade) {
    m->setMadeTrade(*trade);
  } else {
    // Also taken by a trade without a pan that is already the current one, which needs no new
    // copy.
    m->setTrade(trade);
  }
  if (isHiding() || !playerStateComp) return;
  // Listeners get a pointer to this local vector, so they have to copy it to keep it beyond the
  // call.
  const std::vector<const ModuleData*> modules = m->getModules();
  if (trade) playerStateComp->onShowInfo.emit(trade, &modules, 0);
  else playerStateComp->onShowInfo.emit(nullptr, nullptr, 0);
}

void MachinePanel::process(double delta) {
  engine::AnimatedPanel::process(delta);
  if (const engine::SceneTree* t = tree()) setPosition({std::floor((t->viewportSize().x - size().x) / 2), TOP});
}

void MachinePanel::showAnimated() {
  engine::AnimatedPanel::showAnimated();
  m_next->show();
  m_previous->show();
}

void MachinePanel::hideAnimated() {
  // Read before the base call, which may change both answers.
  const bool shown = isVisible() && !isHiding();
  engine::AnimatedPanel::hideAnimated();
  // Leaving a machine without a panel leaves the info panel as it is.
  if (!shown) return;
  m_next->hide();
  m_previous->hide();
  if (playerStateComp) playerStateComp->onShowInfo.emit(nullptr, nullptr, 0);
}

}  // namespace game
