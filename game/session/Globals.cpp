/*
 * Holds the shared state of a running game and moves it on frame by frame. A driver node in the
 * scene tree calls frameStep, which runs the due deferred calls and then advances the clock that
 * times them; startGame uses the same queue to put off loadScenario. Entities sit in a table
 * indexed by oid: createEntity builds and places a node, registerEntity gives it a slot, and
 * removeEntity empties the slot without shifting the others. When hosting a multiplayer game,
 * creations without a given oid and removals are also passed to the network service.
 */
#include "game/session/Globals.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/content/Record.h"
#include "game/session/SessionNetwork.h"

namespace game {

namespace {

// Steps Globals from the tree. It is the root's first child, so the step runs before the
// current scene's nodes process, and it runs also while the tree is paused.
class GlobalsDriver : public engine::Node {
 public:
  explicit GlobalsDriver(Globals& g) : engine::Node("Globals"), m_globals(g) {
    setProcessMode(engine::ProcessMode::Always);
  }
  void process(double delta) override { m_globals.frameStep(delta); }

 private:
  Globals& m_globals;
};

}  // namespace

Globals::Globals(engine::SceneTree& tree) : m_tree(tree) {
  engine::Node* d = tree.root()->addChild(std::make_unique<GlobalsDriver>(*this));
  tree.root()->moveChild(d, 0);
  // The tree owns the driver; this handle lets the destructor find out whether it still exists.
  m_driver = d;
}

Globals::~Globals() {
  // The tree may outlive us; the driver must not step a dead Globals.
  if (engine::Node* d = m_driver.get())
    if (engine::Node* p = d->parent()) p->removeChild(d).reset();
}

// A known id has its handle replaced in place, so ids stay unique and the insertion order holds.
void Globals::addPlayer(PlayerId id, engine::Node2D* player) {
  for (auto& [pid, ref] : players)
    if (pid == id) {
      ref = player;
      return;
    }
  players.emplace_back(id, player);
}

void Globals::removePlayer(PlayerId id) {
  std::erase_if(players, [id](const auto& e) { return e.first == id; });
}

// Null can mean an unknown id as well as a player whose node is gone.
engine::Node2D* Globals::getPlayer(PlayerId id) const {
  for (auto& [pid, ref] : players)
    if (pid == id) return ref.get();
  return nullptr;
}

// The seed, the services, the builders and the handles to the world's main nodes are left as they
// are.
void Globals::reset() {
  timeSinceStart = 0;
  ticksSinceStart = 0;
  localPlayer.reset();
  players.clear();
  entities.clear();
  m_timeouts.clear();
  // The records of the last game are freed by the content reload that follows a reset.
  scenario = nullptr;
  // Tells a running frameStep that the list it is walking was emptied by the very call it made.
  ++m_resetCount;
}

void Globals::startGame(Record* s) {
  scenario = s;
  // A null scenario is only stored; the clock, the players and the entity table stay untouched.
  if (!s) return;
  if (services.applyRules) services.applyRules(*s);
  timeSinceStart = 0;
  ticksSinceStart = 0;
  // Unlike reset, this keeps localPlayer and the queued deferred calls.
  players.clear();
  entities.clear();
  // Runs in the next frame, after the local player exists and the world has its seed.
  timeout(driver(), [this, s] { loadScenario(s); }, 0.0);
}

void Globals::loadScenario(Record* s) {
  if (!s) return;
  int64_t sseed = seed;
  if (services.mapSeed)
    if (auto gen = services.mapSeed()) sseed = *gen;
  if (services.setupScenario) services.setupScenario(*s, sseed);
  // Emitted before the vehicle is looked up, so listeners are told even when the scenario names
  // none or it cannot be built.
  onScenarioLoaded.emit();

  engine::Json fields = s->writeFields();
  std::string vehicleName = engine::json::get(fields, "vehicle", "");
  if (vehicleName.empty()) return;
  Record* vehicle = services.findData ? services.findData("Vehicle", vehicleName) : nullptr;
  if (!vehicle) {
    engine::Log::warn("Scenario vehicle '" + vehicleName + "' not found");
    return;
  }
  engine::Node* scene = m_tree.currentScene();
  if (!scene) return;
  std::unique_ptr<engine::Node> made = builders.build(prefabOf(*vehicle));
  if (!made) return;
  // Placed before it joins the scene, so it never enters the tree at a wrong position.
  if (auto* n2 = dynamic_cast<engine::Node2D*>(made.get())) n2->setPosition({0, 0});
  engine::Node* node = scene->addChild(std::move(made));
  if (Entity* e = asEntity(node)) {
    // The back pointer goes in before setData, so the session is within the entity's reach during
    // that call.
    e->globals = this;
    e->setData(vehicle, true);
  }
  if (engine::json::get(fields, "possess_vehicle", false))
    if (auto* p = dynamic_cast<Possessor*>(localPlayer.get())) p->possessEntity(node);
}

void Globals::timeout(const engine::Object* node, std::function<void()> call, double time) {
  if (!call) return;
  Timeout t;
  // Kept apart from the life token because an empty weak pointer also reports itself expired;
  // without this flag an unbound call would look like one whose node had died.
  t.bound = node != nullptr;
  if (node) t.life = node->lifeToken();
  // An absolute time on the game clock, not a countdown.
  t.due = timeSinceStart + time;
  t.call = std::move(call);
  m_timeouts.push_back(std::move(t));
}

engine::Node* Globals::getAudioController() const {
  engine::Node* scene = m_tree.currentScene();
  return scene ? scene->findChild("AudioController") : nullptr;
}

engine::Node* Globals::createEntity(Record* data, engine::Vec2 position, const engine::Json& dataDic, int oid) {
  if (!data) return nullptr;
  std::string prefab = prefabOf(*data);
  if (prefab.empty()) return nullptr;
  engine::Node* scene = m_tree.currentScene();
  if (!scene) {
    engine::Log::warn("createEntity: no current scene for '" + data->pan + "'");
    return nullptr;
  }
  std::unique_ptr<engine::Node> made = builders.build(prefab);
  if (!made) return nullptr;
  if (auto* n2 = dynamic_cast<engine::Node2D*>(made.get())) n2->setPosition(position);
  engine::Node* node = scene->addChild(std::move(made));

  if (Entity* e = asEntity(node)) {
    e->globals = this;
    e->setData(data, true, oid);
  }
  if (auto* b = findOperation<Buildable>(node))
    if (engine::json::get(dataDic, "build", false)) b->build();
  if (auto* c = findOperation<Configurable>(node)) {
    if (const engine::Json* conf = engine::json::find(dataDic, "conf")) {
      if (conf->is_object()) c->setConf(*conf);
      else engine::Log::warn("createEntity: \"conf\" of '" + data->pan + "' is not a dictionary; ignored");
    }
  }
  // Calls that pass an oid are not announced. The number is read after setData, so the message
  // carries what the entity holds by then, or -1 for a node that is no entity.
  if (oid < 0 && services.network && services.network->isMultiplayerGame() && services.network->isHost()) {
    Entity* e = asEntity(node);
    services.network->sendCreateEntity(e ? e->oid : -1, *data, position, dataDic);
  }
  return node;
}

void Globals::setEntityCount(size_t count) {
  if (count > MAX_ENTITY_SLOTS) {
    engine::Log::warn("Entity count " + std::to_string(count) + " exceeds the table limit; using " +
                      std::to_string(MAX_ENTITY_SLOTS));
    count = MAX_ENTITY_SLOTS;
  }
  // Only ever grows the table: shrinking would drop handles of entities still in use.
  if (entities.size() < count) entities.resize(count);
}

int Globals::registerEntity(engine::Node* node, int oid) {
  Entity* e = asEntity(node);
  if (!e) {
    engine::Log::warn("registerEntity: '" + (node ? node->name() : std::string("null")) + "' is no entity");
    return -1;
  }
  // One entity never holds two slots.
  if (e->oid >= 0 && size_t(e->oid) < entities.size() && entities[size_t(e->oid)] == node) {
    engine::Log::warn("registerEntity: '" + node->name() + "' is already registered");
    return e->oid;
  }
  size_t slot;
  // The slot may differ from the one asked for when that is taken or beyond the limit, so callers
  // have to use the returned oid.
  if (oid < 0) {
    slot = entities.size();
    entities.emplace_back(node);
  } else {
    if (size_t(oid) >= MAX_ENTITY_SLOTS) {
      engine::Log::warn("registerEntity: oid " + std::to_string(oid) + " is beyond the table limit; appended");
      slot = entities.size();
      entities.emplace_back(node);
    } else {
      // Asking for oid 7 in a table of three grows it to eight and leaves slots 3 to 6 empty.
      if (entities.size() <= size_t(oid)) entities.resize(size_t(oid) + 1);
      slot = size_t(oid);
      // A taken slot (even by an entity freed without being removed) is never shared.
      if (!(entities[slot] == static_cast<engine::Node*>(nullptr))) {
        slot = entities.size();
        entities.emplace_back();
      }
      entities[slot] = node;
    }
  }
  e->oid = int(slot);
  // The slot becomes part of the node's name: "Crate" in slot 12 is renamed "Crate_12".
  node->setName(node->name() + "_" + std::to_string(slot));
  onRegisterEntity.emit(node);
  return e->oid;
}

void Globals::updateEntity(engine::Node* entity) { onUpdateEntity.emit(entity); }

void Globals::removeEntity(engine::Node* node) {
  Entity* e = asEntity(node);
  int oid = e ? e->oid : -1;
  // The slot must hold this very node; an outdated oid must not clear another entity's slot.
  if (!e || oid < 0 || size_t(oid) >= entities.size() || !(entities[size_t(oid)] == node)) {
    engine::Log::warn("Removing entity not registred" + std::to_string(oid));
    return;
  }
  // Slot and oid are cleared before the signal, so a listener that calls getEntity no longer finds
  // the entity. The local `oid` keeps the number for the network message. The node itself is not
  // freed here.
  entities[size_t(oid)] = engine::Ref<engine::Node>();
  e->oid = -1;
  onRemoveEntity.emit(node);
  if (auto* r = findOperation<RemoveAware>(node)) r->onRemove();
  if (services.network && services.network->isMultiplayerGame() && services.network->isHost())
    services.network->sendRemoveEntity(oid);
}

engine::Node* Globals::getEntity(int oid) const {
  if (oid < 0 || size_t(oid) >= entities.size()) return nullptr;
  return entities[size_t(oid)].get();
}

void Globals::frameStep(double delta) {
  const uint64_t resets = m_resetCount;
  // Newest first; entries queued by a running call sit past the walk and wait.
  for (size_t i = m_timeouts.size(); i-- > 0;) {
    if (i >= m_timeouts.size()) continue;
    // Strictly less, so a call queued with time 0 waits until the clock has moved. Queued at 5.0
    // with frames of 0.5, it is passed over in the step that starts at 5.0 and runs in the one
    // that starts at 5.5.
    if (!(m_timeouts[i].due < timeSinceStart)) continue;
    bool alive = !m_timeouts[i].bound || !m_timeouts[i].life.expired();
    // Moved out before it runs, because a call that queues another may reallocate the list under
    // the function being executed.
    std::function<void()> call = std::move(m_timeouts[i].call);
    if (alive && call) call();
    if (m_resetCount != resets) break;  // a reset from inside the call ends the walk
    // New entries are appended behind, so index i still means this one. Entries whose node has
    // died are dropped here without being called.
    m_timeouts.erase(m_timeouts.begin() + std::ptrdiff_t(i));
  }
  ticksSinceStart += 1;
  timeSinceStart += delta;

  if (services.isActionJustPressed && services.isActionJustPressed("SCREENSHOT")) {
    engine::Node* scene = m_tree.currentScene();
    bool inEditor = (scene && scene->name() == "Editor") || m_tree.currentSceneName() == "editor";
    if (!inEditor) saveScreenshot();
  }
}

std::string Globals::saveScreenshot() {
  if (!services.captureScreen || services.userDataDir.empty()) {
    engine::Log::warn("Screenshot: no screen to capture");
    return {};
  }
  std::string dir = engine::files::join(services.userDataDir, "screenshots");
  if (!engine::files::makeDirs(dir)) {
    engine::Log::error("Screenshot: cannot create " + dir);
    return {};
  }
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &tm);
  // The tick count tells apart two pictures taken within the same second.
  std::string path = engine::files::join(dir, std::string("screenshot_") + stamp + "_" +
                                                 std::to_string(ticksSinceStart) + ".png");
  if (!services.captureScreen(path)) {
    engine::Log::error("Screenshot: writing " + path + " failed");
    return {};
  }
  engine::Log::info("Screenshot saved: " + path);
  return path;
}

}  // namespace game
