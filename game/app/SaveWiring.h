#pragma once
// The players' and trades' part of a save: fills the session's playerStates, loadPlayers,
// getTradeChanges and setTradeChanges hooks from the player bodies, the multiplayer layer
// (which keeps the states of players who are not connected) and the trade records.
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/core/Json.h"

namespace game {

class App;
class Globals;

// Who takes a saved player state. Ids are the saved key taken as an int.
struct SavedPlayerTarget {
  enum Kind {
    Player,  // the existing player `id`
    Create,  // a new remote player `id` (a client loading the host's state)
    Keep,    // kept for when player `id` connects (a host loading a save)
  };
  Kind kind = Keep;
  int64_t id = 0;
  bool operator==(const SavedPlayerTarget& o) const { return kind == o.kind && id == o.id; }
};

// The id rules: an existing player of that id; else a single-player save ("0") goes to a
// local player whose id is the Steam user id, and a Steam save (the Steam user id) to a
// local player 0; else create or keep. `localId`: the local player's id, when there is one.
SavedPlayerTarget savedPlayerTarget(int64_t savedId, const std::function<bool(int64_t id)>& playerExists,
                                    std::optional<int64_t> localId, int64_t steamId, bool createPlayers);

// "players" of a game state: unless connectedOnly the kept states of players who are not
// connected, then every player's current state (replacing a kept one of the same id).
engine::Json savedPlayerStates(const Globals& globals, const engine::Json& notConnected, bool connectedOnly);

// Gives each saved state to its player by the id rules. Keys that are no id are skipped
// with a log line.
void loadSavedPlayers(App& app, const engine::Json& playerStates, bool createPlayers);

void wireSaves(App& app);

}  // namespace game
