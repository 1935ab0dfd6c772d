// Runs the built game headless with a play script and reads its run report: the way the
// end-to-end tests drive the real thing.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "support/Command.h"

namespace testsupport {

struct GameRun {
  int exitCode = -1;
  std::string output;
  engine::Json report;
};

// `korvanshade --headless --frames FRAMES --script S --report R GAMEARGS` with a user
// folder of its own under `dir`, kept from run to run; `tag` names the script and report.
inline GameRun runGame(const std::string& dir, const std::string& tag, const std::string& script,
                       const std::string& gameArgs, int frames = 900) {
  engine::files::makeDirs(dir + "/home");
  const std::string scriptPath = dir + "/" + tag + ".txt", reportPath = dir + "/" + tag + ".json";
  EXPECT_TRUE(engine::files::writeAtomic(scriptPath, script));
  const std::string exe = std::string(KORVAN_BINARY_DIR) + "/korvanshade";
  const std::string cmd = "XDG_DATA_HOME=" + shellQuote(dir + "/home") + " XDG_DOWNLOAD_DIR=" + shellQuote(dir + "/dl") +
                          " " + shellQuote(exe) + " --headless --frames " + std::to_string(frames) + " --script " +
                          shellQuote(scriptPath) + " --report " + shellQuote(reportPath) + " " + gameArgs + " 2>&1";
  const CommandRun run = runCommand(cmd);
  GameRun out{run.status, run.out, engine::Json()};
  if (auto text = engine::files::readText(reportPath)) out.report = engine::Json::parse(*text, nullptr, false);
  return out;
}

// A folder for one test's runs, apart from other tests and other runs of the suite.
inline std::string runFolder(const std::string& prefix, const std::string& name) {
  return ::testing::TempDir() + "/" + prefix + "_" +
         std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" + name;
}

}  // namespace testsupport
