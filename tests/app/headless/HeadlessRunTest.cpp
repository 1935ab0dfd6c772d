// Runs the built game as a user would, headless, and checks what it leaves behind.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/Window.h"

namespace {
struct Png {
  bool ok = false;
  uint32_t w = 0, h = 0;
};
Png readPngSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char b[24] = {};
  in.read(reinterpret_cast<char*>(b), 24);
  Png p;
  static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!in || std::memcmp(b, sig, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) return p;
  p.ok = true;
  p.w = uint32_t(b[16]) << 24 | uint32_t(b[17]) << 16 | uint32_t(b[18]) << 8 | b[19];
  p.h = uint32_t(b[20]) << 24 | uint32_t(b[21]) << 16 | uint32_t(b[22]) << 8 | b[23];
  return p;
}

std::string makeTempDir() {
  std::string t = (std::filesystem::temp_directory_path() / "korvan-run-XXXXXX").string();
  return mkdtemp(t.data()) ? t : std::string();
}
}  // namespace

TEST(HeadlessRun, SixtyFramesExitCleanlyAndWriteAScreenshotOfTheWindowSize) {
  std::string dir = makeTempDir();
  ASSERT_FALSE(dir.empty());
  std::string shot = dir + "/out.png";
  std::string cmd = "XDG_DATA_HOME='" + dir + "/data' '" KORVAN_BINARY_DIR "/korvanshade' --headless --frames 60 --screenshot '" +
                    shot + "' >'" + dir + "/out.txt' 2>&1";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  Png p = readPngSize(shot);
  ASSERT_TRUE(p.ok);
  // Headless, the window is exactly the base picture.
  engine::Window::Options defaults;
  EXPECT_EQ(p.w, uint32_t(defaults.baseWidth));
  EXPECT_EQ(p.h, uint32_t(defaults.baseHeight));
  EXPECT_TRUE(std::filesystem::exists(dir + "/data/korvanshade/log.txt"));
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
