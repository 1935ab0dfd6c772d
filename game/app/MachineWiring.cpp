#include "game/app/MachineWiring.h"

#include <random>

#include "engine/core/SceneTree.h"
#include "game/app/App.h"
#include "game/content/Collections.h"
#include "game/content/ConstructData.h"
#include "game/content/DisplayData.h"
#include "game/content/MachineData.h"
#include "game/content/ModuleData.h"
#include "game/content/TradeData.h"
#include "game/entities/Factory.h"
#include "game/machines/Display.h"
#include "game/machines/Machine.h"
#include "game/machines/Platform.h"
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
}

std::vector<MachineSnapshot> reportedMachines(App& app) {
  std::vector<MachineSnapshot> out;
  for (const auto& ref : app.globals().entities) {
    auto* m = dynamic_cast<Machine*>(ref.get());
    if (!m || !m->data) continue;
    out.push_back(MachineSnapshot{m->data->pan, m->globalPosition(), m->stateName()});
  }
  return out;
}

}  // namespace game
