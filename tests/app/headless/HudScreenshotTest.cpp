// A headless listen game draws the heads-up display over the world: the screenshot holds
// the fuel bar where the centre panel stands, and the run report names the panels.
#include <gtest/gtest.h>

#include "engine/render/Image.h"
#include "support/GameRun.h"

TEST(HudScreenshot, TheDisplayIsDrawnOverTheWorld) {
  const std::string dir = testsupport::runFolder("hudshot", "listen");
  const std::string shot = dir + "/hud.png";
  engine::files::makeDirs(dir + "/home");
  const std::string exe = std::string(KORVAN_BINARY_DIR) + "/korvanshade";
  const std::string cmd = "XDG_DATA_HOME=" + testsupport::shellQuote(dir + "/home") + " " + testsupport::shellQuote(exe) +
                          " --headless --frames 300 --screenshot " + testsupport::shellQuote(shot) + " --report " +
                          testsupport::shellQuote(dir + "/hud2.json") + " listen 2>&1";
  const testsupport::CommandRun r = testsupport::runCommand(cmd);
  ASSERT_EQ(r.status, 0) << r.out;
  const engine::Image img = engine::Image::load(shot);
  ASSERT_FALSE(img.empty()) << r.out;
  // The fuel bar: 200 pixels wide at (220, 326), filled red while the fuel is low.
  int red = 0, total = 0;
  for (int y = 328; y < 336; ++y)
    for (int x = 224; x < 416; ++x, ++total) {
      const engine::Rgba8 p = img.pixel(x, y);
      if (p.r > 200 && p.g < 100 && p.b < 80) ++red;  // the low-fuel fill, (224, 64, 42)
    }
  EXPECT_GT(red, total / 2) << red << " of " << total;
  const auto text = engine::files::readText(dir + "/hud2.json");
  ASSERT_TRUE(text.has_value());
  const engine::Json report = engine::Json::parse(*text, nullptr, false);
  const engine::Json& panels = report["hud"]["panels"];
  EXPECT_NE(std::find(panels.begin(), panels.end(), "CenterPanel"), panels.end()) << report["hud"].dump();
}
