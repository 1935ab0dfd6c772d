/*
 * Draws one trade as a row: up to three inputs with counts, an action icon with a fill bar, and
 * the output. updateVisuals hides all parts and then shows those the trade needs, tinted by what
 * the local player can afford. It runs when a trade is set, when the prompt becomes visible, when
 * the player gains an item while it is visible, and when the stored count touches its limit.
 * interact, updateStoredCount and updateStored change single parts between those full redraws.
 */
#include "game/machines/TradePrompt.h"

#include <algorithm>

#include "game/content/BlockData.h"
#include "game/content/EquipmentData.h"
#include "game/content/ImageData.h"
#include "game/content/TradeData.h"
#include "game/player/PlayerStateComp.h"
#include "game/session/Settings.h"

namespace game {

namespace {

constexpr float ICON = 10;
constexpr int FONT_SIZE = 8;

// Translation is off because these labels carry numbers, symbols or text given by the caller, and
// the mouse is ignored so that they don't catch input.
engine::Label* smallLabel(engine::Node* parent, const std::string& name, const std::string& text = "") {
  auto* l = parent->makeChild<engine::Label>(name, text);
  l->setTranslate(false);
  l->setFontSize(FONT_SIZE);
  l->setMouseFilter(engine::MouseFilter::Ignore);
  return l;
}

engine::TextureRect* icon(engine::Node* parent, const std::string& name) {
  auto* t = parent->makeChild<engine::TextureRect>(name);
  t->setStretchMode(engine::StretchMode::KeepAspectCentered);
  t->setCustomMinimumSize({ICON, ICON});
  t->setExpand(true);
  return t;
}

void tint(engine::CanvasItem* item, bool affordable) {
  item->setModulate(affordable ? TradePrompt::AFFORD : TradePrompt::CANNOT_AFFORD);
}

// i runs from 0 to 2 and is not checked, whereas getInCount numbers the same inputs from 1 to 3.
const BlockData* inBlock(const TradeData& t, int i) {
  const Link<const BlockData>* in[] = {&t.in_block_1, &t.in_block_2, &t.in_block_3};
  return in[i]->data;
}

}  // namespace

TradePrompt::TradePrompt(TradePromptContext ctx, std::string name)
    : engine::PanelContainer(std::move(name)), m_ctx(std::move(ctx)) {
  setStyle(engine::StyleBox::flat({0.05f, 0.06f, 0.09f, 0.85f}, {0.35f, 0.38f, 0.46f, 1}, 1, 2));
  setMouseFilter(engine::MouseFilter::Ignore);
  auto* row = makeChild<engine::HBox>("Row");
  row->setSeparation(1);
  m_flabel = smallLabel(row, "FLabel");
  for (int i = 0; i < 3; ++i) {
    m_inRes[size_t(i)] = icon(row, "InRes" + std::to_string(i + 1));
    // A child of the icon, so it disappears with it; the rectangle below starts at (6, 4) in the
    // 10 pixel icon, which puts the stored count over its lower right corner.
    m_storec[size_t(i)] = smallLabel(m_inRes[size_t(i)], "Storec" + std::to_string(i + 1));
    m_storec[size_t(i)]->setRect({{ICON - 4, ICON - 6}, {8, 8}});
    m_storec[size_t(i)]->setModulate({0.5f, 0.9f, 1.0f, 1});
    m_inc[size_t(i)] = smallLabel(row, "Inc" + std::to_string(i + 1));
  }
  m_separator = smallLabel(row, "Separator", ">");
  m_operator = row->makeChild<engine::ProgressBar>("Operator");
  m_operator->setRange(0, 100);
  m_operator->setCustomMinimumSize({14, 5});
  m_operator->setSizeFlagsV(engine::SizeShrinkCenter);
  m_operator->setMouseFilter(engine::MouseFilter::Ignore);
  m_action = icon(row, "Action");
  m_separator2 = smallLabel(row, "Separator2", "=");
  m_outRes = icon(row, "OutRes1");
  m_outc = smallLabel(row, "Outc1");
  // They stay hidden until updateStored reports a count above zero.
  for (engine::Label* b : m_storec) b->hide();
  updateActionVisuals();
  engine::PanelContainer::setVisible(false);
}

// Called on entering the tree and again with each setData, because the local player may not exist
// yet the first time. The flag and the remembered player keep repeated calls from connecting the
// same listener twice.
void TradePrompt::init() {
  if (m_ctx.prompts.settings && !m_listensToSettings) {
    m_listensToSettings = true;
    m_ctx.prompts.settings->onSwitchInput.connect(this, [this] { updateActionVisuals(); });
  }
  PlayerStateComp* local = m_ctx.localState ? m_ctx.localState() : nullptr;
  if (local && m_listenedPlayer.get() != local) {
    m_listenedPlayer = local;
    local->onAddItem.connect(this, [this](const BlockData*, int) { onAddItem(); });
  }
}

void TradePrompt::enterTree() {
  engine::PanelContainer::enterTree();
  init();
  updateActionVisuals();
}

void TradePrompt::setData(TradeData* trade, bool) {
  init();
  data = trade;
  // A null trade only clears data; the next setVisible call then hides the prompt whatever value
  // it gets.
  if (!trade) return;
  updateVisuals();
}

void TradePrompt::setDataResourcesOnly(TradeData* trade, const std::string& text) {
  setData(trade);
  // These changes must follow setData, whose updateVisuals shows the action and the bar and hides
  // this label.
  m_action->hide();
  m_operator->hide();
  m_flabel->setText(text);
  m_flabel->show();
}

void TradePrompt::setVisible(bool value) {
  // Without a trade the prompt can't be shown, even when asked to.
  const bool show = value && data;
  const bool was = isVisible();
  engine::PanelContainer::setVisible(show);
  // Item changes are skipped while the prompt is hidden, so the tints may be out of date when it
  // appears.
  if (show && !was) updateVisuals();
}

void TradePrompt::onAddItem() {
  if (isVisible()) updateVisuals();
}

void TradePrompt::updateActionVisuals() {
  // Cleared first, so that an action without an icon for the current input device doesn't keep the
  // previous device's picture.
  actionTextureNormal = {};
  actionTexturePressed = {};
  if (Settings* s = m_ctx.prompts.settings)
    if (engine::TexturePtr sheet = s->promptTexture()) {
      if (auto r = s->get_action_atlas(ActionName, false)) actionTextureNormal = {sheet, *r};
      if (auto r = s->get_action_atlas(ActionName, true)) actionTexturePressed = {sheet, *r};
    }
  m_action->setTexture(actionTextureNormal);
}

void TradePrompt::updateVisuals() {
  // 1. Everything hidden; what the trade has comes back below.
  for (engine::CanvasItem* part : std::initializer_list<engine::CanvasItem*>{
           m_action, m_operator, m_outRes, m_outc, m_separator, m_separator2, m_flabel})
    part->hide();
  for (int i = 0; i < 3; ++i) {
    m_inRes[size_t(i)]->hide();
    m_inc[size_t(i)]->hide();
  }
  PlayerStateComp* player = m_ctx.localState ? m_ctx.localState() : nullptr;
  TradeData* t = data;
  // With no local player or no trade, everything stays hidden.
  if (!player || !t) return;
  // 3, 4. Inputs, each tinted by whether the player holds enough.
  for (int i = 0; i < 3; ++i) {
    const BlockData* b = inBlock(*t, i);
    const int need = t->getInCount(i + 1);
    if (!b || need <= 0) continue;
    engine::TextureRect* ic = m_inRes[size_t(i)];
    ic->setTexture(b->iconAtlas);
    ic->setTooltip(const_cast<BlockData*>(b)->getDisplayName());
    ic->show();
    engine::Label* count = m_inc[size_t(i)];
    // Shows what is still missing: a need of 5 with 2 stored reads 3, and a surplus reads 0.
    count->setText(std::to_string(std::max(need - storedCounts[size_t(i)], 0)));
    count->show();
    bool affordable = player->itemCount(b) >= need;
    // Fuel as the first input may also be paid from the player's "fuel" stat: a need of 10 is
    // affordable with no fuel items and a stat of 12.
    if (i == 0 && b->pan == "fuel" && player->tradeStat("fuel") >= need) affordable = true;
    tint(count, affordable);
    if (i == 0) m_separator->show();
  }
  const bool freeFuel = t->pan == "craft_fuel_free";
  // 5. Output count tint.
  if (t->out_count > 0 && !freeFuel) {
    if (t->out_equipment.data) tint(m_outc, player->canBuyEquipment(t->out_equipment.data));
    else if (t->out_block.data) tint(m_outc, player->canBuyItem(t->out_block.data));
  }
  // 6. The fill: whether the trade can run now and there is room below the limit.
  if (!freeFuel) {
    // A limit of zero or less means no limit; with a limit of 5, a stored count of 5 leaves no
    // room.
    const bool room = maxStoredCount <= 0 || storedCount < maxStoredCount;
    tint(m_operator, t->canExecute(player) > 0 && room);
  }
  // 7.
  m_action->show();
  m_operator->show();
  // 8, 9. The output.
  if (t->out_block.data && t->out_count > 0) {
    m_outRes->setTexture(t->out_block.data->iconAtlas);
    m_outRes->setTooltip(const_cast<BlockData*>(t->out_block.data)->getDisplayName());
    m_outRes->show();
    m_outc->setText(std::to_string(t->out_count));
    m_outc->show();
    m_separator2->show();
  }
  // Comes after the block, so when a trade has both, the equipment's icon and tooltip replace the
  // block's.
  if (EquipmentData* eq = t->out_equipment.data; eq && eq->image.data) {
    m_outRes->setTexture(eq->image.data->getAtlas());
    m_outRes->setTooltip(eq->getDisplayName());
    m_outRes->show();
    m_separator2->show();
  }
  // 10. Mode and notice trades have no count and no fill.
  if (!t->type.empty()) {
    m_outc->hide();
    m_operator->hide();
  }
  // 11. By the action.
  if (t->out_action == "store") {
    m_outc->show();
    m_separator2->show();
  } else if (t->out_action == "research") {
    m_outRes->hide();
    m_outc->hide();
    m_separator2->hide();
    m_operator->hide();
  } else if (t->out_action == "build") {
    m_separator2->hide();
    m_operator->hide();
    m_outc->hide();
    m_outRes->hide();
    m_action->hide();
  }
}

void TradePrompt::interact(bool value, double fillRatio) {
  // Falls back to the normal icon when there is no pressed one. The bar runs from 0 to 100, so a
  // fillRatio of 0.25 fills it to 25.
  m_action->setTexture(value && actionTexturePressed ? actionTexturePressed : actionTextureNormal);
  m_operator->setValue(fillRatio * 100);
}

void TradePrompt::updateStoredCount(int stored) {
  m_outc->setText(std::to_string(stored));
  const int before = storedCount;
  storedCount = stored;
  // The bar's tint depends on the limit only at this boundary. With a limit of 5, going from 4 to
  // 5 or from 5 to 4 redraws, while 2 to 3 changes just the text.
  if (maxStoredCount >= 0 && (before >= maxStoredCount || stored >= maxStoredCount)) updateVisuals();
}

void TradePrompt::updateStored(const std::array<int, 3>& counts) {
  // Kept so that a later updateVisuals subtracts the same amounts.
  storedCounts = counts;
  for (int i = 0; i < 3; ++i) {
    const int c = counts[size_t(i)];
    m_storec[size_t(i)]->setVisible(c > 0);
    if (c <= 0) continue;
    m_storec[size_t(i)]->setText(std::to_string(c));
    // The missing amount is corrected here without a full redraw: a need of 8 with 3 stored shows
    // 3 on the icon and 5 beside it.
    if (data) m_inc[size_t(i)]->setText(std::to_string(std::max(data->getInCount(i + 1) - c, 0)));
  }
}

}  // namespace game
