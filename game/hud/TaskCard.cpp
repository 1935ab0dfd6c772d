/*
 * Follows one sub-task from its first label to its completion report. init() picks the pictures,
 * connects the player state's signals and starts a first check; the handlers then decide through
 * getCurrentCount(), storeCount or equipmentScore() whether the goal is met. Blocks on hand are
 * recounted from the player state, while a trade's outputs are summed in storeCount, which init()
 * resets. Every route ends in setDone(), which latches `done`.
 */
#include "game/hud/TaskCard.h"

#include <algorithm>
#include <cmath>

#include "game/content/BeamData.h"
#include "game/content/BlockData.h"
#include "game/content/EquipmentData.h"
#include "game/content/ExplosionData.h"
#include "game/content/ImageData.h"
#include "game/content/MasterTemplateData.h"
#include "game/content/ProjectileData.h"
#include "game/content/ScenarioData.h"
#include "game/content/TaskData.h"
#include "game/content/TradeData.h"
#include "game/content/stateData.h"
#include "game/player/Equipment.h"
#include "game/player/MovementComp.h"
#include "game/player/PlayerStateComp.h"
#include "game/session/Globals.h"

namespace game {

using engine::Vec2;

namespace {
constexpr double CHECK_DELAY = 0.7;
constexpr double COMPLETE_DELAY = 0.5;
constexpr float MASTER_CELL_PIXELS = 512;  // 8 tiles x 8 templates x 8 pixels
}  // namespace

TaskCard::TaskCard(const HudContext& ctx) : engine::HBox("TaskCard"), m_ctx(ctx) {
  setSeparation(2);
  setMouseFilter(engine::MouseFilter::Ignore);
  auto icon = [this](const char* name) {
    auto* t = makeChild<engine::TextureRect>(name);
    t->setStretchMode(engine::StretchMode::KeepCentered);
    t->setCustomMinimumSize({10, 10});
    t->setMouseFilter(engine::MouseFilter::Ignore);
    return t;
  };
  m_check = icon("Checkbox");
  m_check->setTexture(ctx.image("hud_checkbox"));
  m_icon = icon("Resource");
  m_arrow = icon("Arrow");
  m_icon2 = icon("Resource2");
  m_label = makeChild<engine::Label>("Label");
  m_label->setTranslate(false);
}

// Compares data records by address: an item counts when it was made from this very record.
bool TaskCard::holdsEquipment(const EquipmentData* e) const {
  if (!e || !playerStateComp) return false;
  if (playerStateComp->jetpack && playerStateComp->jetpack->data == e) return true;
  for (const auto& t : playerStateComp->tools)
    if (t && t->data == e) return true;
  return false;
}

void TaskCard::init(PlayerStateComp* state, const subTaskData* st) {
  playerStateComp = state;
  subTask = st;
  storeCount = 0;
  if (!st) return;
  const TradeData* trade = st->trade.data;
  bool doneAtOnce = false;
  if (st->block.data) {
    m_icon->setTexture(st->block.data->iconAtlas);
  } else if (st->equipment.data) {
    if (st->equipment.data->image.data) m_icon->setTexture(st->equipment.data->image.data->getAtlas());
    // Kept for the end of init(), when the pictures are set and the signals connected.
    doneAtOnce = holdsEquipment(st->equipment.data);
  } else if (trade) {
    m_icon->setTexture(trade->getPrevewTexture());
  } else {
    m_icon->hide();
  }
  // This also starts the delayed check, so blocks the player already holds can finish the sub-task
  // without a new event.
  onUpdate(nullptr);

  const bool second = st->image2.data || (st->stat.data && st->completion_stat_val <= 0);
  m_arrow->setVisible(second);
  m_icon2->setVisible(second);
  if (auto* arrow = m_ctx.find<stateData>("arrow_green")) m_arrow->setTexture(arrow->icon_atlas);
  // Here the sub-task's own preview takes first place and the trade's moves to second; otherwise
  // the picture chosen above stays first.
  if (st->inverse || st->stat.data) {
    m_icon->setTexture(st->getPrevewTexture());
    m_icon->show();
    if (trade) m_icon2->setTexture(trade->getPrevewTexture());
  } else {
    m_icon2->setTexture(st->getPrevewTexture());
  }
  if (minimumSize().x > 120) m_arrow->hide();

  if (state) {
    state->onAddItem.connect(this, [this](const BlockData* b, int n) { itemAdded(b, n); });
    state->onSetEquipment.connect(this, [this](const EquipmentData* e) {
      // onUpdate() rewrites the label without testing `done`, so the test is made here.
      if (!done) onUpdate(e);
    });
    state->onSetHome.connect(this, [this] { modeEvent("set_home", true); });
    state->onBuildingBuilt.connect(this, [this](const Record* r, Vec2 at) { built(r, at); });
    state->onBuildingDeleted.connect(this, [this](const Record* r, Vec2 at) { removed(r, at); });
    state->onSetMode.connect(this, [this](const std::string& m, bool s) { modeEvent(m, s); });
    state->onArmorChanged.connect(this, [this](const Equipment* e) { equipmentChanged(e); });
    state->onToolChanged.connect(this, [this](int, const Equipment* e) { equipmentChanged(e); });
    state->onSetSelectedTool.connect(this, [this](int slot) {
      // The selected slot may be out of range or empty, and then there is nothing to compare.
      if (playerStateComp && slot >= 0 && size_t(slot) < playerStateComp->tools.size() && playerStateComp->tools[size_t(slot)])
        equipmentChanged(&*playerStateComp->tools[size_t(slot)]);
    });
    state->onResearchCompleted.connect(this, [this](const TradeData* t) {
      if (!done) onUpdate(t);
    });
    state->onBuildingInteract.connect(this, [this](const Record* r) { interaction(r); });
  }

  if (doneAtOnce) {
    setDone();
  } else if (state && st->stat.data && st->completion_stat_val > 0) {
    // A stat goal that is already met stays on screen for a second before it is ticked off.
    if (state->getStat(st->stat.data) >= st->completion_stat_val) m_ctx.later(this, 1.0, [this] { setDone(); });
  } else if (trade && trade->isResearch() && !trade->getWorldChange().is_null()) {
    m_ctx.later(this, 1.0, [this] { setDone(); });
  }
}

int TaskCard::getCurrentCount(const Record* data, bool removing) const {
  if (!subTask) return 0;
  // Removals count for inverse sub-tasks and everything else for normal ones. A mismatch gives 0,
  // which cannot reach a positive count.
  if (subTask->inverse != removing) return 0;
  const TradeData* trade = subTask->trade.data;
  if (data && trade) {
    if (data == trade->getOutput()) {
      // A stored output is counted where it arrives (itemAdded), once per event.
      if (trade->out_action == "store" && !subTask->stat.data) return storeCount;
      // One event is worth the trade's whole output: with an out_count of 4, a goal of 3 is met at
      // once.
      return trade->out_count;
    }
    if (data == trade && trade->isResearch()) return 1;
    return 0;
  }
  if (subTask->equipment.data && (data == subTask->equipment.data || holdsEquipment(subTask->equipment.data))) return 1;
  // For a single block the event itself is enough, even if the block has left the inventory by the
  // time of the check.
  if (subTask->count == 1 && data && data == subTask->block.data) return 1;
  if (trade || !subTask->block.data) return 0;
  // Counted afresh each time, so the number falls again when the player spends blocks.
  return playerStateComp ? playerStateComp->itemCount(subTask->block.data) : 0;
}

bool TaskCard::countedLabel() const {
  return subTask && (subTask->block.data || subTask->trade.data) && subTask->count > 1 && !subTask->stat.data;
}

void TaskCard::writeLabel(int shown) {
  std::string text = m_ctx.tr(subTask ? subTask->text : "");
  // The shown number is capped at the goal: 12 blocks for a goal of 10 read "10/10".
  if (countedLabel()) text += " " + std::to_string(std::min(shown, subTask->count)) + "/" + std::to_string(subTask->count);
  m_label->setText(text);
}

void TaskCard::updateText(const Record* data) { writeLabel(getCurrentCount(data)); }

void TaskCard::onUpdate(const Record* data) {
  updateText(data);
  // The count is taken again when the timer fires, not now. The record pointer is held until then,
  // so the record has to outlive the delay.
  m_ctx.later(this, CHECK_DELAY, [this, data] {
    if (!done && subTask && getCurrentCount(data) >= subTask->count) setDone();
  });
}

void TaskCard::itemAdded(const Record* data, int amount) {
  if (done || !data || !subTask) return;
  const TradeData* trade = subTask->trade.data;
  if (trade && trade->out_action == "store") {
    if (data == trade->getOutput() && !subTask->stat.data && !subTask->inverse) {
      // Adds the trade's out_count and ignores `amount`: with an out_count of 5, a goal of 10
      // takes two events.
      storeCount += trade->out_count;
      writeLabel(storeCount);
    }
    if (getCurrentCount(data) >= subTask->count) setDone();
  } else if (trade && data == trade->getOutput()) {
    if (subTask->inverse) return;
    // For other trades the amount received is added, and the goal is tested at once instead of
    // after CHECK_DELAY.
    storeCount += amount;
    writeLabel(storeCount);
    if (storeCount >= subTask->count) setDone();
  } else {
    onUpdate(data);
  }
}

void TaskCard::built(const Record* data, Vec2 location) {
  if (done || !subTask) return;
  updateText(data);
  const TradeData* trade = subTask->trade.data;
  if (trade && data && data == trade->getOutput()) {
    if (subTask->inverse) return;
    // Each building counts as one, wherever it stands. The radius is tested for the building that
    // brings the count to the goal or beyond.
    ++storeCount;
    writeLabel(storeCount);
    if (storeCount >= subTask->count && radiusPasses(location)) setDone();
  } else if (getCurrentCount(data) >= subTask->count && radiusPasses(location)) {
    setDone();
  }
}

void TaskCard::removed(const Record* data, Vec2 location) {
  if (done || !subTask) return;
  updateText(data);
  // Passing true makes this the route for inverse sub-tasks; for normal ones the count is 0.
  if (getCurrentCount(data, true) >= subTask->count && radiusPasses(location)) setDone();
}

void TaskCard::modeEvent(const std::string& name, bool isStart) {
  if (done || !subTask || !subTask->trade.data) return;
  // A normal sub-task ends when the mode starts, an inverse one when it stops.
  if (isStart != subTask->inverse && subTask->trade.data->out_action == name) setDone();
}

void TaskCard::interaction(const Record* data) {
  if (done || !subTask || !subTask->trade.data) return;
  if (subTask->trade.data->out_action == "repair" && data && data == subTask->trade.data->getOutput()) setDone();
}

double TaskCard::equipmentScore(const Equipment& e) const {
  const EquipmentData* d = e.data;
  const std::string& stat = subTask ? subTask->stat.name : std::string();
  if (!d) return -1;
  if (stat == "max_speed") return MovementComp::MAX_SPEED * e.getSpeed();
  if (stat == "max_resist") {
    const double maxResist = playerStateComp ? playerStateComp->getStat(playerStateComp->statNamed("max_resist")) : 0;
    // Rounded to two decimals, so that a tiny floating-point shortfall does not miss the goal:
    // 14.996 becomes floor(1500.1) / 100 = 15.
    return std::floor(maxResist * e.getResist() * 100 + 0.5) / 100;
  }
  if (stat == "explosion_radius") {
    const ExplosionData* x = nullptr;
    // A projectile without an explosion falls through to the beam; with neither, the score is -1.
    if (d->projectile.data && d->projectile.data->explosion.data) x = d->projectile.data->explosion.data;
    else if (d->beam.data) x = d->beam.data->explosion.data;
    return x ? x->tile_radius + e.getRadius() : -1;
  }
  if (stat == "speed") return d->shoot_delay * e.getDelay();
  if (stat == "max_drones") return e.getNumberOfDrones();
  if (stat == "fuel_consumption") return d->type == "jetpack" ? d->fuel * e.getFuelMultiplier() : d->fuel * e.getFuel();
  return -1;
}

void TaskCard::equipmentChanged(const Equipment* equipment) {
  if (done || !equipment || !subTask) return;
  if (!subTask->stat.name.empty() && m_ctx.localPlayer()) {
    const TradeData* trade = subTask->trade.data;
    // With a stat to compare, just the equipment this trade produces is scored; other items must
    // not finish the sub-task.
    if (!trade || !equipment->data || equipment->data != trade->out_equipment.data) return;
    if (equipmentScore(*equipment) >= subTask->count) setDone();
    return;
  }
  // Without a stat, holding the item is what counts, so the usual delayed check decides.
  onUpdate(equipment->data);
}

bool TaskCard::radiusPasses(Vec2 location) const {
  if (!subTask || subTask->radius <= 0) return true;
  // A location of exactly (0, 0) is taken as no location and fails whenever a radius is set.
  if (location.x == 0 && location.y == 0) return false;
  const Vec2 t = targetPoint();
  const double dx = location.x - t.x, dy = location.y - t.y;
  // The edge itself is outside: an offset of (3, 4) is a distance of 5, which fails a radius of 5
  // and passes one of 6.
  return std::sqrt(dx * dx + dy * dy) < subTask->radius;
}

Vec2 TaskCard::targetPoint() const {
  if (!subTask) return {};
  Vec2 p = subTask->position;
  const auto* scenario = m_ctx.globals ? dynamic_cast<const ScenarioData*>(m_ctx.globals->scenario) : nullptr;
  if (scenario && subTask->location.data)
    for (const auto& [cell, loc] : scenario->location_map)
      if (loc && loc->master_template.data == subTask->location.data) {
        // The first matching cell wins. Cell (2, 1) moves the point by (1024, 512); with no match
        // the position stays as it is.
        p += Vec2{float(cell.x), float(cell.y)} * MASTER_CELL_PIXELS;
        break;
      }
  return p;
}

void TaskCard::setDone() {
  if (done) return;
  // Set before complete() runs, so a signal raised from there finds the card already finished and
  // cannot complete it twice.
  done = true;
  m_ctx.playSound("subtask_complete");
  m_check->setTexture(m_ctx.image("hud_checkbox_checked"));
  m_label->setColor({0.5f, 0.5f, 0.5f, 1});
  if (subTask) subTask->complete(playerStateComp);
  // The delay also gives the owner time to connect: TaskbarPanel does so after init(), which may
  // itself call setDone().
  m_ctx.later(this, COMPLETE_DELAY, [this] { onComplete.emit(); });
}

}  // namespace game
