// The built-in content (res/ of the source tree) loaded the way the game loads it, with the
// tile sets built and the generation view taken, on a throw-away user folder. Shared by the
// tests of the built-in package and the benchmarks of the real planet.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/content/LoadedContent.h"
#include "game/world/MapGenerator.h"

namespace builtin {

struct BuiltinContent {
  std::string tmp;
  std::unique_ptr<game::LoadedContent> loaded;
  game::PackageManager* packages;
  game::Collections* collections;
  game::TileSets& sets;
  game::GenContent gen;

  // Loads at once unless `loadNow` is false (then call load(), e.g. after hooking the log).
  explicit BuiltinContent(const char* tag, bool loadNow = true)
      : tmp(freshFolder(tag)),
        loaded(std::make_unique<game::LoadedContent>(
            game::ContentPaths{std::string(KORVAN_SOURCE_DIR) + "/res", tmp + "/user", tmp + "/mods"})),
        packages(&loaded->packages),
        collections(&loaded->collections),
        sets(loaded->sets) {
    if (loadNow) load();
  }
  void load() {
    loaded->load();
    gen = game::GenContent::fromCollections(*collections);
  }
  ~BuiltinContent() {
    loaded.reset();
    std::filesystem::remove_all(tmp);
  }
  BuiltinContent(const BuiltinContent&) = delete;
  BuiltinContent& operator=(const BuiltinContent&) = delete;

 private:
  static std::string freshFolder(const char* tag) {
    namespace fs = std::filesystem;
    std::string dir =
        (fs::temp_directory_path() / (std::string("korvan-") + tag + "-" + std::to_string(::getpid()))).string();
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
  }
};

}  // namespace builtin
