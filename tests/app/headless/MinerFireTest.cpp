// The built game played by a script: the miner aims the gel sprayer at the ground and holds
// fire, and a package whose shot bounces into copies of itself cannot swamp the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <map>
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

// Out of the craft by frame 420, then three seconds of fire at the ground beside the feet.
constexpr const char* kDig = "420 aim 6,40\n425 hold PRIMARY\n605 release PRIMARY\n700 quit\n";

// Off the landing pad onto the soil, then ten seconds of fire sweeping the ground below, and
// time for the last paint to go off and its pieces to come in.
constexpr const char* kDigOffThePad =
    "420 hold LEFT\n470 release LEFT\n480 aim 10,30\n485 hold PRIMARY\n600 aim -10,30\n720 aim 20,20\n"
    "840 aim -20,20\n960 aim 0,30\n1080 release PRIMARY\n1400 quit\n";

// What the miner carries out of the craft (its fuel cells went into the tank).
const std::map<std::string, int> kStartKit{{"money", 100}, {"block_polished", 20}, {"wall_box", 10}};

size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(HeadlessMinerFire, AimingAtTheGroundAndHoldingFireShootsGelThatPaintsTiles) {
  const std::string dir = testsupport::runFolder("miner_fire", "dig");
  const GameRun run = runGame(dir, "dig", kDigOffThePad, "listen", 1400);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.report.value("frames", 0), 1400);
  const Json& shots = run.report["shots"];
  EXPECT_GE(shots.value("projectiles", 0), 20) << shots;
  EXPECT_GT(shots.value("paints", 0), 0) << shots;
  EXPECT_EQ(shots.value("refused", -1), 0) << shots;
  ASSERT_EQ(run.report["players"].size(), 1u);
  const Json& miner = run.report["players"][0];
  EXPECT_TRUE(miner.value("alive", false));
  EXPECT_LT(miner["stats"].value("fuel", 100.0), 95.0) << "each shot takes fuel";
  // The paint goes up in the blast of its grade and the blasts break the ground.
  EXPECT_NE(run.report["world"].value("changed_tiles_hash", ""), kUnchanged) << run.output.substr(0, 4000);
  EXPECT_GT(miner["stats"].value("blocks_destroyed", 0.0), 0.0) << "the broken tiles count for the miner";
  // The broken soil and rock fall as pieces that lie, and the miner standing by pulls them in.
  const Json& items = miner["items"];
  ASSERT_TRUE(items.is_object()) << miner;
  int dug = 0;
  for (const auto& [name, count] : items.items())
    if (!kStartKit.contains(name) && count.is_number_integer()) dug += count.get<int>();
  EXPECT_GT(dug, 0) << "digging yields nothing: " << items;
  for (const auto& [name, count] : kStartKit) EXPECT_EQ(items.value(name, -1), count) << name;
}

TEST(HeadlessMinerFire, AShotThatBouncesIntoCopiesOfItselfIsCappedAndTheRunGoesOn) {
  const std::string dir = testsupport::runFolder("miner_fire", "runaway");
  // The package replaces the gel sprayer's shot with one that splits in four at every touch.
  const std::string mods = dir + "/dl/Korvanshade";
  std::filesystem::remove_all(mods);
  std::filesystem::create_directories(mods + "/packages");
  std::filesystem::copy(std::string(KORVAN_FIXTURES) + "/app/runaway", mods + "/packages/runaway",
                        std::filesystem::copy_options::recursive);
  ASSERT_TRUE(engine::files::writeAtomic(mods + "/packages_enabled.json", R"({"runaway": true})"));
  const GameRun run = runGame(dir, "runaway", kDig, "listen");
  ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 4000);
  EXPECT_EQ(run.report.value("frames", 0), 700) << "the run played to its end";
  const Json& shots = run.report["shots"];
  EXPECT_GT(shots.value("refused", 0), 0) << shots;
  EXPECT_LE(shots.value("flying", 0), 500) << shots;
  EXPECT_EQ(occurrences(run.output, "Projectiles: 500 are flying"), 1u) << "one line for the burst";
}
