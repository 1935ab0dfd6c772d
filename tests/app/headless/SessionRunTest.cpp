// Runs the built game headless and reads its log.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "engine/core/Files.h"

namespace {

struct GameRun {
  int exitCode = -1;
  std::string output;
};

GameRun runGame(const std::string& args) {
  GameRun r;
  std::string exe = std::string(KORVAN_BINARY_DIR) + "/korvanshade";
  std::string home = ::testing::TempDir() + "/session_headless_home";
  engine::files::makeDirs(home);
  std::string cmd = "XDG_DATA_HOME='" + home + "' XDG_DOWNLOAD_DIR='" + home + "/dl' '" + exe + "' --headless " + args +
                    " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
