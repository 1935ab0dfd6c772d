#pragma once
// Registers the builders of the machine scenes ("machine", "display", "platform",
// "space_port", "poison_cloud", the drill head, the collector drone) with Globals,
// connected to the App's world, sounds, debris and content.
#include <vector>

#include "game/app/RunReport.h"

namespace engine {
class Node;
class Node2D;
}  // namespace engine

namespace game {

class App;

void wireMachines(App& app);
// A collector drone of `owner` in the current scene; null without a scene.
engine::Node* spawnCompanionDrone(App& app, engine::Node2D* owner, int nr);
// The machines of the current scene for the run report.
std::vector<MachineSnapshot> reportedMachines(App& app);

}  // namespace game
