/*
 * Turns card presses into the trade the construction component builds. Grid and quick bar both
 * report to onBuildCardChanged, which refuses locked trades and passes the rest to setBuilding.
 * The tabs report to onBuildTabChanged, which refills the one shared grid from lists sorted at
 * first use. While the grid is open, the arrows are hidden and stick, cycle and build input is
 * skipped. Leaving the mode goes through the player state's onSetMode signal, whose start also
 * brings the panel up.
 */
#include "game/hud/ConstructionPanel.h"

#include "engine/core/SceneTree.h"
#include "engine/input/InputEvent.h"
#include "engine/ui/ColorRect.h"
#include "game/content/Collections.h"
#include "game/content/ScenarioData.h"
#include "game/content/TradeData.h"
#include "game/hud/BuildCard.h"
#include "game/hud/HudNodes.h"
#include "game/player/ConstructionComp.h"
#include "game/player/PlayerStateComp.h"
#include "game/session/Globals.h"

namespace game {

using engine::Vec2;

// The order here is the order of the cards within each tab. The length must match the 29 in the
// header: with fewer names the rest would be null pointers, which sortTrades would pass to find.
const std::array<const char*, 29> ConstructionPanel::trades = {
    "build_block_polished", "build_wall_box", "build_wall_grill", "build_bunker_wall", "build_bunker_floor",
    "build_blastdoor_1", "build_platform", "build_furnace_primitive", "build_container", "build_research",
    "build_fuel_machine", "build_furnace_small", "build_furnace", "build_assembler", "build_advanced_assembler",
    "build_main", "build_advanced_research", "build_antenna", "build_module_speed", "build_module_power",
    "build_module_drone_store", "build_module_drone_craft", "build_module_drone_sell", "build_module_fuel",
    "build_tool_station", "build_armor_station", "build_remove_machine", "build_remove_block",
    "build_remove_module"};

namespace {
constexpr float WIDTH = 288;
constexpr float STRIP_Y = 16;
}  // namespace

ConstructionPanel::ConstructionPanel(HudContext ctx) : BuildPanel("ConstructionPanel", std::move(ctx)) {
  // Centred on a picture 640 wide: 176 + 288 / 2 = 320.
  setRect({{176, 2}, {WIDTH, 80}});
  m_tabs = makeChild<engine::CardContainer>("TabBar", engine::CardLayout::Row);
  m_tabs->setSeparation(2);
  m_tabs->setAllowRelease(true);
  m_tabs->setPosition({0, 0});
  for (auto [name, text] :
       {std::pair{"MachinesTab", "BUILD_MACHINES"}, {"BlocksTab", "BUILD_BLOCKS"}, {"ModulesTab", "BUILD_MODULES"}}) {
    engine::Card* tab = m_tabs->add(engine::Json(name), name, text);
    if (tab) tab->setCustomMinimumSize({60, 12});
  }
  m_quick->setPosition({0, STRIP_Y});
  m_gridBack = makeChild<engine::ColorRect>("GridBackground", engine::Color{0.05f, 0.06f, 0.09f, 0.85f});
  // Two pixels wider than the panel on either side, hence the -2 and the WIDTH + 4.
  m_gridBack->setRect({{-2, STRIP_Y + 28}, {WIDTH + 4, 56}});
  m_gridBack->setMouseFilter(engine::MouseFilter::Ignore);
  m_grid = makeChild<engine::CardContainer>("CardContainer", engine::CardLayout::Grid, 11);
  m_grid->setSeparation(2);
  m_grid->setCardFactory([this](const engine::Json& d) { return makeCard(d); });
  m_grid->setPosition({0, STRIP_Y + 28});
  // Right of the tabs, above the quick bar they cycle.
  m_previous->setPosition({190, 0});
  m_next->setPosition({204, 0});
  // Set-up: the reports of the grid, the tabs and the quick bar.
  auto tradeOfCard = [this](const engine::Json& d) { return tradeOf(d); };
  m_grid->onCardPressed.connect(this, [this, tradeOfCard](const std::string& n, const engine::Json& d) {
    onBuildCardChanged(n, tradeOfCard(d));
  });
  m_quick->onCardPressed.connect(this, [this, tradeOfCard](const std::string& n, const engine::Json& d) {
    onBuildCardChanged(n, tradeOfCard(d));
  });
  m_quick->onCardReleased.connect(this, [this](const std::string&, const engine::Json&) {
    // A release can come from switching to another card, so the building is cleared only when
    // nothing is left pressed.
    if (!m_quick->pressedCard()) onBuildCardChanged("", nullptr);
  });
  for (engine::CardContainer* c : {m_grid, m_quick})
    c->onCardHovered.connect(this, [this, c](const std::string& n, const engine::Json& d) {
      hoverCard(tradeOf(d), c->findByName(n));
    });
  m_tabs->onCardPressed.connect(this, [this](const std::string& n, const engine::Json&) { onBuildTabChanged(n); });
  m_tabs->onCardReleased.connect(this, [this](const std::string&, const engine::Json&) {
    if (!m_tabs->pressedCard()) onBuildTabChanged("");
  });
  m_grid->hide();
  m_gridBack->hide();
  m_quick->clear();
}

// Runs once per panel. The first matching output decides the list, so a trade with both a module
// and a machine goes to the modules; one with no output goes nowhere, and a name without a record
// is skipped.
void ConstructionPanel::sortTrades() {
  m_sorted = true;
  machine_datas.clear();
  block_datas.clear();
  module_datas.clear();
  const auto* scenario = m_ctx.globals ? dynamic_cast<const ScenarioData*>(m_ctx.globals->scenario) : nullptr;
  const bool unlockAll = scenario && scenario->first_task.name == "xtest_1";
  for (const char* name : trades) {
    auto* t = m_ctx.find<TradeData>(name);
    if (!t) continue;
    if (t->out_module.data) module_datas.push_back(t);
    else if (t->out_machine.data || t->out_construct.data) machine_datas.push_back(t);
    else if (t->out_block.data) block_datas.push_back(t);
    if (unlockAll && m_ctx.collections) t->setTradesLock(-1, *m_ctx.collections);
  }
}

void ConstructionPanel::bind(PlayerStateComp* state) {
  BuildPanel::bind(state);
  if (ConstructionComp* c = construction())
    c->onTilePosChanged.connect(this, [this](engine::Vec2i) {
      // The prompt belongs to the tile left behind; the null record makes the info panel hide.
      m_prompt->hide();
      if (playerStateComp) playerStateComp->onShowInfo.emit(nullptr, nullptr, 0);
    });
  if (state)
    state->onSetMode.connect(this, [this](const std::string& m, bool start) {
      if (m == "construct" && start) showPanel();
    });
}

bool ConstructionPanel::gridOpen() const { return m_grid->isVisible(); }

void ConstructionPanel::showPanel() {
  if (!m_sorted) sortTrades();
  closeGrid();
  BuildPanel::showPanel();
}

void ConstructionPanel::closeGrid() {
  m_grid->hide();
  m_gridBack->hide();
  m_next->show();
  m_previous->show();
  // Without this a tab would still look chosen over a closed grid.
  if (m_tabs->pressedCard()) m_tabs->forceChosen(nullptr);
}

void ConstructionPanel::onBuildCardChanged(const std::string&, const TradeData* trade) {
  ConstructionComp* c = construction();
  if (trade && trade->isLocked()) {
    m_ctx.playSound("error");
    // The earlier choice stays: the refused card does not stay pressed.
    return;
  }
  // Comes after the lock test, so a refused card leaves the grid open for another choice.
  closeGrid();
  if (!trade) {
    if (c) c->setBuilding(nullptr);
    m_prompt->hide();
    return;
  }
  if (c) c->setBuilding(trade);
  // A trade already in the bar needs no room. Otherwise one card goes: with eight cards and the
  // first one pressed, the second is freed. The loop must stop there, as the freed card is among
  // those it walks.
  if (!m_quick->find(engine::Json(trade->pan)) && m_quick->count() >= QUICK_MAX) {
    // The oldest card that is not the chosen one makes room.
    for (engine::Card* k : m_quick->cards())
      if (k != m_quick->pressedCard()) {
        hud::freeNow(k);
        break;
      }
  }
  engine::Card* card = pressCardFor(trade);
  hoverCard(trade, card);
}

void ConstructionPanel::onBuildTabChanged(const std::string& name) {
  if (name.empty()) {
    closeGrid();
    m_prompt->hide();
    return;
  }
  // A tab can be pressed before showPanel has ever run, and the lists would then be empty.
  if (!m_sorted) sortTrades();
  m_grid->clear();
  m_grid->show();
  m_gridBack->show();
  m_next->hide();
  m_previous->hide();
  const std::vector<const TradeData*>* list = name == "MachinesTab" ? &machine_datas
                                              : name == "BlocksTab" ? &block_datas
                                              : name == "ModulesTab" ? &module_datas
                                                                     : nullptr;
  // An unknown tab name leaves the grid open but empty.
  if (!list) return;
  engine::Json entries = engine::Json::array();
  for (const TradeData* t : *list) entries.push_back(t->pan);
  m_grid->fill(entries, false);
}

// Undoes one step per call: first the open grid, then the pressed card, then the mode itself. The
// info panel is cleared whichever step was taken.
void ConstructionPanel::cancel() {
  if (gridOpen()) {
    closeGrid();
    m_prompt->hide();
  } else if (m_quick->pressedCard()) {
    m_quick->release();
  } else if (playerStateComp) {
    playerStateComp->onSetMode.emit("construct", false);
    m_ctx.playSound("close_construction");
  }
  if (playerStateComp) playerStateComp->onShowInfo.emit(nullptr, nullptr, 0);
}

void ConstructionPanel::process(double delta) {
  if (!isVisible()) return;
  if (!gridOpen()) stickRepeat(delta);
  // The grid's background spans y 44 to 100, past the panel's own height of 80, so the pointer is
  // checked against it while the grid is open.
  const engine::Control* strip = gridOpen() ? static_cast<const engine::Control*>(m_gridBack) : this;
  pointerCheck(strip);
}

void ConstructionPanel::unhandledInput(const engine::InputEvent& e) {
  if (!isVisible()) return;
  bool pressed = false;
  // Acts on the release of the key; the press falls through to the tests below.
  if ((eventIs(e, "ui_unselect", pressed) || eventIs(e, "ui_cancel", pressed)) && !pressed) {
    cancel();
    if (engine::SceneTree* t = tree()) t->setInputAsHandled();
    return;
  }
  // The press ends here even within the guard time, so it never reaches the cycle or build input.
  if (eventIs(e, "INTERACT", pressed) && pressed) {
    // The press that opened the mode is not the one that closes it.
    if (m_ctx.now() - modeChangedTime > INTERACT_GUARD && playerStateComp) {
      playerStateComp->onSetMode.emit("construct", false);
      m_ctx.playSound("close_construction");
      playerStateComp->onShowInfo.emit(nullptr, nullptr, 0);
    }
    return;
  }
  // buildInput is asked only when cycleInput did not use the event, and an event neither of them
  // used stays unhandled for others.
  if (!gridOpen() && (cycleInput(e) || buildInput(e)))
    if (engine::SceneTree* t = tree()) t->setInputAsHandled();
}

}  // namespace game
