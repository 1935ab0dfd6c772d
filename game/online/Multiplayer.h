#pragma once
// The session's network: the mode and role of this game and what the session asks of
// the network layer (see SessionNetwork). Without a transport a hosted game is only
// remembered and a join never connects; transports, packets and remote players grow
// from here.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game/session/SessionNetwork.h"

namespace game {

class Multiplayer : public SessionNetwork {
 public:
  int mode() const override { return m_mode; }
  bool connected() const { return m_connected; }
  const std::string& hostId() const { return m_hostId; }

  void hostGame(const std::string& gameName, int mode, const engine::Json& settings) override;
  void joinGame(const std::string& address, int mode) override;
  void reset() override;
  void onGameSceneLoaded() override {}
  // Builds the player bodies (the App sets it); unset, no player is made.
  std::function<engine::Node*(bool isLocal, std::optional<int64_t> playerId, const engine::Json* state)> playerFactory;
  engine::Node* createPlayer(bool isLocal, std::optional<int64_t> playerId, const engine::Json* state) override {
    return playerFactory ? playerFactory(isLocal, playerId, state) : nullptr;
  }
  // Saved states of players who are not connected, by id as text, for when they connect;
  // written into every save.
  engine::Json notConnectedPlayerStates = engine::Json::object();
  void sendCreateEntity(int oid, Record& data, engine::Vec2 position, const engine::Json& dataDic) override {}
  void sendRemoveEntity(int oid) override {}

 private:
  int m_mode = SINGLEPLAYER;
  bool m_connected = false;
  std::string m_hostId;
};

}  // namespace game
