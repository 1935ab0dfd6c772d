/*
 * Rebuilds the quick bar from the selected tool's trades whenever the constructWeapon mode starts,
 * and passes the chosen trade to the construction component. onSetMode clears the bar, shows the
 * panel and calls setQuickConstructionData, which adds the cards and repeats the last choice
 * through onBuildCardChanged, the method card presses also reach. constructSelected carries that
 * choice from one start to the next as a position, not as a trade.
 */
#include "game/hud/ConstructionWeaponPanel.h"

#include <algorithm>

#include "engine/core/SceneTree.h"
#include "engine/input/InputEvent.h"
#include "game/content/EquipmentData.h"
#include "game/content/TradeData.h"
#include "game/player/ConstructionComp.h"
#include "game/player/Equipment.h"
#include "game/player/PlayerStateComp.h"
#include "game/session/Settings.h"

namespace game {

ConstructionWeaponPanel::ConstructionWeaponPanel(HudContext ctx)
    : BuildPanel("ConstructionWeaponPanel", std::move(ctx)) {
  setRect({{176, 2}, {288, 40}});
  m_quick->setPosition({24, 0});
  m_previous->setPosition({6, 6});
  m_next->setPosition({270, 6});
  m_quick->clear();
  m_quick->onCardPressed.connect(this, [this](const std::string& n, const engine::Json& d) {
    onBuildCardChanged(n, tradeOf(d));
  });
  m_quick->onCardReleased.connect(this, [this](const std::string&, const engine::Json&) {
    if (!m_quick->pressedCard()) onBuildCardChanged("", nullptr);
  });
  m_quick->onCardHovered.connect(this, [this](const std::string& n, const engine::Json& d) {
    hoverCard(tradeOf(d), m_quick->findByName(n));
  });
}

// Without settings the player counts as using keyboard and mouse.
bool ConstructionWeaponPanel::padLast() const { return m_ctx.settings && m_ctx.settings->lastInputController; }

void ConstructionWeaponPanel::bind(PlayerStateComp* state) {
  BuildPanel::bind(state);
  if (ConstructionComp* c = construction())
    c->onTilePosChanged.connect(this, [this](engine::Vec2i) { m_prompt->hide(); });
  if (state)
    state->onSetMode.connect(this, [this](const std::string& m, bool start) { onSetMode(m, start); });
}

void ConstructionWeaponPanel::onSetMode(const std::string& name, bool isStart) {
  if (name != "constructWeapon") return;
  // Cleared at every start and end; the chosen position stays.
  const int keep = constructSelected;
  m_quick->clear();
  constructSelected = keep;
  if (!isStart) return;
  showPanel();
  setQuickConstructionData();
}

// With no tool selected, or one without data, the bar stays empty and nothing is chosen.
void ConstructionWeaponPanel::setQuickConstructionData() {
  const Equipment* tool = playerStateComp ? playerStateComp->getSelectedTool() : nullptr;
  if (!tool || !tool->data) return;
  const std::vector<TradeData*>& list = tool->data->trades.datas;
  const int keep = constructSelected;
  for (const TradeData* t : list)
    if (t) m_quick->add(engine::Json(t->pan), t->pan);
  // The position may come from another tool: 4 kept from a tool with five trades fails this test
  // on a tool with three, and no card is chosen.
  if (keep >= 0 && size_t(keep) < list.size() && list[size_t(keep)]) {
    const TradeData* t = list[size_t(keep)];
    // A locked trade keeps its position, so it is tried again at the next start.
    if (t->isLocked()) {
      m_ctx.playSound("error");
      return;
    }
    onBuildCardChanged(t->pan, t);
  }
}

void ConstructionWeaponPanel::onBuildCardChanged(const std::string&, const TradeData* trade) {
  ConstructionComp* c = construction();
  if (trade && trade->isLocked()) {
    m_ctx.playSound("error");
    return;
  }
  if (!trade) {
    if (c) c->setBuilding(nullptr);
    m_prompt->hide();
    if (playerStateComp) playerStateComp->onShowInfo.emit(nullptr, nullptr, 0);
    return;
  }
  if (c) c->setBuilding(trade);
  engine::Card* card = pressCardFor(trade);
  hoverCard(trade, card);
  // Finds the card's position by its pan; for a bar of three, choosing the last stores 2. If no
  // card matches, the position falls back to 0, and of equal cards the first counts.
  constructSelected = 0;
  const auto items = m_quick->dataItems();
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] == engine::Json(trade->pan)) {
      constructSelected = int(i);
      break;
    }
}

void ConstructionWeaponPanel::process(double delta) {
  if (!isVisible()) return;
  stickRepeat(delta);
  pointerCheck(m_quick);
}

void ConstructionWeaponPanel::unhandledInput(const engine::InputEvent& e) {
  if (!isVisible()) return;
  auto handled = [this] {
    if (engine::SceneTree* t = tree()) t->setInputAsHandled();
  };
  bool pressed = false;
  // Only a game pad cancels here, in two steps: the pressed card first, then the mode. From the
  // keyboard these actions fall through to the tests below.
  if (padLast() && (eventIs(e, "ui_unselect", pressed) || eventIs(e, "ui_cancel", pressed)) && !pressed) {
    if (m_quick->pressedCard()) {
      m_quick->release();
    } else if (playerStateComp) {
      playerStateComp->onSetMode.emit("constructWeapon", false);
      m_ctx.playSound("close_construction");
    }
    handled();
    return;
  }
  if (eventIs(e, "INTERACT", pressed) && pressed) {
    // The press that selected the tool is not the one that puts it away.
    if (playerStateComp && m_ctx.now() - modeChangedTime > INTERACT_GUARD) {
      // A copy, because the signal's handlers take the name by reference and could change the
      // member while it is being emitted.
      const std::string mode = playerStateComp->mode;
      if (mode == "construct" || mode == "constructWeapon") playerStateComp->onSetMode.emit(mode, false);
      m_ctx.playSound("close_construction");
      playerStateComp->onShowInfo.emit(nullptr, nullptr, 0);
    }
    return;
  }
  if (cycleInput(e) || buildInput(e)) handled();
}

}  // namespace game
