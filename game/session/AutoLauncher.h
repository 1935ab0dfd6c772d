#pragma once
// The boot scene. Without command-line arguments it goes on to the menu. "listen" and
// "join" keep it: the game instance acts on them. Any other first argument goes on to
// the menu with a log line.
#include "engine/core/Node.h"

namespace game {

class Globals;
class GameInstance;
class Record;

class AutoLauncher : public engine::Node {
 public:
  AutoLauncher(Globals& globals, GameInstance& gameInstance);
  void enterTree() override;
  // Local network tests: one client process, then a local-host game of the scenario.
  void runMultiplayer(Record* scenario);

 private:
  Globals& m_globals;
  GameInstance& m_gi;
};

}  // namespace game
