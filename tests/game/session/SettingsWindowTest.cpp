// Settings driving the real (headless) window through WindowAdapter.
#include <gtest/gtest.h>

#include "engine/app/Window.h"
#include "game/session/SettingsTestSupport.h"

using namespace game;
using namespace settings_test;

// Skips where no headless window can be opened. The adapter and folder are declared before the
// Settings, so they are destroyed after it and the window pointer in the options stays valid. Each
// setValue is expected to reach the window at once, with no apply call between.
TEST(SettingsWindow, RealWindowTakesPictureSizeModeAndCap) {
  engine::Window window;
  engine::Window::Options wo;
  wo.headless = true;
  if (!window.open(wo)) GTEST_SKIP() << "no headless window here";
  WindowAdapter<engine::Window> adapter(window);
  TempDir dir;
  Settings::Options o;
  o.userDataDir = dir.file("user");
  o.downloadsDir = dir.file("dl");
  o.window = &adapter;
  Settings s(o);
  s.start();
  s.data.setValue("resolution", "480x270");
  EXPECT_EQ(window.baseSize(), engine::Vec2i(480, 270));
  EXPECT_EQ(s.baseSize(), engine::Vec2i(480, 270));
  s.data.setValue("fullscreen", false);
  EXPECT_FALSE(window.isFullscreen());
  s.data.setValue("target_fps", "40");
  s.setCursor(false);
  s.setCursor(true);  // no pointer picture yet: the system arrow, no crash
}
