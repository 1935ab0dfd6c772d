#pragma once
// What the menus reach of the rest of the program. The session's singletons come by
// reference; what lies above the menus (the Steam service, the window) comes as hooks
// that the composition root fills. An unset hook is a service that is not there.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Json.h"
#include "engine/render/Image.h"

namespace game {

class GameInstance;
class Globals;
class Persist;
class Settings;

struct MenuContext {
  Globals& globals;
  GameInstance& gameInstance;
  Settings& settings;
  Persist& persist;

  // Steam: whether an achievement is reached, the lobby request (answers come through
  // StartMenu::onReceivedLobbies) and the stats reset.
  std::function<bool(std::string_view achievement)> achieved;
  std::function<void()> requestLobbies;
  std::function<void()> resetAchievements;
  bool steamAvailable = false;
  // Quits the program at once (nothing is running that needs saving).
  std::function<void()> quit;
  // The game's frame as shown, upright, or nothing.
  std::function<std::optional<engine::Image>()> grabScreen;
  // The operating system's name for reports.
  std::string osName = "Linux";
  // A build run from the source tree: the test scenario and the local join are offered.
  bool developmentBuild = false;
  std::string version = "Early Access v0.4.1";
};

}  // namespace game
