// The built game with the machines of the landing site: they stand in the world, and the
// miner walks into the fuel station and holds INTERACT to buy fuel with its money.
#include <gtest/gtest.h>

#include <string>

#include "support/GameRun.h"

using engine::Json;
using testsupport::GameRun;
using testsupport::runGame;

TEST(HeadlessMachines, TheLandingSiteHasMachinesAndHoldingInteractBuysAtTheFuelStation) {
  const std::string dir = testsupport::runFolder("machine_run", "fuel");
  // The miner steps out of the craft at about frame 400, burns some fuel with a short hop on
  // the jetpack, then walks left towards the station (-160, -8) in short steps, holding
  // INTERACT after each: where it stops depends on when the craft landed, and one of the
  // stops lies inside the station's entry area. The last step is shorter, so that it stops
  // before the furnace beyond the station.
  const char* script =
      "400 hold JUMP\n425 release JUMP\n"
      "500 hold LEFT\n550 release LEFT\n555 hold INTERACT\n715 release INTERACT\n"
      "716 hold LEFT\n724 release LEFT\n726 hold INTERACT\n886 release INTERACT\n"
      "887 hold LEFT\n895 release LEFT\n897 hold INTERACT\n1057 release INTERACT\n"
      "1058 hold LEFT\n1066 release LEFT\n1068 hold INTERACT\n1228 release INTERACT\n"
      "1229 hold LEFT\n1235 release LEFT\n1237 hold INTERACT\n1397 release INTERACT\n1399 quit\n";
  const GameRun run = runGame(dir, "fuel", script, "listen", 1500);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const Json& machines = run.report["machines"];
  ASSERT_TRUE(machines.is_array()) << run.report;
  bool station = false, brokenFurnace = false;
  for (const Json& m : machines) {
    const double x = m["position"][0].get<double>();
    if (x < -400 || x > 400) continue;  // the landing site
    if (m["name"] == "fuel_station" && m["state"] == "idle") station = true;
    if (m["name"] == "furnace" && m["state"] == "broken") brokenFurnace = true;
  }
  EXPECT_TRUE(station) << machines;
  EXPECT_TRUE(brokenFurnace) << machines;
  const Json& player = run.report["players"][0];
  // Fuel cells go into the tank: the station sells refills of 10 at 5 credits, and the hop
  // burnt less than a refill, so buying it back fills what fits for its share of the price.
  const int money = player["items"].value("money", -1);
  EXPECT_LT(money, 100) << player;
  EXPECT_GE(money, 95) << player;
  EXPECT_FALSE(player["items"].contains("fuel")) << player;
  EXPECT_GT(player["stats"].value("fuel", 0.0), 99.0) << player;
}

TEST(HeadlessMachines, TheMinerWalksUpToTheJobBoardAndAcceptsTheJobOnItsSign) {
  const std::string dir = testsupport::runFolder("machine_run", "job");
  // The job board stands right of the landing site (544, -8). The miner walks most of the way,
  // then on in short steps, pressing the sign's accept button after each: the sign shows only
  // while the miner stands in the board, and where the steps stop depends on when the craft
  // landed, so the steps cover the board's entry area from well before it to beyond it.
  std::string script = "420 hold RIGHT\n640 release RIGHT\n";
  int frame = 645;
  for (int step = 0; step < 22; ++step, frame += 24)
    script += std::to_string(frame) + " hold RIGHT\n" + std::to_string(frame + 8) + " release RIGHT\n" +
              std::to_string(frame + 20) + " click AcceptButton\n";
  script += std::to_string(frame + 10) + " quit\n";
  const GameRun run = runGame(dir, "job", script, "listen", frame + 100);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  bool board = false;
  for (const Json& m : run.report["machines"])
    if (m["name"] == "job_board" && m["state"] == "idle") board = true;
  EXPECT_TRUE(board) << run.report["machines"];
  // The board's job is chosen by its tile: one of the two it offers, once.
  const size_t at = run.output.find("Machine 'job_board': job '");
  ASSERT_NE(at, std::string::npos) << run.output;
  const std::string line = run.output.substr(at, run.output.find('\n', at) - at);
  EXPECT_TRUE(line.find("'quest_coal' accepted") != std::string::npos ||
              line.find("'quest_copper' accepted") != std::string::npos)
      << line;
  EXPECT_EQ(run.output.find("Machine 'job_board': job '", at + 1), std::string::npos) << "accepted once";
  const Json& player = run.report["players"][0];
  EXPECT_GT(player["position"][0].get<double>(), 544) << "the steps went past the board";
}
