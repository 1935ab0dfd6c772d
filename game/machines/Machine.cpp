/*
 * Runs a machine through its life: setData() dresses it from its record, a held action or
 * delivered blocks feed execute(), and process() turns stored units into finished ones until
 * takeItems() hands them over. The trade in currentTrade drives it, and setTrade() is the usual
 * way to change it, as it settles stored and finished goods first. Counters, fuel, modules and the
 * broken flag are shared by these paths and mirrored in the overlay. getState() and setState()
 * carry them to saves and other players, and a `multiplayer` argument of false keeps a received
 * change from being refunded or sent back.
 */
#include "game/machines/Machine.h"

#include "game/machines/Display.h"
#include "game/machines/MachinePreviewSprite.h"
#include "game/machines/MachineUI.h"
#include "game/machines/DrillHead.h"
#include "game/machines/Platform.h"
#include "game/machines/Slot.h"
#include "game/machines/TransportDrone.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/physics/Area2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/AnimatedSprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteMaterial.h"
#include "game/content/BlockData.h"
#include "game/content/DisplayData.h"
#include "game/content/ExplosionData.h"
#include "game/content/ProcGen.h"
#include "game/content/TaskData.h"
#include "game/content/EquipmentData.h"
#include "game/content/ImageData.h"
#include "game/content/MachineData.h"
#include "game/content/ModuleData.h"
#include "game/content/SoundData.h"
#include "game/content/TradeData.h"
#include "game/content/stateData.h"
#include "game/player/Player.h"
#include "game/player/PlayerStateComp.h"
#include "game/session/Globals.h"
#include "game/session/SessionNetwork.h"

namespace game {

using engine::Json;
using engine::Vec2;

namespace {

// Shows one rectangle of a sheet so that the image's origin lands on the node. Both points are in
// sheet coordinates: a rectangle at (32, 0) with its origin at (40, 16) gives the offset (-8,
// -16). Without a sprite, an image or a texture the former look stays.
void showImage(engine::Sprite* s, const ImageData* img) {
  if (!s || !img) return;
  engine::TexturePtr t = img->getTexture();
  if (!t) return;
  s->setTexture(t);
  s->setCentered(false);
  s->setRegionEnabled(true);
  s->setRegionRect(img->rect);
  s->setOffset(img->rect.position - img->origin);
}

// Finds the player state behind a body: a Player holds it itself, another body is searched among
// its direct children. Null means there is no player here, and callers treat it so.
PlayerStateComp* stateOf(engine::Node* body) {
  if (!body) return nullptr;
  if (auto* p = dynamic_cast<Player*>(body)) return &p->state();
  for (const auto& c : body->children())
    if (auto* s = dynamic_cast<PlayerStateComp*>(c.get())) return s;
  return nullptr;
}

// A resolved link gives the record's own key; an unresolved one falls back to the name as it was
// written.
std::string soundName(const Link<SoundData>& l) { return l.data ? l.data->pan : l.name; }

}  // namespace

Machine::Machine(Globals& globals, MachineServices services)
    : engine::Node2D("Machine"), m_globals(globals), m_services(std::move(services)) {
  auto unbuilt = std::make_unique<engine::Sprite>("Unbuilt");
  m_unbuilt = unbuilt.get();
  addChild(std::move(unbuilt));
  auto built = std::make_unique<engine::Sprite>("Built");
  m_built = built.get();
  addChild(std::move(built));
  auto anim = std::make_unique<engine::AnimatedSprite>("AnimatedSprite");
  m_anim = anim.get();
  m_anim->setVisible(false);
  addChild(std::move(anim));
  // The preview reads the session clock through this callback, so it needs no reference to the
  // globals.
  auto preview = std::make_unique<MachinePreviewSprite>([this] { return m_globals.timeSinceStart; });
  m_preview = preview.get();
  m_preview->setVisible(false);
  addChild(std::move(preview));
  auto ui = std::make_unique<MachineUI>(TradePromptContext{m_services.prompts, [this] { return localState(); }});
  m_ui = ui.get();
  addChild(std::move(ui));
  // The prompt takes what the player has room for; the forced take-out is left to setTrade().
  m_ui->takePrompt()->onJustPressed.connect(this, [this] { takeItems(false); });
  auto blink = std::make_unique<engine::Sprite>("Blink");
  m_blink = blink.get();
  m_blink->setVisible(false);
  addChild(std::move(blink));
  auto area = std::make_unique<engine::Area2D>("Area");
  m_area = area.get();
  // On no layer itself and masking the players' layer, the area notices player bodies without
  // being something others collide with.
  m_area->setCollisionLayer(0);
  m_area->setCollisionMask(engine::layerBit(Player::LAYER));
  addChild(std::move(area));
}

Machine::~Machine() = default;

// Null both for missing data and for a record of another type, so the methods here test it before
// use.
const MachineData* Machine::record() const { return dynamic_cast<const MachineData*>(data); }

bool Machine::runsOnFuel() const {
  const MachineData* md = record();
  return md && md->runsOnFuel();
}

// A machine that burns nothing counts as full. That keeps the saved percentage meaningful for both
// kinds and avoids dividing by a capacity that does not apply.
double Machine::fuelPercent() const {
  const MachineData* md = record();
  if (!md || !md->runsOnFuel()) return 100;
  return 100.0 * fuel / md->fuelCapacity();
}

PlayerStateComp* Machine::localState() const { return stateOf(m_globals.localPlayer.get()); }

void Machine::play(const std::string& sound) {
  if (sound.empty()) return;
  // Noted even when no sound service is set.
  lastSound = sound;
  if (m_services.playSound) m_services.playSound(sound, globalPosition());
}

// 0 trade, 1 end, 2 error, 3 finish
void Machine::playTradeSound(const TradeData* t, int which) {
  if (!t) return;
  // The order here is what `which` indexes. It is not range checked, so callers must pass 0 to 3.
  const Link<SoundData>* l[] = {&t->trade_sound, &t->end_sound, &t->error_sound, &t->finish_sound};
  play(soundName(*l[which]));
}

// --- set-up

void Machine::setData(Record* rec, bool placedInWorld, int wantedOid) {
  data = rec;
  inWorld = placedInWorld;
  canInteract = placedInWorld;
  const MachineData* md = record();
  if (!md) {
    engine::Log::warn("Machine: '" + (rec ? rec->pan : std::string("null")) + "' is no machine record");
    return;
  }
  // Comes before the slots and displays below, because module changes recompute the duration and
  // the fuel price from the current trade.
  setTrade(md->trade.data, true);
  showImage(m_built, md->image.data);
  showImage(m_unbuilt, md->broken_image.data);
  if (md->hasBlinkLight()) m_blink->setPosition(md->blink_pos);
  const engine::Vec2i half = md->colliderHalfExtents(!placedInWorld);
  m_area->setShape(engine::Shape2D::rectangle(Vec2{float(half.x * 2), float(half.y * 2)},
                                              Vec2{0, float(-half.y - 1)}));
  if (placedInWorld) Entity::setData(rec, true, wantedOid);
  // Twice the half height plus 4 puts the overlay just above the machine: a half height of 16
  // gives y -36. Fuel machines replace this with a fixed place and scale a few lines on.
  m_ui->setPosition(Vec2{0, float(-2 * half.y - 4)});
  m_ui->fuelMax = md->fuel_max;
  if (md->runsOnFuel()) {
    m_ui->setPosition(DRILL_OVERLAY_POS);
    m_ui->setScale(Vec2{DRILL_OVERLAY_SCALE, DRILL_OVERLAY_SCALE});
    // Empties the bar to match the fuel of 0 set further down; syncFuelBar() later works from the
    // difference between the two.
    m_ui->removeFuel(md->fuel_max);  // drilling machines start empty
  }
  m_preview->setPosition(md->output_preview_pos);
  m_preview->defaultPosition = md->output_preview_pos;
  for (const MachineData::slotData& sd : md->slots) {
    SlotServices ss;
    ss.findModule = m_services.findModule;
    ss.findTrade = m_services.findTrade;
    ss.spawnDebris = m_services.spawnDebris;
    ss.findImage = m_services.findImage;
    // Called when the slot wants a drone, not now. The callback uses this machine's services,
    // which works because the slot is the machine's child.
    ss.makeDrone = [this] {
      TransportDroneServices ds;
      ds.entitiesInRadius = m_services.entitiesInRadius;
      ds.playSound = m_services.playSound;
      ds.spawnDebris = m_services.spawnDebris;
      ds.findBlock = m_services.findBlock;
      ds.findImage = m_services.findImage;
      return std::make_unique<TransportDrone>(m_globals, std::move(ds), std::random_device{}());
    };
    auto slot = std::make_unique<Slot>(std::move(ss));
    slot->setPosition(sd.pos);
    // The number equals the position in `slots`, and saved slot states are matched by that same
    // position, so the record's order must be kept.
    slot->nr = int(slots.size());
    slot->override_filter = md->slotsIgnoreFilters();
    Slot* made = static_cast<Slot*>(addChild(std::move(slot)));
    // Connected before the record's own module goes in, so that module is counted like one added
    // by hand.
    made->onModuleAdd.connect(this, [this](const ModuleData* m) { onModuleAdd(m); });
    made->onModuleRemoved.connect(this, [this](const ModuleData* m) { onModuleRemoved(m); });
    if (sd.module_data) made->setModule(sd.module_data, nullptr);
    else if (placedInWorld) made->setVisible(false);
    slots.push_back(made);
  }
  if (!md->displays.datas.empty()) {
    addDisplayFromArray(md->displays.datas);
    // A job taken elsewhere may change which of the record's signs fits.
    if (PlayerStateComp* local = localState(); local && !m_watchingLocalTasks) {
      // Guards against a second connection if setData() runs again; the handler asks for the
      // record afresh, so it follows a changed one.
      m_watchingLocalTasks = true;
      local->onStartTask.connect(this, [this](const TaskData*) {
        if (const MachineData* r = record(); r && !r->displays.datas.empty()) addDisplayFromArray(r->displays.datas);
      });
    }
  }
  // After the plain signs on purpose: a task with a display of its own replaces the sign chosen
  // above.
  chooseTask();
  // Fuel machines start with nothing in the tank; for the others the value is simply full.
  fuel = md->runsOnFuel() ? 0 : md->fuelCapacity();
  // Out of reach for the local player: the inactive look.
  if (md->inactive_image.data && !broken)
    if (PlayerStateComp* local = localState(); local && !unmetRequirement(local).empty())
      showImage(m_built, md->inactive_image.data);
  fuelRemoveAmountWithModules = machine::fuelPerUnit(fuelModules);
  // A machine in the world gets its sub-object once it is known to be intact: from its
  // configuration, its repair or its construction. Previews show it at once.
  if (!placedInWorld && !broken) addSubobject();
  setVisuals();
}

// A configuration without the "broken" entry means an intact machine, which also gets its
// sub-object through setBroken().
void Machine::setConf(const Json& conf) {
  setBroken(engine::json::get(conf, "broken", false));
  setVisuals();
}

// Switches the state without the effects of repair(): no blast, no task choice, no hold reset.
// Callers follow it with setVisuals(), because setTrade() returns early when the trade stays the
// same and then redraws nothing.
void Machine::setBroken(bool isBroken) {
  broken = isBroken;
  const MachineData* md = record();
  if (!md) return;
  // Set up from a record or a received state: the trade changes without network effects
  // (no refund, take-out or update), or every received state would be sent straight back.
  if (broken) {
    setTrade(md->repair_trade.data, false);
    freeDisplay();
    currentTask = nullptr;
  } else {
    setTrade(md->trade.data, false);
    addSubobject();
  }
}

// Builds the record's sub-object once and returns true only when this call made it. The check on
// the existing handle lets setBroken(), repair(), build() and setData() call it without asking
// first.
bool Machine::addSubobject() {
  const MachineData* md = record();
  if (!md || md->subobject.empty() || subobject.get()) return false;
  std::unique_ptr<engine::Node> made = m_globals.builders.build(md->subobject);
  if (!made) {
    engine::Log::warn("Machine '" + md->pan + "': no scene \"" + md->subobject + "\" for its sub-object");
    return false;
  }
  subobject = addChild(std::move(made));
  // A drill head plays from the moment it is made, so it must be brought in line with a machine
  // that may be idle.
  if (auto* drill = dynamic_cast<DrillHead*>(subobject.get())) drill->setPlaying(processing);
  m_ui->showFuel = true;
  // Sets the refuelling price first, so the prompt filled on the next line shows the price with
  // fuel modules counted in.
  applyFuelAmount();
  if (currentTrade) m_ui->tradePrompt()->setData(currentTrade);
  return true;
}

void Machine::blast(const std::string& key, Vec2 offset) {
  const ExplosionData* e = m_services.findExplosion ? m_services.findExplosion(key) : nullptr;
  if (!e) {
    engine::Log::warn("Machine '" + (data ? data->pan : std::string()) + "': no explosion \"" + key + "\"; no blast");
    return;
  }
  // The explosion is given the scene root, or failing that the parent, as its host and not the
  // machine. With neither there is no blast.
  engine::Node* scene = m_services.sceneRoot ? m_services.sceneRoot() : nullptr;
  if (!scene) scene = parent();
  if (scene) e->explode(scene, globalPosition() + offset, nullptr);
}

// Derives the whole look from broken, processing and currentTrade, so it can be called after a
// change to any of them. A running image is used only while processing and if the record has one;
// otherwise the idle one shows.
void Machine::setVisuals() {
  m_built->setVisible(!broken);
  m_unbuilt->setVisible(broken);
  const MachineData* md = record();
  if (!md) return;
  if (broken) setAnimatedSprite(md->anim_broken_image.data);
  else setAnimatedSprite(processing && md->anim_running_image.data ? md->anim_running_image.data : md->anim_idle_image.data);
  // The product icon: the first input's icon, or the picture of the equipment given.
  engine::TextureRegion icon;
  if (currentTrade && currentTrade->in_block_1.data) icon = currentTrade->in_block_1.data->iconAtlas;
  // Comes second so that the equipment's picture replaces the input's icon when a trade has both.
  if (currentTrade && currentTrade->out_equipment.data && currentTrade->out_equipment.data->image.data)
    icon = currentTrade->out_equipment.data->image.data->getAtlas();
  const bool showPreview = md->output_preview && !broken && currentTrade && icon;
  m_preview->setVisible(showPreview);
  if (showPreview) {
    m_preview->setTexture(icon.texture);
    m_preview->setRegionEnabled(true);
    const engine::Rect2i r = icon.region;
    m_preview->setRegionRect(engine::Rect2(float(r.position.x), float(r.position.y), float(r.size.x), float(r.size.y)));
  }
  m_ui->setTrade(currentTrade);
}

// A null image hides the animation. The frames are handed over through a shared pointer with an
// empty owner, so dropping it does not delete frames that belong to the record.
void Machine::setAnimatedSprite(const ImageData* image) {
  const MachineData* md = record();
  if (!image || !md) {
    m_anim->setVisible(false);
    m_animImage = nullptr;
    return;
  }
  // Leaves a running animation alone; setVisuals() comes here often and would otherwise restart it
  // from its first frame.
  if (image == m_animImage && m_anim->isVisible()) return;
  m_animImage = image;
  // The frames belong to the record, which outlives the machines made from it.
  m_anim->setSpriteFrames(std::shared_ptr<engine::SpriteFrames>(std::shared_ptr<void>{},
                                                                const_cast<engine::SpriteFrames*>(&md->animated_spriteframes)));
  m_anim->setCentered(false);
  m_anim->setOffset(image->rect.position - image->origin);
  m_anim->setVisible(true);
  m_anim->play(image->animationName());
  // Bits of the address stand in for a random number: 500 gives a scale of 0.9, and the range runs
  // from 0.8 to just under 1. Machines of one kind thus fall out of step.
  m_anim->setSpeedScale(0.8 + 0.2 * double((uintptr_t(this) >> 5) % 1000) / 1000.0);
}

void Machine::setProcessing(bool on) {
  // produceStep() calls this every frame while units are in work, so the early return is what
  // keeps the visuals from being rebuilt each time.
  if (processing == on) return;
  processing = on;
  if (auto* drill = dynamic_cast<DrillHead*>(subobject.get())) drill->setPlaying(on);
  setVisuals();
}

void Machine::enterTree() {
  Node2D::enterTree();
  // Players walk in front of machines: once in, the machine goes before the first player
  // body among its siblings.
  if (engine::SceneTree* t = tree())
    t->callDeferred(this, [this] {
      // Read again inside the deferred call, as the machine may have lost its parent in the
      // meantime.
      engine::Node* p = parent();
      if (!p) return;
      const auto& kids = p->children();
      size_t mine = kids.size(), firstPlayer = kids.size();
      for (size_t i = 0; i < kids.size(); ++i) {
        if (kids[i].get() == this) mine = i;
        else if (firstPlayer == kids.size() && dynamic_cast<PlayerBody*>(kids[i].get())) firstPlayer = i;
      }
      // Moves only if a player comes earlier. In [tile, player, machine] the machine is at 2 and
      // the player at 1, so it goes to index 1 and the player ends up after it.
      if (mine < kids.size() && firstPlayer < mine) p->moveChild(this, firstPlayer);
    });
  // The node can enter the tree more than once, and the flag keeps each body event from being
  // handled twice afterwards.
  if (!m_connected) {
    m_connected = true;
    m_area->onBodyEntered.connect(this, [this](engine::CollisionObject2D* b) { onBodyEntered(b); });
    m_area->onBodyExited.connect(this, [this](engine::CollisionObject2D* b) { onBodyExited(b); });
    // Adds up to 0.2 seconds taken from the address, which spreads the periodic work of many
    // machines over different frames.
    m_tickPeriod = TICK_SECONDS + 0.2 * double((uintptr_t(this) >> 4) % 1000) / 1000.0;
  }
}

// --- trades

void Machine::recomputeDuration() {
  // Without a trade the duration is 0, which produceStep() checks before dividing by it.
  currentDurationWithModules = currentTrade ? machine::craftDuration(currentTrade->duration, speedModules) : 0;
}

// For a fuel machine in_count_1 of the refuelling trade is both its price and the fuel one
// execution adds. It is written into the trade object itself, so whoever holds the same object
// reads the new number.
void Machine::applyFuelAmount() {
  fuelRemoveAmountWithModules = machine::fuelPerUnit(fuelModules);
  // A broken drill offers its repair, a shared trade that is no refuelling: it keeps its price.
  if (runsOnFuel() && !broken && currentTrade) currentTrade->in_count_1 = fuelRemoveAmountWithModules;
}

// Settles the old trade, then installs the new one and resets progress and prompt. It can refuse
// silently, so a caller that needs to know compares currentTrade afterwards. With `multiplayer`
// false there is no refund to the player, no take-out and no update.
void Machine::setTrade(TradeData* trade, bool multiplayer) {
  if (!currentTrade && !trade) return;
  // An equal trade keeps the object already in use, so its stored units and progress survive a
  // repeated choice.
  if (currentTrade && trade && (currentTrade == trade || currentTrade->compareTo(trade))) return;
  const MachineData* md = record();
  // Research that has begun cannot be exchanged for another until its stored units are gone.
  if (md && md->isResearch() && storedCount > 0) return;
  const bool delivered = block_counts[0] + block_counts[1] + block_counts[2] > 0;
  // Must run while currentTrade is still the old one, since that trade knows what a stored unit
  // cost. Blocks delivered toward an unfinished unit count as well, even if nothing is stored.
  if (currentTrade && (storedCount > 0 || delivered)) {
    if (multiplayer)
      if (PlayerStateComp* p = stateOf(playerEntered.get())) {
        currentTrade->craftingReturn(storedCount, p, {block_counts[0], block_counts[1], block_counts[2]});
        block_counts = {0, 0, 0};
      }
    setStoredCount(0);
  }
  // Goods of another product are taken out, as the finished count has no product of its own. If
  // both trades make the same block the goods stay and go on counting.
  if (finishedCount > 0 && multiplayer &&
      (!currentTrade || !trade || currentTrade->out_block.data != trade->out_block.data))
    takeItems(true);
  setProcessing(false);
  m_ui->stopProgress();
  currentTrade = trade;
  recomputeDuration();
  if (runsOnFuel() && currentTrade) applyFuelAmount();
  TradePrompt* prompt = m_ui->tradePrompt();
  prompt->setData(currentTrade);
  prompt->updateStored(block_counts);
  prompt->setVisible(m_ui->entered && currentTrade);
  setVisuals();
  updateOverlay();
  // Last, so the state that goes out already has the new trade and the cleared counters.
  if (multiplayer) updateMultiplayer();
}

// A negative value means no limit. The prompt holds its own copy, so the limit should be changed
// through here.
void Machine::setMaxStoredCount(int value) {
  maxStoredCount = value;
  m_ui->tradePrompt()->maxStoredCount = value;
}

void Machine::updateOverlay() {
  if (currentTrade) m_ui->tradePrompt()->updateStoredCount(storedCount);
  m_ui->setStoredNumber(storedCount, finishedCount);
}

// Brings the overlay's bar to the tank's level by passing the difference in the bar's own units.
// With the bar at 50, the tank at 75 and fuel_max 200, removeFuel() gets -50, which is how a
// refill raises the bar.
void Machine::syncFuelBar() {
  const MachineData* md = record();
  if (!md || !md->runsOnFuel()) return;
  const double diff = m_ui->fuelPercent - fuelPercent();
  if (diff != 0) m_ui->removeFuel(diff * md->fuel_max / 100.0);
}

// Copies a trade put together during the game into one the machine owns, as the caller's need not
// last. The copy's `pan` stays empty, and getState() goes by that to choose its saved form.
void Machine::setMadeTrade(const TradeData& made) {
  if (currentTrade && currentTrade->compareTo(&made)) return;
  auto copy = std::make_unique<TradeData>();
  copy->out_action = made.out_action;
  copy->in_block_1 = made.in_block_1;
  copy->in_count_1 = made.in_count_1;
  copy->in_block_2 = made.in_block_2;
  copy->in_count_2 = made.in_count_2;
  copy->in_block_3 = made.in_block_3;
  copy->in_count_3 = made.in_count_3;
  copy->out_block = made.out_block;
  copy->out_equipment = made.out_equipment;
  copy->out_count = made.out_count;
  copy->duration = made.duration;
  TradeData* t = copy.get();
  // The trade run now may be the made one: it stays alive until setTrade has refunded it.
  std::unique_ptr<TradeData> old = std::move(m_runtimeTrade);
  m_runtimeTrade = std::move(copy);
  setTrade(t, true);
  // If setTrade() refused, currentTrade may still point into the old object, so ownership goes
  // back to it and the copy is dropped.
  if (currentTrade != t) m_runtimeTrade = std::move(old);
}

// Sets the queue length and tells listeners and overlay. For research it also closes the machine
// while units are stored: the player is sent out and the trade locked. produceStep() writes the
// counter directly and therefore reopens research itself.
void Machine::setStoredCount(int value) {
  storedCount = std::max(0, value);
  onStoredCountChange.emit(storedCount);
  updateOverlay();
  const MachineData* md = record();
  if (md && md->isResearch()) {
    interactable = storedCount <= 0;
    if (!interactable)
      if (auto* body = dynamic_cast<PlayerBody*>(previousActor.get())) body->machineEnter(false, this);
    // The lock value is 1 while the research runs, 0 when it completes and -1 when its machine is
    // removed.
    if (currentTrade && storedCount > 0 && m_services.setTradesLock) m_services.setTradesLock(*currentTrade, 1);
  }
}

void Machine::updateMultiplayer() {
  // Without an entity id there is nothing the registry or the other players could match the state
  // to.
  if (oid < 0) return;
  m_globals.updateEntity(this);
  // Every side tells the others what changed here, reliably.
  if (SessionNetwork* net = m_globals.services.network; net && net->isMultiplayerGame())
    net->sendUpdateEntity(oid, getState(), true);
}

// --- entering and the held action

void Machine::onBodyEntered(engine::Node* body) {
  auto* pb = dynamic_cast<PlayerBody*>(body);
  if (!pb || !canInteract) return;
  const MachineData* md = record();
  // A player who comes to running research is not let in but is still remembered below, so
  // produceStep() can let them in when it completes.
  if (!(md && md->isResearch() && storedCount > 0)) pb->machineEnter(true, this);
  previousActor = body;
}

void Machine::onBodyExited(engine::Node* body) {
  auto* pb = dynamic_cast<PlayerBody*>(body);
  if (!pb || !canInteract) return;
  pb->machineEnter(false, this);
  // Another body leaving must not make the machine forget the one it remembers.
  if (previousActor.get() == body) previousActor = nullptr;
}

// A null body means the player left. Bodies of remote players are ignored, as overlay, label and
// sign belong to the local player. It is also called again for the same body to refresh what is
// shown.
void Machine::playerEnter(engine::Node* body) {
  auto* pb = dynamic_cast<PlayerBody*>(body);
  if (body && (!pb || !pb->isLocalPlayer())) return;
  playerEntered = body;
  requirementText.clear();
  if (body) {
    PlayerStateComp* p = stateOf(body);
    // A broken machine skips the requirement check, so its repair is offered to a player who could
    // not use it yet.
    if (interactable && !broken) requirementText = unmetRequirement(p);
    if (requirementText.empty()) {
      m_ui->hideLabel();
      m_ui->playerEntered(true);
      showDisplayFor(p);
    } else {
      m_ui->showLabel(requirementText);
      m_ui->playerEntered(false);
    }
  } else {
    m_ui->playerEntered(false);
    m_ui->hideLabel();
    if (auto* d = dynamic_cast<Display*>(currentDisplay.get())) d->setVisible(false);
  }
  // Also called with null, which drops the connection to the player who left.
  watchTasks(body);
  // A machine stops calling once someone has come.
  if (isRinging) ringingTime = m_globals.timeSinceStart + 999999;
}

// Returns the text to show, empty when the requirements are met or there is no record or player. A
// stat the player does not hold is passed as no value, which differs from holding it at 0.
std::string Machine::unmetRequirement(const PlayerStateComp* player) const {
  const MachineData* md = record();
  if (!md || !player) return {};
  return md->meets_requirements([player](const stateData& s) -> std::optional<double> {
    if (!player->holdsStat(&s)) return std::nullopt;
    return player->getStat(&s);
  });
}

void Machine::ring() {
  const MachineData* md = record();
  // ringingTime is the earliest moment of the next ring, not of the last one.
  if (!md || md->ringing_sound.name.empty() || m_globals.timeSinceStart < ringingTime) return;
  if (PlayerStateComp* local = localState()) {
    if (unmetRequirement(local).empty()) {
      play(md->ringing_sound.data ? md->ringing_sound.data->pan : md->ringing_sound.name);
      isRinging = true;
    }
    // Moved on even if the player does not qualify, so the requirements are looked at once a
    // second instead of every frame.
    ringingTime = m_globals.timeSinceStart + 1.0;
  }
}

void Machine::showDisplayFor(PlayerStateComp* player) {
  auto* d = dynamic_cast<Display*>(currentDisplay.get());
  // A job the player took or finished needs no sign, only a word on how it stands.
  if (player && currentTask) {
    // A task that is both current and in the finished list is shown as accepted.
    const bool accepted = player->task == currentTask;
    const bool finished =
        std::find(player->finishedTasks.begin(), player->finishedTasks.end(), currentTask) != player->finishedTasks.end();
    if (accepted || finished) {
      m_ui->showLabel(accepted ? JOB_ACCEPTED : JOB_FINISHED);
      if (d) d->setVisible(false);
      return;
    }
  }
  if (d) d->setVisible(true);
}

void Machine::watchTasks(engine::Node* body) {
  // Returning here matters when playerEnter() is called from the watched signal: the connection
  // stays in place while it is being emitted.
  if (body && body == m_taskWatched.get() && m_taskConnection) return;
  if (PlayerStateComp* old = stateOf(m_taskWatched.get()); old && m_taskConnection)
    old->onStartTask.disconnect(m_taskConnection);
  m_taskConnection = 0;
  m_taskWatched = body;
  PlayerStateComp* p = stateOf(body);
  if (!p) return;
  // A newly started task can change the label, the sign and the requirements, so the player is
  // entered again.
  m_taskConnection = p->onStartTask.connect(this, [this](const TaskData*) {
    if (engine::Node* b = playerEntered.get()) playerEnter(b);
  });
}

void Machine::freeDisplay() {
  if (engine::Node* d = currentDisplay.get()) d->queueFree();
  // Cleared at once, because the node itself may live on until queued nodes are freed and must not
  // be taken for the current sign.
  currentDisplay = nullptr;
}

void Machine::addDisplay(const DisplayData* display) {
  if (!display) return;
  freeDisplay();
  auto sign = std::make_unique<Display>(m_globals, m_services.playSound);
  sign->isFromMachine = true;
  sign->setPromptContext(m_services.prompts);
  // setData() wants a mutable record, hence the cast.
  sign->setData(const_cast<DisplayData*>(display), false);
  sign->setPosition(Vec2{0, -80});
  // The sign starts hidden until showDisplayFor() decides. The qualified call runs the Node2D
  // version, whatever Display does in its own.
  sign->engine::Node2D::setVisible(false);
  sign->setZIndex(100);
  currentDisplay = addChild(std::move(sign));
}

void Machine::addDisplayFromArray(const std::vector<DisplayData*>& displays) {
  if (displays.empty()) return;
  PlayerStateComp* local = localState();
  const std::vector<const DisplayData*> list(displays.begin(), displays.end());
  // The local player's task takes part in the choice, so the same record can show different signs
  // to different players. If none fits, the old sign is removed.
  if (const DisplayData* d = DisplayData::pick(list, local ? local->task : nullptr)) {
    addDisplay(d);
    // New signs start hidden, so one made while a player is standing here has to be shown
    // explicitly.
    if (playerEntered.get()) showDisplayFor(stateOf(playerEntered.get()));
  } else {
    freeDisplay();
  }
}

// Gives a machine with a task list one of its tasks, asking for the number by the tile it stands
// on. A broken machine gets none; repair() comes back here once the flag is cleared.
void Machine::chooseTask() {
  const MachineData* md = record();
  if (!md || md->tasks.datas.empty() || broken) return;
  const Vec2 p = position();
  const int r = ProcGen::getRandom(0, int64_t(p.x / 8), int64_t(p.y / 8));
  const int n = int(md->tasks.datas.size());
  // The double remainder keeps a negative number in range: with r -7 and n 3, -7 % 3 is -1, plus 3
  // is 2, so entry 2 is taken.
  currentTask = md->tasks.datas[size_t(((r % n) + n) % n)];
  if (currentTask) addDisplay(currentTask->display.data);
  if (auto* d = dynamic_cast<Display*>(currentDisplay.get()); d && currentTask)
    d->showAcceptButton(this, [this] { taskAccepted(); });
}

void Machine::taskAccepted() {
  PlayerStateComp* local = localState();
  if (!local || !currentTask) return;
  // Releases the button without its signal, which would report another press.
  if (auto* d = dynamic_cast<Display*>(currentDisplay.get())) d->acceptButton->setPressedNoSignal(false);
  engine::Log::info("Machine '" + (data ? data->pan : std::string()) + "': job '" + currentTask->pan + "' accepted");
  local->startTask(currentTask);
  playerEnter(playerEntered.get());
}

// Takes one frame of the held action, including frames where it is not pressed. The hold decides
// whether units are executed and which sounds are due; this method supplies what the player can
// afford and what still fits.
void Machine::interact(bool pressed, double delta, engine::Node* body) {
  PlayerStateComp* player = stateOf(body);
  if (!player || !player->isLocal()) return;
  // A full queue shows an empty hold in the prompt and leaves before the hold is stepped, so
  // nothing builds up while waiting for room.
  if (maxStoredCount >= 0 && storedCount >= maxStoredCount) {
    m_ui->tradePrompt()->interact(false, 0);
    return;
  }
  int affordable = 0;
  if (pressed && currentTrade && interactable && hold.executed != -1) {
    affordable = currentTrade->canExecute(player);
    const MachineData* md = record();
    // A pump with practically no water at its position counts as unaffordable, so it is refused in
    // the same way as a missing price.
    if (md && md->isPump() && m_services.waterAt && m_services.waterAt(globalPosition()) < 0.01) affordable = 0;
  }
  // With a limit of 10 and 7 stored, 3 more fit; -1 stands for no limit.
  const int room = maxStoredCount >= 0 ? maxStoredCount - storedCount : -1;
  const double delay = currentTrade ? currentTrade->interact_delay : 0;
  const machine::HoldStep step = hold.step(pressed, currentTrade != nullptr, interactable, affordable, room, delta, delay);
  if (step.errorSound) {
    playTradeSound(currentTrade, 2);
    // A refused refill would otherwise pass without a word: say why.
    if (currentTrade && currentTrade->out_block.data && currentTrade->out_count > 0 &&
        !player->canBuyItem(currentTrade->out_block.data))
      player->onDisplayMessage.emit("TRADE_NO_ROOM");
  }
  if (step.endSound) playTradeSound(currentTrade, 1);
  if (step.executeCount > 0) execute(step.executeCount, player);
  m_ui->tradePrompt()->interact(pressed, hold.fill());
}

// Runs the current trade `count` times, by a player or with blocks already brought in
// (`delivered`). Timed trades join the queue, the others take effect now, and the trade's action
// then picks the follow-up. The player may be null, so the stats and the home setting check it.
void Machine::execute(int count, PlayerStateComp* player, bool delivered) {
  TradeData* t = currentTrade;
  const MachineData* md = record();
  if (!t || !md || count <= 0) return;
  if (md->isPump() && m_services.deleteWater) {
    // A pump draws the water at its origin and at two points beside it.
    const Vec2 p = globalPosition();
    for (Vec2 o : {Vec2{0, 0}, Vec2{8, -8}, Vec2{-16, 0}}) m_services.deleteWater(p + o);
  }
  if (md->runsOnFuel() && !broken) {
    // A full tank refuses before anything is paid. A nearly full one is topped up to its capacity:
    // 95 of 100 plus 10 gives 100.
    if (fuelPercent() >= 100) {
      playTradeSound(t, 2);
      return;
    }
    fuel = std::min(md->fuelCapacity(), fuel + t->in_count_1);
    syncFuelBar();
  }
  // Taken before the counts are lowered below, so the trade can set the delivered blocks against
  // its price.
  const TradeData::StoredCounts stored{block_counts[0], block_counts[1], block_counts[2]};
  if (t->isTimed()) {
    // The clock starts only for an empty queue. Units added to a running one leave the progress of
    // the current unit alone.
    if (storedCount <= 0) craftingStartTime = m_globals.timeSinceStart;
    const TradeData::Crafting c = t->craftingStart(count, player, stored);
    // Delivered blocks queue the full count; otherwise the trade reports how many units it really
    // started.
    setStoredCount(storedCount + (delivered ? count : c.count));
    updateMultiplayer();
  } else {
    executeInstant(*t, count, player, stored);
  }
  const int counts[3] = {t->in_count_1, t->in_count_2, t->in_count_3};
  // Clamped at 0, because delivered blocks may have covered only part of a price: 3 present
  // against 5 needed leaves 0, not -2.
  for (int i = 0; i < 3; ++i) block_counts[size_t(i)] = std::max(0, block_counts[size_t(i)] - counts[i]);
  m_ui->tradePrompt()->updateStored(block_counts);
  if (m_ui->tradePrompt()->isVisible()) m_ui->tradePrompt()->updateVisuals();
  // Before the actions below, since repair() replaces the current trade.
  playTradeSound(t, 0);
  if (t->out_action == "repair") {
    repair();
    updateMultiplayer();
    if (player) {
      player->addToStat("machines_repaired", 1);
      if (!md->tasks.datas.empty()) player->addToStat("booths_repaired", 1);
      if (md->pan == "temple_gate") player->addToStat("temple_gates_repaired", 1);
    }
  } else if (t->out_action == "store") {
    setStoredCount(storedCount + count);
    updateMultiplayer();
  } else if (t->out_action == "set_home") {
    if (player) player->setHome(this);
  } else if (md->trade_once) {
    // A machine that trades once loses its trade here, which keeps it from being executed a second
    // time.
    setLocalActive(true);
  }
}

// Runs an untimed trade but stops at the player's cap. The room is -1, meaning no cap applies,
// without a player or product, with nothing given out, or for a trade that has a type.
void Machine::executeInstant(TradeData& t, int count, PlayerStateComp* player, const std::array<int, 3>& stored) {
  const BlockData* out = t.out_block.data;
  const int room = (player && out && t.out_count > 0 && t.type.empty()) ? player->maxBuyCount(out) : -1;
  // A room of 0 or more implies out_count is above 0, so the divisions here and below cannot be by
  // zero.
  if (room < 0 || room / t.out_count >= count) {
    t.execute(count, player, stored);
    return;
  }
  // A refill into a capped stat (fuel into the tank) gives only what fits below the cap, and
  // the last, partial refill costs its share of the price, rounded up, not the whole of it.
  const int whole = room / t.out_count;
  if (whole > 0) t.execute(whole, player, stored);
  // With out_count 20, count 2 and room 30, one whole refill runs above and this gives the
  // remaining 10 of 20. The last argument says whether no whole one came before.
  t.executeShare(room % t.out_count, player, stored, whole == 0);
}

// Hands finished goods of a timed trade to the local player, or returns what an untimed one has
// stored. With `alwaysRemove` everything finished goes at once, which setTrade() needs before it
// changes the product.
void Machine::takeItems(bool alwaysRemove) {
  TradeData* t = currentTrade;
  if (!t) return;
  PlayerStateComp* local = localState();
  if (t->isTimed()) {
    if (finishedCount <= 0) return;
    int m = finishedCount;
    if (!alwaysRemove) {
      const int a = local ? std::abs(local->maxBuyCount(t->out_block.data)) : 1;
      // At least one is taken and no more than are finished: room for 3 of 5 takes 3, and room for
      // 0 still takes 1.
      m = std::min(std::max(a, 1), finishedCount);
    }
    t->craftingEnd(m, local);
    finishedCount -= m;
    updateOverlay();
  } else {
    if (storedCount <= 0) return;
    t->craftingReturn(storedCount, stateOf(playerEntered.get()));
    setStoredCount(0);
  }
  updateMultiplayer();
  play("take");
}

// Turns a broken machine into a working one, for a paid repair as well as for a received state.
void Machine::repair() {
  const MachineData* md = record();
  // Cleared first: chooseTask() does nothing and the refuelling price is not set while the flag is
  // up.
  broken = false;
  setVisuals();
  setTrade(md ? md->trade.data : nullptr, true);
  chooseTask();
  // The key that paid for the repair may still be down, and this keeps the same press from running
  // on into the new trade.
  hold.block();
  // Lets the remembered player in again, so the new trade takes the place of the repair offer.
  if (auto* pb = dynamic_cast<PlayerBody*>(previousActor.get())) pb->machineEnter(true, this);
  if (!md) return;
  // The drill comes back to life and blows its way clear; a pump clears its pipe.
  if (!md->subobject.empty() && !subobject.get()) {
    // The blast is tied to the sub-object being made here, so a machine that already has one is
    // not blasted.
    addSubobject();
    blast(REPAIR_BLAST, DRILL_BLAST_OFFSET);
  }
  if (md->isPump()) blast(REPAIR_BLAST, PUMP_BLAST_OFFSET);
}

// Sets the pointer directly instead of using setTrade(), so nothing is refunded, taken out or
// sent. Inactive again, the machine returns to its record's trade.
void Machine::setLocalActive(bool active) {
  localActive = active;
  const MachineData* md = record();
  currentTrade = active || !md ? nullptr : md->trade.data;
  recomputeDuration();
}

// Prefers the small icon of the first input of the record's trade, except for money, which would
// look the same on many machines. (-1, -1) means there is no record.
engine::Vec2 Machine::getIconCoords() const {
  const MachineData* md = record();
  if (!md) return {-1, -1};
  const TradeData* t = md->trade.data;
  const BlockData* in = t ? t->in_block_1.data : nullptr;
  if (in && !in->small_icons.empty()) return in->pan == "money" ? md->icon : in->small_icons.front().spos;
  return md->icon;
}

bool Machine::hasInventoryPanel() const {
  const MachineData* md = record();
  return md && !broken && (md->hasTradesPanel() || md->isStore());
}

void Machine::incrementBlockCount(int index) {
  // Indexes outside the three inputs are ignored.
  if (index >= 0 && index < 3) ++block_counts[size_t(index)];
  m_ui->tradePrompt()->updateStored(block_counts);
}

// Despite its name it also acts: once the delivered blocks cover one unit it executes that unit
// and returns true. With a price of 5, four blocks return false and the fifth starts it.
bool Machine::shouldExecute() {
  TradeData* t = currentTrade;
  if (!t) return false;
  if (block_counts[0] < t->in_count_1) return false;
  // The second and third inputs count only if the trade names a block for them.
  if (t->in_block_2.data && block_counts[1] < t->in_count_2) return false;
  if (t->in_block_3.data && block_counts[2] < t->in_count_3) return false;
  execute(1, localState(), true);
  return true;
}

// Counts modules by type, and those counts feed speed, yield and fuel use. A module of another
// type is merely kept in the list. The duration changes at once, also for the unit in progress.
void Machine::onModuleAdd(const ModuleData* module) {
  if (!module) return;
  modules.push_back(module);
  if (module->type == "speed") ++speedModules;
  else if (module->type == "power") ++powerModules;
  else if (module->type == "fuel") ++fuelModules;
  recomputeDuration();
  if (runsOnFuel()) applyFuelAmount();
}

void Machine::onModuleRemoved(const ModuleData* module) {
  auto it = std::find(modules.begin(), modules.end(), module);
  if (it == modules.end()) return;
  // Erases one entry only, as several slots may hold the same module record and the others must go
  // on counting.
  modules.erase(it);
  if (module->type == "speed") --speedModules;
  else if (module->type == "power") --powerModules;
  else if (module->type == "fuel") --fuelModules;
  recomputeDuration();
  if (runsOnFuel()) applyFuelAmount();
}

// --- the frame

void Machine::produceStep() {
  TradeData* t = currentTrade;
  // Stored units of an untimed trade are not worked on; they wait for takeItems().
  if (!t || !t->isTimed()) return;
  const MachineData* md = record();
  const bool fuelled = md && md->runsOnFuel();
  if (storedCount > 0 && fuelled && fuel <= 0) {
    // Time does not count while the tank is empty, and the drill rests.
    craftingStartTime = m_globals.timeSinceStart;
    setProcessing(false);
    m_ui->setProgress(true, 0);
    return;
  }
  if (storedCount <= 0) {
    m_ui->stopProgress();
    return;
  }
  // Production works on a copy of the counters, written back just below. The fuel is passed by
  // pointer and changed in place, or is null for machines that burn none.
  machine::Production p{storedCount, finishedCount, craftingStartTime, craftCount};
  const machine::ProductionStep s = machine::produce(p, m_globals.timeSinceStart, currentDurationWithModules,
                                                     t->out_count, powerModules, fuelled ? &fuel : nullptr,
                                                     fuelRemoveAmountWithModules);
  // Bypasses setStoredCount(), so no change signal goes out and research stays closed until the
  // allDone branch opens it.
  storedCount = p.stored;
  finishedCount = p.finished;
  craftingStartTime = p.startTime;
  craftCount = p.craftCount;
  if (fuelled) syncFuelBar();
  // One sound and one redraw per frame, however many units were finished in it.
  if (s.units > 0) {
    playTradeSound(t, 3);
    updateOverlay();
  }
  if (storedCount > 0 && currentDurationWithModules > 0)
    m_ui->setProgress(true, std::clamp((m_globals.timeSinceStart - craftingStartTime) / currentDurationWithModules, 0.0, 1.0));
  else
    m_ui->stopProgress();
  if (s.allDone) {
    setProcessing(false);
    if (md && md->isResearch()) {
      interactable = true;
      // Research yields no goods to take, so its finished units are dropped and its completion is
      // announced instead.
      finishedCount = 0;
      if (m_services.setTradesLock) m_services.setTradesLock(*t, 0);
      if (PlayerStateComp* local = localState()) local->onResearchCompleted.emit(t);
      if (auto* pb = dynamic_cast<PlayerBody*>(previousActor.get())) pb->machineEnter(true, this);
    }
  } else {
    setProcessing(true);
  }
}

// Removes a machine that has lost its footing. Hovering ones are exempt, and without a physics
// world nothing is tested, so a missing world does not count as missing ground.
void Machine::testGround() {
  const MachineData* md = record();
  if (!md || md->hovering || !isInsideTree() || !m_services.physics) return;
  engine::PhysicsWorld* w = m_services.physics();
  if (!w) return;
  const Vec2 p = globalPosition();
  // The short, slightly slanted ray runs from 4 pixels above the origin to 7 below it; hitting
  // nothing there means no ground.
  if (!w->intersectRay(p + Vec2{-1, -4}, p + Vec2{1, 7}, 3).hit) m_globals.removeEntity(this);
}

void Machine::process(double delta) {
  // The entry area joins the scene's physics space once there is one.
  if (!m_area->physicsWorld() && m_services.physics)
    if (engine::PhysicsWorld* w = m_services.physics()) m_area->setPhysicsWorld(w);
  produceStep();
  ring();
  m_tick += delta;
  // Production and ringing run every frame; what follows waits for the machine's own tick period.
  if (m_tick < m_tickPeriod) return;
  m_tick = 0;
  const MachineData* md = record();
  if (md && md->hasBlinkLight() && !broken) m_blink->setVisible(!m_blink->isVisible());
  if (inWorld && (!m_services.isInScreen || m_services.isInScreen(globalPosition(), 10))) {
    // Also serves as a record that the machine has been on screen: onRemove() leaves a wreck only
    // if this is above 0.
    ++blinkCount;
    testGround();
  }
}

void Machine::unhandledInput(const engine::InputEvent& e) {
  // With bindings at hand the overlay's take prompt reports TAKE itself.
  if (m_services.prompts.settings) return;
  if (!e.pressed || e.echo || !currentTrade) return;
  PlayerStateComp* p = stateOf(playerEntered.get());
  if (!p || !p->isLocal() || !p->ctx.input || !p->ctx.input->isEventAction(e, "TAKE")) return;
  // Asks the same question takeItems() does: finished goods for a timed trade, stored ones for the
  // rest.
  const bool waiting = currentTrade->isTimed() ? finishedCount > 0 : storedCount > 0;
  if (waiting) takeItems(false);
}

// The order sets the priority: a machine with units both stored and finished reports "crafting".
std::string Machine::stateName() const {
  if (broken) return "broken";
  if (storedCount > 0) return "crafting";
  if (finishedCount > 0) return "finished";
  return "idle";
}

// --- state

Json Machine::getState() {
  Json trade = "";
  if (currentTrade) {
    if (!currentTrade->pan.empty()) trade = currentTrade->pan;
    // Only storing trades made in the game have a saved form; a station's equipment trade
    // is saved as none (chosen again at the panel), so the rest of the state still loads.
    else if (currentTrade->out_action == "store")
      trade = Json::array({currentTrade->out_action, currentTrade->in_block_1.name, currentTrade->in_count_1});
  }
  Json slotStates = Json::array();
  for (Slot* sl : slots) slotStates.push_back(sl->getState());
  // The entries are read back by position, so their order is a contract with machine::readState().
  // The sixth is 1 for intact, the reverse of `broken`, and the fuel goes out as a percentage, not
  // in units.
  return Json::array({trade, storedCount, finishedCount, craftingStartTime, 0, broken ? 0 : 1, slotStates,
                      Json::array(), craftCount, Json::array({block_counts[0], block_counts[1], block_counts[2]}),
                      fuelPercent()});
}

// Applies a saved or received state. The trade comes first because changing it clears counters,
// and those are filled in afterwards.
void Machine::setState(const Json& state) {
  std::string error;
  auto knownTrade = [this](const std::string& k) { return m_services.findTrade && m_services.findTrade(k); };
  auto knownBlock = [this](const std::string& k) { return m_services.findBlock && m_services.findBlock(k); };
  const std::optional<machine::StateView> v = machine::readState(state, error, knownTrade, knownBlock);
  // A state that cannot be read, for example one naming an unknown trade, is dropped whole before
  // anything has changed.
  if (!v) {
    engine::Log::warn("Machine '" + (data ? data->pan : std::string()) + "': state ignored: " + error);
    return;
  }
  TradeData* trade = nullptr;
  if (v->runtimeTrade) {
    // A storing trade made while the game ran (the state checks its action).
    {
      auto made = std::make_unique<TradeData>();
      made->out_action = "store";
      made->in_block_1.name = v->runtimeTrade->in_block_1;
      made->in_block_1.data = m_services.findBlock ? m_services.findBlock(made->in_block_1.name) : nullptr;
      made->in_count_1 = v->runtimeTrade->in_count_1;
      if (currentTrade && currentTrade == m_runtimeTrade.get() && currentTrade->compareTo(made.get())) {
        // An equal trade is already running, so its object is kept and the new one is discarded.
        trade = currentTrade;
      } else {
        trade = made.get();
        // The old made trade is still alive during this call, as setTrade() compares with it; only
        // the next line replaces it.
        setTrade(trade, false);
        m_runtimeTrade = std::move(made);
      }
    }
  } else if (!v->tradeKey.empty()) {
    trade = m_services.findTrade ? m_services.findTrade(v->tradeKey) : nullptr;
  }
  if (!v->runtimeTrade) setTrade(trade, false);
  craftingStartTime = v->counts.startTime;
  if (broken && v->intact) repair();
  else if (broken != !v->intact) {
    // Reached only when the machine is intact here and broken in the state; the opposite case was
    // the repair above.
    setBroken(!v->intact);
    setVisuals();
  }
  if (finishedCount != v->counts.finished) {
    finishedCount = v->counts.finished;
    // Called even if the stored count is unchanged, so that listeners and overlay learn of the new
    // finished count.
    setStoredCount(v->counts.stored);
  } else if (storedCount != v->counts.stored) {
    setStoredCount(v->counts.stored);
  }
  // Stops at the shorter list, so a state with more or fewer slots than the record is applied as
  // far as it matches.
  for (size_t i = 0; i < v->slots.size() && i < slots.size(); ++i) slots[i]->setState(v->slots[i]);
  craftCount = v->counts.craftCount;
  block_counts = v->blockCounts;
  m_ui->tradePrompt()->updateStored(block_counts);
  if (const MachineData* md = record(); md && md->runsOnFuel())
    fuel = int(std::lround(v->fuelPercent * md->fuelCapacity() / 100.0));
  // The tank was just set from the percentage, rounded to whole units, and the bar is brought to
  // that rounded level.
  syncFuelBar();
  updateOverlay();
}

// --- removal and looks

void Machine::onRemove() {
  TradeData* t = currentTrade;
  if (t && !broken && m_services.spawnDebris) {
    const Vec2 p = globalPosition();
    if (storedCount > 0) {
      const Link<const BlockData>* in[] = {&t->in_block_1, &t->in_block_2, &t->in_block_3};
      const int counts[] = {t->in_count_1, t->in_count_2, t->in_count_3};
      for (size_t i = 0; i < 3; ++i)
        if (in[i]->data) {
          // Worked out per input from the stored units, the price and the blocks already
          // delivered, so a partly delivered unit is included.
          const int n = machine::refundOf(storedCount, counts[i], block_counts[i]);
          if (n > 0) m_services.spawnDebris(p, in[i]->data, n);
        }
    }
    if (finishedCount > 0 && t->out_block.data) m_services.spawnDebris(p, t->out_block.data, finishedCount);
  }
  const MachineData* md = record();
  if (t && md && md->isResearch() && m_services.setTradesLock) m_services.setTradesLock(*t, -1);
  for (Slot* sl : slots)
    if (sl->module) sl->onRemove(false);
  if (blinkCount > 0) {
    play("destruct");
    if (engine::Node* parent = this->parent()) {
      // Address bits give a number from 0 to just under 1, which varies the wreck without a random
      // generator.
      const double r = double((uintptr_t(this) >> 4) % 997) / 997.0;
      auto wreck = std::make_unique<MachineDebris>(m_globals, m_services.physics, r);
      wreck->setPosition(position());
      // Added to the parent, because a child would vanish together with the machine.
      parent->addChild(std::move(wreck));
    }
  }
  queueFree();
}

// Toggles the removal mark and returns whether it is now set. While it is set the two material
// methods below do nothing, so a passing highlight cannot wipe it out.
bool Machine::setDeletePhase() {
  deletePhase = !deletePhase;
  const auto look = deletePhase ? engine::SpriteMaterial::deletionHighlight() : nullptr;
  m_built->setMaterial(look);
  m_unbuilt->setMaterial(look);
  // Its modules go with it (their price comes back), so they show the mark too.
  for (Slot* sl : slots) {
    if (deletePhase) sl->setMaterialAll(look);
    else sl->setMaterialDefault();
  }
  return deletePhase;
}

void Machine::setMaterialAll(const std::shared_ptr<engine::SpriteMaterial>& material) {
  if (deletePhase) return;
  m_built->setMaterial(material);
  m_unbuilt->setMaterial(material);
}

void Machine::setMaterialDefault() {
  if (deletePhase) return;
  m_built->setMaterial(nullptr);
  m_unbuilt->setMaterial(nullptr);
}

void Machine::showModuleSlots() {
  for (Slot* sl : slots) sl->setVisible(true);
}

// Undoes showModuleSlots(): filled slots stay visible with their normal look and empty ones are
// hidden again.
void Machine::hideEmptyModuleSlots() {
  for (Slot* sl : slots) {
    if (sl->deletePhase) continue;  // waits for the answer about the marked removals
    sl->setMaterialDefault();
    if (!sl->module) sl->setVisible(false);
  }
}

// The counterpart to setData(), which leaves the sub-object out for a machine placed in the world;
// a broken one waits for its repair.
void Machine::build() {
  if (!broken) addSubobject();
  if (PlayerStateComp* local = localState()) local->addToStat("buildings_built", 1);
}

}  // namespace game
