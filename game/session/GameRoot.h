#pragma once
// Root of the game scene. Holds the game's name (which names its save), builds the game
// state record written to saves and sent to joining clients, loads such a record into a
// fresh game, and runs the autosave timer.
// Children by name: "Tilemaps", "AudioController", "GameCamera", "AutosaveTimer", later
// "HudLayer".
//
// Game state: {"players": {id as text: player state}, "world": world state}; the save
// writer adds "savedOn", the multiplayer layer "playerid" for a joining client. World
// state keys, in this order: "gameName", "seed", "scenario", "ticksSinceStart",
// "timeSinceStart", "entityCount", "chunks", "tradeChanges", "dataMap".
//
// The world, the players and the trades are reached through the session's services (the
// tile layers, the player subsystem and the trades fill them); an unset service gives an
// empty part of the state and loads nothing.
#include <array>
#include <string>

#include "engine/core/CanvasItem.h"
#include "engine/core/Json.h"

namespace engine {
class Timer;
}

namespace game {

class Globals;
class GameInstance;

class GameRoot : public engine::Node2D {
 public:
  // Minutes between autosaves by the "autosave" option index; 0 is off.
  static constexpr std::array<int, 5> AUTOSAVE_MINUTES = {0, 1, 3, 10, 30};
  static constexpr const char* CLIENT_SAVE_PREFIX = "client_";

  GameRoot(Globals& globals, GameInstance& gameInstance);

  std::string gameName = "MINE_MINE";
  void setName(const std::string& name) { gameName = name; }

  // The record for a save: the stored states of absent players, then the connected ones.
  engine::Json getGameState() const;
  // The record for a joining client: connected players only.
  engine::Json getCurrentGameState() const;
  engine::Json getWorldState() const;

  void loadGameState(const engine::Json& gameState, bool createPlayers = false);
  void loadWorldState(const engine::Json& world);
  // Hands the saved players' states (id as text -> state) to the player subsystem.
  void loadPlayers(const engine::Json& playerStates, bool createPlayers);

  engine::Json getTradeChanges() const;
  void setTradeChanges(const engine::Json& changes);

  // Builds the game state and hands it to the save writer under `saveName()`.
  void saveGame();
  // The name the save file is written under: `gameName` as Persist cleans it. A client's
  // game is named by its host, so a client writes "client_<name>" unless the player has
  // confirmed the host's name (`hostNameConfirmed`): a host cannot make a client
  // overwrite the player's own save of that name.
  std::string saveName() const;
  bool hostNameConfirmed = false;

  // Applies an "autosave" option index: the timer stops and, unless off, starts again
  // with the full interval.
  void setAutosave(const engine::Json& option);
  engine::Timer* autosaveTimer() const { return m_autosave; }

  void ready() override;

 private:
  engine::Json gameState(bool connectedOnly, bool withChunks = true) const;
  // The world state with empty "chunks" and "dataMap", each in its place.
  engine::Json worldStateWithoutChunks() const;
  // Puts a {"chunks", "dataMap"} dictionary of the tile layers into a world state.
  static void placeChunks(engine::Json& world, engine::Json saved);

  Globals& m_globals;
  engine::Timer* m_autosave = nullptr;  // child
};

}  // namespace game
