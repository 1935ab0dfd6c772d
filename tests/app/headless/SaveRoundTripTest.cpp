// The built game saves a game it changed and a second run continues it from the save.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "support/GameRun.h"

using engine::Json;
using testsupport::GameRun;
using testsupport::runGame;

namespace {

// The hash of no changed tile.
constexpr const char* kUnchanged = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

std::string tempDir(const std::string& name) { return testsupport::runFolder("save_round_trip", name); }

}  // namespace

TEST(HeadlessSave, AGameThatBlastedWalkedAndSavedIsContinuedByLoadingIt) {
  const std::string dir = tempDir("continue");
  // The miner lands, walks out of the craft, blasts a hole under itself and, once what the
  // blast threw has come down and been picked up, saves just before quitting, so the
  // report at the end shows the state the save holds.
  const GameRun first = runGame(dir, "first",
                            "400 hold RIGHT\n460 release RIGHT\n480 blast 0,16\n900 save\n901 quit\n", "listen");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const Json& save = first.report["save"];
  ASSERT_TRUE(save.is_object()) << first.report;
  EXPECT_EQ(save.value("name", ""), "testWorld");
  EXPECT_EQ(save.value("ok", false), true);
  EXPECT_TRUE(engine::files::exists(save.value("path", ""))) << save;
  ASSERT_EQ(first.report["players"].size(), 1u) << first.report;
  const std::string hash = first.report["world"].value("changed_tiles_hash", "");
  ASSERT_NE(hash, kUnchanged) << "the blast changed tiles";

  const GameRun second = runGame(dir, "second", "60 quit\n", "load testWorld");
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_EQ(second.report.value("scene", ""), "game") << second.output;
  EXPECT_TRUE(second.report["save"].is_null()) << "nothing was saved";
  ASSERT_EQ(second.report["players"].size(), 1u) << second.output;
  const Json& was = first.report["players"][0];
  const Json& is = second.report["players"][0];
  EXPECT_EQ(is["id"], was["id"]);
  for (int axis : {0, 1})
    EXPECT_LE(std::fabs(is["position"][axis].get<double>() - was["position"][axis].get<double>()), 1.0)
        << was["position"] << " then " << is["position"];
  EXPECT_EQ(is["items"], was["items"]);
  EXPECT_EQ(is["mode"], was["mode"]);
  EXPECT_EQ(second.report["world"].value("changed_tiles_hash", ""), hash);
  EXPECT_EQ(second.report["world"]["seed"], first.report["world"]["seed"]);
}

TEST(HeadlessSave, LoadingASaveThatIsMissingOrBrokenGoesToTheMenu) {
  const std::string dir = tempDir("missing");
  engine::files::makeDirs(dir + "/home/korvanshade/savegame");
  ASSERT_TRUE(engine::files::writeAtomic(dir + "/home/korvanshade/savegame/broken.save2", "[1, 2]\n"));
  for (const char* name : {"nosuch", "broken"}) {
    SCOPED_TRACE(name);
    const GameRun run = runGame(dir, name, "60 quit\n", std::string("load ") + name);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Save '" + std::string(name) + "' not loaded; going to the menu"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.report.value("scene", ""), "menu") << run.output;
    EXPECT_TRUE(run.report["players"].empty());
  }
}
