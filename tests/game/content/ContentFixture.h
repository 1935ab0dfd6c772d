#pragma once
// A private copy of the fixture content tree (res/, mods/, workshop/) and a content
// database over it. Tests write to the copy (enabled flags, dependency table, records).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <sstream>
#include <string>

#include "engine/core/Files.h"
#include "game/content/Collections.h"
#include "game/content/PackageData.h"
#include "game/online/SteamService.h"
#include "game/packages/PackageManager.h"

namespace contenttest {

namespace fs = std::filesystem;

inline std::string makeTempDir(const std::string& tag) {
  static int counter = 0;
  fs::path p = fs::temp_directory_path() /
               ("korvan-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
  fs::remove_all(p);
  fs::create_directories(p);
  return p.string();
}

inline std::string readAll(const std::string& path) {
  std::ifstream f(path);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

inline void writeAll(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << text;
}

class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = makeTempDir("content");
    fs::copy(std::string(KORVAN_FIXTURES) + "/content/tree", root, fs::copy_options::recursive);
    paths = {root + "/res", root + "/user", root + "/mods"};
  }
  void TearDown() override {
    collections.reset();
    packages.reset();
    fs::remove_all(root);
  }
  game::Collections& make(game::SteamService* steam = nullptr) {
    collections.reset();  // it still talks to the package manager it was made with
    packages = std::make_unique<game::PackageManager>(paths);
    collections = std::make_unique<game::Collections>(*packages, steam);
    return *collections;
  }
  // A full load and the end of its frame.
  game::Collections& loaded(bool includeDefault = false) {
    if (!collections) make();
    collections->loadCollections(includeDefault);
    collections->flushFrameEnd();
    return *collections;
  }
  game::PackageData* package(const std::string& name) {
    return dynamic_cast<game::PackageData*>(packages->packageSystemData->collection.get(name));
  }
  std::string enabledFile() const { return root + "/mods/packages_enabled.json"; }

  std::string root;
  game::ContentPaths paths;
  std::unique_ptr<game::PackageManager> packages;
  std::unique_ptr<game::Collections> collections;
};

}  // namespace contenttest
