/*
 * Registers the builders for machines and related entities, and reports the machines in the world.
 * wireMachines only stores lambdas; an entity's services are put together when its builder runs.
 * machineServices is the base set: space ports take it whole and poison clouds borrow its physics
 * lookup. spawnCompanionDrone does not go through the builders, but its drones come from the same
 * makeDrone that the registered builder uses. The lambdas refer back to the App and its
 * singletons, which must therefore outlive the entities.
 */
#include "game/app/MachineWiring.h"

#include <random>

#include "engine/core/SceneTree.h"
#include "game/app/App.h"
#include "game/content/Collections.h"
#include "game/content/ConstructData.h"
#include "game/content/DisplayData.h"
#include "game/content/ExplosionData.h"
#include "game/content/ImageData.h"
#include "game/content/MachineData.h"
#include "game/content/ModuleData.h"
#include "game/content/SoundData.h"
#include "game/content/TradeData.h"
#include "game/entities/Factory.h"
#include "game/machines/Display.h"
#include "game/machines/Drone.h"
#include "game/machines/DrillHead.h"
#include "game/machines/Machine.h"
#include "game/machines/Platform.h"
#include "game/machines/PoisonCloud.h"
#include "game/machines/Slot.h"
#include "game/machines/SpacePort.h"
#include "game/player/LandingCraft.h"
#include "game/session/AudioClipGroup.h"
#include "game/session/Settings.h"
#include "game/session/Globals.h"
#include "game/session/Visibility.h"
#include "game/world/Dustparticle.h"
#include "game/world/TileMapChunks.h"
#include "game/world/TileMaps.h"

namespace game {

using engine::Vec2;

namespace {

TileMaps* worldOf(Globals& g) { return dynamic_cast<TileMaps*>(g.tilemaps.get()); }

MachineServices machineServices(App& app) {
  Globals& g = app.globals();
  MachineServices s;
  s.playSound = [&app](const std::string& name, Vec2 at) { app.collections().playSound(name, at); };
  s.spawnDebris = [&app](Vec2 at, const BlockData* block, int count) {
    // Drops always pass the chance test (-1).
    app.factory().spawnDebris(at, -1, block, {}, false, nullptr, count);
  };
  s.physics = [&g]() -> engine::PhysicsWorld* {
    TileMaps* w = worldOf(g);
    return w ? w->physicsWorld() : nullptr;
  };
  s.isInScreen = [&app](Vec2 at, float margin) { return app.visibility().isInScreen(at, margin); };
  s.waterAt = [&g](Vec2 at) {
    TileMaps* w = worldOf(g);
    // A missing world and an empty result both become 0.0, so a machine cannot tell either from a
    // spot with no water.
    return w ? w->tryWaterAtLocation(at).value_or(0.0) : 0.0;
  };
  s.deleteWater = [&g](Vec2 at) {
    if (TileMaps* w = worldOf(g)) w->deleteWaterAtLocation(at);
  };
  Collections& c = app.collections();
  s.findTrade = [&c](const std::string& k) { return c.find<TradeData>(k); };
  s.findBlock = [&c](const std::string& k) -> const BlockData* { return c.find<BlockData>(k); };
  s.findModule = [&c](const std::string& k) -> const ModuleData* { return c.find<ModuleData>(k); };
  s.setTradesLock = [&c](TradeData& t, int lock) { t.setTradesLock(lock, c); };
  s.entitiesInRadius = [&g](Vec2 at, float radius) {
    TileMaps* w = worldOf(g);
    TileMapChunks* chunks = w ? w->tilemapchunks() : nullptr;
    return chunks ? chunks->getEntitiesInRadius(at, radius) : std::vector<engine::Node*>{};
  };
  s.findImage = [&c](const std::string& k) -> const ImageData* { return c.find<ImageData>(k); };
  // These addresses are taken when the services are built, not when they are used, so the settings
  // and the game instance must exist before the first machine, space port or poison cloud is
  // built.
  s.prompts = PromptContext{&app.settings(), &app.gameInstance()};
  s.findExplosion = [&c](const std::string& k) -> const ExplosionData* { return c.find<ExplosionData>(k); };
  s.sceneRoot = [&app]() { return app.tree().currentScene(); };
  return s;
}

SpacePortServices portServices(App& app) {
  Globals& g = app.globals();
  Collections& c = app.collections();
  SpacePortServices s;
  s.find = lookupIn(c);
  s.machines = machineServices(app);
  // Copied from the machine set, so this must follow the line that fills it. The display's
  // translate further down depends on s.translate in the same way.
  s.physics = s.machines.physics;
  s.translate = [&app](std::string_view key) { return app.settings().tr(key); };
  s.random = [] {
    // One generator serves all the ports of a run. It is seeded at the first call and then only
    // advanced.
    static std::mt19937 random{std::random_device{}()};
    return uint32_t(random());
  };
  s.makeRocket = [&g]() -> std::unique_ptr<LandingCraft> {
    std::unique_ptr<engine::Node> made = g.builders.build("landing_craft");
    // The type is checked before ownership is released: a node of another kind is still held by
    // the unique pointer and freed on return, where releasing first would leak it.
    if (!dynamic_cast<LandingCraft*>(made.get())) return nullptr;
    return std::unique_ptr<LandingCraft>(static_cast<LandingCraft*>(made.release()));
  };
  s.display.translate = s.translate;
  s.display.findBlock = [&c](const std::string& k) -> const BlockData* { return c.find<BlockData>(k); };
  // Looked up once while the port is being built, unlike findBlock, which searches at each call.
  s.display.money = c.find<BlockData>("money");
  s.display.username = [&app] { return app.settings().data.discord_username; };
  s.display.setUsername = [&app](const std::string& name) {
    // The name is stored before the save is triggered, so the save can include it.
    app.settings().data.discord_username = name;
    app.settings().onSaveSettings();
  };
  return s;
}

std::unique_ptr<Drone> makeDrone(App& app) {
  Globals& g = app.globals();
  DroneServices s;
  s.debrisInRadius = [&g](Vec2 at, float radius) {
    TileMaps* w = worldOf(g);
    TileMapChunks* chunks = w ? w->tilemapchunks() : nullptr;
    return chunks ? chunks->getDebrisInRadius(at, radius) : std::vector<engine::Node2D*>{};
  };
  Collections& c = app.collections();
  s.findImage = [&c](const std::string& k) -> const ImageData* { return c.find<ImageData>(k); };
  return std::make_unique<Drone>(g, std::move(s));
}

}  // namespace

engine::Node* spawnCompanionDrone(App& app, engine::Node2D* owner, int nr) {
  // Without a current scene there is nowhere to put the drone and the result is null. Otherwise
  // the scene owns the drone, and the caller gets a pointer it must not delete.
  engine::Node* scene = app.tree().currentScene();
  if (!scene) return nullptr;
  auto* d = static_cast<Drone*>(scene->addChild(makeDrone(app)));
  d->init(owner, nr);
  return d;
}

void wireMachines(App& app) {
  Globals& g = app.globals();
  g.builders.add(std::string(MachineData::kPrefab),
                 [&app] { return std::make_unique<Machine>(app.globals(), machineServices(app)); });
  g.builders.add(std::string(DisplayData::kPrefab), [&app] {
    return std::make_unique<Display>(app.globals(), [&app](const std::string& name, Vec2 at) {
      app.collections().playSound(name, at);
    });
  });
  g.builders.add(std::string(DRILL_HEAD_SCENE), [&app] {
    Globals& gl = app.globals();
    DrillServices s;
    s.blockAt = [&gl](engine::Vec2i tile) -> const BlockData* {
      TileMaps* w = worldOf(gl);
      // Adding 4 moves the point from the tile's corner to its centre: tile (3, 2) is read at (28,
      // 20).
      return w ? w->getBlockAtLocation(Vec2{tile.x * 8.f + 4, tile.y * 8.f + 4}) : nullptr;
    };
    // As a blast breaks them: the host (or a single player) only, and told to the others.
    s.breakTile = [&gl](engine::Vec2i tile, int strength) {
      if (TileMaps* w = worldOf(gl)) w->blast(tile, 0, strength);
    };
    s.dust = [&app](Vec2 at, Vec2 motion) {
      engine::Node* root = app.tree().currentScene();
      if (!root) return;
      // The particle joins the scene before it is placed, since a global position depends on the
      // parent.
      auto* dust = static_cast<Dustparticle*>(root->addChild(std::make_unique<Dustparticle>()));
      dust->setGlobalPosition(at);
      dust->start(motion);
    };
    Collections& c = app.collections();
    s.findImage = [&c](const std::string& k) -> const ImageData* { return c.find<ImageData>(k); };
    return std::make_unique<DrillHead>(std::move(s));
  });
  g.builders.add(std::string(DRONE_SCENE), [&app] { return makeDrone(app); });
  g.builders.add("platform", [&app] {
    Globals& gl = app.globals();
    PlatformServices s;
    s.physics = [&gl]() -> engine::PhysicsWorld* {
      TileMaps* w = worldOf(gl);
      return w ? w->physicsWorld() : nullptr;
    };
    s.isInScreen = [&app](Vec2 at, float margin) { return app.visibility().isInScreen(at, margin); };
    s.playSound = [&app](const std::string& name, Vec2 at) { app.collections().playSound(name, at); };
    // Static, so all platforms draw from one generator, and each new platform takes the next
    // number from it.
    static std::mt19937 random{std::random_device{}()};
    return std::make_unique<Platform>(std::move(s), uint32_t(random()));
  });
  g.builders.add("space_port", [&app] { return std::make_unique<SpacePort>(app.globals(), portServices(app)); });
  g.builders.add("poison_cloud", [&app] {
    PoisonCloudServices s;
    // A full machine set is built just to take its physics lookup. The rest is dropped at once,
    // which is fine because the copied lambda refers only to Globals.
    s.physics = machineServices(app).physics;
    s.startLoop = [&app](engine::Node* owner, double fade) {
      // The sound is looked up again at each start. An owner that is not a 2D node gets a loop
      // without a position.
      const Record* gas = app.collections().find<SoundData>("gas_loop");
      auto* at = dynamic_cast<engine::Node2D*>(owner);
      return app.audioClipGroup().playSoundLoop(gas, engine::Ref<engine::Node>(owner),
                                                at ? std::optional<Vec2>(at->globalPosition()) : std::nullopt,
                                                AudioClipGroup::DEFAULT_BUS, fade);
    };
    s.stopLoop = [&app](LoopHandle loop, double fade) { app.audioClipGroup().stopLoop(loop, {}, fade); };
    return std::make_unique<PoisonCloud>(app.globals(), std::move(s));
  });
}

std::vector<MachineSnapshot> reportedMachines(App& app) {
  std::vector<MachineSnapshot> out;
  for (const auto& ref : app.globals().entities) {
    // Ports are tested first and reported without modules or duration. A port that has no data yet
    // falls through to the Machine test below.
    if (auto* port = dynamic_cast<SpacePort*>(ref.get()); port && port->data) {
      out.push_back(MachineSnapshot{port->data->pan, port->globalPosition(), port->stateName()});
      continue;
    }
    auto* m = dynamic_cast<Machine*>(ref.get());
    if (!m || !m->data) continue;
    MachineSnapshot snap{m->data->pan, m->globalPosition(), m->stateName()};
    // An empty slot adds an empty string, so an index in modules matches the index of the slot:
    // with the first of two slots empty, the module's name is still at index 1.
    for (const Slot* sl : m->slots) snap.modules.push_back(sl->module ? sl->module->pan : std::string());
    // The duration is filled in only while the current trade is a timed one; otherwise the
    // snapshot keeps its default.
    if (m->currentTrade && m->currentTrade->isTimed()) snap.duration = m->currentDurationWithModules;
    out.push_back(std::move(snap));
  }
  return out;
}

}  // namespace game
