// The built-in content (res/ of the source tree) loaded through Collections the way the game
// loads it, with the tile sets built and the generation view taken, on a throw-away user
// folder. Shared by the tests of the built-in package and the benchmarks of the real planet.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/content/Collections.h"
#include "game/content/TileSets.h"
#include "game/online/SteamService.h"
#include "game/packages/PackageManager.h"
#include "game/world/MapGenerator.h"

namespace builtin {

struct BuiltinContent {
  std::string tmp;
  game::SteamService steam;
  std::unique_ptr<game::PackageManager> packages;
  std::unique_ptr<game::Collections> collections;
  game::TileSets sets;
  game::GenContent gen;

  // Loads at once unless `loadNow` is false (then call load(), e.g. after hooking the log).
  explicit BuiltinContent(const char* tag, bool loadNow = true) {
    namespace fs = std::filesystem;
    const std::string res = std::string(KORVAN_SOURCE_DIR) + "/res";
    tmp = (fs::temp_directory_path() / (std::string("korvan-") + tag + "-" + std::to_string(::getpid()))).string();
    fs::remove_all(tmp);
    fs::create_directories(tmp);
    packages = std::make_unique<game::PackageManager>(game::ContentPaths{res, tmp + "/user", tmp + "/mods"});
    collections = std::make_unique<game::Collections>(*packages, &steam);
    collections->writeDependencyFile = false;
    sets.attach(*collections);
    if (loadNow) load();
  }
  void load() {
    collections->loadCollections(false);
    collections->flushFrameEnd();
    gen = game::GenContent::fromCollections(*collections);
  }
  ~BuiltinContent() {
    collections.reset();
    packages.reset();
    std::filesystem::remove_all(tmp);
  }
  BuiltinContent(const BuiltinContent&) = delete;
  BuiltinContent& operator=(const BuiltinContent&) = delete;
};

}  // namespace builtin
