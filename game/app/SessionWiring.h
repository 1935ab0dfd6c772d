#pragma once
// Connects the session core to the App's other singletons and the platform: fills the
// hooks of SessionServices from whatever exists, then runs gameOpened. Subsystems that
// arrive later add their hooks here.
#include <vector>

#include "game/app/RunReport.h"

namespace game {

class App;
class Collections;
class Globals;
class Settings;

void wireSession(App& app);
// Content lookups, scenario rules and setup, and content reloads, from the collections.
// App calls it once it owns the collections.
void wireSessionContent(Globals& globals, Collections& collections);
// Settings values and their changes, and the input actions the session reads.
void wireSessionSettings(Globals& globals, Settings& settings);
// The players of the run report ("players"), in the order of Globals::players.
std::vector<PlayerSnapshot> reportedPlayers(App& app);

}  // namespace game
