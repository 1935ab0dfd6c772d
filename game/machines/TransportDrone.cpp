/*
 * Flies units from a home machine to other machines, one frame at a time through process(). The
 * pair carrying and block holds the trip's state: not carrying is hovering at home, carrying with
 * a block is the way out, and carrying without one is the way back. A unit leaves the home
 * machine's counts in pickUp() and ends in the receiver's counts through deliver(), or goes to
 * spawnDebris when no receiver is left or the drone is removed. The queue of candidates outlives a
 * trip, so a new search runs only when it is empty.
 */
#include "game/machines/TransportDrone.h"

#include <algorithm>
#include <cmath>

#include "engine/render/AnimatedSprite.h"
#include "engine/render/Sprite.h"
#include "game/content/BlockData.h"
#include "game/content/ImageData.h"
#include "game/content/MachineData.h"
#include "game/content/ModuleData.h"
#include "game/content/SheetData.h"
#include "game/content/SoundData.h"
#include "game/content/TradeData.h"
#include "game/content/Utils.h"
#include "game/machines/Machine.h"
#include "game/machines/Slot.h"
#include "game/session/Globals.h"

namespace game {

using engine::Json;
using engine::Vec2;

namespace {

bool isStoreMachine(const Machine& m) {
  const MachineData* md = m.record();
  return md && md->mode == "store";
}

bool givesMoney(const Machine& m) {
  const TradeData* t = m.currentTrade;
  if (!t) return false;
  // The resolved record decides; the written name counts only while the reference has no record.
  return t->out_block.data ? t->out_block.data->pan == "money" : t->out_block.name == "money";
}

// Which input (0 to 2) of the trade the block is; -1 for none.
int inputOf(const TradeData& t, const BlockData* b) {
  // A trade with an unused input has a null record there, so a null block would otherwise match
  // that input.
  if (!b) return -1;
  if (t.in_block_1.data == b) return 0;
  if (t.in_block_2.data == b) return 1;
  if (t.in_block_3.data == b) return 2;
  return -1;
}

Vec2 moveToward(Vec2 from, Vec2 to, float maxStep) {
  const Vec2 d = to - from;
  const float len = d.length();
  // Landing exactly on the goal prevents overshooting. At speed 250 and 60 frames a second a step
  // is about 4.2 units, longer than the hand-over distance of about 1.4, so a drone that overshot
  // could swing around its target without delivering.
  if (len <= maxStep || len <= 0) return to;
  return from + d * (maxStep / len);
}

}  // namespace

TransportDrone::TransportDrone(Globals& globals, TransportDroneServices services, uint32_t seed)
    : engine::Node2D("TransportDrone"), m_globals(globals), m_services(std::move(services)), m_rng(seed) {
  auto s = std::make_unique<engine::AnimatedSprite>("AnimatedSprite");
  m_sprite = s.get();
  addChild(std::move(s));
  auto b = std::make_unique<engine::Sprite>("Block");
  m_block = b.get();
  m_block->setPosition(Vec2{0, 5});
  m_block->setVisible(false);
  addChild(std::move(b));
  // Over the machines and the miners.
  setZIndex(5);
}

TransportDrone::~TransportDrone() = default;

bool TransportDrone::tradeTakes(const Machine& machine, const BlockData* b) {
  const TradeData* t = machine.currentTrade;
  if (!t || !b) return false;
  // rfind from position 0 is a prefix test: "buy_x" is refused, "rebuy" is not.
  if (t->pan.rfind("buy", 0) == 0) return false;
  return inputOf(*t, b) >= 0;
}

Vec2 TransportDrone::hoverPoint() const {
  const Machine* home = origin.get();
  const Vec2 at = home ? home->globalPosition() : globalPosition();
  // nr sets the drones of one machine 10 units apart: nr 0 hovers at x -8, nr 1 at 2, nr 2 at 12.
  return at + Vec2{float(nr * 10 - 8), -20};
}

void TransportDrone::init(Machine* machine, Slot* slot, bool overrideFilter) {
  origin = machine;
  nr = 0;
  filter.clear();
  if (slot) {
    nr = slot->nr;
    if (slot->module) filter = slot->module->filter;
  }
  // The override changes only the animation; filter keeps the module's value and search() still
  // follows it.
  applyLooks(!overrideFilter);
  if (machine) setGlobalPosition(machine->globalPosition());
}

void TransportDrone::applyLooks(bool followFilter) {
  if (!m_services.findImage) return;
  // One animation per filter; the default plays when the filter is overridden or unknown.
  auto frames = std::make_shared<engine::SpriteFrames>();
  const std::pair<const char*, const char*> anims[] = {
      {"default", IMAGE_CRAFT}, {"FlyStore", IMAGE_STORE}, {"FlyCraft", IMAGE_CRAFT}, {"FlySell", IMAGE_SELL}};
  for (const auto& [name, key] : anims) {
    const ImageData* img = m_services.findImage(key);
    // A record without a picture leaves its animation out, which is why the name is checked again
    // before play().
    if (!img || !img->getTexture()) continue;
    frames->addAnimation(name);
    for (const auto& r : img->frameRegions()) frames->addFrame(name, {img->getTexture(), r});
    frames->setAnimationLoop(name, true);
    frames->setAnimationSpeed(name, img->animation_speed);
  }
  m_sprite->setSpriteFrames(frames);
  std::string anim = "default";
  if (followFilter) {
    if (filter == "store") anim = "FlyStore";
    else if (filter == "craft") anim = "FlyCraft";
    else if (filter == "sell") anim = "FlySell";
  }
  if (frames->hasAnimation(anim)) m_sprite->play(anim);
}

void TransportDrone::showBlock(const BlockData* unit) {
  if (!unit || unit->small_icons.empty() || !unit->sheet.data || !unit->sheet.data->hasPicture()) {
    m_block->setVisible(false);
    return;
  }
  // The empty list was refused above, so the modulo never divides by zero and the index stays in
  // range.
  const auto& icon = unit->small_icons[size_t(m_rng() % uint32_t(unit->small_icons.size()))];
  m_block->setTexture(unit->sheet.data->file_data);
  m_block->setRegionEnabled(true);
  // Icon positions count cells of 8 pixels: spos (3, 2) cuts the 8 x 8 region at (24, 16).
  m_block->setRegionRect({Vec2{icon.spos.x * 8, icon.spos.y * 8}, Vec2{8, 8}});
  m_block->setVisible(true);
}

// --- the search

void TransportDrone::search(const BlockData* unit) {
  // Both lists are emptied before the early return, so a failed search leaves no candidates of an
  // older one.
  target_list.clear();
  target_queue.clear();
  Machine* home = origin.get();
  if (!home || !m_services.entitiesInRadius) return;
  const Vec2 at = home->globalPosition();
  for (engine::Node* n : m_services.entitiesInRadius(at, SEARCH_RADIUS)) {
    auto* m = dynamic_cast<Machine*>(n);
    // Home never counts: a unit carried back in would go round for ever.
    if (!m || m == home || m->broken || !tradeTakes(*m, unit)) continue;
    const bool store = isStoreMachine(*m), money = givesMoney(*m);
    // "store" wants stores away from home's position, "sell" wants trades that give money, and
    // every other filter, the empty one included, wants machines that are neither.
    if (filter == "store") {
      if (!store || m->globalPosition() == at) continue;
    } else if (filter == "sell") {
      if (!money) continue;
    } else if (store || money) {
      continue;
    }
    target_list.emplace_back(m);
  }
  // Only the copy is shuffled; target_list keeps the order in which the machines were found.
  target_queue = target_list;
  std::shuffle(target_queue.begin(), target_queue.end(), m_rng);
}

// Takes candidates off the front, so each gets one turn before the next search. Refs that have
// become null are skipped; if the queue held nothing else, this returns null and the next call
// searches.
Machine* TransportDrone::nextTarget(const BlockData* unit) {
  if (target_queue.empty()) search(unit);
  while (!target_queue.empty()) {
    Machine* m = target_queue.front().get();
    target_queue.erase(target_queue.begin());
    if (m) return m;
  }
  return nullptr;
}

// Store machines take a unit only into a storing trade of that block: counting it toward
// another item's store would turn one block into another.
bool TransportDrone::accepts(const Machine* m, const BlockData* unit) const {
  // The queue may stem from an earlier trip, and since then a machine can have broken or changed
  // its trade, so it is tested again when its turn comes.
  return m && !m->broken && tradeTakes(*m, unit);
}

// --- the trip

void TransportDrone::pickUp(Machine& home) {
  const TradeData* t = home.currentTrade;
  if (!t) return;
  const BlockData* unit = nullptr;
  // Finished output goes before stored units. The count lowered further down is picked by the same
  // test, so it belongs to the unit chosen here.
  if (home.finishedCount > 0) unit = t->out_block.data;
  else if (isStoreMachine(home) && home.storedCount > 0) unit = t->in_block_1.data;
  if (!unit) return;
  Machine* to = nextTarget(unit);
  target = to;
  if (!accepts(to, unit)) return;  // the next frame tries the next one
  if (home.finishedCount > 0) --home.finishedCount;
  else home.setStoredCount(home.storedCount - 1);
  block = unit;
  showBlock(unit);
  carrying = true;
}

void TransportDrone::retarget() {
  // Each candidate at most once; with none left the unit falls where the drone is rather
  // than vanish, and the drone flies home.
  size_t tries = target_queue.size() + 1;
  // Allows one search per call. With 2 old candidates tries starts at 3: two passes refuse them,
  // the third finds the queue empty, searches and sets tries to the new number. When those are
  // used up too, this flag ends the loop instead of refilling it.
  bool searched = false;
  while (tries-- > 0) {
    if (target_queue.empty()) {
      if (searched) break;
      searched = true;
      search(block);
      tries = target_queue.size();
      if (tries == 0) break;
    }
    Machine* m = target_queue.front().get();
    target_queue.erase(target_queue.begin());
    if (accepts(m, block)) {
      target = m;
      return;
    }
  }
  // carrying stays true, so process() first flies the drone back to its hover point before it can
  // pick up again.
  target = nullptr;
  if (m_services.spawnDebris) m_services.spawnDebris(globalPosition(), block, 1);
  block = nullptr;
  m_block->setVisible(false);
}

void TransportDrone::deliver(Machine& home, Machine& to) {
  if (isStoreMachine(to)) {
    to.setStoredCount(to.storedCount + 1);
  } else if (to.currentTrade) {
    // The unit is counted toward the matching input, 0 to 2, before shouldExecute() is called, so
    // that check comes after the delivery.
    to.incrementBlockCount(inputOf(*to.currentTrade, block));
    to.shouldExecute();
  }
  // The sound belongs to the home machine's trade but is played where the unit arrives.
  if (const TradeData* t = home.currentTrade; t && m_services.playSound) {
    const std::string sound = t->trade_sound.data ? t->trade_sound.data->pan : t->trade_sound.name;
    if (!sound.empty()) m_services.playSound(sound, to.globalPosition());
  }
  block = nullptr;
  m_block->setVisible(false);
}

void TransportDrone::process(double delta) {
  Machine* home = origin.get();
  if (!home) {
    queueFree();
    return;
  }
  if (!carrying) pickUp(*home);

  // A target can vanish in flight, or a restored state can name none; a unit on board then needs a
  // new one before the aim is chosen.
  if (carrying && block && !target.get()) retarget();
  Machine* to = target.get();
  Vec2 aim;
  const Vec2 here = globalPosition();
  if (carrying && block && to) {
    aim = to->globalPosition();
  } else {
    aim = hoverPoint();
    // Within about 3.5 units of the hover point the trip ends, and the next frame may pick up
    // again.
    if (carrying && !block && here.distanceSquaredTo(aim) < HOME_REACHED_SQ) carrying = false;
  }
  if (!carrying) {
    // Adding nr shifts the phase, so drones of one machine do not bob in step. The sway reaches
    // 3.2 units sideways and 6 up or down.
    const double t = m_globals.timeSinceStart + nr;
    aim += Vec2{float(std::sin(t * 1.7) * 3.2), float(std::sin(t * 3.1) * 6.0)};
  }
  // Between the two limits the sprite keeps its facing, so a nearly vertical flight does not make
  // it flicker.
  if (aim.x < here.x - 0.01f) m_sprite->setFlipH(true);
  else if (aim.x > here.x + 0.01f) m_sprite->setFlipH(false);
  setGlobalPosition(moveToward(here, aim, float(speed * delta)));

  // Measured after the move, so the hand-over happens in the frame of arrival.
  if (carrying && block && to && globalPosition().distanceSquaredTo(to->globalPosition()) < DELIVER_SQ)
    deliver(*home, *to);
}

// --- state

Json TransportDrone::getState() const {
  Machine* to = target.get();
  // setState() reads these by index, so the order must stay the same in both.
  return Json::array({Utils::packVector2(globalPosition()), carrying, to ? to->oid : -1,
                      block ? Json(block->pan) : Json(), filter});
}

void TransportDrone::setState(const Json& state) {
  if (!state.is_array()) return;
  if (state.size() > 0)
    if (auto p = Utils::unpackVector2(state[0])) setGlobalPosition(*p);
  if (state.size() > 1 && state[1].is_boolean()) carrying = state[1].get<bool>();
  if (state.size() > 2 && state[2].is_number_integer()) {
    const int64_t id = state[2].get<int64_t>();
    // -1 and other ids out of range give no target. The range is tested on the 64-bit value,
    // before the cast to int could cut it.
    target = id >= 0 && id < int64_t(Globals::MAX_ENTITY_SLOTS) ? dynamic_cast<Machine*>(m_globals.getEntity(int(id)))
                                                                 : nullptr;
  }
  if (state.size() > 3) {
    // Here null or an unknown key does change the state: it means an empty hold, so the block and
    // its picture go.
    block = state[3].is_string() && m_services.findBlock ? m_services.findBlock(state[3].get<std::string>()) : nullptr;
    if (block) showBlock(block);
    else m_block->setVisible(false);
  }
  if (state.size() > 4 && state[4].is_string()) filter = state[4].get<std::string>();
}

void TransportDrone::onRemove() {
  if (block && m_services.spawnDebris) m_services.spawnDebris(globalPosition(), block, 1);
  // Cleared so that a second call before the drone is freed drops nothing more.
  block = nullptr;
  queueFree();
}

}  // namespace game
