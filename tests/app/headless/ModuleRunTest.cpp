// The built game with modules, from play: the landed miner walks into the main station,
// opens the construction panel, fits a speed module from its Modules tab into a slot of the
// fuel machine beside the station (paid from the start kit; the machine's timed trade gets
// faster), then marks it with the removal tool, leaves the mode, confirms, and picks up the
// refund that drops as debris.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/GameRun.h"

using engine::Json;
using testsupport::GameRun;
using testsupport::runGame;

namespace {

// Out of the craft long before frame 900 (about 400 on a fast machine); 54 frames of
// walking right from there end inside the main station (x 96, entry 84..108) and scripts run
// one physics step a frame, so the walk is the same on a slow machine. The fuel machine
// stands at x 64 with its slots on its roof at (56, -55) and (72, -55); the pointer aims at
// the right one.
const char* const kFitSpeedModule =
    "900 hold RIGHT\n954 release RIGHT\n"
    "1000 click open_construction\n1010 press INTERACT\n"
    "1040 click ModulesTab\n1050 click build_module_speed\n"
    "1060 aim -20,-35\n1070 press PLACE\n";

const Json* machineAt(const Json& report, const char* name, double x) {
  for (const Json& m : report["machines"])
    if (m["name"] == name && std::abs(m["position"][0].get<double>() - x) < 1) return &m;
  return nullptr;
}

}  // namespace

TEST(HeadlessModules, ASpeedModuleFittedFromTheConstructionPanelSpeedsTheMachineUp) {
  const std::string dir = testsupport::runFolder("module_run", "fit");
  // INTERACT leaves the mode again: the fitted module stays shown, the empty slot hides.
  const std::string script = std::string(kFitSpeedModule) + "1100 press INTERACT\n1160 quit\n";
  const GameRun run = runGame(dir, "fit", script, "listen", 1300);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const Json& player = run.report["players"][0];
  ASSERT_TRUE(player.is_object()) << run.report;
  EXPECT_EQ(player["mode"], "") << player;
  EXPECT_EQ(player["items"].value("money", -1), 40) << "the module costs 60 of the 100 credits: " << player;
  const Json* fuel = machineAt(run.report, "fuel_machine", 64);
  ASSERT_NE(fuel, nullptr) << run.report["machines"];
  EXPECT_EQ((*fuel)["modules"], Json::array({"", "speed"})) << *fuel;
  // Its fuel takes 3 s a unit; a speed module takes a tenth off.
  EXPECT_NEAR((*fuel)["duration"].get<double>(), 2.7, 1e-6) << *fuel;
}

TEST(HeadlessModules, TheRemovalToolTakesTheModuleOutAndItsPriceDropsAsDebris) {
  const std::string dir = testsupport::runFolder("module_run", "remove");
  // The removal card marks the fitted module; leaving the mode asks, Yes takes it out and
  // its 60 credits fall from the slot, thrown up to some 60 px each way. The miner walks
  // left to about x 40 and back, which brings every landing place within its reach.
  const std::string script = std::string(kFitSpeedModule) +
                             "1100 click ModulesTab\n1110 click build_remove_module\n"
                             "1120 aim -20,-36\n1130 press PLACE\n"
                             "1160 press INTERACT\n1190 click Yes\n"
                             "1260 hold LEFT\n1296 release LEFT\n1330 hold RIGHT\n1366 release RIGHT\n1500 quit\n";
  const GameRun run = runGame(dir, "remove", script, "listen", 1600);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("click /root/GameRoot/DialogLayer"), std::string::npos) << "no question asked: " << run.output;
  const Json& player = run.report["players"][0];
  ASSERT_TRUE(player.is_object()) << run.report;
  EXPECT_EQ(player["items"].value("money", -1), 100) << "the refund was not picked up: " << player;
  const Json* fuel = machineAt(run.report, "fuel_machine", 64);
  ASSERT_NE(fuel, nullptr) << run.report["machines"];
  EXPECT_EQ((*fuel)["modules"], Json::array({"", ""})) << *fuel;
  EXPECT_NEAR((*fuel)["duration"].get<double>(), 3.0, 1e-6) << *fuel;
}
