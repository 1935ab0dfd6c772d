#include "game/session/AutoLauncher.h"

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "game/content/Record.h"
#include "game/session/GameInstance.h"
#include "game/session/Globals.h"
#include "game/session/SessionNetwork.h"

namespace game {

AutoLauncher::AutoLauncher(Globals& globals, GameInstance& gi)
    : engine::Node("AutoLauncher"), m_globals(globals), m_gi(gi) {}

void AutoLauncher::enterTree() {
  // A desktop build needs no runtime permissions.
  const auto& args = m_globals.services.args;
  // These start a game themselves (GameInstance::gameOpened); a load that fails goes to
  // the menu from there.
  if (!args.empty() && (args[0] == "listen" || args[0] == "join" || args[0] == "load")) return;
  if (!args.empty()) engine::Log::warn("Unknown argument '" + args[0] + "'; going to the menu");
  tree()->changeScene("menu");
}

void AutoLauncher::runMultiplayer(Record* scenario) {
  m_gi.createClientProcesses(1, 0.1);
  std::string seedText = scenario ? engine::json::get(scenario->writeFields(), "world_seed", "") : "";
  m_gi.startNewGame("testWorld", GameInstance::seedHash(seedText), scenario, LOCALHOST, engine::Json::object());
}

}  // namespace game
