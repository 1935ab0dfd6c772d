/*
 * Boots a headless App on the real resources and checks what has to hold around its scenes: the
 * lookup from a node to its App, services that outlive a scene change, the log file and the timed
 * debug texts. Every test makes its temp folders before the App, so the folders are removed only
 * after the App has been destroyed.
 */
#include "game/app/App.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/core/CanvasItem.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/session/Debug.h"
#include "AppFolders.h"

using namespace game;

namespace {
struct TempFolders : AppFolders {
  AppOptions options() const { return AppFolders::options(engine::files::resDir()); }
};
}  // namespace

TEST(AppBoot, StartsInTheBootSceneAndIsReachableFromANode) {
  TempFolders f;
  App app(f.options());
  ASSERT_TRUE(app.ok());
  EXPECT_EQ(app.tree().currentSceneName(), "boot");
  ASSERT_NE(app.tree().currentScene(), nullptr);
  // The lookup works for a node in the App's tree; a node outside any tree gives null.
  EXPECT_EQ(App::of(app.tree().currentScene()), &app);
  engine::Node loose("loose");
  EXPECT_EQ(App::of(&loose), nullptr);
}

TEST(AppBoot, SceneChangeKeepsTheSingletonsAndTheirNodes) {
  TempFolders f;
  App app(f.options());
  Debug* debug = &app.debug();
  engine::Ref<engine::Node> layer(app.tree().root()->getNode("DebugLayer"));
  ASSERT_TRUE(layer.valid());
  app.tree().registerScene("other", [] { return std::make_unique<engine::Node>("Other"); });
  engine::Ref<engine::Node> boot(app.tree().currentScene());
  ASSERT_TRUE(app.tree().changeScene("other"));
  // The scene change takes effect by the end of this step, when the reference to the boot scene
  // has turned invalid.
  app.loop().step(1.0 / 60);
  EXPECT_FALSE(boot.valid());
  EXPECT_EQ(app.tree().currentScene()->name(), "Other");
  EXPECT_EQ(&app.debug(), debug);
  EXPECT_TRUE(layer.valid());
}

TEST(AppBoot, WritesTheLogFileInTheUserDataFolder) {
  TempFolders f;
  {
    App app(f.options());
    app.debug().print("hello from the test");
    app.debug().printmp("MP Send game state to: 2");
  }
  // Read after the inner scope has destroyed the App, while the folders still exist.
  auto text = engine::files::readText(f.root + "/user/log.txt");
  ASSERT_TRUE(text.has_value());
  EXPECT_NE(text->find("hello from the test"), std::string::npos);
  EXPECT_NE(text->find("MP Send game state to: 2"), std::string::npos);
}

TEST(Debug, DrawTextShowsForItsTimeAlsoWhilePaused) {
  TempFolders f;
  App app(f.options());
  Debug& d = app.debug();
  d.DrawText("12 : -3", 0.05);
  d.DrawText("long", 1.0);
  d.DrawText("12 : -3", 0.05);  // renewed, not doubled
  EXPECT_EQ(d.shownTexts(), (std::vector<std::string>{"12 : -3", "long"}));
  app.tree().setPaused(true);
  // Four steps make about 0.067 s, enough to outlast the 0.05 s text but not the 1 s one.
  for (int i = 0; i < 4; ++i) app.loop().step(1.0 / 60);
  EXPECT_EQ(d.shownTexts(), (std::vector<std::string>{"long"}));
  d.reset();
  EXPECT_TRUE(d.shownTexts().empty());
}
