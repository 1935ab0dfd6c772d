#include "game/online/Multiplayer.h"

namespace game {

void Multiplayer::hostGame(const std::string&, int mode, const engine::Json&) {
  m_mode = mode;
  m_connected = true;
}

void Multiplayer::joinGame(const std::string&, int mode) {
  m_mode = mode;
  m_connected = false;
}

void Multiplayer::reset() {
  m_mode = SINGLEPLAYER;
  m_hostId.clear();
  m_connected = false;
  notConnectedPlayerStates = engine::Json::object();
}

}  // namespace game
