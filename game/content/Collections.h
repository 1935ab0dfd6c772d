#pragma once
// The content database: reads the record-type list, finds the built-in, Workshop and user
// packages, loads every enabled package's records into their systems, links them in two
// passes and answers lookups by system and package-aware name.
//
// A load runs to its end at once; `onCollectionsLoaded` follows at the end of the frame.
// Load requests made while a load runs are counted and run one after the other then.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Object.h"
#include "engine/core/Signal.h"
#include "game/content/OrderedRecords.h"
#include "game/content/Record.h"
#include "game/content/SystemData.h"

namespace engine {
struct InputEvent;
class Node;
}

namespace game {

class PackageManager;
class WorkshopSource;

class Collections : public engine::Object {
 public:
  static constexpr int TILESIZE = 8;
  static constexpr int CHUNKSIZE = 16;
  static constexpr int TEMPLATESIZE = 8;
  static constexpr int MASTERSIZE = 8;
  // How long start-up waits for a Steam client that never reports ready.
  static constexpr double STEAM_WAIT_SECONDS = 5.0;

  explicit Collections(PackageManager& packages, WorkshopSource* workshop = nullptr);
  ~Collections() override;
  Collections(const Collections&) = delete;
  Collections& operator=(const Collections&) = delete;

  // --- hooks the App fills (tests fill what they need)
  // Runs a call at the end of the frame; unset, calls wait for flushFrameEnd().
  std::function<void(std::function<void()>)> deferToFrameEnd;
  // Rebuilds the texture map, the tile set and the data tile set.
  std::function<void(bool notify)> tilesetBuilder;
  std::function<void()> warmUpEffects;
  std::function<void()> toggleFullscreen;
  // Plays a sound record; unset, playSound does nothing.
  std::function<void(const Record* sound, std::optional<Vec2> location, float volume, float pitch)> soundPlayer;
  // Whether an event presses the action "FULLSCREEN"; unset, the event's own action is read.
  std::function<bool(const engine::InputEvent&)> isFullscreenPress;
  // Off for tools that only read content.
  bool writeDependencyFile = true;

  // --- start-up and loading
  // Warms up effects and loads at once, or once Steam reports ready (or the wait times out).
  void start();
  // Counts the Steam wait; call once a frame.
  void update(double delta);
  void loadCollections(bool includeDefaultData = false, const std::vector<std::string>& onlyPackageData = {});
  // Runs calls queued without a `deferToFrameEnd` hook.
  void flushFrameEnd();
  // The effect warm-up (what `warmUpEffects` runs): a hidden layer under `root` holding a
  // container tinted to 0.01 in every channel and clipped to 2 x 2 pixels, with one
  // instance of each registered scene of `scenes`, each handed to `stop` at once so it stays.
  // Run again, it first frees the layer it made before. The layer, or null without a tree.
  engine::Node* warmUpEffectsIn(engine::Node& root, const std::vector<std::string>& scenes,
                                const std::function<void(engine::Node&)>& stop);
  static constexpr const char* WARM_UP_LAYER = "EffectWarmUp";

  // --- lookup
  Record* findData(std::string_view sysname, std::string_view dataName) const;
  template <class T>
  T* find(std::string_view name) const {
    return dynamic_cast<T*>(findData(T::kSystem, name));
  }
  template <class T>
  std::vector<T*> all() const {
    std::vector<T*> out;
    for (auto [key, r] : collection(T::kSystem))
      if (auto* t = dynamic_cast<T*>(r)) out.push_back(t);
    return out;
  }
  // Empty for an unknown system.
  const OrderedRecords& collection(std::string_view sysname) const;
  // Takes a record out of its system (scenario rules). It stays alive until the next full
  // load, since other records may still link to it.
  bool retireRecord(std::string_view sysname, std::string_view pan);
  SystemData* getSystem(std::string_view sysname) const;
  // Every system of the record-type list, in its order.
  const std::vector<std::unique_ptr<SystemData>>& systems() const { return m_systems; }
  std::vector<std::string> systemNames() const;

  void playSound(std::string_view soundName, std::optional<Vec2> location = std::nullopt, float volume = 0,
                 float pitch = 0);
  void updateAllTilesets(bool notify = true);
  // The full-screen toggle; every input event passes here.
  void handleInput(const engine::InputEvent& e);

  PackageManager& packageManager() const { return m_packages; }

  // --- state
  // The named collections are the systems' own collections (never copies); they point at
  // an empty collection while a system is missing.
  OrderedRecords* blocks;
  OrderedRecords* biomes;
  OrderedRecords* scenarios;
  OrderedRecords* templates;
  OrderedRecords* masterTemplates;
  OrderedRecords* sounds;
  OrderedRecords* spritesheets;
  OrderedRecords* stats;

  Json systemDependencies = Json::object();
  bool systemDependenciesLoaded = false;
  std::map<int, Record*> blocksbyid;
  int firstSolidTileId = -1;
  std::unique_ptr<Record> defaultBlock;
  int defaultTile = -1;
  int backTile1 = -1;
  int backTile2 = -1;
  bool loading = false;
  bool loaded = false;
  int pendingCleanCollectionReloads = 0;
  int pendingCollectionReloads = 0;

  engine::Signal<> onCollectionsLoadStart;
  engine::Signal<> onCollectionsLoaded;
  engine::Signal<> onTilesetsUpdated;

 private:
  void readAllContent(bool includeDefaultData);
  void postLoadPasses();
  void pointNamedCollections();
  void onLoadedHandler();
  void deferLoadedSignal();

  PackageManager& m_packages;
  WorkshopSource* m_steam;
  engine::Ref<engine::Node> m_warmUpLayer;
  std::vector<std::unique_ptr<SystemData>> m_systems;
  std::vector<std::unique_ptr<Record>> m_retired;
  OrderedRecords m_none;
  bool m_started = false;
  bool m_waitingForSteam = false;
  double m_steamWait = 0;
  bool m_fullscreenArmed = true;
  std::vector<std::function<void()>> m_frameEnd;
};

}  // namespace game
