/*
 * Applies changes to a player's stats, items, gear, mode, tasks and home, and announces them to
 * listeners. Requests come in as signals, and a handler may emit further requests: a received
 * weapon selects its slot, and selecting a slot can start or end a building mode. Handlers can
 * therefore run inside one another, which is why several loops walk a copy and some values are
 * read again after an emit. Flags such as sendFullState, equipmentChanged and itemChanged mark
 * what the next network state has to carry. Stats and items are small ordered lists searched by
 * record pointer, so their order stays stable.
 */
#include "game/player/PlayerStateComp.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/CanvasItem.h"
#include "engine/core/Log.h"
#include "game/content/BlockData.h"
#include "game/content/EquipmentData.h"
#include "game/content/ModuleData.h"
#include "game/content/ScenarioData.h"
#include "game/content/TaskData.h"
#include "game/content/TradeData.h"
#include "game/content/stateData.h"
#include "game/session/Entity.h"
#include "game/session/Globals.h"
#include "game/world/ChunkCoords.h"

namespace game {

namespace {

constexpr int MARKER_HOME = 0;  // the direction markers' kind for a home
constexpr int HOME_MARKER_COLOUR = 1;

// Adds in 64 bits and clamps to the int range, since signed int overflow is undefined. For
// example, 2147483647 plus 1 stays 2147483647.
int clampedSum(int a, int b) {
  const int64_t v = int64_t(a) + int64_t(b);
  return int(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

PlayerStateComp::PlayerStateComp(PlayerBody* body, PlayerContext context)
    : engine::Node("PlayerStateComp"), Player(body), ctx(std::move(context)) {
  // The component's own handlers come first, so every other listener sees the result.
  onAddItem.connect(this, [this](const BlockData* b, int c) { handleAddItem(b, c); });
  onSetEquipment.connect(this, [this](const EquipmentData* e) { handleSetEquipment(e); });
  onSetSelectedTool.connect(this, [this](int n) { handleSetSelectedTool(n); });
  onSetMode.connect(this, [this](const std::string& m, bool s) { handleSetMode(m, s); });
  // Each stat that players hold starts at its default, in the content's order. Without content the
  // list starts empty, and setStat appends stats as they are first set.
  if (ctx.content)
    for (const stateData* s : ctx.content->stats())
      if (s && s->heldByPlayers()) stats.emplace_back(s, double(s->default_value));
}

// Without globals the clock reads 0, so modeChangedTime then stays 0 as well.
double PlayerStateComp::gameTime() const { return ctx.globals ? ctx.globals->timeSinceStart : 0.0; }

// The returned function captures the content pointer and not this component, so it depends only on
// the content staying alive. Without content each lookup gives null.
RecordLookup PlayerStateComp::lookup() const {
  PlayerContent* content = ctx.content;
  return [content](std::string_view sys, std::string_view n) -> Record* {
    return content ? content->find(sys, n) : nullptr;
  };
}

// --- stats

double* PlayerStateComp::statSlot(const stateData* stat) {
  // The returned pointer goes into the stats vector, so it must not be kept across anything that
  // may append a stat, such as setStat or an emit.
  for (auto& [s, v] : stats)
    if (s == stat) return &v;
  return nullptr;
}

// Needed beside getStat, which gives 0 both for a stat that is absent and for one that is held at
// zero. Cap checks have to tell these two apart.
bool PlayerStateComp::holdsStat(const stateData* stat) const {
  return std::any_of(stats.begin(), stats.end(), [&](const auto& e) { return e.first == stat; });
}

double PlayerStateComp::getStat(const stateData* stat) const {
  for (const auto& [s, v] : stats)
    if (s == stat) return v;
  return 0.0;
}

// Held stats are searched first; the content is asked only for a name the player does not hold
// yet. That lets setStat add such a stat later.
const stateData* PlayerStateComp::statNamed(std::string_view name) const {
  for (const auto& [s, v] : stats)
    if (s && s->pan == name) return s;
  return ctx.content ? dynamic_cast<const stateData*>(ctx.content->find("Stat", name)) : nullptr;
}

// The single path that limits a stat: the relative amount is added first, then the floor of 0
// applies, then the cap. With 90 held, a cap of 100 and a relative 25, the sum 115 becomes 100; a
// relative -95 gives 0. A stat not held yet counts as 0 and is appended.
void PlayerStateComp::setStat(const stateData* stat, double value, bool relative, bool replicate) {
  if (!stat) return;
  // A NaN differs even from itself, so once stored it would count as a change on each later call.
  // The check comes before the list is touched.
  if (!std::isfinite(value)) {
    engine::Log::warn("setStat \"" + stat->pan + "\": the value is no finite number; the stat is kept");
    return;
  }
  const double old = getStat(stat);
  if (relative) value = old + value;
  value = std::max(value, 0.0);
  // A cap that the player does not hold caps nothing.
  if (stat->max_stat.data && holdsStat(stat->max_stat.data)) value = std::min(value, getStat(stat->max_stat.data));
  double* slot = statSlot(stat);
  // This must be worked out before the slot is written. A stat that was not held counts as changed
  // even when its value is 0.
  const bool changed = !slot || *slot != value;
  if (slot) *slot = value;
  else stats.emplace_back(stat, value);
  // Only a change goes to the others: the armour's recovery sets its stat every frame, most
  // often to the cap it already holds, and each set would make the next state complete.
  if (stat->always_replicate && replicate && changed) {
    // One entry per stat is kept, holding the latest value, so several changes between two sends
    // collapse into one.
    auto it = std::find_if(changedStats.begin(), changedStats.end(), [&](const auto& e) { return e.first == stat; });
    if (it != changedStats.end()) it->second = value;
    else changedStats.emplace_back(stat, value);
    sendFullState = true;
  }
  // Sent even when the value did not change; listeners that care can compare the new value with
  // the old one. The slot pointer is not used after this, because a listener may append stats.
  onUpdateStat.emit(stat, value, old);
  if (stat->pan == "max_tools") growToolSlots(value);
}

// Slots are only ever added: a lower max_tools leaves the existing ones and their contents in
// place. The value is floored and kept between 1 and MAX_TOOL_SLOTS, so 2.7 gives 2 slots and 8
// gives 3. New slots start empty and are announced one by one.
void PlayerStateComp::growToolSlots(double maxTools) {
  const int n = int(std::clamp(std::floor(maxTools), 1.0, double(MAX_TOOL_SLOTS)));
  for (int i = 0; i < n; ++i) {
    if (size_t(i) < tools.size()) continue;
    tools.emplace_back();
    onAddToolSlot.emit(i);
  }
}

void PlayerStateComp::addToStat(std::string_view statName, double amount) {
  if (const stateData* s = statNamed(statName)) setStat(s, amount, true);
}

double PlayerStateComp::tradeStat(std::string_view statName) const {
  const stateData* s = statNamed(statName);
  return s ? getStat(s) : 0.0;
}

// --- items

int PlayerStateComp::itemCount(const BlockData* block) const {
  for (const auto& [b, c] : items)
    if (b == block) return c;
  return 0;
}

// A block that carries a stat changes that stat and never enters the item list. Other blocks are
// counted in items, where count may be negative to take some away; an entry that reaches 0 stays,
// which keeps its place in the order.
void PlayerStateComp::handleAddItem(const BlockData* block, int count) {
  if (!block) return;
  if (const auto* stat = dynamic_cast<const stateData*>(block->stat.data)) {
    // Equipment stats are properties of gear, not something a player holds.
    if (stat->heldByPlayers()) setStat(stat, count, true);
  } else {
    auto it = std::find_if(items.begin(), items.end(), [&](const auto& e) { return e.first == block; });
    int now;
    if (it == items.end()) {
      items.emplace_back(block, count);
      now = count;
    } else {
      it->second = clampedSum(it->second, count);
      now = it->second;
    }
    if (isLocal()) onUpdateItem.emit(block, now);
    sendFullState = true;
  }
  // A block's message greets its arrival; paying with it or losing it says nothing.
  if (count > 0 && !block->message.empty()) onDisplayMessage.emit(block->message);
}

// Sets an absolute count, where handleAddItem adds to it. An equal count returns early, so it
// raises no flag and sends no signal.
void PlayerStateComp::setItem(const BlockData* block, int count) {
  if (!block) return;
  auto it = std::find_if(items.begin(), items.end(), [&](const auto& e) { return e.first == block; });
  if (it != items.end() && it->second == count) return;
  if (it == items.end()) items.emplace_back(block, count);
  else it->second = count;
  onUpdateItem.emit(block, count);
  itemChanged = true;
  sendFullState = true;
}

void PlayerStateComp::removeItems() {
  const auto held = items;  // the handler changes the list it walks
  // Each count is read afresh, because a listener of an earlier removal may have changed it. The
  // entries remain in the list with a count of 0.
  for (const auto& [block, count] : held) handleAddItem(block, -itemCount(block));
  itemChanged = true;
  sendFullState = true;
}

// --- equipment and tool slots

const Equipment* PlayerStateComp::getSelectedTool() const {
  // Gives null for an empty slot as well as for an index outside the list, so callers need only
  // one test.
  if (selected_tool < 0 || size_t(selected_tool) >= tools.size() || !tools[size_t(selected_tool)]) return nullptr;
  return &*tools[size_t(selected_tool)];
}

int PlayerStateComp::getConstructionWeaponCount() const {
  int n = 0;
  for (const auto& t : tools)
    if (t && t->isConstructionTool()) ++n;
  return n;
}

// The modules come from the machine the player stands in at this moment, so the same equipment can
// be fitted differently elsewhere. Construction tools get none, and neither does a player outside
// a machine.
std::vector<const ModuleData*> PlayerStateComp::modulesFor(const EquipmentData* equipment) const {
  engine::Node* machine = Player ? Player->enteredMachine() : nullptr;
  if (!machine || !equipment || equipment->isConstructionTool()) return {};
  auto* pm = dynamic_cast<PlayerMachine*>(machine);
  return pm ? pm->getModules() : std::vector<const ModuleData*>{};
}

// A weapon goes into the first empty slot; with none free it replaces the selected one. With slots
// 0 and 2 filled it lands in 1, and with all three filled and slot 2 selected it replaces slot 2.
// A jetpack replaces the one worn. A null request only raises equipmentChanged.
void PlayerStateComp::handleSetEquipment(const EquipmentData* equipment) {
  equipmentChanged = true;
  if (!equipment) return;
  Equipment value(equipment, modulesFor(equipment));
  if (equipment->type == "weapon") {
    size_t slot = tools.size();
    for (size_t i = 0; i < tools.size(); ++i)
      if (!tools[i]) {
        slot = i;
        break;
      }
    if (slot == tools.size()) slot = size_t(std::clamp(selected_tool, 0, int(tools.size()) - 1));
    tools[slot] = std::move(value);
    // The slot is filled before it is selected, so the selection handler finds the new weapon and
    // can start the building mode for a construction tool.
    onSetSelectedTool.emit(int(slot));
    // The selection signal may have led to other changes, so the slot is checked again before its
    // address is handed out.
    onToolChanged.emit(int(slot), slot < tools.size() && tools[slot] ? &*tools[slot] : nullptr);
    if (ctx.content) onDisplayMessage.emit(ctx.content->translate("NEW_WEAPON_RECEIVED"));
  } else if (equipment->type == "jetpack") {
    jetpack = std::move(value);
    onArmorChanged.emit(jetpack ? &*jetpack : nullptr);
    if (ctx.content) onDisplayMessage.emit(ctx.content->translate("NEW_JETPACK_RECEIVED"));
  }
  sendFullState = true;
  if (Player) Player->updateDrones();
}

// Wraps around: with 3 slots, 2 is followed by 0. It only computes the index; the selection itself
// is made through onSetSelectedTool.
int PlayerStateComp::nextSlot() const { return selected_tool + 1 >= int(tools.size()) ? 0 : selected_tool + 1; }
int PlayerStateComp::previousSlot() const { return selected_tool - 1 < 0 ? int(tools.size()) - 1 : selected_tool - 1; }

// An index past the end selects the first slot and a negative one selects the last. The mode then
// follows the tool: a construction tool starts constructWeapon, while another tool or an empty
// slot ends it if it was on.
void PlayerStateComp::handleSetSelectedTool(int n) {
  if (n >= int(tools.size())) n = 0;
  if (n < 0) n = int(tools.size()) - 1;
  selected_tool = n;
  equipmentChanged = true;
  const Equipment* tool = getSelectedTool();
  if (!tool) {
    if (ctx.content) ctx.content->playSound("tool_select_empty");
    if (mode == "constructWeapon") onSetMode.emit("constructWeapon", false);
    else onShowInfo.emit(nullptr, nullptr, 0);
  } else {
    if (ctx.content) ctx.content->playSound("tool_select");
    if (tool->isConstructionTool()) {
      // The plain building mode is ended first, so its grid, highlights and marked deletions are
      // dealt with before the tool's own mode begins.
      if (mode == "construct") onSetMode.emit("construct", false);
      else if (mode == "constructWeapon" && ctx.construction && !ctx.construction->deleteObjects().empty())
        onSetMode.emit("constructWeapon", false);  // asks about the marked deletions
      onSetMode.emit("constructWeapon", true);
    } else if (mode == "constructWeapon") {
      onSetMode.emit("constructWeapon", false);
    } else {
      // The slot may have changed under the signals above; read it again.
      if (const Equipment* t = getSelectedTool()) onShowInfo.emit(t->data, &t->modules, 4);
    }
  }
  if (Player) Player->updateDrones();
}

// --- buying

bool PlayerStateComp::canBuyItem(const BlockData* block) const {
  if (!block) return true;
  const auto* stat = dynamic_cast<const stateData*>(block->stat.data);
  if (!stat || !stat->max_stat.data) return true;
  // There must be room for a whole unit: with a cap of 3, holding 2 allows a purchase, but holding
  // 2.5 does not.
  return !(getStat(stat) > getStat(stat->max_stat.data) - 1);
}

// Returns -1 when the block has no capped stat, meaning no limit. Otherwise both values lose their
// fraction before subtracting: a cap of 5.9 with 2.5 held gives 5 - 2 = 3.
int PlayerStateComp::maxBuyCount(const BlockData* block) const {
  const auto* stat = block ? dynamic_cast<const stateData*>(block->stat.data) : nullptr;
  if (!stat || !stat->max_stat.data) return -1;
  const double cap = std::trunc(getStat(stat->max_stat.data)), held = std::trunc(getStat(stat));
  return int(std::clamp(cap - held, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

// Equipment is refused only when the player already has it with the same modules it would be
// fitted with now. Owning it with a different module list still allows the purchase.
bool PlayerStateComp::canBuyEquipment(const EquipmentData* equipment) const {
  if (!equipment) return true;
  const auto mods = modulesFor(equipment);
  for (const auto& t : tools)
    if (t && t->data == equipment && Equipment::sameModules(t->modules, mods)) return false;
  if (jetpack && jetpack->data == equipment) {
    engine::Node* machine = Player ? Player->enteredMachine() : nullptr;
    auto* pm = dynamic_cast<PlayerMachine*>(machine);
    const auto machineMods = pm ? pm->getModules() : std::vector<const ModuleData*>{};
    if (Equipment::sameModules(jetpack->modules, machineMods)) return false;
  }
  return true;
}

// --- modes

void PlayerStateComp::showModuleSlotsNear(bool shown) {
  if (!ctx.world || !Player) return;
  for (engine::Node* n : ctx.world->entitiesInRadius(Player->bodyPosition(), MODE_SLOT_RADIUS)) {
    auto* machine = dynamic_cast<PlayerMachine*>(n);
    if (!machine) continue;
    // Broken machines do not show their slots, but hiding applies to them too, so a machine that
    // broke during the mode is still cleared.
    if (shown) {
      if (!machine->isBroken()) machine->showModuleSlots();
    } else {
      machine->hideEmptyModuleSlots();
    }
  }
}

// Runs for both the start and the end of a mode. Either way the player is first taken out of any
// machine, which is remembered in previousModeMachine. Leaving a building mode also settles the
// marked deletions, gives lit objects their default look and hides empty module slots.
void PlayerStateComp::handleSetMode(const std::string& name, bool isStart) {
  // Leaving any mode returns to playing, whatever the current mode is.
  mode = isStart ? name : std::string();
  modeChangedTime = gameTime();
  if (Player)
    if (engine::Node* machine = Player->enteredMachine()) {
      previousModeMachine = machine;
      Player->machineEnter(false, machine);
    }
  if (name == "construct" || name == "constructWeapon") {
    if (ctx.world && Player) {
      const engine::Vec2 p = Player->bodyPosition();
      const int ts = chunkcoords::TILESIZE;
      // The position is snapped to the tile's corner. Floor is used because truncation would round
      // negative positions towards zero: for a tile of 10, x 37 gives 30 and x -5 gives -10.
      ctx.world->showConstructionGrid(
          isStart, engine::Vec2{std::floor(p.x / ts) * ts, std::floor(p.y / ts) * ts});
    }
    if (ctx.construction) ctx.construction->clearBuilding();
    if (isStart) {
      showModuleSlotsNear(true);
    } else {
      if (ctx.construction && !ctx.construction->deleteObjects().empty()) {
        if (ctx.confirm) {
          // The answer may arrive later, so each callback tests this reference before it uses the
          // raw this pointer.
          engine::Ref<engine::Node> self(this);
          const std::string text = ctx.content ? ctx.content->translate("MSG_DELETE_CONSTRUCTION")
                                               : std::string("MSG_DELETE_CONSTRUCTION");
          ctx.confirm(
              text, [self, this] { if (self) deleteConfirmed(); }, [self, this] { if (self) deleteCancelled(); });
        } else {
          engine::Log::warn("Player state: no one to ask about the marked deletions; they are cancelled");
          deleteCancelled();
        }
      }
      if (ctx.construction) {
        for (engine::Node* n : ctx.construction->hoverObjects())
          if (auto* h = dynamic_cast<MaterialHighlight*>(n)) h->setMaterialDefault();
        ctx.construction->hoverObjects().clear();
      }
      showModuleSlotsNear(false);
    }
  }
  if (name == "inventory") {
    // Upward and downward thrust keep their values.
    ILeft = IRight = IJump = IDown = IPrimary = ISecondary = IInteract = false;
  }
}

void PlayerStateComp::deleteConfirmed() {
  if (!ctx.construction) return;
  const auto marked = ctx.construction->deleteObjects();
  // The list is copied and emptied before the loop, so removals and listeners that touch it cannot
  // disturb the walk, and a second call finds nothing to delete.
  ctx.construction->deleteObjects().clear();
  for (engine::Node* n : marked) {
    if (!n) continue;
    auto* n2 = dynamic_cast<engine::Node2D*>(n);
    const engine::Vec2 at = n2 ? n2->globalPosition() : engine::Vec2{};
    if (auto* slot = dynamic_cast<ModuleSlotObject*>(n)) {
      // Listeners hear of the deletion before the removal, while the record and position can still
      // be read from the object. Module slots are told to remove themselves; other objects are
      // removed through the globals.
      onBuildingDeleted.emit(slot->moduleRecord(), at);
      slot->onRemove(true);
    } else {
      Entity* e = asEntity(n);
      onBuildingDeleted.emit(e ? e->data : nullptr, at);
      if (ctx.globals) ctx.globals->removeEntity(n);
    }
  }
}

// The counterpart of deleteConfirmed: it empties the same list, but only resets the delete mark on
// objects that have one.
void PlayerStateComp::deleteCancelled() {
  if (!ctx.construction) return;
  const auto marked = ctx.construction->deleteObjects();
  ctx.construction->deleteObjects().clear();
  for (engine::Node* n : marked)
    if (auto* d = dynamic_cast<DeleteMarkable*>(n)) d->setDeletePhase();
}

// --- tasks

void PlayerStateComp::startTask(const TaskData* taskData) {
  task = taskData;
  onStartTask.emit(task);
  equipmentChanged = true;  // the task travels with the equipment keys
}

void PlayerStateComp::finishTask() {
  if (!task) return;
  const TaskData* done = task;
  finishedTasks.push_back(done);
  // During this signal task still points to the finished one. The next task starts afterwards, and
  // at the end of the chain it is null.
  onFinishTask.emit(done);
  startTask(done->next_task.data);
}

// --- home, respawn, default state

void PlayerStateComp::setHome(engine::Node2D* machine) {
  m_wantedHome.reset();  // a newer home wins over one still waited for
  if (home.get() == machine) return;
  if (isLocal()) {
    // The old home's light goes out before home is reassigned, since the old machine is reachable
    // only through it. A null machine clears the home, without a marker or a new light.
    if (auto* old = dynamic_cast<PlayerMachine*>(home.get())) old->setLocalActive(false);
    if (machine) {
      if (ctx.globals)
        ctx.globals->onAddDirectionMarker.emit("home", machine->globalPosition() + engine::Vec2{0, -60}, MARKER_HOME,
                                               HOME_MARKER_COLOUR, false);
      sendFullState = true;
      if (auto* pm = dynamic_cast<PlayerMachine*>(machine)) pm->setLocalActive(true);
    }
  }
  home = machine;
  onSetHome.emit();
}

void PlayerStateComp::respawn() {
  // Each stat with a held cap is set straight to that cap, without a signal. emitStateSignals
  // reports the values at the end, after the items are gone and onRespawn has run.
  for (auto& [stat, value] : stats)
    if (stat && stat->max_stat.data && holdsStat(stat->max_stat.data)) value = getStat(stat->max_stat.data);
  removeItems();
  onRespawn.emit();
  emitStateSignals();
}

void PlayerStateComp::emitStateSignals() {
  const auto held = stats;  // a receiver may set stats
  for (const auto& [stat, value] : held) onUpdateStat.emit(stat, value, value);
}

void PlayerStateComp::setDefaultState() {
  const auto* scenario = ctx.globals ? dynamic_cast<const ScenarioData*>(ctx.globals->scenario) : nullptr;
  if (!scenario) return;
  if (scenario->start_jetpack.data) jetpack = Equipment(scenario->start_jetpack.data);
  if (scenario->start_weapon.data) tools[0] = Equipment(scenario->start_weapon.data);
  // The other start tools take the next slots; the slot count is a stat, so saves keep them.
  size_t slot = 1;
  for (const EquipmentData* t : scenario->start_tools.datas) {
    if (!t) continue;
    // Slot index 1 needs max_tools of at least 2, and index 2 needs 3. Raising the stat makes
    // setStat add the slot, which has to exist before the tool is stored.
    if (const stateData* mt = statNamed("max_tools"); mt && getStat(mt) < double(slot + 1)) setStat(mt, double(slot + 1));
    if (slot >= tools.size()) break;
    tools[slot++] = Equipment(t);
  }
  Globals* globals = ctx.globals;
  // The scenario is looked up again when the call runs: a load may have replaced it.
  globals->timeout(this, [this, globals] {
    if (const auto* s = dynamic_cast<const ScenarioData*>(globals->scenario)) startTask(s->first_task.data);
  });
  if (isLocal() && !scenario->start_mode.empty()) onSetMode.emit(scenario->start_mode, true);
  if (Player) Player->setBodyPosition(scenario->player_pos);
  for (const auto& start : scenario->start_stats) {
    if (!start.stat.data) continue;
    if (const stateData* cap = start.stat.data->max_stat.data) {
      // The cap is written before the stat, or setStat would cut the start value down to the old
      // cap. With a cap of 100 and a start count of 150, both end at 150.
      if (double* slot = statSlot(cap)) *slot = start.count;
      else stats.emplace_back(cap, double(start.count));
    }
    setStat(start.stat.data, start.count);
  }
  if (Player) Player->updateDrones();
  // For the local player the items are added in a scheduled call, which reads the scenario again;
  // for others they are added at once.
  if (isLocal()) {
    globals->timeout(this, [this, globals] {
      if (const auto* s = dynamic_cast<const ScenarioData*>(globals->scenario)) addStartingItems(*s);
    });
  } else {
    addStartingItems(*scenario);
  }
}

void PlayerStateComp::addStartingItems(const ScenarioData& scenario) {
  for (const auto& r : scenario.start_resources) handleAddItem(r.block.data, r.count);
  if (!ctx.content) return;
  for (TradeData* t : ctx.content->trades()) {
    // Trades that sell the starting jetpack or weapon are unlocked, since the player already owns
    // that equipment.
    if (!t || !t->out_equipment.data) continue;
    if (t->out_equipment.data == scenario.start_jetpack.data || t->out_equipment.data == scenario.start_weapon.data)
      t->unlock();
  }
}

// --- trades

PlayerStateComp* PlayerStateComp::localPlayerState() const {
  if (isLocal()) return const_cast<PlayerStateComp*>(this);
  if (!ctx.globals) return nullptr;
  engine::Node2D* local = ctx.globals->localPlayer.get();
  if (!local) return nullptr;
  for (const auto& c : local->children())
    if (auto* s = dynamic_cast<PlayerStateComp*>(c.get())) return s;
  return nullptr;
}

void PlayerStateComp::recordTradeChange(const TradeData& trade, const engine::Json& state) {
  PlayerStateComp* target = localPlayerState();
  if (!target) {
    engine::Log::warn("Trade \"" + trade.pan + "\": no local player to record the price change");
    return;
  }
  // A later change to the same trade overwrites its stored state in place, so the list holds one
  // entry per trade.
  for (auto& [t, s] : target->tradeChanges)
    if (t == &trade) {
      s = state;
      return;
    }
  target->tradeChanges.emplace_back(&trade, state);
}

}  // namespace game
