// scripts/check-layers on a small tree of its own: the includes it must refuse, naming
// file and line, and the ones it must let through.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/Command.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh throwaway tree holding a copy of the script and one permitted include.
// The script is started by its path inside that tree and given no arguments, so it judges this
// tree and not the real sources.
class CheckLayers : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's tree.
    root = fs::temp_directory_path() / ("korvan-layers-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "scripts");
    fs::copy_file(fs::path(KORVAN_SOURCE_DIR) / "scripts/check-layers", root / "scripts/check-layers");
    // write() creates no folders, and its stream fails silently when one is missing, so a folder a
    // test writes into must be made first.
    for (const char* d : {"engine/core", "game/content", "game/packages", "game/session", "game/world", "game/app", "app"})
      fs::create_directories(root / d);
    write("engine/core/Math.h", "#pragma once\n");
    write("game/content/Record.h", "#pragma once\n#include \"engine/core/Math.h\"\n");
  }
  void TearDown() override { fs::remove_all(root); }

  void write(const std::string& file, const std::string& text) { std::ofstream(root / file) << text; }

  testsupport::CommandRun run() {
    // The order matters: stderr takes over the captured stdout before stdout is discarded, so
    // r.out holds only the error messages. Swapped, both would be lost.
    return testsupport::runCommand(testsupport::shellQuote((root / "scripts/check-layers").string()) + " 2>&1 >/dev/null");
  }

  fs::path root;
};

TEST_F(CheckLayers, RefusesIncludesAgainstTheLayersNamingFileAndLine) {
  struct Case {
    const char* file;
    const char* include;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"game/content/Utils.h", "#include \"game/world/TileMaps.h\"", "game/content/Utils.h:3: "},
      {"game/session/Globals.cpp", "  #  include \"game/app/App.h\"", "game/session/Globals.cpp:3: "},
      {"game/packages/Pm.cpp", "#include <game/session/Settings.h>", "game/packages/Pm.cpp:3: "},
      {"engine/core/Files.cpp", "#include \"game/content/Record.h\"", "engine/core/Files.cpp:3: the engine includes"},
      {"game/world/Sky.cpp", "#include <SDL2/SDL.h>", "game/world/Sky.cpp:3: only the engine includes SDL"},
  };
  for (const auto& c : cases) {
    write(c.file, std::string("// one\n// two\n") + c.include + "\n");
    const testsupport::CommandRun r = run();
    EXPECT_EQ(r.status, 1) << c.file;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    // Left in place, this file would make the next case exit with 1 whatever its own include did.
    fs::remove(root / c.file);
  }
}

TEST_F(CheckLayers, LetsThroughIncludesDownwardAndWithinALevel) {
  write("game/packages/Pm.h", "#include \"game/content/Record.h\"\n");
  // With Pm.h above, content and packages include each other, which passes only if they share a
  // level.
  write("game/content/Collections.cpp", "#include \"game/packages/Pm.h\"\n#include \"engine/core/Math.h\"\n");
  // Globals.h is never created, so an include must be judged by its path alone.
  write("game/world/TileMaps.cpp", "#include \"game/session/Globals.h\"\n#include <vector>\n");
  write("game/app/App.cpp", "#include \"game/world/TileMaps.h\"\n");
  const testsupport::CommandRun r = run();
  EXPECT_EQ(r.status, 0) << r.out;
}

TEST_F(CheckLayers, AFolderOutsideTheListFails) {
  // The folder stays empty: its mere presence must fail the run.
  fs::create_directories(root / "game/gadgets");
  const testsupport::CommandRun r = run();
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("game/gadgets is not in the list of layers"), std::string::npos) << r.out;
}

}  // namespace
