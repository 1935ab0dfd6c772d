// The built game with the space port of the landing layout: it stands west of the landing
// site, among the reported machines, and offers nothing before the miner has the signal.
#include <gtest/gtest.h>

#include <string>

#include "support/GameRun.h"

using engine::Json;
using testsupport::GameRun;
using testsupport::runGame;

TEST(HeadlessSpacePort, TheLandingLayoutPlacesASpacePortThatWaitsForTheSignal) {
  const std::string dir = testsupport::runFolder("space_port_run", "idle");
  const GameRun run = runGame(dir, "idle", "300 quit\n", "listen", 400);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const Json& machines = run.report["machines"];
  ASSERT_TRUE(machines.is_array()) << run.report;
  int ports = 0;
  for (const Json& m : machines) {
    if (m["name"] != "space_port") continue;
    ++ports;
    EXPECT_NEAR(m["position"][0].get<double>(), -528, 1) << m;
    EXPECT_NEAR(m["position"][1].get<double>(), -8, 1) << m;
    EXPECT_EQ(m["state"], "idle") << "no mission without the signal: " << m;
  }
  EXPECT_EQ(ports, 1) << machines;
}
