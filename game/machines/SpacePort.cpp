/*
 * Runs a port where players store goods at consoles, send them off by rocket and are rewarded for
 * completed deliveries. A signal starts the mission refresh; setMission gives the consoles their
 * trades, and launching turns stored goods into money and mission progress. process handles
 * landing and expiry by comparing landingTime and the mission's end with the shared clock. A
 * negative landingTime means no flight is pending, while isFlying lasts until the rocket reports
 * its landing. In multiplayer the host picks the missions, and state messages carry each player's
 * deliveries.
 */
#include "game/machines/SpacePort.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Timer.h"
#include "engine/physics/Area2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Sprite.h"
#include "game/content/BlockData.h"
#include "game/content/ConstructData.h"
#include "game/content/FactionData.h"
#include "game/content/ImageData.h"
#include "game/content/MachineData.h"
#include "game/content/TaskData.h"
#include "game/content/TradeData.h"
#include "game/player/LandingCraft.h"
#include "game/player/Player.h"
#include "game/player/PlayerStateComp.h"
#include "game/session/Globals.h"
#include "game/session/SessionNetwork.h"

namespace game {

using engine::Json;
using engine::Vec2;

namespace {

// Where the parts stand, from the port's origin on the ground (the picture's bottom centre).
constexpr Vec2 CONSOLE_AT[SpacePort::CONSOLES] = {{-40, 0}, {-12, 0}, {16, 0}};
constexpr Vec2 ROCKET_AT{52, -24};
constexpr Vec2 AREA_SIZE{144, 64};
constexpr Vec2 LOGO_CENTRE{-53, -25};

std::string lower(std::string s) {
  // tolower is undefined for negative char values, hence the cast.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The sprite's picture drawn through the faction's palette swap (no shaders: a recoloured
// copy of its sheet, made once per sprite). Nothing for the default colours.
void recolour(engine::Sprite* sprite, const FactionData::PaletteMaterial& material) {
  const FactionData::PaletteMaterial plain = FactionData::PlayerMaterial();
  // Works on the picture the sprite holds at this moment, so the image has to be applied before
  // this is called.
  if (!sprite || (material.red == plain.red && material.green == plain.green && material.blue == plain.blue)) return;
  const engine::TexturePtr& t = sprite->texture();
  if (!t || t->image().empty()) return;
  sprite->setTexture(engine::Texture::make(material.apply(t->image()), t->path()));
}

PlayerStateComp* stateOf(engine::Node* body) {
  if (!body) return nullptr;
  // A Player brings its own state; for another kind of body only its direct children are searched.
  if (auto* p = dynamic_cast<Player*>(body)) return &p->state();
  for (const auto& c : body->children())
    if (auto* s = dynamic_cast<PlayerStateComp*>(c.get())) return s;
  return nullptr;
}

}  // namespace

SpacePort::SpacePort(Globals& globals, SpacePortServices services)
    : engine::Node2D("SpacePort"), m_globals(globals), m_services(std::move(services)) {
  auto* center = makeChild<engine::Node2D>("Center");
  m_house = center->makeChild<engine::Sprite>("House");
  m_logo = m_house->makeChild<engine::Sprite>("Logo");
  m_area = makeChild<engine::Area2D>("Area");
  m_area->setCollisionLayer(0);
  m_area->setCollisionMask(engine::layerBit(Player::LAYER));
  // The rectangle is centred 32 pixels above the origin, so it spans 72 pixels to each side and
  // reaches from the ground up to 64.
  m_area->setShape(engine::Shape2D::rectangle(AREA_SIZE, Vec2{0, -AREA_SIZE.y / 2}));
  for (int i = 0; i < CONSOLES; ++i) {
    auto* m = makeChild<Machine>(m_globals, m_services.machines);
    m->setName("Machine" + std::to_string(i + 1));
    m->setPosition(CONSOLE_AT[i]);
    m_consoles[size_t(i)] = m;
  }
  m_display = makeChild<SpacePortDisplay>(m_globals, m_services.display);
  // The rocket is optional: m_rocket can stay null, and its users test for it.
  if (m_services.makeRocket)
    if (std::unique_ptr<LandingCraft> r = m_services.makeRocket()) {
      r->setName("LandingCraft");
      r->setPosition(ROCKET_AT);
      m_rocket = static_cast<LandingCraft*>(addChild(std::move(r)));
    }
  m_refreshTimer = makeChild<engine::Timer>("RefreshTimer");
  m_refreshTimer->setWaitTime(REFRESH_PERIOD);
  // The timer runs from the start but has no effect until testSignal connects it.
  m_refreshTimer->setAutostart(true);
}

SpacePort::~SpacePort() {
  // The consoles point at the trades owned here; they go first.
  for (Machine* m : m_consoles)
    if (m) m->currentTrade = nullptr;
}

const ConstructData* SpacePort::record() const { return dynamic_cast<const ConstructData*>(data); }

PlayerStateComp* SpacePort::localState() const { return stateOf(m_globals.localPlayer.get()); }

int64_t SpacePort::localPlayerId() const {
  engine::Node2D* local = m_globals.localPlayer.get();
  if (!local) return -1;
  // The id under which the session lists the player comes first; the player's own id is the
  // fallback, and -1 means there is no local player or no id for it.
  for (const auto& [id, ref] : m_globals.players)
    if (ref.get() == local) return id;
  if (auto* p = dynamic_cast<Player*>(local)) return p->id;
  return -1;
}

const BlockData* SpacePort::blockNamed(const std::string& name) const {
  if (name.empty() || !m_services.find) return nullptr;
  // Blocks are looked up in lower case, so a mission may spell a name with capitals.
  return dynamic_cast<const BlockData*>(m_services.find("Block", lower(name)));
}

bool SpacePort::choosesMissions() const {
  const SessionNetwork* net = m_globals.services.network;
  // Without a network, or outside a multiplayer game, this game chooses for itself.
  return !net || !net->isMultiplayerGame() || net->isHost();
}

Machine* SpacePort::getMachine(int index) const {
  return index >= 0 && index < CONSOLES ? m_consoles[size_t(index)] : nullptr;
}

// --- set-up

void SpacePort::setData(Record* rec, bool placedInWorld, int wantedOid) {
  data = rec;
  inWorld = placedInWorld;
  m_area->onBodyEntered.connect(this, [this](engine::CollisionObject2D* b) { onBodyEntered(b); });
  m_area->onBodyExited.connect(this, [this](engine::CollisionObject2D* b) { onBodyExited(b); });

  Record* console = m_services.find ? m_services.find("Machine", "station_console") : nullptr;
  if (!console) engine::Log::warn("SpacePort: no Machine record 'station_console'; the consoles stay empty");
  for (Machine* m : m_consoles) {
    if (console) m->setData(console, false);
    m->canInteract = true;
    m->onStoredCountChange.connect(this, [this](int) {
      // Each change in a console's stock refreshes the panel and the launch button, but only
      // during a mission.
      if (activeMission) updateDisplay();
    });
  }

  if (const ConstructData* cd = record()) {
    if (const ImageData* img = cd->image.data) {
      img->applySprite(m_house);  // its origin is the bottom middle, on the ground
    }
    if (const FactionData* f = cd->faction.data; f && f->faction_material) {
      // Comes after the hall's picture and the consoles' records are set, as recolour changes what
      // the sprites already show. The logo is applied later and keeps its own colours.
      recolour(m_house, *f->faction_material);
      for (Machine* m : m_consoles) recolour(m->builtSprite(), *f->faction_material);
    }
    if (const FactionData* f = cd->faction.data)
      if (const ImageData* logo = f->image_building.data) {
        logo->applySprite(m_logo);
        // Into the sign frame on the hall's front, centred.
        const engine::Vec2i size = logo->getSpriteSize();
        // A picture with a zero origin is shifted by half its size: a 16 by 16 logo goes to (-61,
        // -33). With another origin it is put on the centre point itself.
        m_logo->setPosition(LOGO_CENTRE - (logo->origin == Vec2{} ? Vec2{size.x / 2.f, size.y / 2.f} : Vec2{}));
      }
  }

  // Starts from a clean slate, with no console trades and the panel hidden, before testSignal may
  // schedule the first mission.
  setMission(nullptr);
  testSignal();
  if (m_rocket) {
    m_rocket->onLanded.connect(this, [this] { onLanded(); });
    m_rocket->movePlayer = false;  // the port's rocket never carries a player
  }
  m_display->onPressButton.connect(this, [this] { onLaunch(); });
  // Hidden until the local player walks into the area.
  m_display->hide();
  if (placedInWorld) Entity::setData(rec, true, wantedOid);
}

void SpacePort::enterTree() {
  Node2D::enterTree();
  // Tries again for a port whose player or signal was not there at set-up; before setData there is
  // nothing to start.
  if (data) testSignal();
}

bool SpacePort::testSignal() {
  // Once found, the signal stays found, so the first refresh is scheduled a single time even if
  // the stat drops later.
  if (hasSignal) return true;
  PlayerStateComp* local = localState();
  if (!local) return false;
  const stateData* signal = local->statNamed("signal");
  if (!signal || !(local->getStat(signal) > 0)) return false;
  hasSignal = true;
  m_globals.timeout(this, [this] { onRefreshMission(); }, FIRST_REFRESH);
  if (!m_timerConnected) {
    m_timerConnected = true;
    m_refreshTimer->onTimeout.connect(this, [this] { onRefreshMission(); });
  }
  return true;
}

// --- missions

void SpacePort::onRefreshMission() {
  // Clients wait for the host's choice, which reaches them through setState.
  if (!choosesMissions()) return;
  const ConstructData* cd = record();
  if (cd && !cd->tasks.empty()) {
    // The mask keeps the draw within 31 bits. With three tasks a draw of 7 picks index 1; without
    // a random source the first task is taken.
    const uint32_t r = m_services.random ? m_services.random() & 0x7fffffffu : 0;
    setMissionTask(cd->tasks[r % cd->tasks.size()].data, 0);
  }
  updateMultiplayer();
}

void SpacePort::setMissionTask(const TaskData* task, double elapsed) {
  missionTask = task;
  if (!task) {
    setMission(nullptr);
    return;
  }
  const DeliveryMission m = DeliveryMission::fromTask(*task, m_globals.timeSinceStart, elapsed);
  // setMission copies what it is given, so passing the local mission is fine.
  setMission(&m);
  missionTask = task;
}

void SpacePort::setMission(const DeliveryMission* mission) {
  if (!mission) {
    activeMission.reset();
    missionTask = nullptr;
    for (Machine* m : m_consoles) m->setTrade(nullptr);
  } else if (!activeMission || activeMission->id != mission->id) {
    // Reached only for a new id. A repeat of the running mission keeps its collected amounts and
    // consoles, which matters because state messages name the task again and again.
    activeMission = *mission;
    m_display->clear();
    for (size_t i = 0; i < activeMission->resources.size(); ++i) {
      const DeliveryMission::Resource& r = activeMission->resources[i];
      // Only a resource still short gets a console: 10 specified with 4 collected leaves 6 to
      // bring. The resource's index is the console's index, and getMachine returns null past the
      // last console.
      if (r.specified_amount - r.collected > 0)
        if (const BlockData* b = blockNamed(r.name)) setCollectableResource(int(i), b);
    }
    m_display->showTimer(activeMission->time_left);
    m_display->setTitle(activeMission->name);
    m_display->setReward(activeMission->reward);
  }
  updateDisplay();
  checkFinishMission();
}

void SpacePort::setCollectableResource(int index, const BlockData* block) {
  Machine* console = getMachine(index);
  if (!console || !block) return;
  // The port owns the trade and the console only points at it. Storing the new one in m_trades
  // destroys the previous one, so that must wait until the console has switched over.
  auto trade = std::make_unique<TradeData>();
  trade->in_block_1.name = block->pan;
  trade->in_block_1.data = block;
  trade->in_count_1 = 1;
  trade->out_action = "store";
  if (m_services.find) trade->connect(m_services.find);
  console->setTrade(trade.get());
  // A console keeps an equal trade it already holds (the same block in the next mission):
  // then the new one goes, never the one the console points at.
  if (console->currentTrade == trade.get()) m_trades[size_t(index)] = std::move(trade);
}

void SpacePort::updateDisplay() {
  if (!activeMission) {
    m_display->hidePanel();
    return;
  }
  if (isFlying) m_display->hidePanel();
  else m_display->showPanel();
  long long stored = 0;
  for (size_t i = 0; i < activeMission->resources.size() && i < size_t(CONSOLES); ++i) {
    Machine* console = m_consoles[i];
    const int r = activeMission->remaining(i);
    if (const BlockData* b = blockNamed(activeMission->resources[i].name)) {
      stored += console->storedCount;
      m_display->setResource(b, console->storedCount, r);
      // The console takes no more than is still needed, and below it loses its trade once nothing
      // is.
      console->setMaxStoredCount(r);
      if (r < 1) console->setTrade(nullptr);
    }
  }
  // A rocket can be sent only when some console holds goods.
  m_display->setButtonEnabled(stored > 0);
}

void SpacePort::onLaunch() {
  long long money = 0;
  // Each console's stock is paid at the block's value. With 10 specified, 8 collected and 5
  // stored, all 5 are paid but collected stops at 10. It is raised before the console is emptied,
  // so a display refresh set off by the stock change sees the new remainder.
  if (activeMission)
    for (size_t i = 0; i < activeMission->resources.size() && i < size_t(CONSOLES); ++i) {
      Machine* console = m_consoles[i];
      const int stored = console->storedCount;
      if (stored <= 0) continue;
      DeliveryMission::Resource& r = activeMission->resources[i];
      if (const BlockData* b = blockNamed(r.name)) money += (long long)stored * b->value;
      // What exceeds the need is paid but not counted.
      r.collected = int(std::min<long long>(r.specified_amount, (long long)r.collected + stored));
      console->setStoredCount(0);
    }
  // The sum is built in 64 bits and limited here because the item signal takes an int.
  money = std::clamp<long long>(money, INT32_MIN, INT32_MAX);
  if (PlayerStateComp* local = localState()) {
    const BlockData* coin = m_services.find ? dynamic_cast<const BlockData*>(m_services.find("Block", "money")) : nullptr;
    if (coin) local->onAddItem.emit(coin, int(money));
    local->addToStat("money_earnt", double(money));
    if (money > 0) local->addToStat("rockets_sent", 1);
  }
  // While a landing is pending, goods are still paid and counted, but no second rocket starts.
  if (landingTime < 0 && activeMission) {
    if (m_rocket) m_rocket->launch();
    m_display->setCooldownTimer(COOLDOWN);
    landingTime = m_globals.timeSinceStart + LAUNCH_TO_LANDING;
    // A mission that would be over, or nearly so, by the time the rocket is back is dropped at
    // once.
    if (landingTime > activeMission->endTime() - END_MARGIN) setMission(nullptr);
    isFlying = true;
  }
  checkFinishMission();
  updateMultiplayer();
}

void SpacePort::checkFinishMission() {
  if (!activeMission || activeMission->status != 0) return;
  if (activeMission->remainingTotal() > 0) return;
  // Set before the rewards go out, so later calls, or one set off by these signals, return at the
  // status test and the reward is paid once.
  activeMission->status = 1;
  PlayerStateComp* local = localState();
  for (const BlockData::dropTableData& e : activeMission->reward) {
    // The linked block is used if there is one; otherwise the entry's name is looked up.
    const BlockData* b = e.block.data;
    if (!b && !e.block.name.empty() && m_services.find)
      b = dynamic_cast<const BlockData*>(m_services.find("Block", e.block.name));
    // An entry that names no block, or no positive count, gives nothing.
    if (!b || e.count <= 0) continue;
    if (local) local->onAddItem.emit(b, std::min(e.count, DeliveryMission::MAX_REWARD_COUNT));
  }
  m_display->setFinished();
  if (local) local->onDisplayMessage.emit(m_services.translate ? m_services.translate("DELIVERY_COMPLETE")
                                                               : std::string("DELIVERY_COMPLETE"));
}

void SpacePort::onStartLanding() {
  if (m_rocket) m_rocket->land();
}

void SpacePort::onLanded() {
  // The next mission is chosen first, so the refresh below can show it as soon as the rocket no
  // longer counts as flying.
  if (!activeMission) onRefreshMission();
  isFlying = false;
  updateDisplay();
}

std::string SpacePort::stateName() const {
  // Flight comes before the mission's own state, so a finished mission reads "flying" until the
  // landing.
  if (isFlying) return "flying";
  if (!activeMission) return "idle";
  return activeMission->status == 1 ? "finished" : "mission";
}

// --- the frame

void SpacePort::process(double) {
  // The area joins the scene's physics space once there is one.
  if (!m_area->physicsWorld() && m_services.physics)
    if (engine::PhysicsWorld* w = m_services.physics()) m_area->setPhysicsWorld(w);
  const double now = m_globals.timeSinceStart;
  if (landingTime > 0 && now > landingTime) {
    // Cleared before landing starts, so the landing is ordered once; isFlying stays true until
    // onLanded.
    landingTime = -1;
    onStartLanding();
  }
  // An expired mission waits for a pending landing. Then onLaunch still pays for what the consoles
  // hold before the mission is cleared.
  if (activeMission && landingTime <= 0 && now > activeMission->endTime()) {
    onLaunch();
    setMission(nullptr);
  }
}

void SpacePort::onBodyEntered(engine::Node* body) {
  // The null test matters: with no local player, a null body would otherwise match.
  if (body && body == m_globals.localPlayer.get()) m_display->show();
}

void SpacePort::onBodyExited(engine::Node* body) {
  if (body && body == m_globals.localPlayer.get()) m_display->hide();
}

// --- state

void SpacePort::updateMultiplayer() {
  // A negative oid means the port is not registered as an entity, so there is nothing to update or
  // send.
  if (oid < 0) return;
  m_globals.updateEntity(this);
  if (SessionNetwork* net = m_globals.services.network; net && net->isMultiplayerGame())
    net->sendUpdateEntity(oid, getState(), true);
}

Json SpacePort::getState() {
  Json collected = Json::array();
  std::string task;
  int64_t elapsed = 0;
  if (activeMission) {
    for (const DeliveryMission::Resource& r : activeMission->resources) collected.push_back(r.collected);
    // Only the game that chooses missions names the task; a client sends an empty one, which
    // setState skips. A client's state may read [-1, 2, [4, 0], "", 35].
    if (choosesMissions() && missionTask) task = missionTask->pan;
    elapsed = activeMission->elapsedSeconds(m_globals.timeSinceStart);
  }
  return Json::array({landingTime, localPlayerId(), collected, task, elapsed});
}

void SpacePort::setState(const Json& state) {
  std::string error;
  const std::optional<DeliveryMission::State> s = DeliveryMission::readState(state, error);
  if (!s) {
    engine::Log::warn("SpacePort: state ignored: " + error);
    return;
  }
  // Another game launched: this one sells its own stock and sends its rocket too. A port already
  // waiting for a landing skips this, so two games do not keep launching each other.
  if (s->landingTime >= 0 && landingTime < 0) {
    onLaunch();
    // A landing never waits longer than a launch would make it wait here.
    landingTime = std::min(s->landingTime, m_globals.timeSinceStart + LAUNCH_TO_LANDING);
  }
  // The task comes before the counts, so they are applied to the mission they belong to.
  if (!s->task.empty() && m_services.find)
    if (auto* task = dynamic_cast<const TaskData*>(m_services.find("Task", s->task))) setMissionTask(task, s->elapsed);
  if (activeMission) {
    std::vector<int> counts = s->collected;
    // Extra counts are cut off and each is held to the specified amount, so a message cannot
    // report more than the mission asks for.
    counts.resize(std::min(counts.size(), activeMission->resources.size()));
    for (size_t i = 0; i < counts.size(); ++i) counts[i] = std::min(counts[i], activeMission->resources[i].specified_amount);
    // Counts under the local id restore this player's own deliveries; others are kept apart by
    // player id.
    if (s->player == localPlayerId()) {
      for (size_t i = 0; i < counts.size(); ++i) activeMission->resources[i].collected = counts[i];
    } else {
      activeMission->setPlayerResources(s->player, std::move(counts));
    }
  }
  updateDisplay();
  // Another player's delivery may have been the last one needed.
  checkFinishMission();
}

void SpacePort::setPeerState(const Json& state, int64_t sender) {
  std::string error;
  const std::optional<DeliveryMission::State> s = DeliveryMission::readState(state, error);
  if (!s) {
    engine::Log::warn("SpacePort: state from player " + std::to_string(sender) + " ignored: " + error);
    return;
  }
  // A peer speaks for itself only: its deliveries go under its own id, never another's.
  if (s->player != sender) {
    engine::Log::warn("SpacePort: state from player " + std::to_string(sender) + " claims player " +
                      std::to_string(s->player) + "; ignored");
    return;
  }
  // A copy, because the task field, index 3 as in getState, may have to be blanked.
  Json checked = state;
  // Missions come from the host; a host takes none from its clients.
  if (const SessionNetwork* net = m_globals.services.network; net && net->isHost()) checked[3] = "";
  setState(checked);
}

}  // namespace game
