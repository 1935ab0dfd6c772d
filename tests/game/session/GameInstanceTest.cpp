/*
 * Follows a game from the command line to the exit: starting new or from a save, joining,
 * restarting, quitting, opening dialogs and running client processes. Most cases build a Session,
 * hook its services and signals, ask the game instance for something and then step frames, because
 * scene changes and waits finish only in later frames. What happened is read from a shared trace
 * of steps, from the list of hosted games, from the log and from the scene that is current at the
 * end. Hooks have to be in place before the action, since a step that runs unhooked leaves no
 * entry.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "SessionFixture.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/input/InputEvent.h"
#include "game/hud/HudLayer.h"
#include "game/session/GameRoot.h"
#include "game/session/Persist.h"
#include "game/session/ShowFloor.h"

using namespace sessiontest;

namespace {
// Wires every step the start sequence can be observed by into one trace.
void traceEverything(Session& s) {
  // The fixture writes to this same list, which is where lines such as "hostGame" and
  // "createPlayer" come from, so the order holds across its steps and the ones hooked here.
  auto& t = s.trace;
  s.globals.services.applyRules = [&t](game::Record& r) { t.push_back("applyRules " + r.name); };
  s.globals.services.setupScenario = [&t](game::Record& r, int64_t seed) {
    t.push_back("setup " + r.name + " " + std::to_string(seed));
  };
  s.globals.services.notifyAllSettings = [&t] { t.push_back("notifyAll"); };
  s.gi.onSetName.connect([&t](const std::string& n) { t.push_back("onSetName " + n); });
  // A scenario without a layout gives a null record here, which is traced as "none".
  s.gi.onRegenerate.connect([&t](int64_t seed, game::Record* layout) {
    t.push_back("onRegenerate " + std::to_string(seed) + " " + (layout ? layout->name : "none"));
  });
  s.gi.onStartGame.connect([&t] { t.push_back("onStartGame"); });
  // The factory has to return a real layer, because the game root takes it as its "HudLayer"
  // child.
  s.gi.hudFactory = [&t] {
    t.push_back("HudLayer");
    return std::make_unique<game::HudLayer>();
  };
}

// A record without fields, filed under "Layout" so that a scenario's `layout` name can be
// resolved. The start sequence then passes it to onRegenerate, where its name shows in the trace.
struct FakeLayout : game::RecordT<FakeLayout> {
  static constexpr std::string_view kSystem = "Layout";
  template <class V>
  void fields(V&) {}
};
}  // namespace

TEST(StartSequence, StepsRunInOrderAndTheScenarioIsSetUpOneFrameLater) {
  Session s;
  traceEverything(s);
  auto* sc = s.addScenario("custom");
  sc->layout = "rings";
  s.addRecord<FakeLayout>("rings");
  s.tree.changeScene("menu");
  s.frames(1);

  s.gi.startNewGame("testWorld", 12, sc, game::LOCALHOST);
  // The markers cut the trace by frame. Hosting happens inside the call itself, the first frame
  // adds nothing because the scene change lands only at its end, the second runs the start from
  // loaded scene to settings, and the third sets up the scenario.
  s.trace.push_back("-- returned");
  s.frames(1);  // the scene change lands at the end of this frame
  s.trace.push_back("-- frame");
  s.frames(1);  // resumes at the frame start
  s.trace.push_back("-- frame");
  s.frames(1);
  // The order matters as well as the content: the rules are applied before the player exists, and
  // the world is regenerated before the game counts as started.
  std::vector<std::string> expected = {"prepareAchievements",  "hostGame testWorld 1",       "-- returned",
              "-- frame",             "onGameSceneLoaded",          "applyRules custom",
              "createPlayer 0 default", "HudLayer",                 "onSetName testWorld",
              "onRegenerate 12 rings", "onStartGame",               "notifyAll",
              "-- frame",             "setup custom 12"};
  EXPECT_EQ(s.trace, expected);
  EXPECT_EQ(s.sceneRoot(), "GameRoot");
  auto* root = dynamic_cast<game::GameRoot*>(s.tree.currentScene());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->gameName, "testWorld");
  for (const char* child : {"Tilemaps", "AudioController", "GameCamera", "HudLayer"})
    EXPECT_NE(root->findChild(child), nullptr) << child;
}

TEST(StartSequence, LoadedStateGivesThePlayerItsStateAndTheRootItsClockAndName) {
  Session s;
  traceEverything(s);
  s.addScenario("custom");
  // Player states are keyed by the player's id as text, so "0" belongs to the player that the
  // trace shows as "createPlayer 0 with state".
  engine::Json save = {{"players", {{"0", {{"hp", 3}}}}},
                       {"world",
                        {{"gameName", "old"}, {"seed", 99}, {"scenario", "custom"}, {"timeSinceStart", 3600.5},
                         {"ticksSinceStart", 216000}, {"entityCount", 40}}}};
  s.globals.services.loadSave = [&](const std::string& n) -> std::optional<engine::Json> {
    if (n == "old") return save;
    return std::nullopt;
  };
  engine::LogCapture log;
  // An unknown save ends inside the call and leaves nothing pending, so the same session can load
  // a good one straight after.
  s.gi.loadGame("missing", "x", game::SINGLEPLAYER);
  EXPECT_FALSE(s.gi.isStarting());

  // The second name wins over the saved `gameName`, both for hosting and for the game root.
  s.gi.loadGame("old", "renamed", game::SINGLEPLAYER);
  s.frames(3);
  auto* root = dynamic_cast<game::GameRoot*>(s.tree.currentScene());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->gameName, "renamed");
  // Three frames run, but the saved clock is put in place at the start of the second, so two steps
  // of 1/60 s come on top of 3600.5.
  EXPECT_NEAR(s.globals.timeSinceStart, 3600.5 + 2.0 / 60, 1e-9);
  // The entity list takes its size from the saved `entityCount`, although this save describes no
  // entities.
  EXPECT_EQ(s.globals.entities.size(), 40u);
  EXPECT_TRUE(log.contains("Time loaded: 3600.5"));
  EXPECT_NE(std::find(s.trace.begin(), s.trace.end(), "createPlayer 0 with state"), s.trace.end());
  EXPECT_NE(std::find(s.trace.begin(), s.trace.end(), "setup custom 99"), s.trace.end());
  EXPECT_NE(std::find(s.trace.begin(), s.trace.end(), "hostGame renamed 0"), s.trace.end());
}

TEST(StartSequence, NoScenarioIsRefusedWithALogLineAndAMessage) {
  struct Case {
    const char* name;
    // With another scenario loaded, a save that names a lost one must still be refused. Taking the
    // first loaded scenario is meant for new games only, as the test after this one shows.
    bool anyScenarioLoaded;
    const char* savedScenario;
  };
  for (const auto& c : {Case{"new game without any scenario", false, nullptr},
                        Case{"save naming a scenario that is not loaded", true, "gone"}}) {
    SCOPED_TRACE(c.name);
    Session s;
    if (c.anyScenarioLoaded) s.addScenario("other");
    std::vector<std::string> messages;
    s.gi.onLoading.connect([&](const std::string& m) { messages.push_back(m); });
    s.tree.changeScene("menu");
    s.frames(1);
    engine::LogCapture log;
    if (c.savedScenario) {
      s.globals.services.loadSave = [&](const std::string&) -> std::optional<engine::Json> {
        return engine::Json{{"world", {{"scenario", c.savedScenario}, {"seed", 1}}}};
      };
      s.gi.loadGame("a", "a", game::SINGLEPLAYER);
    } else {
      s.gi.startNewGame("g", 1, nullptr, game::SINGLEPLAYER);
    }
    // Three frames are enough for an accepted start to reach its last step, so a scene that is
    // still the menu means that nothing was left waiting.
    s.frames(3);
    EXPECT_TRUE(log.contains("Start refused"));
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(s.sceneRoot(), "Menu");
    EXPECT_FALSE(s.gi.isStarting());
    // The refusal comes before hosting, so no session is opened for a game that cannot run.
    EXPECT_TRUE(s.net.hosted.empty());
  }
}

TEST(StartSequence, NewGameWithoutAScenarioTakesTheFirstLoaded) {
  Session s;
  traceEverything(s);
  s.addScenario("first");
  s.addScenario("second");
  s.gi.startNewGame("g", 5, nullptr, game::SINGLEPLAYER);
  s.frames(3);
  EXPECT_NE(std::find(s.trace.begin(), s.trace.end(), "setup first 5"), s.trace.end());
}

TEST(GameOpened, ListenHostsTestWorldSeed12CustomAfterATenthOfASecond) {
  Session s;
  traceEverything(s);
  s.addScenario("other");
  // Added second, so that a start which merely took the first loaded scenario would show up as
  // "other" in the trace.
  s.addScenario("custom");
  std::string title;
  s.globals.services.setWindowTitle = [&](const std::string& t) { title = t; };
  s.globals.services.args = {"listen"};
  s.tree.changeScene("boot");
  s.gi.gameOpened();
  s.frames(6);  // 0.1 s of game time has not passed yet
  EXPECT_EQ(s.sceneRoot(), "AutoLauncher");
  EXPECT_TRUE(s.net.hosted.empty());
  // The wait is counted in game time, so it passes only while frames are stepped. These six
  // complete it and also bring the scene change.
  s.frames(6);
  EXPECT_EQ(title, "Korvanshade (host)");
  EXPECT_EQ(s.net.hosted, (std::vector<std::string>{"testWorld"}));
  EXPECT_EQ(s.sceneRoot(), "GameRoot");
  // The regeneration gets "none" because this "custom" scenario names no layout.
  EXPECT_NE(std::find(s.trace.begin(), s.trace.end(), "onRegenerate 12 none"), s.trace.end());
  // The scenario is set up one frame after the start sequence has run, so "setup custom 12" needs
  // these further frames.
  s.frames(2);
  EXPECT_NE(std::find(s.trace.begin(), s.trace.end(), "setup custom 12"), s.trace.end());
}

TEST(GameOpened, LoadStartsTheNamedSaveOrGoesToTheMenu) {
  struct Case {
    std::vector<std::string> args;
    const char* scene;
    const char* logged;  // null: the game starts
  };
  // A save that cannot be read and one whose scenario is not loaded end alike, in the menu with
  // the same log line. Without a name there is nothing to look up, and the log says so instead.
  for (const auto& c : {Case{{"load", "old"}, "GameRoot", nullptr},
                        Case{{"load", "missing"}, "Menu", "Save 'missing' not loaded; going to the menu"},
                        Case{{"load", "noscenario"}, "Menu", "Save 'noscenario' not loaded; going to the menu"},
                        Case{{"load"}, "Menu", "load needs the name of a save"}}) {
    SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : "no name");
    Session s;
    traceEverything(s);
    s.addScenario("custom");
    s.globals.services.loadSave = [&](const std::string& n) -> std::optional<engine::Json> {
      if (n == "old") return engine::Json{{"world", {{"gameName", "old"}, {"seed", 7}, {"scenario", "custom"}}}};
      if (n == "noscenario") return engine::Json{{"world", {{"scenario", "gone"}}}};
      return std::nullopt;
    };
    s.globals.services.args = c.args;
    engine::LogCapture log;
    s.tree.changeScene("boot");
    s.gi.gameOpened();
    // Twelve frames cover the tenth of a second and the start, as in the listen test, and two more
    // let the scenario be set up.
    s.frames(14);
    EXPECT_EQ(s.sceneRoot(), c.scene);
    if (c.logged) {
      EXPECT_TRUE(log.contains(c.logged));
      EXPECT_TRUE(s.net.hosted.empty());
    } else {
      auto* root = dynamic_cast<game::GameRoot*>(s.tree.currentScene());
      ASSERT_NE(root, nullptr);
      EXPECT_EQ(root->gameName, "old");
      EXPECT_NE(std::find(s.trace.begin(), s.trace.end(), "setup custom 7"), s.trace.end());
    }
  }
}

TEST(GameOpened, JoinJoinsLocalhostAndPositionMovesTheWindow) {
  Session s;
  std::vector<std::string> messages;
  s.gi.onLoading.connect([&](const std::string& m) { messages.push_back(m); });
  std::pair<int, int> pos{-1, -1};
  s.globals.services.setWindowPosition = [&](int x, int y) { pos = {x, y}; };
  s.globals.services.args = {"join", "--position", "1050,10"};
  s.gi.gameOpened();
  // The window has moved before any frame has run, while the join waits for its tenth of a second.
  EXPECT_EQ(pos, std::make_pair(1050, 10));
  s.frames(12);
  // The whole trace is compared, so a client that also hosted or started a game of its own would
  // fail here.
  EXPECT_EQ(s.trace, (std::vector<std::string>{"joinGame 127.0.0.1 2"}));
  EXPECT_EQ(messages, (std::vector<std::string>{"Joining Game..."}));
}

TEST(GameOpened, AnAcceptedSteamInviteJoinsItsLobbyOnce) {
  Session s;
  engine::Signal<int64_t> invites;
  s.gi.steamInvites = &invites;
  s.globals.services.args = {};
  s.gi.gameOpened();
  // Connecting to the invite signal again would make the single invite below produce two
  // "joinGame" lines.
  s.gi.gameOpened();  // a second start-up does not join twice
  engine::LogCapture log;
  invites.emit(int64_t(987654321));
  s.frames(2);
  EXPECT_EQ(s.trace, (std::vector<std::string>{"joinGame 987654321 4"}));
  EXPECT_TRUE(log.contains("join invite 987654321"));
}

TEST(GameOpened, MalformedPositionIsLoggedAndIgnored) {
  Session s;
  bool moved = false;
  s.globals.services.setWindowPosition = [&](int, int) { moved = true; };
  // One number, no numbers, three numbers and an empty first number. Each is refused as a whole,
  // so a readable half such as the 5 in ",5" does not move the window.
  for (const char* bad : {"10", "a,b", "1,2,3", ",5"}) {
    SCOPED_TRACE(bad);
    s.globals.services.args = {"join", "--position", bad};
    // A new capture for each value, so that the line logged for an earlier one cannot satisfy the
    // check.
    engine::LogCapture log;
    s.gi.gameOpened();
    EXPECT_TRUE(log.contains("--position expects X,Y"));
  }
  EXPECT_FALSE(moved);
}

TEST(AutoLauncher, GoesToTheMenuWithoutArgumentsOrWithAnUnknownOne) {
  struct Case {
    std::vector<std::string> args;
    const char* scene;
    bool logged;
  };
  for (const auto& c : {Case{{}, "Menu", false}, Case{{"--bogus"}, "Menu", true}, Case{{"listen"}, "AutoLauncher", false},
                        Case{{"join"}, "AutoLauncher", false}}) {
    SCOPED_TRACE(c.args.empty() ? std::string("no args") : c.args[0]);
    Session s;
    s.globals.services.args = c.args;
    engine::LogCapture log;
    s.tree.changeScene("boot");
    s.frames(3);
    // With a known argument the launcher stays where it is. Acting on it is the work of
    // gameOpened, which this test does not call, so neither hosting nor joining follows.
    EXPECT_EQ(s.sceneRoot(), c.scene);
    EXPECT_EQ(log.contains("Unknown argument"), c.logged);
  }
}

TEST(ShowFloor, TwoQuickPressesStartOneGameAndTheLabelBobs) {
  Session s;
  traceEverything(s);
  auto* sc = s.addScenario("GDC_demo");
  // The scenario gives its seed as text, and the start hashes it; the regeneration line expected
  // below is built with the same seedHash.
  sc->world_seed = "expo";
  s.tree.setCanvasTransform(engine::Transform2D::make({50, 50}, 0, {2, 2}));  // left by a game camera
  s.tree.changeScene("demo");
  s.frames(1);
  auto* floor = dynamic_cast<game::ShowFloor*>(s.tree.currentScene());
  ASSERT_NE(floor, nullptr);
  // The scene puts the canvas back to the identity, or its picture would be drawn shifted and
  // doubled in size.
  EXPECT_EQ(s.tree.canvasTransform(), engine::Transform2D{});
  s.frames(20);
  // The label was placed at y 200; the clock has stepped before the scene processes.
  EXPECT_NEAR(floor->label()->position().y, 200 + std::sin(s.globals.timeSinceStart * 2.0) * 8, 1e-3);

  engine::InputEvent key;
  key.type = engine::InputEventType::Key;
  key.pressed = true;
  engine::InputEvent pad;
  pad.type = engine::InputEventType::JoypadButton;
  pad.pressed = true;
  // Both presses arrive before any frame has run, while the scene is still the demo. The second
  // must find a start under way and do nothing.
  s.tree.pushInput(key);
  s.tree.pushInput(pad);
  s.frames(3);
  EXPECT_EQ(s.net.hosted, (std::vector<std::string>{"GDC_demo"}));
  std::string regen = "onRegenerate " + std::to_string(game::GameInstance::seedHash("expo")) + " none";
  EXPECT_EQ(std::count(s.trace.begin(), s.trace.end(), regen), 1);
}

TEST(ShowFloor, ReleasesAndMouseMotionDoNotStartTheDemo) {
  Session s;
  s.addScenario("GDC_demo");
  s.tree.changeScene("demo");
  s.frames(1);
  engine::InputEvent up;
  up.type = engine::InputEventType::Key;
  // Only the release of a key differs here from the press that starts the demo, so this checks
  // that `pressed` is looked at and not just the event's type.
  up.pressed = false;
  engine::InputEvent motion;
  motion.type = engine::InputEventType::MouseMotion;
  s.tree.pushInput(up);
  s.tree.pushInput(motion);
  s.frames(2);
  EXPECT_TRUE(s.net.hosted.empty());
}

TEST(Leaving, RestartSavesResetsAndReloadsAfterTheSceneChange) {
  Session s;
  std::vector<std::string> t;
  s.gi.onSave.connect([&] { t.push_back("save"); });
  s.globals.services.resetDebug = [&] { t.push_back("resetDebug"); };
  s.globals.services.resetAudio = [&] { t.push_back("resetAudio"); };
  // The entry records which scene is current at the moment of loading, which is how the test tells
  // that the collections are reloaded after the scene change and not before it.
  s.globals.services.loadCollections = [&](bool withDefault) {
    t.push_back(std::string("load ") + (withDefault ? "with" : "without") + " default in " + s.sceneRoot());
  };
  auto* sc = s.addScenario("custom");
  s.gi.startNewGame("g", 1, sc, game::LOCALHOST);
  s.frames(3);
  // A restart may come from a paused game, and the pause must not carry over into the menu.
  s.tree.setPaused(true);
  s.gi.restart();
  // The network mode and the scenario are reset inside the call, before the frame that changes the
  // scene.
  EXPECT_EQ(s.net.mode(), game::SINGLEPLAYER);
  EXPECT_EQ(s.globals.scenario, nullptr);
  s.frames(1);
  EXPECT_EQ(t, (std::vector<std::string>{"save", "resetDebug", "resetAudio", "load without default in Menu"}));
  EXPECT_FALSE(s.tree.isPaused());

  t.clear();
  s.gi.restartGDC();
  s.frames(1);
  // This way out resets and reloads in the same order, but without a "save" entry and into the GDC
  // scene.
  EXPECT_EQ(t, (std::vector<std::string>{"resetDebug", "resetAudio", "load without default in GDC"}));
}

TEST(Leaving, ExitSavesAndQuitsOnlyOnceTheWriterIsIdle) {
  Session s;
  bool saving = false;
  int saves = 0;
  // Saving goes on after the signal returns, so the flag stays set until the test clears it.
  s.gi.onSave.connect([&] { ++saves; saving = true; });
  s.globals.services.isSaving = [&] { return saving; };
  s.tree.onQuitRequest.emit();  // the window's close button
  EXPECT_EQ(saves, 1);
  s.frames(3);
  // Quitting at once would cut off a save still being written, so the request has to wait for as
  // many frames as the writer is busy.
  EXPECT_FALSE(s.tree.quitRequested());
  saving = false;
  s.frames(1);
  EXPECT_TRUE(s.tree.quitRequested());
  EXPECT_EQ(s.tree.exitCode(), 0);
}

TEST(NameRules, GameNamesAreCleanedAndSeedTextsHashed) {
  struct Case {
    const char* in;
    const char* out;
  };
  // A space becomes an underscore. Slashes, backslashes, colons, asterisks and the letter outside
  // ASCII are dropped, and so are leading dots: "../../etc/passwd" first loses its slashes and
  // then the four dots in front. Dots further in stay, as in "a-b_c.d". A name with nothing left
  // becomes the fallback, "new_game" unless the caller gives another.
  for (const auto& c : {Case{"my world", "my_world"}, Case{"../../etc/passwd", "etcpasswd"}, Case{"", "new_game"},
                        Case{"   ", "___"}, Case{"/\\:*", "new_game"}, Case{"Wörld!?", "Wrld!?"},
                        Case{"a-b_c.d", "a-b_c.d"}}) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(game::GameInstance::cleanGameName(c.in), c.out);
    // Both cleaners must agree, or a menu would show or look for a name other than the one the
    // save file has.
    EXPECT_EQ(game::Persist::cleanName(c.in), c.out) << "the menus name a game as its save file is named";
  }
  EXPECT_EQ(game::GameInstance::cleanGameName("...", "untitled"), "untitled");
  EXPECT_EQ(game::GameInstance::seedHash(""), 5381);
  // The hash starts at 5381 and for each character multiplies by 33 and adds its code: 177573 + 97
  // = 177670 for "a". The empty text therefore keeps the start value.
  EXPECT_EQ(game::GameInstance::seedHash("a"), 5381 * 33 + 'a');
  EXPECT_EQ(game::GameInstance::seedHash("expo"), game::GameInstance::seedHash("expo"));
  EXPECT_NE(game::GameInstance::seedHash("expo"), game::GameInstance::seedHash("Expo"));
  // A long text wraps around, and the seed must still not come out negative.
  EXPECT_GE(game::GameInstance::seedHash("a much longer seed text that wraps the 32 bits"), 0);
}

TEST(ClientProcesses, StartedWithJoinAndPositionAndReapedOnKill) {
  Session s;
  std::string out = ::testing::TempDir() + "/session_client_args.txt";
  // The script appends to this file, so lines left by an earlier run would upset the count of two
  // below.
  std::remove(out.c_str());
  // A stand-in executable that records its arguments and then waits to be killed.
  std::string script = ::testing::TempDir() + "/session_fake_client.sh";
  {
    FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // With `exec` the sleep takes over the shell's process, so the process id the session holds is
    // that of the sleep, and ending it leaves no child behind.
    std::fprintf(f, "#!/bin/sh\necho \"$@\" >> %s\nexec sleep 30\n", out.c_str());
    std::fclose(f);
    chmod(script.c_str(), 0755);
  }
  s.globals.services.executablePath = script;
  s.gi.createClientProcesses(2, 0.05);
  // The call only schedules the clients. They are started as game time passes, 0.05 s apart, so
  // the loop below has to step frames.
  EXPECT_TRUE(s.gi.clientPids().empty());
  for (int i = 0; i < 200 && s.gi.clientPids().size() < 2; ++i) s.frames(1);
  ASSERT_EQ(s.gi.clientPids().size(), 2u);
  // A copy, since kill_pids empties the session's own list and the ids are needed afterwards.
  std::vector<pid_t> pids = s.gi.clientPids();
  std::string text;
  // The clients write in real time, which stepping frames does not advance, so this polls the file
  // for up to two seconds until both lines are there.
  for (int i = 0; i < 200; ++i) {
    auto t = engine::files::readText(out);
    if (t && std::count(t->begin(), t->end(), '\n') == 2) {
      text = *t;
      break;
    }
    usleep(10000);
  }
  // Each client gets its own window place, the second 1000 further right than the first.
  EXPECT_NE(text.find("join --position 50,10\n"), std::string::npos) << text;
  EXPECT_NE(text.find("join --position 1050,10\n"), std::string::npos) << text;
  s.gi.kill_pids();
  EXPECT_TRUE(s.gi.clientPids().empty());
  // Signal 0 sends nothing and only asks whether the process exists. One that has ended but has
  // not been waited for would still be found, so -1 shows that it was reaped too.
  for (pid_t p : pids) EXPECT_EQ(kill(p, 0), -1);  // gone and reaped
}

TEST(ClientProcesses, AClientThatIgnoresTheEndRequestIsKilled) {
  Session s;
  std::string out = ::testing::TempDir() + "/session_stubborn_started.txt";
  std::remove(out.c_str());
  std::string script = ::testing::TempDir() + "/session_stubborn_client.sh";
  {
    FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // The empty trap makes the shell ignore TERM. It stays in its loop of short sleeps instead of
    // using `exec`, because the shell itself is the process that must hold out.
    std::fprintf(f, "#!/bin/sh\ntrap '' TERM\necho started >> %s\nwhile :; do sleep 0.1; done\n", out.c_str());
    std::fclose(f);
    chmod(script.c_str(), 0755);
  }
  s.globals.services.executablePath = script;
  s.gi.createClientProcesses(1, 0.0);
  for (int i = 0; i < 200 && s.gi.clientPids().empty(); ++i) s.frames(1);
  ASSERT_EQ(s.gi.clientPids().size(), 1u);
  const pid_t pid = s.gi.clientPids()[0];
  // The script writes its line only after setting the trap. A client asked to end before that
  // would simply die, and the forced kill would go untested.
  for (int i = 0; i < 300 && !engine::files::readText(out); ++i) usleep(10000);
  ASSERT_TRUE(engine::files::readText(out));  // its end request is ignored from here on
  engine::LogCapture log;
  s.gi.kill_pids();
  EXPECT_TRUE(s.gi.clientPids().empty());
  EXPECT_EQ(kill(pid, 0), -1);  // gone and reaped
  // This line tells the forced end from the ordinary one; without it the test would also pass for
  // a client that obeyed.
  EXPECT_TRUE(log.contains("did not end"));
}

namespace {
// The menus' slot as the session sees it: one open dialog, answered by method name.
struct FakeDialogService : game::DialogService {
  // Set by both openers and cleared only by the test, so the flag and the life of the layer can be
  // made to disagree.
  bool open = false;
  std::vector<std::string> calls;
  bool isOpen() const override { return open; }
  engine::Node* openConfirm(engine::Node* scene, const std::string& text, engine::Node*, const std::string& yes,
                            const std::string& no, const engine::Json& args, bool) override {
    // An empty `no` leaves two spaces in the entry, as in "restart  [1]". The arguments are dumped
    // as JSON text, so the order and nesting are compared too.
    calls.push_back("confirm " + text + " " + yes + " " + no + " " + args.dump());
    open = true;
    // The layer becomes a child of the scene, which owns it, so the session can hold no more than
    // a reference that may go empty.
    return scene->makeChild<engine::Node>("DialogLayer");
  }
  engine::Node* openInput(engine::Node* scene, const std::string& text, engine::Node*, const std::string& submit,
                          const std::string&, const engine::Json&) override {
    calls.push_back("input " + text + " " + submit);
    open = true;
    return scene->makeChild<engine::Node>("DialogLayer");
  }
};
}  // namespace

TEST(Dialogs, ByMethodNameGoThroughTheDialogServiceOneAtATime) {
  Session s;
  s.tree.changeScene("menu");
  s.frames(1);
  FakeDialogService dialogs;
  s.gi.dialogService = &dialogs;
  auto* asker = s.tree.currentScene()->makeChild<engine::Node>("PauseMenu");
  s.gi.showConfirmDialog("MSG_RETURN_MENU", asker, "restart", "", engine::Json::array({1}));
  s.gi.showInputDialog("NAME", asker, "rename");  // ignored: one is open
  EXPECT_TRUE(s.gi.isDialogOpen());
  dialogs.open = false;  // answered: the slot clears before the layer is freed
  // The layer still exists here, so it is the service's answer that closes the dialog. An open
  // dialog needs both the service's flag and a living layer.
  EXPECT_FALSE(s.gi.isDialogOpen());
  s.gi.showInputDialog("NAME", asker, "rename");
  // The refused input dialog has left no entry, so it was turned away before it reached the
  // service.
  EXPECT_EQ(dialogs.calls, (std::vector<std::string>{"confirm MSG_RETURN_MENU restart  [1]", "input NAME rename"}));
}

TEST(Dialogs, OneAtATimeAndTheNextOpensOnceTheLayerIsGone) {
  Session s;
  s.tree.changeScene("menu");
  s.frames(1);
  FakeDialogService dialogs;
  s.gi.dialogService = &dialogs;
  auto* asker = s.tree.currentScene()->makeChild<engine::Node>("Asker");
  s.gi.showConfirmDialog("MSG_EXIT", asker, "quit");
  // The handle follows the layer's life and gives null once it is freed; the plain pointer kept
  // here serves only for the comparison below.
  engine::Node* first = s.gi.dialog.get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->parent(), s.tree.currentScene());
  s.gi.showInputDialog("NAME", asker, "rename");
  EXPECT_EQ(s.gi.dialog.get(), first);

  // A freed layer counts as closed even while the slot still says open.
  first->queueFree();
  // A queued free takes effect within the frame, so one has to pass before the dialog counts as
  // closed.
  s.frames(1);
  EXPECT_FALSE(s.gi.isDialogOpen());
  s.gi.showInputDialog("NAME", asker, "rename");
  EXPECT_NE(s.gi.dialog.get(), nullptr);
  // The flag was never cleared in this test, yet the second dialog opened, so the session does not
  // rely on it alone. Arguments that are left out reach the service as an empty array.
  EXPECT_EQ(dialogs.calls, (std::vector<std::string>{"confirm MSG_EXIT quit  []", "input NAME rename"}));
}

TEST(Dialogs, WithoutADialogLayerNothingOpens) {
  Session s;
  s.tree.changeScene("menu");
  s.frames(1);
  engine::LogCapture log;
  // With no service set, the request ends in a log line. The asker is null here, so that path has
  // to manage without one.
  s.gi.showConfirmDialog("MSG_EXIT", nullptr, "quit");
  EXPECT_FALSE(s.gi.dialog.valid());
  EXPECT_TRUE(log.contains("No dialog layer"));
}
