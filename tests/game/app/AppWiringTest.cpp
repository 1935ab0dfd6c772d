// The App with every subsystem wired, on a small content tree and temp folders.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UiRoot.h"
#include "game/content/Collections.h"
#include "game/content/TileSets.h"
#include "game/menu/DialogLayer.h"
#include "game/packages/PackageManager.h"
#include "game/app/App.h"
#include "game/session/AudioClipGroup.h"
#include "game/session/AudioController.h"
#include "game/session/GameInstance.h"
#include "game/session/GameRoot.h"
#include "game/session/Globals.h"
#include "game/session/Settings.h"
#include "AppFolders.h"

using namespace game;

namespace {

// Uses the small fixture content instead of the real resources and writes no log file. Two Apps
// made from one instance share the user folder, which is how the tests act out a second start of
// the game.
struct Folders : AppFolders {
  AppOptions options(std::vector<std::string> args = {}) const {
    AppOptions o = AppFolders::options(KORVAN_FIXTURES "/app/res", std::move(args));
    o.logToFile = false;
    return o;
  }
};

// Advances by a fixed sixtieth of a second per frame, whatever the real time spent, so 30 frames
// are half a second of game time.
void stepFrames(App& app, int n) {
  for (int i = 0; i < n; ++i) app.loop().step(1.0 / 60);
}

// Zeroed first, so fields not set here, such as the modifiers and the repeat count, are 0. The
// scancode is looked up from the key so that both forms agree.
SDL_Event keyEvent(SDL_Keycode key, bool down) {
  SDL_Event ev{};
  ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  ev.key.keysym.sym = key;
  ev.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  return ev;
}

// Reads an action's state while the frame is processed, as game code does.
class ActionProbe : public engine::Node {
 public:
  ActionProbe(App& app, std::string action) : engine::Node("ActionProbe"), m_app(app), m_action(std::move(action)) {}
  // Adds one entry per processed frame, so the position in the list is the number of frames since
  // the probe was added.
  void process(double) override { justPressed.push_back(m_app.settings().input().isActionJustPressed(m_action)); }
  std::vector<bool> justPressed;

 private:
  // A reference is enough because the probe is owned by this App's own tree.
  App& m_app;
  std::string m_action;
};

// A missing value or one of another type reads as false.
bool fullscreenSetting(App& app) {
  return engine::json::as<bool>(app.settings().data.get("fullscreen")).value_or(false);
}

}  // namespace

TEST(AppWiring, BootLoadsTheContentOnceAndWritesTheFirstSettingsFile) {
  Folders f;
  int loads = 0;
  {
    App app(f.options());
    // Connected after the constructor returned, so a load during boot is not counted and any load
    // in the three frames would be.
    app.collections().onCollectionsLoadStart.connect([&loads] { ++loads; });
    stepFrames(app, 3);
    EXPECT_TRUE(app.collections().loaded);
    ASSERT_NE(app.collections().findData("Scenario", "custom"), nullptr);
    EXPECT_NE(app.collections().findData("Block", "dirt"), nullptr);
    EXPECT_EQ(loads, 0) << "content loads at boot, not again in the first frames";
    EXPECT_EQ(app.packageManager().builtin_package_names, std::vector<std::string>{"testpack"});
  }
  // Checked after the App is gone, so a file written as late as its shutdown counts too.
  EXPECT_TRUE(std::filesystem::exists(f.root + "/user/settings.cfg"));
}

TEST(AppWiring, StoredSettingsAreAppliedAtTheNextBoot) {
  Folders f;
  {
    App app(f.options());
    EXPECT_TRUE(app.tileSets().animatedTilesEnabled());
    ASSERT_TRUE(app.settings().data.setValue("tileanimations", false));
    // The change reaches the tile sets at once, with no frame in between.
    EXPECT_FALSE(app.tileSets().animatedTilesEnabled());
  }
  App again(f.options());
  // The fallback is true, so a setting that was not stored fails here instead of passing by
  // accident.
  EXPECT_FALSE(engine::json::as<bool>(again.settings().data.get("tileanimations")).value_or(true));
  EXPECT_FALSE(again.tileSets().animatedTilesEnabled()) << "the tile sets come up after the settings were read";
}

TEST(AppWiring, BrokenSettingsFileIsLoggedKeptAsACopyAndTheGameStillBoots) {
  Folders f;
  std::filesystem::create_directories(f.root + "/user");
  const std::string broken = "\x01\x02 not a settings file [[[";
  // Written before the App exists, so boot is the first to read it.
  ASSERT_TRUE(engine::files::writeAtomic(f.root + "/user/settings.cfg", broken));
  // Must exist before the App, because the settings are read while it is being constructed.
  engine::LogCapture log;
  App app(f.options({"listen"}));
  stepFrames(app, 30);
  EXPECT_TRUE(log.contains("settings.cfg"));
  EXPECT_EQ(app.tree().currentSceneName(), "game");
  bool kept = false;
  // Looks for the same bytes under any other name, so the test does not depend on how the copy is
  // called.
  for (const auto& e : std::filesystem::directory_iterator(f.root + "/user"))
    if (e.path().filename() != "settings.cfg" && engine::files::readText(e.path().string()) == broken) kept = true;
  EXPECT_TRUE(kept) << "the unreadable file survives beside the new one";
}

TEST(AppWiring, StoredVolumesReachTheAudioBusesAtBoot) {
  Folders f;
  {
    App app(f.options());
    ASSERT_TRUE(app.settings().data.setValue("volume", 0.0));
    ASSERT_TRUE(app.settings().data.setValue("music", 0.5));
    EXPECT_TRUE(app.audioClipGroup().busMuted("Master"));
  }
  App again(f.options());
  // Volume 0 mutes the bus, and the second App has to get that from the stored file alone.
  EXPECT_TRUE(again.audioClipGroup().busMuted("Master"));
  EXPECT_FALSE(again.audioClipGroup().busMuted("Music"));
  // Half on the setting is -15 dB, well below the roughly -6 dB that halving the amplitude would
  // give.
  EXPECT_FLOAT_EQ(again.audioClipGroup().busVolumeDb("Music"), -15.0f);
}

TEST(AppWiring, FullscreenKeyReachesTheActionsAndSwitchesTheWindowOnly) {
  Folders f;
  // Kept outside the inner scope so the setting can be compared with what the next App reads.
  bool stored = false;
  {
    game::AppOptions o = f.options();
    o.openWindow = true;  // hidden, on SDL's dummy driver
    App app(o);
    ASSERT_NE(app.window(), nullptr);
    stored = fullscreenSetting(app);
    const bool window = app.window()->isFullscreen();
    // The tree takes ownership, and the returned pointer stays usable while the App lives. The
    // cast only restores the type that was just created.
    auto* probe = static_cast<ActionProbe*>(app.tree().root()->addChild(std::make_unique<ActionProbe>(app, "FULLSCREEN")));
    stepFrames(app, 1);
    app.loop().injectEvent(keyEvent(SDLK_F11, true));
    stepFrames(app, 2);
    EXPECT_EQ(app.window()->isFullscreen(), !window);
    EXPECT_EQ(fullscreenSetting(app), stored) << "the key leaves the stored setting alone";
    app.loop().injectEvent(keyEvent(SDLK_F11, false));
    stepFrames(app, 2);
    // One frame before the press, two with the key held and two after the release. Only the first
    // held frame is true.
    EXPECT_EQ(probe->justPressed, (std::vector<bool>{false, true, false, false, false}))
        << "just pressed in the frame of the press only";
    EXPECT_EQ(app.window()->isFullscreen(), !window) << "a release toggles nothing";
  }
  App again(f.options());
  EXPECT_EQ(fullscreenSetting(again), stored);
}

TEST(AppWiring, InjectedTouchActionIsJustPressedInTheNextFrame) {
  Folders f;
  App app(f.options());
  auto* probe = static_cast<ActionProbe*>(app.tree().root()->addChild(std::make_unique<ActionProbe>(app, "INTERACT")));
  stepFrames(app, 1);
  // Injected between frames: the frame already run recorded false, the next one records true, and
  // the one after that false although the action is still held.
  app.settings().injectMyAction(0, true);  // 0: INTERACT
  stepFrames(app, 2);
  app.settings().injectMyAction(0, false);
  stepFrames(app, 1);
  EXPECT_EQ(probe->justPressed, (std::vector<bool>{false, true, false, false}));
  EXPECT_FALSE(app.settings().input().isActionPressed("INTERACT"));
}

TEST(AppWiring, UiRootTranslatesThroughTheSettingsAndFollowsTheLanguage) {
  Folders f;
  App app(f.options());
  ASSERT_NE(app.uiRoot(), nullptr);
  EXPECT_EQ(engine::UiRoot::of(app.tree().root()->getNode("UiRoot")), app.uiRoot());
  engine::Theme& theme = app.theme();
  // Set explicitly, so the test does not depend on the language the App starts with.
  app.settings().set_language("en");
  EXPECT_EQ(theme.tr("BOOT_TEST_KEY"), "Boot text");
  // Taken before the switch, since the counter is only required to grow and has no fixed value.
  const uint64_t gen = theme.languageGeneration();
  app.settings().set_language("ja");
  EXPECT_GT(theme.languageGeneration(), gen);
  EXPECT_TRUE(theme.usesCjkFont());
  EXPECT_EQ(theme.tr("BOOT_TEST_KEY"), "起動テキスト");
  app.settings().set_language("en");
  EXPECT_FALSE(theme.usesCjkFont());
}

TEST(AppWiring, SessionDialogsOpenModallyInTheCurrentSceneThroughTheUi) {
  Folders f;
  App app(f.options());
  stepFrames(app, 1);
  engine::Node* scene = app.tree().currentScene();
  ASSERT_NE(scene, nullptr);
  app.gameInstance().showConfirmDialog("Leave the game?", scene, "queue_free");
  stepFrames(app, 1);
  auto* layer = dynamic_cast<DialogLayer*>(scene->findChild("DialogLayer"));
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(app.gameInstance().isDialogOpen());
  EXPECT_NE(app.uiRoot()->topModal(), nullptr) << "input outside the dialog is held back";
  // Asked for while the first dialog is still open; the count below shows that no second layer is
  // added.
  app.gameInstance().showConfirmDialog("Second?", scene, "queue_free");
  int layers = 0;
  // The comparison adds 1 for each direct child that is a dialog layer and 0 for the others.
  for (auto& c : scene->children()) layers += dynamic_cast<DialogLayer*>(c.get()) != nullptr;
  EXPECT_EQ(layers, 1);
}

TEST(AppWiring, ListenStartsTestWorldWithSeed12InTheCustomScenario) {
  Folders f;
  App app(f.options({"listen"}));
  // Starting a game is spread over frames, so the scene is checked only after half a second of
  // game time.
  stepFrames(app, 30);
  EXPECT_EQ(app.tree().currentSceneName(), "game");
  auto* root = dynamic_cast<GameRoot*>(app.tree().currentScene());
  ASSERT_NE(root, nullptr);
  EXPECT_NE(root->getNode("HudLayer"), nullptr);
  ASSERT_NE(app.globals().scenario, nullptr);
  EXPECT_EQ(app.globals().scenario->name, "custom") << "not the first scenario of the list";
  EXPECT_EQ(app.globals().seed, 12);
}

TEST(AppWiring, LeavingAGameReloadsTheContent) {
  Folders f;
  App app(f.options({"listen"}));
  stepFrames(app, 30);
  ASSERT_EQ(app.tree().currentSceneName(), "game");
  int loads = 0;
  // Connected once the game is running, so the load at the start is left out and only the one
  // caused by leaving is counted.
  app.collections().onCollectionsLoadStart.connect([&loads] { ++loads; });
  Record* oldScenario = app.collections().findData("Scenario", "custom");
  app.gameInstance().restart();
  stepFrames(app, 3);
  EXPECT_EQ(app.tree().currentSceneName(), "menu");
  EXPECT_EQ(loads, 1);
  Record* fresh = app.collections().findData("Scenario", "custom");
  ASSERT_NE(fresh, nullptr);
  // Only the addresses are compared. The old record may have been freed by the reload and must not
  // be read through this pointer.
  EXPECT_NE(fresh, oldScenario) << "a full load builds new records";
}

TEST(AppWiring, ListenWithoutACustomOrAnyScenarioIsRefusedWithALogLine) {
  Folders f;
  // A content tree with blocks only.
  const std::string res = f.root + "/res";
  std::filesystem::create_directories(res + "/Data");
  std::filesystem::copy(KORVAN_FIXTURES "/app/res/packages", res + "/packages", std::filesystem::copy_options::recursive);
  std::filesystem::remove_all(res + "/packages/testpack/scenarios");
  // The content description names packages and blocks but no scenario type, and the scenario
  // folder of the copied package was deleted above, so there is nothing a listen game could start
  // with.
  ASSERT_TRUE(engine::files::writeAtomic(res + "/Data/system.json", R"({
    "Package": {"category": "Files", "path_resource": "packages", "path_user": "packages", "path_script": "PackageData"},
    "Block": {"category": "Tiles", "path_resource": "packages/testpack/blocks", "path_user": "blocks", "path_script": "BlockData"}
  })"));
  AppOptions o = f.options({"listen"});
  // Replaces the fixture path that options() filled in with the reduced tree.
  o.resDir = res;
  engine::LogCapture log;
  App app(o);
  stepFrames(app, 30);
  EXPECT_NE(app.tree().currentSceneName(), "game");
  EXPECT_TRUE(log.contains("Start refused"));
}

TEST(AppWiring, TheGamesMusicControllerReachesTheWorldSoundsReverb) {
  Folders f;
  App app(f.options({"listen"}));
  stepFrames(app, 30);
  auto* music = dynamic_cast<AudioController*>(app.tree().currentScene()->findChild("AudioController"));
  ASSERT_NE(music, nullptr);
  // The controller is part of the game scene, so it can only be found after the start has
  // finished.
  EXPECT_NE(music->reverb(), nullptr);
}

TEST(AppWiring, PlacedSoundsAreHeardFromTheMiddleOfTheView) {
  Folders f;
  App app(f.options());
  stepFrames(app, 2);
  // A view 480 x 270 in world pixels with its top-left corner at (100, 40), at scale 2.
  app.tree().setViewportSize({960, 540});
  // The screen position is the world position times 2 plus (-200, -80). The middle of the screen,
  // (480, 270), is therefore world point (680 / 2, 350 / 2) = (340, 175), which is what the
  // listener has to report.
  app.tree().setCanvasTransform(engine::Transform2D::make({-200, -80}, 0, {2, 2}));
  stepFrames(app, 1);
  ASSERT_TRUE(app.audioClipGroup().listener());
  EXPECT_NEAR(app.audioClipGroup().listener()->x, 100 + 240, 1e-3);
  EXPECT_NEAR(app.audioClipGroup().listener()->y, 40 + 135, 1e-3);
}
