// Hosting a game headless shows the generated world: the screenshot after ten seconds of
// `listen` holds terrain, not one flat colour.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/app/Window.h"
#include "engine/render/Image.h"

namespace {

std::string makeTempDir() {
  std::string t = (std::filesystem::temp_directory_path() / "korvan-world-XXXXXX").string();
  return mkdtemp(t.data()) ? t : std::string();
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Distinct colours in a band of rows.
size_t coloursIn(const engine::Image& img, int y0, int y1) {
  std::set<uint32_t> seen;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < img.width(); ++x) {
      engine::Rgba8 p = img.pixel(x, y);
      seen.insert(uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b);
    }
  return seen.size();
}

}  // namespace

TEST(WorldScreenshot, ListenShowsGeneratedTerrainAndExits0) {
  std::string dir = makeTempDir();
  ASSERT_FALSE(dir.empty());
  const std::string shot = dir + "/world.png";
  std::string cmd = "XDG_DATA_HOME='" + dir + "/data' '" KORVAN_BINARY_DIR "/korvanshade' --headless --frames 600 --screenshot '" +
                    shot + "' listen >'" + dir + "/out.txt' 2>&1";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << readAll(dir + "/out.txt");
  engine::Image img = engine::Image::load(shot);
  ASSERT_FALSE(img.empty()) << readAll(dir + "/out.txt");
  engine::Window::Options defaults;
  EXPECT_EQ(img.width(), defaults.baseWidth);
  EXPECT_EQ(img.height(), defaults.baseHeight);
  // The camera starts over the world's origin, where the surface lies: the tiles fill the
  // lower part of the picture with many colours.
  EXPECT_GT(coloursIn(img, img.height() / 2, img.height()), 50u);
  EXPECT_GT(coloursIn(img, 0, img.height()), 50u);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
