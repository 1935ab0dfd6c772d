#include "game/session/GameRoot.h"

#include <cmath>
#include <sstream>

#include "engine/core/Log.h"
#include "game/session/GameInstance.h"
#include "game/session/Globals.h"

namespace game {

GameRoot::GameRoot(Globals& globals, GameInstance& gi) : engine::Node2D("GameRoot"), m_globals(globals) {
  gi.onSetName.connect(this, [this](const std::string& n) { setName(n); });
}

void GameRoot::loadGameState(const engine::Json& gameState, bool) {
  if (!gameState.is_object()) {
    engine::Log::warn("Game state is not a dictionary; nothing loaded");
    return;
  }
  loadWorldState(engine::json::object(gameState, "world"));
}

void GameRoot::loadWorldState(const engine::Json& world) {
  gameName = engine::json::get(world, "gameName", gameName.c_str());
  if (const engine::Json* count = engine::json::find(world, "entityCount")) {
    auto n = engine::json::as<int64_t>(*count);
    if (n && *n >= 0) m_globals.setEntityCount(size_t(*n));
    else engine::Log::warn("World state: \"entityCount\" is not a count; ignored");
  }
  double t = engine::json::get<double>(world, "timeSinceStart", 0.0);
  if (!std::isfinite(t) || t < 0) t = 0;
  std::ostringstream line;
  line << "Time loaded: " << t;
  engine::Log::info(line.str());
  m_globals.timeSinceStart = t;
  m_globals.ticksSinceStart = std::max<int64_t>(0, engine::json::get<int64_t>(world, "ticksSinceStart", 0));
}

}  // namespace game
