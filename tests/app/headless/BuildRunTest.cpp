// The built game with the construction tool of the start kit: the landed miner takes the
// tool out, paints a block beside itself and puts a small furnace on the ground left of it
// (between the craft and the container; the fuel machine stands on the right), paid from
// the start kit, and both show in the run report.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/GameRun.h"

using engine::Json;
using testsupport::GameRun;
using testsupport::runGame;

TEST(HeadlessBuilding, TheLandedMinerBuildsABlockAndAMachineWithTheConstructionTool) {
  const std::string dir = testsupport::runFolder("build_run", "build");
  // Out of the craft by about frame 400 on a fast machine; the builds wait until 700 so a
  // run twice as slow has landed too. NEXT selects the tool (slot 1); its bar starts on the
  // polished block; NEXT2 four times moves to the small furnace.
  const char* script =
      "700 press NEXT\n"
      "712 aim 20,-4\n"
      "716 press PLACE\n"
      "730 press NEXT2\n734 press NEXT2\n738 press NEXT2\n742 press NEXT2\n"
      "750 aim -32,0\n"
      "760 press PLACE\n"
      "800 quit\n";
  const GameRun run = runGame(dir, "build", script, "listen", 900);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const Json& player = run.report["players"][0];
  ASSERT_TRUE(player.is_object()) << run.report;
  EXPECT_EQ(player["mode"], "constructWeapon") << player;
  // One polished block and 40 credits paid.
  EXPECT_EQ(player["items"].value("block_polished", -1), 19) << player;
  EXPECT_EQ(player["items"].value("money", -1), 60) << player;
  EXPECT_GE(run.report["world"].value("changed_tiles", 0), 1) << run.report["world"];
  const double px = player["position"][0].get<double>();
  bool furnace = false;
  for (const Json& m : run.report["machines"])
    if (m["name"] == "furnace_small" && std::fabs(m["position"][0].get<double>() - (px - 32)) < 24) furnace = true;
  EXPECT_TRUE(furnace) << run.report["machines"] << " player at " << px;
}
