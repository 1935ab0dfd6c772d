#pragma once
// The meeting point of a running game: players, the entity table, the game clock with its
// deferred calls, handles to the world's main nodes, the scenario and the world-wide
// signals. It lives for the whole run (owned by App) and keeps stepping while the game is
// paused: a driver node under the tree root with the process mode Always calls frameStep
// before the current scene processes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/core/Json.h"
#include "engine/core/Object.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Signal.h"
#include "game/session/Entity.h"
#include "game/session/SessionServices.h"

namespace game {

class Record;

class Globals {
 public:
  using PlayerId = int64_t;
  // Bounds what a save or a peer can make the table grow to.
  static constexpr size_t MAX_ENTITY_SLOTS = 1'000'000;

  explicit Globals(engine::SceneTree& tree);
  ~Globals();
  Globals(const Globals&) = delete;
  Globals& operator=(const Globals&) = delete;

  engine::SceneTree& tree() const { return m_tree; }
  // The node deferred calls of Globals itself are bound to.
  engine::Node* driver() const { return m_driver.get(); }

  SessionServices services;
  EntityBuilders builders;

  // Players by id, in insertion order. Players enter and leave themselves.
  std::vector<std::pair<PlayerId, engine::Ref<engine::Node2D>>> players;
  engine::Ref<engine::Node2D> localPlayer;
  void addPlayer(PlayerId id, engine::Node2D* player);
  void removePlayer(PlayerId id);
  engine::Node2D* getPlayer(PlayerId id) const;
  bool hasPlayers() const { return !players.empty(); }

  // Slot index = oid. An empty slot holds a null handle; slots are only ever appended.
  std::vector<engine::Ref<engine::Node>> entities;
  std::vector<engine::Ref<engine::Node>> dlights;

  double timeSinceStart = 0;
  int64_t ticksSinceStart = 0;
  Record* scenario = nullptr;
  // World seed of the running game, used for the scenario setup when no map generator
  // answers `mapSeed`.
  int64_t seed = 0;

  engine::Ref<engine::Node> entityRoot;
  engine::Ref<engine::Node> parallaxBackground;
  engine::Ref<engine::Node> tilemaps;
  engine::Ref<engine::Node> tilemapchunks;
  engine::Ref<engine::Node> jetpack_control;

  engine::Signal<bool, double> onGlobalInteract;  // (value, delta)
  // (id, pos, markertype, coltype, hidescreen)
  engine::Signal<const std::string&, engine::Vec2, int, int, bool> onAddDirectionMarker;
  engine::Signal<const std::string&> onRemoveDirectionMarker;
  // (pos, color, size, ttl, idx)
  engine::Signal<engine::Vec2, engine::Color, float, float, int> onSetLightSource;
  engine::Signal<double> onPauseMusic;
  // The running scenario's set-up is done: the world may generate with its biome map.
  engine::Signal<> onScenarioLoaded;
  engine::Signal<engine::Node*> onRegisterEntity;
  engine::Signal<engine::Node*> onUpdateEntity;
  engine::Signal<engine::Node*> onRemoveEntity;

  void reset();
  void startGame(Record* scenario);
  void loadScenario(Record* scenario);

  // Calls `call` once the game clock has passed now + `time`, unless `node` is gone by
  // then. A null node binds the call to nothing.
  void timeout(const engine::Object* node, std::function<void()> call, double time = 0.0);
  size_t pendingTimeouts() const { return m_timeouts.size(); }

  engine::Node* getAudioController() const;

  engine::Node* createEntity(Record* data, engine::Vec2 position, const engine::Json& dataDic, int oid = -1);
  void setEntityCount(size_t count);
  // Returns the oid given, or -1 when the node is no entity.
  int registerEntity(engine::Node* entity, int oid = -1);
  void updateEntity(engine::Node* entity);
  void removeEntity(engine::Node* entity);
  engine::Node* getEntity(int oid) const;

  // One frame: due deferred calls (newest first), then the clock, then the screenshot key.
  void frameStep(double delta);
  // Writes a PNG into "screenshots" of the user data folder; the path, or empty on failure.
  std::string saveScreenshot();

 private:
  struct Timeout {
    std::weak_ptr<const void> life;
    bool bound;
    double due;
    std::function<void()> call;
  };

  engine::SceneTree& m_tree;
  engine::Ref<engine::Node> m_driver;
  std::vector<Timeout> m_timeouts;
  uint64_t m_resetCount = 0;
};

}  // namespace game
