#pragma once
// Root of the game scene. Holds the game's name (which names its save) and loads the
// parts of a game state that the session core owns: the name, the clock and the entity
// count. Saving, players, chunks and trades join it with the world and the save writer.
// Children by name: "Tilemaps", "AudioController", "GameCamera", later "HudLayer".
#include <string>

#include "engine/core/CanvasItem.h"
#include "engine/core/Json.h"

namespace game {

class Globals;
class GameInstance;

class GameRoot : public engine::Node2D {
 public:
  GameRoot(Globals& globals, GameInstance& gameInstance);

  std::string gameName = "MINE_MINE";
  void setName(const std::string& name) { gameName = name; }

  void loadGameState(const engine::Json& gameState, bool createPlayers = false);
  void loadWorldState(const engine::Json& world);

 private:
  Globals& m_globals;
};

}  // namespace game
