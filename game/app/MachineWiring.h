#pragma once
// Registers the builders of the machine scenes ("machine", "display", "platform",
// "space_port", "poison_cloud") with Globals, connected to the App's world, sounds, debris
// and content.
#include <vector>

#include "game/app/RunReport.h"

namespace game {

class App;

void wireMachines(App& app);
// The machines of the current scene for the run report.
std::vector<MachineSnapshot> reportedMachines(App& app);

}  // namespace game
