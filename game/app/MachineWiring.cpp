#include "game/app/MachineWiring.h"

#include <random>

#include "engine/core/SceneTree.h"
#include "game/app/App.h"
#include "game/content/Collections.h"
#include "game/content/ConstructData.h"
#include "game/content/DisplayData.h"
#include "game/content/MachineData.h"
#include "game/content/ModuleData.h"
#include "game/content/SoundData.h"
#include "game/content/TradeData.h"
#include "game/entities/Factory.h"
#include "game/machines/Display.h"
#include "game/machines/Machine.h"
#include "game/machines/Platform.h"
#include "game/machines/PoisonCloud.h"
#include "game/machines/SpacePort.h"
#include "game/player/LandingCraft.h"
#include "game/session/AudioClipGroup.h"
#include "game/session/Settings.h"
#include "game/session/Globals.h"
#include "game/session/Visibility.h"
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
  s.prompts = PromptContext{&app.settings(), &app.gameInstance()};
  return s;
}

SpacePortServices portServices(App& app) {
  Globals& g = app.globals();
  Collections& c = app.collections();
  SpacePortServices s;
  s.find = lookupIn(c);
  s.machines = machineServices(app);
  s.physics = s.machines.physics;
  s.translate = [&app](std::string_view key) { return app.settings().tr(key); };
  s.random = [] {
    static std::mt19937 random{std::random_device{}()};
    return uint32_t(random());
  };
  s.makeRocket = [&g]() -> std::unique_ptr<LandingCraft> {
    std::unique_ptr<engine::Node> made = g.builders.build("landing_craft");
    if (!dynamic_cast<LandingCraft*>(made.get())) return nullptr;
    return std::unique_ptr<LandingCraft>(static_cast<LandingCraft*>(made.release()));
  };
  s.display.translate = s.translate;
  s.display.findBlock = [&c](const std::string& k) -> const BlockData* { return c.find<BlockData>(k); };
  s.display.money = c.find<BlockData>("money");
  s.display.username = [&app] { return app.settings().data.discord_username; };
  s.display.setUsername = [&app](const std::string& name) {
    app.settings().data.discord_username = name;
    app.settings().onSaveSettings();
  };
  return s;
}

}  // namespace

void wireMachines(App& app) {
  Globals& g = app.globals();
  g.builders.add(std::string(MachineData::kPrefab),
                 [&app] { return std::make_unique<Machine>(app.globals(), machineServices(app)); });
  g.builders.add(std::string(DisplayData::kPrefab), [&app] {
    return std::make_unique<Display>(app.globals(), [&app](const std::string& name, Vec2 at) {
      app.collections().playSound(name, at);
    });
  });
  g.builders.add("platform", [&app] {
    Globals& gl = app.globals();
    PlatformServices s;
    s.physics = [&gl]() -> engine::PhysicsWorld* {
      TileMaps* w = worldOf(gl);
      return w ? w->physicsWorld() : nullptr;
    };
    s.isInScreen = [&app](Vec2 at, float margin) { return app.visibility().isInScreen(at, margin); };
    s.playSound = [&app](const std::string& name, Vec2 at) { app.collections().playSound(name, at); };
    static std::mt19937 random{std::random_device{}()};
    return std::make_unique<Platform>(std::move(s), uint32_t(random()));
  });
  g.builders.add("space_port", [&app] { return std::make_unique<SpacePort>(app.globals(), portServices(app)); });
  g.builders.add("poison_cloud", [&app] {
    PoisonCloudServices s;
    s.physics = machineServices(app).physics;
    s.startLoop = [&app](engine::Node* owner, double fade) {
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
    if (auto* port = dynamic_cast<SpacePort*>(ref.get()); port && port->data) {
      out.push_back(MachineSnapshot{port->data->pan, port->globalPosition(), port->stateName()});
      continue;
    }
    auto* m = dynamic_cast<Machine*>(ref.get());
    if (!m || !m->data) continue;
    out.push_back(MachineSnapshot{m->data->pan, m->globalPosition(), m->stateName()});
  }
  return out;
}

}  // namespace game
