// A play script given to the App drives the very action state and pointer the game reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AppFolders.h"
#include "engine/core/CanvasItem.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/app/App.h"
#include "game/app/PlayScript.h"
#include "game/session/Globals.h"
#include "game/session/Settings.h"

using namespace game;

namespace {

// What game code sees of the actions, in the physics step and in process of each frame.
struct ActionProbe : engine::Node {
  App& app;
  // One entry for each physics step and each process call, in the order they happen, so the list
  // also shows that physics comes first within a frame.
  std::vector<std::string> seen;
  std::vector<engine::Vec2> pointer;
  explicit ActionProbe(App& a) : engine::Node("ActionProbe"), app(a) {}
  // Builds a line such as "5 physics: JUMP JUMP-just" from the frame count, the phase and the
  // flags that are set. It asks the input object of the app's settings, so it sees the same state
  // as game code. A release is recorded for RIGHT only; JUMP simply disappears.
  std::string state(const char* when) const {
    const engine::Input& in = app.settings().input();
    std::string s = std::to_string(app.loop().frameCount()) + " " + when + ":";
    if (in.isActionPressed("RIGHT")) s += " RIGHT";
    if (in.isActionJustReleased("RIGHT")) s += " RIGHT-released";
    if (in.isActionPressed("JUMP")) s += " JUMP";
    if (in.isActionJustPressed("JUMP")) s += " JUMP-just";
    return s;
  }
  void physicsProcess(double) override { seen.push_back(state("physics")); }
  void process(double) override { seen.push_back(state("process")); }
  // Keeps the positions of mouse motions, the form in which an aim arrives. Other events are
  // ignored.
  void input(const engine::InputEvent& e) override {
    if (e.type == engine::InputEventType::MouseMotion) pointer.push_back(e.position);
  }
};

struct ScriptedApp {
  // Declared before the app, so it is destroyed after it, and the app has its folders until the
  // end.
  AppFolders folders;
  std::unique_ptr<App> app;
  // Owned by the app's scene tree; valid only while the app lives.
  ActionProbe* probe = nullptr;
  explicit ScriptedApp(const std::string& script, const std::string& report = "") {
    AppOptions o = folders.options(engine::files::resDir());
    o.script = folders.root + "/script.txt";
    // The script has to be on disk before the App is constructed, because the constructor reads
    // it.
    EXPECT_TRUE(engine::files::writeAtomic(o.script, script));
    if (!report.empty()) o.report = folders.root + "/" + report;
    app = std::make_unique<App>(o);
    probe = app->tree().root()->makeChild<ActionProbe>(*app);
  }
};

}  // namespace

TEST(ScriptedRun, TheActionStateTheGameReadsFollowsTheScript) {
  ScriptedApp s("0 hold RIGHT\n3 release RIGHT\n5 press JUMP\n");
  // Each step of 1/60 s runs one physics step here, so each of the seven frames gives exactly two
  // lines. The release in frame 3 is visible in both phases of that frame and gone in frame 4. The
  // press in frame 5 is both down and just pressed in both phases, and is up again in frame 6.
  for (int i = 0; i < 7; ++i) s.app->loop().step(1.0 / 60);
  EXPECT_EQ(s.probe->seen, (std::vector<std::string>{
                               "0 physics: RIGHT", "0 process: RIGHT",                     //
                               "1 physics: RIGHT", "1 process: RIGHT",                     //
                               "2 physics: RIGHT", "2 process: RIGHT",                     //
                               "3 physics: RIGHT-released", "3 process: RIGHT-released",   //
                               "4 physics:", "4 process:",                                 //
                               "5 physics: JUMP JUMP-just", "5 process: JUMP JUMP-just",  //
                               "6 physics:", "6 process:"}));
}

TEST(ScriptedRun, AimPutsThePointerAtItsOffsetFromTheLocalPlayer) {
  ScriptedApp s("1 aim 10,-4\n");
  engine::Transform2D view;
  view.origin = {-100, -20};  // the view's top-left corner at world (100, 20)
  s.app->tree().setCanvasTransform(view);
  // A plain node is enough as the player, since the aim needs only its position.
  auto* body = s.app->tree().root()->makeChild<engine::Node2D>("Body");
  body->setPosition({150, 60});
  s.app->globals().localPlayer = engine::Ref<engine::Node2D>(body);
  // This is frame 0, before the aim begins; the next step plays frame 1. One recorded motion
  // therefore means that the pointer was moved once.
  s.app->loop().step(1.0 / 60);
  s.app->loop().step(1.0 / 60);
  ASSERT_EQ(s.probe->pointer.size(), 1u);
  // The player at {150, 60} plus the offset {10, -4} is {160, 56} in the world. The view shifts
  // that by {-100, -20} to {60, 36} on the screen.
  EXPECT_FLOAT_EQ(s.probe->pointer[0].x, 60);
  EXPECT_FLOAT_EQ(s.probe->pointer[0].y, 36);
  s.app->globals().localPlayer.reset();
  body->setPosition({0, 0});
}

TEST(ScriptedRun, QuitEndsTheRunAfterItsFrameAndTheReportCountsThem) {
  ScriptedApp s("9 quit\n", "report.json");
  EXPECT_EQ(s.app->run(100), 0);
  // Frames 0 to 8 are counted and the quit comes up in frame 9, so the count is 9, far below the
  // limit of 100. The report must give the same number.
  EXPECT_EQ(s.app->loop().frameCount(), 9u);
  auto text = engine::files::readText(s.folders.root + "/report.json");
  ASSERT_TRUE(text.has_value());
  engine::Json r = engine::Json::parse(*text, nullptr, false);
  // The fallback -1 can't equal the expected count, so a report without the key fails.
  EXPECT_EQ(r.value("frames", -1), 9);
  EXPECT_EQ(r.value("scene", ""), s.app->tree().currentSceneName());
}

TEST(ScriptedRun, AMissingOrOversizedScriptIsAnErrorLineAndTheRunGoesOn) {
  AppFolders folders;
  const std::string big = folders.root + "/big.txt";
  // The content is a real quit in frame 0. If the size limit were ignored, the run would end at
  // once and the count of three frames below would fail.
  ASSERT_TRUE(engine::files::writeAtomic(big, "0 quit\n"));
  // One byte above the limit, the smallest size that must be refused.
  std::filesystem::resize_file(big, game::kMaxScriptBytes + 1);  // sparse: nothing is written
  struct Case {
    std::string path, line;
  } cases[] = {
      {folders.root + "/none.txt", "Script not read: " + folders.root + "/none.txt; the run goes on without it"},
      {big, "Script not read: " + big + " is larger than 16 MiB; the run goes on without it"},
  };
  for (const Case& c : cases) {
    // Set up before the App, whose constructor logs the line. A fresh capture for each case keeps
    // one message from satisfying the other.
    engine::LogCapture log;
    AppOptions o = folders.options(engine::files::resDir());
    o.script = c.path;
    App app(o);
    EXPECT_TRUE(log.contains(c.line)) << c.path;
    // A script that can't be read doesn't affect the exit code, unlike a report that can't be
    // written.
    EXPECT_EQ(app.run(3), 0);
    EXPECT_EQ(app.loop().frameCount(), 3u) << "the quit of the big file was not played";
  }
}
