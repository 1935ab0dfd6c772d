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
  // The miner steps out of the craft at about frame 400 and walks left towards the station
  // (-160, -8) in short steps, holding INTERACT after each: where it stops depends on when
  // the craft landed and on the physics steps its frames ran (a slow frame runs more, so
  // the steps are longer), and one of the stops lies inside the station's entry area. The
  // last step is shorter: on a slow machine it stops before the furnace beyond the station.
  const char* script =
      "400 hold LEFT\n450 release LEFT\n455 hold INTERACT\n615 release INTERACT\n"
      "616 hold LEFT\n624 release LEFT\n626 hold INTERACT\n786 release INTERACT\n"
      "787 hold LEFT\n795 release LEFT\n797 hold INTERACT\n957 release INTERACT\n"
      "958 hold LEFT\n966 release LEFT\n968 hold INTERACT\n1128 release INTERACT\n"
      "1129 hold LEFT\n1135 release LEFT\n1137 hold INTERACT\n1297 release INTERACT\n1299 quit\n";
  const GameRun run = runGame(dir, "fuel", script, "listen", 1400);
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
  // 100 credits buy 20 refills of 10 fuel at 5 credits each.
  EXPECT_EQ(player["items"].value("money", -1), 0) << player;
  EXPECT_EQ(player["items"].value("fuel", 0), 205) << player;
}
