#pragma once
// Where content is read from and written to. The game fills it from its settings
// (`MODS_DIR`); tests and tools point it at temp or fixture folders.
#include <string>

namespace game {

struct ContentPaths {
  std::string resDir;       // built-in content: "Data/system.json", built-in packages
  std::string userDataDir;  // settings, saves
  std::string modsDir;      // user packages, "packages_enabled.json", "debugDependencies.json"
};

}  // namespace game
