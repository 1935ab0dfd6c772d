/*
 * Gathers the running game into one JSON record for a save or a joining client, and spreads such a
 * record back over the session. saveGame is reached from the autosave timer, the save signal or a
 * direct call; it collects players and world through the service callbacks and hands them on under
 * saveName. loadGameState goes the other way through loadWorldState and loadPlayers. Both
 * directions work on the clock, seed, scenario and entity table held in Globals.
 */
#include "game/session/GameRoot.h"

#include <cmath>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Timer.h"
#include "game/content/Record.h"
#include "game/session/GameInstance.h"
#include "game/session/Globals.h"
#include "game/session/Persist.h"
#include "game/session/SessionNetwork.h"

namespace game {

using engine::Json;

GameRoot::GameRoot(Globals& globals, GameInstance& gi) : engine::Node2D("GameRoot"), m_globals(globals) {
  gi.onSetName.connect(this, [this](const std::string& n) { setName(n); });
  gi.onSave.connect(this, [this] { saveGame(); });
  m_autosave = makeChild<engine::Timer>("AutosaveTimer");
  m_autosave->onTimeout.connect(this, [this] { saveGame(); });
  m_globals.services.onSettingChanged.connect(this, [this](const std::string& name, const Json& value) {
    if (name == "autosave") setAutosave(value);
  });
}

void GameRoot::ready() {
  // The settings' own default when there are none to ask.
  setAutosave(m_globals.services.settingOr("autosave", 2));
}

void GameRoot::setAutosave(const Json& option) {
  // Stopping comes first so that a bad option or "off" leaves no timer running at the former
  // interval.
  m_autosave->stop();
  std::optional<int> i = engine::json::as<int>(option);
  if (!i || *i < 0 || *i >= int(AUTOSAVE_MINUTES.size())) {
    engine::Log::warn("Setting \"autosave\" is not one of its options; autosave is off");
    return;
  }
  // Minutes become seconds: index 3 gives 10 * 60 = 600.
  if (AUTOSAVE_MINUTES[size_t(*i)] > 0) m_autosave->start(AUTOSAVE_MINUTES[size_t(*i)] * 60.0);
}

// --- building the state

Json GameRoot::worldStateWithoutChunks() const {
  const SessionServices& s = m_globals.services;
  Json w = Json::object();
  w["gameName"] = gameName;
  // The map generator's seed wins when it gives one; the seed in Globals is the fallback.
  int64_t seed = m_globals.seed;
  if (s.mapSeed)
    if (auto gen = s.mapSeed()) seed = *gen;
  w["seed"] = seed;
  w["scenario"] = m_globals.scenario ? m_globals.scenario->pan : std::string();
  w["ticksSinceStart"] = m_globals.ticksSinceStart;
  w["timeSinceStart"] = m_globals.timeSinceStart;
  // The table's length with empty slots counted, not the number of live entities, because oids are
  // slot indexes: ten slots of which three are empty still write 10.
  w["entityCount"] = m_globals.entities.size();
  w["chunks"] = Json::object();
  w["tradeChanges"] = getTradeChanges();
  w["dataMap"] = Json{{"Block", Json::array()}, {"System", Json::array()}, {"Entity", Json::array()}};
  return w;
}

// Static and fed only by its arguments, so it can run on the save writer's thread. `saved` is
// taken by value so that its large parts can be moved out instead of copied.
void GameRoot::placeChunks(Json& world, Json saved) {
  if (!saved.is_object()) return;
  // Both keys exist already, so each keeps its place in the world state.
  if (Json* chunks = saved.contains("chunks") ? &saved["chunks"] : nullptr; chunks && chunks->is_object())
    world["chunks"] = std::move(*chunks);
  if (Json* dataMap = saved.contains("dataMap") ? &saved["dataMap"] : nullptr; dataMap && dataMap->is_object())
    world["dataMap"] = std::move(*dataMap);
}

Json GameRoot::getWorldState() const {
  Json w = worldStateWithoutChunks();
  if (m_globals.services.getChunks) placeChunks(w, m_globals.services.getChunks());
  return w;
}

Json GameRoot::gameState(bool connectedOnly, bool withChunks) const {
  const SessionServices& s = m_globals.services;
  Json players = s.playerStates ? s.playerStates(connectedOnly) : Json::object();
  Json state = Json::object();
  // An answer that is no dictionary becomes an empty one, since Persist refuses to load a save
  // whose "players" has another type.
  state["players"] = players.is_object() ? std::move(players) : Json::object();
  state["world"] = withChunks ? getWorldState() : worldStateWithoutChunks();
  return state;
}

Json GameRoot::getGameState() const { return gameState(false); }

Json GameRoot::getCurrentGameState() const { return gameState(true); }

Json GameRoot::getTradeChanges() const {
  const SessionServices& s = m_globals.services;
  Json changes = s.getTradeChanges ? s.getTradeChanges() : Json::object();
  return changes.is_object() ? changes : Json::object();
}

void GameRoot::setTradeChanges(const Json& changes) {
  if (m_globals.services.setTradeChanges) m_globals.services.setTradeChanges(changes);
}

std::string GameRoot::saveName() const {
  const std::string name = Persist::cleanName(gameName);
  const SessionNetwork* net = m_globals.services.network;
  const bool client = net && net->isMultiplayerGame() && !net->isHost();
  // The prefixed name is cleaned again because the seven added characters can push it past the
  // length limit. A host's "Cave 7" is saved by a client as "client_Cave_7".
  return client && !hostNameConfirmed ? Persist::cleanName(CLIENT_SAVE_PREFIX + name) : name;
}

void GameRoot::saveGame() {
  if (!m_globals.services.writeSave) {
    engine::Log::warn("Save of '" + gameName + "' skipped: there is no save writer");
    return;
  }
  SessionServices& s = m_globals.services;
  if (s.copyChunks && s.writeSaveThen) {
    // The main thread only copies the world; the writer turns the copy into the chunks.
    std::function<Json()> encode = s.copyChunks();
    // An empty encoder falls through to the plain path below, which builds the chunks before
    // handing over the state.
    if (encode) {
      // The state leaves with empty "chunks" and "dataMap". The callback captures the encoder and
      // not `this`, so it does not depend on the GameRoot still being there when the writer runs
      // it.
      s.writeSaveThen(gameState(false, false), saveName(),
                      [encode = std::move(encode)](Json& state) { placeChunks(state["world"], encode()); });
      return;
    }
  }
  s.writeSave(getGameState(), saveName());
}

// --- loading

void GameRoot::loadGameState(const Json& gameState, bool createPlayers) {
  if (!gameState.is_object()) {
    engine::Log::warn("Game state is not a dictionary; nothing loaded");
    return;
  }
  // World before players, so that player states arrive when the seed, entity table and chunks are
  // in place.
  loadWorldState(engine::json::object(gameState, "world"));
  loadPlayers(engine::json::object(gameState, "players"), createPlayers);
}

void GameRoot::loadPlayers(const Json& playerStates, bool createPlayers) {
  if (m_globals.services.loadPlayers) {
    m_globals.services.loadPlayers(playerStates, createPlayers);
  } else if (!playerStates.empty()) {
    engine::Log::warn(std::to_string(playerStates.size()) + " saved player state(s) not loaded: no player subsystem");
  }
}

void GameRoot::loadWorldState(const Json& world) {
  SessionServices& s = m_globals.services;
  // Kept as given (a name to show); whatever it is, it reaches a file only through saveName.
  gameName = engine::json::get(world, "gameName", gameName.c_str());
  const int64_t seed = engine::json::get<int64_t>(world, "seed", m_globals.seed);
  m_globals.seed = seed;

  const std::string scenarioName = engine::json::get(world, "scenario", "");
  Record* scenario = s.findData && !scenarioName.empty() ? s.findData("Scenario", scenarioName) : nullptr;
  // An unknown scenario does not stop the load; the rest of the world is applied under the current
  // one.
  if (scenario) m_globals.scenario = scenario;
  else engine::Log::warn("World state: scenario '" + scenarioName + "' is not loaded; the running one stays");

  // Runs after the scenario is settled, because the layout name is read from whichever scenario is
  // now set. Without a layout, initWorld gets null.
  if (s.initWorld) {
    Record* layout = nullptr;
    if (m_globals.scenario && s.findData) {
      const std::string layoutName = engine::json::get(m_globals.scenario->writeFields(), "layout", "");
      if (!layoutName.empty()) layout = s.findData("Layout", layoutName);
    }
    s.initWorld(seed, layout);
  }

  // Growing the table first keeps new entities clear of saved oids: with a count of 50, one
  // registered without an oid gets 50 or higher, and slot 12 stays free for the entity that asks
  // for it.
  if (const Json* count = engine::json::find(world, "entityCount")) {
    auto n = engine::json::as<int64_t>(*count);
    if (n && *n >= 0) m_globals.setEntityCount(size_t(*n));
    else engine::Log::warn("World state: \"entityCount\" is not a count; ignored");
  }

  if (s.setChunks) s.setChunks(world);

  if (const Json* changes = engine::json::find(world, "tradeChanges")) {
    if (changes->is_object()) setTradeChanges(*changes);
    else engine::Log::warn("World state: \"tradeChanges\" is not a dictionary; ignored");
  }

  double t = engine::json::get<double>(world, "timeSinceStart", 0.0);
  // A NaN clock would make every due-time comparison in Globals::frameStep false, and no deferred
  // call would run again.
  if (!std::isfinite(t) || t < 0) t = 0;
  std::ostringstream line;
  line << "Time loaded: " << t;
  engine::Log::info(line.str());
  // Queued deferred calls hold absolute due times, so moving the clock changes how long they still
  // have to wait.
  m_globals.timeSinceStart = t;
  m_globals.ticksSinceStart = std::max<int64_t>(0, engine::json::get<int64_t>(world, "ticksSinceStart", 0));
}

}  // namespace game
