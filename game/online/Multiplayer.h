#pragma once
// The session mode and what content loading and the session ask of it. Network games
// (hosting, joining, packets) grow from here; a single-player game needs none of it.
#include <cstdint>
#include <string>

namespace game {

class Multiplayer {
 public:
  enum MULTIPLAYERMODE { SINGLEPLAYER = 0, LOCALHOST = 1, LOCALCLIENT = 2, STEAMHOST = 3, STEAMCLIENT = 4 };

  MULTIPLAYERMODE mode = SINGLEPLAYER;
  bool connected = false;
  std::string hostId;

  bool isMultiplayerGame() const { return mode > SINGLEPLAYER; }
  bool isHost() const { return mode == LOCALHOST || mode == STEAMHOST; }
  void reset() {
    mode = SINGLEPLAYER;
    hostId.clear();
    connected = false;
  }
};

}  // namespace game
