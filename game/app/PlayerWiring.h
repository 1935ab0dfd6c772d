#pragma once
// Builds player bodies for the running game: the local player of a single-player game
// and of the host of a network game, and later the remote players. It fills the body's
// services from the App's singletons (tile world, sounds, settings, camera) and owns what
// every body of this machine shares: the devices the local body reads and the records.
//
// `describePlayers` lists every player of the running game for reports and tools.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Json.h"
#include "engine/render/Texture.h"
#include "game/player/BodyServices.h"
#include "game/player/CollectionsPlayerContent.h"
#include "game/player/DeviceInput.h"

namespace engine {
class Node;
struct InputEvent;
}  // namespace engine

namespace game {

class App;
class Globals;
class LandingCraft;
class Player;
class PlayerWorld;

class PlayerFactory {
 public:
  explicit PlayerFactory(App& app);

  // Builds a body under the current game scene; null when no game scene is up.
  Player* createPlayer(bool isLocal, std::optional<int64_t> playerId, const engine::Json* state);
  // Every input event passes here first (raw pad sticks and the pointer).
  void feed(const engine::InputEvent& e) { m_devices.feed(e); }
  BodyServices services();
  std::unique_ptr<LandingCraft> makeLandingCraft();

 private:
  engine::TexturePtr picture(std::string_view file);

  App& m_app;
  DeviceInput m_devices;
  CollectionsPlayerContent m_content;
  std::unique_ptr<PlayerWorld> m_world;
  std::map<std::string, engine::TexturePtr, std::less<>> m_pictures;
};

// Every player of the running game, in `players` order: {"id", "position" [x, y],
// "velocity" [x, y], "alive", "mode", "items" {block: count}, "stats" {stat: value},
// "local"}.
engine::Json describePlayers(const Globals& globals);

}  // namespace game
