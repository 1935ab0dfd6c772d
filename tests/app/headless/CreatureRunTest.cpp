// The built game with creatures: a nest opened beside the landed miner lets out its
// crawler, which lands on the ground there and is listed with its health; the other kinds
// come out of their own nests; a saved creature comes back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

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
