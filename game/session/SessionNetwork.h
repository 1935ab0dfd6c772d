#pragma once
// What the session core needs of the multiplayer layer, and the one list of session
// modes. The multiplayer layer sits above the session core, so the session declares this
// and `Multiplayer` (game/online) implements it; App wires it in as `services.network`.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "engine/core/Signal.h"

namespace engine {
class Node;
}

namespace game {

class Record;

enum MULTIPLAYERMODE { SINGLEPLAYER = 0, LOCALHOST = 1, LOCALCLIENT = 2, STEAMHOST = 3, STEAMCLIENT = 4 };

// Steam user id without Steam.
constexpr int64_t STEAM_ID_OFFLINE = 1234567890;

class SessionNetwork {
 public:
  virtual ~SessionNetwork() = default;

  virtual int mode() const = 0;
  bool isMultiplayerGame() const { return mode() > SINGLEPLAYER; }
  bool isHost() const { return mode() == LOCALHOST || mode() == STEAMHOST; }

  virtual void hostGame(const std::string& gameName, int mode, const engine::Json& settings) = 0;
  virtual void joinGame(const std::string& address, int mode) = 0;
  virtual void reset() = 0;
  virtual void onGameSceneLoaded() = 0;
  // Builds a player body under the game root; null when no player scene exists yet.
  virtual engine::Node* createPlayer(bool isLocal, std::optional<int64_t> playerId, const engine::Json* state) = 0;
  virtual void sendCreateEntity(int oid, Record& data, engine::Vec2 position, const engine::Json& dataDic) = 0;
  virtual void sendRemoveEntity(int oid) = 0;
  // The host's blast: every client breaks the same tiles (centre tile, radius in tiles,
  // strength). Nothing without a transport.
  virtual void sendDestroyTiles(engine::Vec2i tilepos, int radius, int strength) {}
  // An entity's state to every other player: at once and reliably, or with the next buffered
  // updates. Senders check the mode and role themselves.
  virtual void sendUpdateEntity(int oid, const engine::Json& content, bool reliable = false) {}

  // A join that could not connect, was refused or timed out, or a host that went away:
  // the text to show the player (the loading overlay and the menu listen).
  engine::Signal<const std::string&> onConnectionFailed;

  // Steam side: the local user id (STEAM_ID_OFFLINE without Steam) and achievement tables.
  virtual int64_t steamId() const { return STEAM_ID_OFFLINE; }
  virtual void prepareAchievements() {}
};

}  // namespace game
