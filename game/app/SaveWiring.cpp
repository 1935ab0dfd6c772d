/*
 * Moves player states and trade changes between the running game and the JSON of a save or game
 * state. wireSaves installs four session hooks. Saving merges the kept states of absent players
 * with those of the live bodies, and loading sends each valid state through savedPlayerTarget,
 * which chooses between an existing body, a new one and the kept list. That list,
 * notConnectedPlayerStates of the multiplayer layer, links the two directions: a state kept there
 * on loading is the base of a later full save.
 */
#include "game/app/SaveWiring.h"

#include <charconv>
#include <string>

#include "engine/core/Log.h"
#include "game/app/App.h"
#include "game/content/Collections.h"
#include "game/content/TradeData.h"
#include "game/online/Multiplayer.h"
#include "game/player/Player.h"
#include "game/player/PlayerStateComp.h"
#include "game/session/Globals.h"

namespace game {

using engine::Json;

namespace {

// The whole key must be a number that fits int64_t: "12" gives 12, while "", "12a" and " 12" give
// nothing.
std::optional<int64_t> idOf(const std::string& key) {
  int64_t id = 0;
  auto [p, ec] = std::from_chars(key.data(), key.data() + key.size(), id);
  if (ec != std::errc() || p != key.data() + key.size() || key.empty()) return std::nullopt;
  return id;
}

// Null when no entry has the id, and also when the entry's node is gone or is no Player.
Player* playerOf(const Globals& g, int64_t id) {
  for (const auto& [pid, ref] : g.players)
    if (pid == id) return dynamic_cast<Player*>(ref.get());
  return nullptr;
}

}  // namespace

SavedPlayerTarget savedPlayerTarget(int64_t savedId, const std::function<bool(int64_t)>& playerExists,
                                    std::optional<int64_t> localId, int64_t steamId, bool createPlayers) {
  // An exact match is tried before the two swap rules, so a state never moves to the local player
  // while a player of its own id exists.
  if (playerExists && playerExists(savedId)) return {SavedPlayerTarget::Player, savedId};
  if (localId) {
    // With Steam id 7 and local player 7, saved id 0 goes to player 7; with local player 0, saved
    // id 7 goes to player 0.
    if (savedId == 0 && *localId == steamId) return {SavedPlayerTarget::Player, *localId};
    if (savedId == steamId && *localId == 0) return {SavedPlayerTarget::Player, 0};
  }
  return {createPlayers ? SavedPlayerTarget::Create : SavedPlayerTarget::Keep, savedId};
}

Json savedPlayerStates(const Globals& g, const Json& notConnected, bool connectedOnly) {
  Json out = Json::object();
  if (!connectedOnly && notConnected.is_object()) out = notConnected;
  // Written after the kept states, so a player who has come back overrides the older state under
  // the same key.
  for (const auto& [id, ref] : g.players)
    if (auto* p = dynamic_cast<Player*>(ref.get())) out[std::to_string(id)] = p->state().getSaveState();
  return out;
}

void loadSavedPlayers(App& app, const Json& playerStates, bool createPlayers) {
  if (!playerStates.is_object()) return;
  Globals& g = app.globals();
  Multiplayer& mp = app.multiplayer();
  std::optional<int64_t> localId;
  if (auto* local = dynamic_cast<Player*>(g.localPlayer.get())) localId = local->id;
  // The id the local player of a Steam game gets (see GameInstance::hostPlayerId).
  const int64_t steamId = mp.steamId();
  // Searches the player list again for each key, so a body added during the loop counts for the
  // keys after it.
  auto exists = [&g](int64_t id) { return playerOf(g, id) != nullptr; };
  for (const auto& [key, state] : playerStates.items()) {
    const std::optional<int64_t> id = idOf(key);
    if (!id || !state.is_object()) {
      engine::Log::warn("Saved player '" + key.substr(0, 40) + "' skipped: " +
                        (id ? "its state is no dictionary" : "its key is no player id"));
      continue;
    }
    const SavedPlayerTarget t = savedPlayerTarget(*id, exists, localId, steamId, createPlayers);
    switch (t.kind) {
      case SavedPlayerTarget::Player:
        // The id may come from localPlayer while playerOf searches the player list, hence the null
        // check.
        if (Player* p = playerOf(g, t.id)) p->state().setState(state);
        break;
      case SavedPlayerTarget::Create:
        mp.createPlayer(false, t.id, &state);
        break;
      case SavedPlayerTarget::Keep:
        // Kept under the key text as it was saved, replacing a state already held for that key.
        mp.notConnectedPlayerStates[key] = state;
        break;
    }
  }
}

void wireSaves(App& app) {
  SessionServices& s = app.globals().services;
  s.playerStates = [&app](bool connectedOnly) {
    Json states = savedPlayerStates(app.globals(), app.multiplayer().notConnectedPlayerStates, connectedOnly);
    // A save keeps the players' keys; a game state sent to a joining player does not.
    if (!connectedOnly) app.multiplayer().addPlayerKeys(states);
    return states;
  };
  s.loadPlayers = [&app](const Json& states, bool createPlayers) { loadSavedPlayers(app, states, createPlayers); };
  s.getTradeChanges = [&app] {
    Json changes = Json::object();
    for (TradeData* t : app.collections().all<TradeData>()) {
      // Trades with nothing changed are left out, so the dictionary holds just the differences,
      // keyed by pan.
      Json change = t->getWorldChange();
      if (!change.is_null() && !change.empty()) changes[t->pan] = std::move(change);
    }
    return changes;
  };
  s.setTradeChanges = [&app](const Json& changes) {
    if (!changes.is_object()) return;
    int missing = 0;
    for (const auto& [name, state] : changes.items()) {
      // A trade that the dictionary does not name keeps its present state. Unknown names are
      // counted and reported in a single log line after the loop.
      if (auto* t = app.collections().find<TradeData>(name)) t->setChange(state);
      else ++missing;
    }
    if (missing > 0)
      engine::Log::warn("World state: " + std::to_string(missing) + " saved trade change(s) name no loaded trade; skipped");
  };
}

}  // namespace game
