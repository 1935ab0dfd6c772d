// Runs the built game headless and reads its log.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/core/Files.h"
#include "support/Command.h"

namespace {

struct GameRun {
  // Keeps -1 until the command has run, so a result that was never filled in cannot pass for a
  // clean exit.
  int exitCode = -1;
  std::string output;
};

GameRun runGame(const std::string& args) {
  GameRun r;
  std::string exe = std::string(KORVAN_BINARY_DIR) + "/korvanshade";
  // The game takes its data folder from XDG_DATA_HOME, so pointing it here keeps the run away from
  // the user's own saves and settings.
  std::string home = ::testing::TempDir() + "/session_headless_home";
  engine::files::makeDirs(home);
  // Both streams end up in one text, so has() finds a message on either. The shell splits args
  // into words; a value with spaces needs its own quotes.
  std::string cmd = "XDG_DATA_HOME='" + home + "' XDG_DOWNLOAD_DIR='" + home + "/dl' '" + exe + "' --headless " + args +
                    " 2>&1";
  const testsupport::CommandRun run = testsupport::runCommand(cmd);
  r.output = run.out;
  r.exitCode = run.status;
  return r;
}

bool has(const GameRun& r, const std::string& s) { return r.output.find(s) != std::string::npos; }

}  // namespace

TEST(HeadlessRun, UnknownArgumentGoesToTheMenuAndExits0) {
  ASSERT_TRUE(engine::files::exists(std::string(KORVAN_BINARY_DIR) + "/korvanshade")) << "the game is not built";
  GameRun r = runGame("--frames 30 --no-such-option");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(has(r, "Unknown argument '--no-such-option'; going to the menu")) << r.output;
  EXPECT_FALSE(has(r, "Start sequence")) << r.output;
}
