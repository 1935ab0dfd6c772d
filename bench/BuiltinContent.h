// The built-in content (res/ of the source tree) loaded through Collections the way the game
// loads it, with the tile sets built and the generation view taken, on a throw-away user
// folder. Shared by the benchmarks that measure the real planet.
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

namespace bench {

struct BuiltinContent {
  std::string tmp;
  game::SteamService steam;
  std::unique_ptr<game::PackageManager> packages;
  std::unique_ptr<game::Collections> collections;
  game::TileSets sets;
  game::GenContent gen;

  explicit BuiltinContent(const char* tag) {
    namespace fs = std::filesystem;
    const std::string res = std::string(KORVAN_SOURCE_DIR) + "/res";
    tmp = (fs::temp_directory_path() / (std::string("korvan-") + tag + "-" + std::to_string(::getpid()))).string();
    fs::remove_all(tmp);
    fs::create_directories(tmp);
    packages = std::make_unique<game::PackageManager>(game::ContentPaths{res, tmp + "/user", tmp + "/mods"});
    collections = std::make_unique<game::Collections>(*packages, &steam);
    collections->writeDependencyFile = false;
    sets.attach(*collections);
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

}  // namespace bench
