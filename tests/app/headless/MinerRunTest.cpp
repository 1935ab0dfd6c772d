// The built game played by a script: the miner lands, walks, jumps and flies.
#include <gtest/gtest.h>

#include <future>
#include <string>

#include "support/GameRun.h"

using engine::Json;
using testsupport::GameRun;
using testsupport::runGame;

namespace {

struct Miner {
  double x = 0, y = 0, fuel = 0;
};

Miner minerOf(const GameRun& run) {
  const Json& players = run.report["players"];
  EXPECT_EQ(players.size(), 1u) << run.report;
  if (players.size() != 1) return {};
  const Json& p = players[0];
  EXPECT_TRUE(p.value("alive", false)) << p;
  return {p["position"][0].get<double>(), p["position"][1].get<double>(), p["stats"].value("fuel", 0.0)};
}

}  // namespace

TEST(HeadlessMiner, HoldingRightThenJumpingAndFlyingMovesTheMinerRightAndUpOnFuel) {
  const std::string dir = testsupport::runFolder("miner_run", "walk_fly");
  const std::string stillDir = testsupport::runFolder("miner_run", "still");
  // The same game left alone is the measure: the craft lands and the miner steps out.
  // Both runs at once: separate processes, each with a user folder of its own.
  auto stillRun = std::async(std::launch::async, [&] { return runGame(stillDir, "still", "760 quit\n", "listen"); });
  const GameRun played =
      runGame(dir, "played", "400 hold RIGHT\n520 release RIGHT\n525 press JUMP\n540 hold SECONDARY\n760 quit\n",
              "listen");
  const GameRun still = stillRun.get();
  ASSERT_EQ(still.exitCode, 0) << still.output;
  ASSERT_EQ(played.exitCode, 0) << played.output;
  EXPECT_EQ(played.report.value("frames", 0), 760);
  const Miner rest = minerOf(still), moved = minerOf(played);
  EXPECT_GT(moved.x, rest.x + 100) << "two seconds of walking right";
  EXPECT_LT(moved.y, rest.y - 16) << "the jetpack lifts the miner";
  EXPECT_GT(rest.fuel, 0) << "the miner starts with fuel";
  EXPECT_LT(moved.fuel, rest.fuel) << "flying burns fuel";
}
