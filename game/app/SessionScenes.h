#pragma once
// Registers the session's scenes with the tree: "boot" (AutoLauncher), "menu" (stand-in
// until the menus replace it), "game" (GameRoot with its camera) and "demo" (show floor).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/SceneTree.h"

namespace game {

class Globals;
class GameInstance;
class GameRoot;
class Visibility;

struct SessionScenes {
  // Later subsystems add their children of the game scene here ("Tilemaps",
  // "AudioController", ...); placeholders stand in for the ones nobody builds.
  std::vector<std::function<void(GameRoot&)>> gameSceneParts;
  std::string videoDir;  // frame sequence of the show-floor video
};

// The builders read `parts` when they run; it lives as long as the tree (App owns both).
void registerSessionScenes(engine::SceneTree& tree, SessionScenes& parts, Globals& globals,
                           GameInstance& gameInstance, Visibility& visibility);

}  // namespace game
