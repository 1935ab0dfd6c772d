// The built game with creatures: a nest opened beside the landed miner lets out its
// crawler, which lands on the ground there and is listed with its health; the other kinds
// come out of their own nests; a miner whose shot meets creatures shoots a crawler dead and
// picks up what it drops; a saved creature comes back.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/core/Files.h"
#include "support/GameRun.h"

using engine::Json;
using testsupport::GameRun;
using testsupport::runGame;

TEST(HeadlessCreature, ANestOpenedBesideTheMinerLetsOutACrawlerThatStandsOnTheGround) {
  const std::string dir = testsupport::runFolder("creature", "nest");
  // The miner has landed by frame 400.
  const GameRun run = runGame(dir, "nest", "400 nest 24,-8\n640 quit\n", "listen", 700);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const Json& enemies = run.report["enemies"];
  ASSERT_EQ(enemies.size(), 1u) << run.report;
  const Json& e = enemies[0];
  EXPECT_EQ(e["name"], "cave_crawler");
  EXPECT_EQ(e["health"].get<double>(), 6.0);
  const Json& miner = run.report["players"][0]["position"];
  const double dx = e["position"][0].get<double>() - miner[0].get<double>();
  const double dy = e["position"][1].get<double>() - miner[1].get<double>();
  // Beside the miner, on the ground it stands on: neither fallen through it nor lost.
  EXPECT_LT(std::fabs(dx), 120) << e;
  EXPECT_LT(std::fabs(dy), 24) << e;
  EXPECT_EQ(run.output.find("No entity builder for scene 'enemy'"), std::string::npos);
}

TEST(HeadlessCreature, ASavedCreatureComesBackWhereItStoodWithItsHealth) {
  const std::string dir = testsupport::runFolder("creature", "saved");
  const GameRun first = runGame(dir, "first", "400 nest 24,-8\n639 save\n640 quit\n", "listen", 700);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  ASSERT_EQ(first.report["enemies"].size(), 1u) << first.report;
  ASSERT_TRUE(first.report["save"].value("ok", false)) << first.report;

  const GameRun second = runGame(dir, "second", "60 quit\n", "load testWorld", 120);
  ASSERT_EQ(second.exitCode, 0) << second.output;
  const Json& enemies = second.report["enemies"];
  ASSERT_EQ(enemies.size(), 1u) << second.report;
  EXPECT_EQ(enemies[0]["name"], "cave_crawler");
  EXPECT_EQ(enemies[0]["oid"], first.report["enemies"][0]["oid"]);
  EXPECT_EQ(enemies[0]["health"], 6.0);
  // Saved on the first run's last frame, maybe mid-stride above the ground; in the second
  // run's second it settles and walks, chasing the miner, up to about three tiles.
  const Json& was = first.report["enemies"][0]["position"];
  const Json& is = enemies[0]["position"];
  const double moved = std::hypot(is[0].get<double>() - was[0].get<double>(), is[1].get<double>() - was[1].get<double>());
  EXPECT_LT(moved, 28) << was << " then " << is;
}

TEST(HeadlessCreature, TheStriderAndTheGloomwingComeOutOfTheirNests) {
  const std::string dir = testsupport::runFolder("creature", "kinds");
  const GameRun run = runGame(dir, "kinds", "400 nest -40,-8 strider\n400 nest 48,-40 gloomwing\n520 quit\n", "listen", 560);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const Json& enemies = run.report["enemies"];
  ASSERT_EQ(enemies.size(), 2u) << run.report;
  const Json& miner = run.report["players"][0]["position"];
  for (const Json& e : enemies) {
    const std::string name = e["name"];
    EXPECT_TRUE(name == "strider" || name == "gloomwing") << e;
    EXPECT_EQ(e["health"].get<double>(), name == "strider" ? 10.0 : 5.0) << e;
    const double dx = e["position"][0].get<double>() - miner[0].get<double>();
    const double dy = e["position"][1].get<double>() - miner[1].get<double>();
    // Two seconds out: still near the landing site, neither fallen through the ground nor gone.
    EXPECT_LT(std::hypot(dx, dy), 160) << e;
    EXPECT_LT(dy, 24) << e;
  }
  EXPECT_EQ(run.output.find("Script nest skipped"), std::string::npos) << run.output;
}

TEST(HeadlessCreature, AnUnknownNestIsLoggedAndLetsNothingOut) {
  const std::string dir = testsupport::runFolder("creature", "unknown");
  const GameRun run = runGame(dir, "unknown", "400 nest 24,-8 dragon\n440 quit\n", "listen", 480);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.report["enemies"].empty()) << run.report;
  EXPECT_NE(run.output.find("Script nest skipped"), std::string::npos) << run.output;
}

// The package "hunter" gives the gel sprayer a shot that meets creatures and makes the cave
// crawler drop three emeralds, which nothing near the landing site holds.
TEST(HeadlessCreature, TheMinerShootsACrawlerDeadAndPicksUpWhatItDrops) {
  const std::string dir = testsupport::runFolder("creature", "hunt");
  const std::string mods = dir + "/dl/Korvanshade";
  std::filesystem::remove_all(mods);
  std::filesystem::create_directories(mods + "/packages");
  std::filesystem::copy(std::string(KORVAN_FIXTURES) + "/app/hunter", mods + "/packages/hunter",
                        std::filesystem::copy_options::recursive);
  ASSERT_TRUE(engine::files::writeAtomic(mods + "/packages_enabled.json", R"({"hunter": true})"));
  // The crawler comes for the miner; the miner sprays low to each side in turn.
  std::string script = "400 nest 24,-8\n405 hold PRIMARY\n";
  for (int f = 405, side = 1; f < 1200; f += 30, side = -side) script += std::to_string(f) + " aim " + std::to_string(30 * side) + ",10\n";
  script += "1200 release PRIMARY\n1320 quit\n";
  const GameRun run = runGame(dir, "hunt", script, "listen", 1400);
  ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 4000);
  EXPECT_TRUE(run.report["enemies"].empty()) << run.report["enemies"];
  ASSERT_EQ(run.report["players"].size(), 1u);
  const Json& miner = run.report["players"][0];
  EXPECT_EQ(miner["stats"].value("aliens_eliminated", 0.0), 1.0) << miner;
  // Its three emeralds scatter as they fall; one may roll beyond the miner's reach.
  const int emeralds = miner["items"].value("ore_emerald", 0);
  EXPECT_GE(emeralds, 1) << miner["items"];
  EXPECT_LE(emeralds, 3) << miner["items"];
}
