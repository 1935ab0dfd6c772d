// The game root: the game state it builds, the world hand-off when a state loads, the
// autosave timer, and its saves through the save writer.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "SessionFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Timer.h"
#include "game/session/GameRoot.h"
#include "game/session/Persist.h"

using namespace sessiontest;
using engine::Json;

namespace {

// A "Layout" record without data fields. The load test only needs its name to show up in the
// initWorld call.
struct FakeLayout : game::RecordT<FakeLayout> {
  static constexpr std::string_view kSystem = "Layout";
  template <class V>
  void fields(V&) {}
};

// Returns the keys in iteration order, so comparing the result with a list checks the order of the
// keys as well as their presence.
std::vector<std::string> keysOf(const Json& j) {
  std::vector<std::string> out;
  for (auto it = j.begin(); it != j.end(); ++it) out.push_back(it.key());
  return out;
}

// A game root in a session whose every save is recorded with the clock of the tree.
struct RootSession {
  Session s;
  game::GameRoot* root = nullptr;
  // Test time in seconds, counted over every frame run() steps. It goes on while the tree is
  // paused, unlike the autosave timer.
  double elapsed = 0;
  std::vector<double> saveTimes;
  std::vector<std::pair<std::string, Json>> saves;
  Json autosaveOption = 2;

  // Both services capture this, so a RootSession must stay where it was built and not be copied or
  // moved. Settings other than "autosave" read as null. No root exists yet: a test first changes
  // options and services and then calls addRoot().
  RootSession() {
    s.globals.services.setting = [this](std::string_view name) { return name == "autosave" ? autosaveOption : Json(); };
    s.globals.services.writeSave = [this](Json state, const std::string& name) {
      saveTimes.push_back(elapsed);
      saves.emplace_back(name, std::move(state));
    };
  }
  // The tree owns the root; the raw pointer is only for access and is valid as long as the session
  // keeps the node.
  void addRoot() {
    root = static_cast<game::GameRoot*>(s.tree.root()->addChild(std::make_unique<game::GameRoot>(s.globals, s.gi)));
  }
  // The small margin stops rounding in t from adding an extra frame. The default step of 0.5 is
  // exact in binary, so elapsed reaches values such as 60 or 180 exactly and the tests can compare
  // save times with plain equality.
  void run(double seconds, double dt = 0.5) {
    for (double t = 0; t < seconds - 1e-9; t += dt) {
      elapsed += dt;  // a save in this frame happens at its end
      s.tree.processFrame(dt);
    }
  }
};

}  // namespace

// Options 1 to 4 give periods of 60, 180, 600 and 1800 seconds. Option 0, a string and a number
// outside the list give no autosave at all, and the last two also log a line.
TEST(Autosave, IntervalsFollowTheOption) {
  struct Case {
    Json option;
    std::vector<double> saves;  // in the first 3,700 seconds
  };
  const std::vector<Case> cases = {
      {1, {60, 120, 180}}, {2, {180, 360, 540}}, {3, {600, 1200, 1800}}, {4, {1800, 3600}}, {0, {}}, {"x", {}}, {7, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option.dump());
    RootSession r;
    r.autosaveOption = c.option;
    engine::LogCapture log;
    r.addRoot();
    r.run(3700);
    // Only the leading saves are compared, because short periods give many more: option 1 saves 61
    // times in 3700 s. The min keeps the range inside saveTimes when there were too few saves, and
    // the comparison then fails instead of reading past the end.
    std::vector<double> first(r.saveTimes.begin(), r.saveTimes.begin() + std::min(r.saveTimes.size(), c.saves.size()));
    EXPECT_EQ(first, c.saves);
    // An empty expectation matches an empty prefix whatever was saved, so "no saves" needs a check
    // of its own.
    if (c.saves.empty()) {
      EXPECT_TRUE(r.saveTimes.empty());
    }
    if (c.option.is_string() || c.option == 7) {
      EXPECT_TRUE(log.contains("\"autosave\" is not one of its options"));
    }
  }
}

// The count starts with option 2, due at 180 s. The change at 100 s drops those 100 s and counts
// 600 s afresh, so the one save comes at 700, not at 180 or 600. autosaveOption still holds 2, so
// the new period has to come from the value the signal carries.
TEST(Autosave, ChangingTheSettingRestartsOrStopsTheCount) {
  RootSession r;
  r.addRoot();
  r.run(100);
  r.s.globals.services.onSettingChanged.emit("autosave", Json(3));  // 600 s from now
  r.run(650);
  EXPECT_EQ(r.saveTimes, (std::vector<double>{700}));
  r.s.globals.services.onSettingChanged.emit("autosave", Json(0));
  r.s.globals.services.onSettingChanged.emit("water", Json(0));  // other settings leave it alone
  r.run(2000);
  EXPECT_EQ(r.saveTimes, (std::vector<double>{700}));
  EXPECT_TRUE(r.root->autosaveTimer()->isStopped());
}

// With a 60 s period, 30 s run, 120 s are paused and 30 s run again. The timer reaches 60 when the
// test clock shows 30 + 120 + 30 = 180.
TEST(Autosave, PausedGameDoesNotCount) {
  RootSession r;
  r.autosaveOption = 1;
  r.addRoot();
  r.run(30);
  r.s.tree.setPaused(true);
  r.run(120);
  r.s.tree.setPaused(false);
  r.run(30);
  EXPECT_EQ(r.saveTimes, (std::vector<double>{180}));
}

// The name and the save request both arrive as signals of the session's gi object, not as calls on
// the root. The cleaned name is used for the file only; the state keeps "My World" with its space.
TEST(GameRootSave, TheSaveSignalHandsTheStateToTheWriterUnderTheGameName) {
  RootSession r;
  r.addRoot();
  r.s.gi.onSetName.emit("My World");
  r.s.gi.saveGame();
  ASSERT_EQ(r.saves.size(), 1u);
  EXPECT_EQ(r.saves[0].first, "My_World") << "the file's name, cleaned";
  EXPECT_EQ(engine::json::get(r.saves[0].second["world"], "gameName", ""), "My World");
  // Without a writer the save is skipped with a line, not a crash.
  r.s.globals.services.writeSave = nullptr;
  engine::LogCapture log;
  r.s.gi.saveGame();
  EXPECT_TRUE(log.contains("no save writer"));
}

// The file name is built from the game's name: spaces become underscores, dots and slashes are
// dropped, and an empty name becomes new_game. A client adds "client_" in front, so hosting "Cave
// 1" and joining another "Cave 1" give two files. Confirming the name drops the prefix but not the
// cleaning: "../../x" still ends up as "x".
TEST(GameRootSave, AClientSavesTheHostsGameUnderItsOwnNameUnlessThePlayerConfirms) {
  struct Case {
    const char* what;
    int mode;  // 0: no network game
    bool confirmed;
    const char* hostName;
    const char* file;
  };
  for (const Case& c : {Case{"single player", game::SINGLEPLAYER, false, "Cave 1", "Cave_1"},
                        Case{"host", game::LOCALHOST, false, "Cave 1", "Cave_1"},
                        Case{"client", game::LOCALCLIENT, false, "Cave 1", "client_Cave_1"},
                        Case{"Steam client", game::STEAMCLIENT, false, "../../.config/autostart/x", "client_configautostartx"},
                        Case{"client, name confirmed", game::LOCALCLIENT, true, "Cave 1", "Cave_1"},
                        Case{"client, hostile name confirmed", game::LOCALCLIENT, true, "../../x", "x"},
                        Case{"client, empty name", game::LOCALCLIENT, false, "", "client_new_game"}}) {
    SCOPED_TRACE(c.what);
    RootSession r;
    r.addRoot();
    if (c.mode != game::SINGLEPLAYER) {
      if (c.mode == game::LOCALHOST) r.s.net.hostGame("x", c.mode, Json::object());
      else r.s.net.joinGame("127.0.0.1", c.mode);
    }
    // The host's name arrives with its world state.
    r.root->loadWorldState(Json{{"gameName", c.hostName}});
    r.root->hostNameConfirmed = c.confirmed;
    r.s.gi.saveGame();
    ASSERT_EQ(r.saves.size(), 1u);
    EXPECT_EQ(r.saves[0].first, c.file);
    // The fallback "?" equals none of the host names, so a missing gameName key fails even in the
    // case where the name is empty.
    EXPECT_EQ(engine::json::get(r.saves[0].second["world"], "gameName", "?"), c.hostName) << "the game keeps its name";
  }
}

// The key order is part of what is tested, for the state as a whole and for its world part. The
// two entry points differ in which players they ask for: getGameState takes all of them,
// getCurrentGameState only the connected ones.
TEST(GameState, KeysComeInOrderFromTheSessionAndItsServices) {
  RootSession r;
  auto* sc = r.s.addScenario("custom");
  // The state stores this value, not the record's name "custom".
  sc->pan = "base:custom";
  r.addRoot();
  game::SessionServices& sv = r.s.globals.services;
  // Records the connectedOnly argument of each request, in call order.
  std::vector<bool> asked;
  // Player "9" is in the full answer only. It stands before "5", so a state that sorted its
  // players would fail the key check.
  sv.playerStates = [&](bool connectedOnly) {
    asked.push_back(connectedOnly);
    return connectedOnly ? Json{{"5", {{"hp", 1}}}} : Json{{"9", {{"hp", 2}}}, {"5", {{"hp", 1}}}};
  };
  // One call delivers both chunks and dataMap. The root stores them as separate keys of the world,
  // with tradeChanges between them.
  sv.getChunks = [] {
    return Json{{"chunks", {{"0,1", {{"", 3}}}}}, {"dataMap", {{"Block", {"rock"}}, {"System", Json::array()}, {"Entity", Json::array()}}}};
  };
  sv.getTradeChanges = [] { return Json{{"base:drill", {{"lock", 0}}}}; };
  sv.mapSeed = [] { return std::optional<int64_t>(-77); };
  r.s.globals.scenario = sc;
  r.s.globals.timeSinceStart = 12.5;
  r.s.globals.ticksSinceStart = 750;
  // entityCount is the size of the table, not the number of live entities, so 33 slots with
  // nothing registered in them count as 33.
  r.s.globals.entities.resize(33);
  r.root->setName("w");

  Json state = r.root->getGameState();
  EXPECT_EQ(keysOf(state), (std::vector<std::string>{"players", "world"}));
  EXPECT_EQ(keysOf(state["players"]), (std::vector<std::string>{"9", "5"}));
  const Json& w = state["world"];
  EXPECT_EQ(keysOf(w), (std::vector<std::string>{"gameName", "seed", "scenario", "ticksSinceStart", "timeSinceStart",
                                                 "entityCount", "chunks", "tradeChanges", "dataMap"}));
  EXPECT_EQ(w["gameName"], "w");
  EXPECT_EQ(w["seed"], -77) << "the generator's seed";
  EXPECT_EQ(w["scenario"], "base:custom");
  EXPECT_EQ(w["ticksSinceStart"], 750);
  EXPECT_EQ(w["timeSinceStart"], 12.5);
  EXPECT_EQ(w["entityCount"], 33);
  EXPECT_EQ(w["chunks"], (Json{{"0,1", {{"", 3}}}}));
  EXPECT_EQ(w["tradeChanges"], (Json{{"base:drill", {{"lock", 0}}}}));
  EXPECT_EQ(w["dataMap"]["Block"], Json::array({"rock"}));

  Json client = r.root->getCurrentGameState();
  EXPECT_EQ(keysOf(client["players"]), (std::vector<std::string>{"5"}));
  EXPECT_EQ(asked, (std::vector<bool>{false, true}));
}

// A save can be made in two halves. copyChunks takes its copy at once and returns a function that
// builds the chunk records later; writeSaveThen receives the state with empty chunks and a
// completion that fills them in. The test runs both halves itself, one after the other, and
// compares the result with the state getGameState builds in one go.
TEST(GameRootSave, TheWorldIsCopiedOnTheMainThreadAndItsChunksBuiltOnTheWriter) {
  RootSession r;
  r.addRoot();
  game::SessionServices& sv = r.s.globals.services;
  const Json world = Json{{"chunks", {{"0,1", {{"", 3}}}}},
                          {"dataMap", {{"Block", {"rock"}}, {"System", Json::array()}, {"Entity", Json::array()}}}};
  sv.getChunks = [&] { return world; };
  int copies = 0;
  sv.copyChunks = [&]() -> std::function<Json()> {
    ++copies;
    // The returned function holds its own copy of the world, so it does not depend on what happens
    // to the world before it is called.
    return [world] { return world; };
  };
  std::function<void(Json&)> complete;
  // This writer keeps the completion instead of calling it, which lets the test look at the state
  // before and after.
  sv.writeSaveThen = [&](Json state, const std::string& name, std::function<void(Json&)> c) {
    r.saves.emplace_back(name, std::move(state));
    complete = std::move(c);
  };
  r.root->setName("w");
  r.s.gi.saveGame();
  ASSERT_EQ(r.saves.size(), 1u);
  EXPECT_EQ(copies, 1);
  Json handed = r.saves[0].second;
  EXPECT_EQ(handed["world"]["chunks"], Json::object()) << "no chunk record is built on the main thread";
  ASSERT_TRUE(complete);
  complete(handed);
  const Json whole = r.root->getGameState();
  EXPECT_EQ(handed, whole) << "the same state, in the same key order";
  EXPECT_EQ(keysOf(handed["world"]), keysOf(whole["world"]));
}

// Without a mapSeed service the seed comes from globals.seed. The other parts keep their keys with
// empty values, and dataMap still has its three lists, so a reader finds the same layout as in a
// full state.
TEST(GameState, WithoutWorldPlayersOrTradesThePartsAreEmpty) {
  RootSession r;
  r.addRoot();
  r.s.globals.seed = 41;
  Json state = r.root->getGameState();
  EXPECT_EQ(state["players"], Json::object());
  EXPECT_EQ(state["world"]["seed"], 41);
  EXPECT_EQ(state["world"]["scenario"], "");
  EXPECT_EQ(state["world"]["chunks"], Json::object());
  EXPECT_EQ(state["world"]["tradeChanges"], Json::object());
  EXPECT_EQ(keysOf(state["world"]["dataMap"]), (std::vector<std::string>{"Block", "System", "Entity"}));
}

// All four services write to one trace, so the comparison checks their order as well as their
// arguments: the world is initialised first, then come chunks, trades and finally players. The
// layout is found through the scenario, whose layout "rings" names the Layout record.
TEST(WorldLoad, SeedLayoutChunksTradesAndPlayersGoToTheirServicesInOrder) {
  RootSession r;
  auto* sc = r.s.addScenario("saved");
  sc->layout = "rings";
  r.s.addRecord<FakeLayout>("rings");
  r.addRoot();
  std::vector<std::string> t;
  game::SessionServices& sv = r.s.globals.services;
  sv.initWorld = [&](int64_t seed, game::Record* layout) {
    t.push_back("init " + std::to_string(seed) + " " + (layout ? layout->name : "none"));
  };
  sv.setChunks = [&](const Json& world) { t.push_back("chunks " + world["chunks"].dump() + " " + world["dataMap"].dump()); };
  sv.setTradeChanges = [&](const Json& c) { t.push_back("trades " + c.dump()); };
  sv.loadPlayers = [&](const Json& players, bool create) {
    t.push_back("players " + players.dump() + (create ? " create" : " keep"));
  };
  Json state = {{"players", {{"0", {{"hp", 3}}}}},
                {"world",
                 {{"gameName", "old"}, {"seed", 99}, {"scenario", "saved"}, {"ticksSinceStart", 216000},
                  {"timeSinceStart", 3600.5}, {"entityCount", 40}, {"chunks", {{"1,2", {{"", 1}}}}},
                  {"tradeChanges", {{"drill", {{"lock", 1}}}}}, {"dataMap", {{"Block", {"rock"}}}}}}};
  engine::LogCapture log;
  // The second argument travels on to loadPlayers as its create flag, hence "create" at the end of
  // the trace.
  r.root->loadGameState(state, true);
  EXPECT_EQ(t, (std::vector<std::string>{"init 99 rings", R"(chunks {"1,2":{"":1}} {"Block":["rock"]})",
                                         R"(trades {"drill":{"lock":1}})", R"(players {"0":{"hp":3}} create)"}));
  EXPECT_EQ(r.root->gameName, "old");
  EXPECT_EQ(r.s.globals.scenario, sc);
  EXPECT_EQ(r.s.globals.seed, 99);
  EXPECT_EQ(r.s.globals.entities.size(), 40u);
  EXPECT_EQ(r.s.globals.timeSinceStart, 3600.5);
  EXPECT_EQ(r.s.globals.ticksSinceStart, 216000);
  EXPECT_TRUE(log.contains("Time loaded: 3600.5"));
}

// A save without tradeChanges does not call setTradeChanges at all, not even with an empty object.
// A missing entityCount leaves the entity table empty.
TEST(WorldLoad, MissingOptionalPartsLoadWithoutThem) {
  RootSession r;
  r.addRoot();
  bool tradesSet = false;
  r.s.globals.services.setTradeChanges = [&](const Json&) { tradesSet = true; };
  engine::LogCapture log;
  r.root->loadGameState(Json{{"world", {{"gameName", "bare"}, {"timeSinceStart", 2.0}}}}, false);
  EXPECT_FALSE(tradesSet);
  EXPECT_TRUE(r.s.globals.entities.empty());
  EXPECT_EQ(r.s.globals.timeSinceStart, 2.0);
  EXPECT_EQ(r.root->gameName, "bare");
  // Players of a save while no player subsystem exists are reported, not lost silently.
  r.root->loadGameState(Json{{"players", {{"0", Json::object()}}}, {"world", Json::object()}}, false);
  EXPECT_TRUE(log.contains("1 saved player state(s) not loaded"));
}

// Saves with one session and loads into a second one through a real Persist in a temporary folder,
// so the state passes through the file and no object is shared between the two roots.
TEST(WorldLoad, ASavedGameComesBackThroughTheSaveFile) {
  std::string dir = (std::filesystem::temp_directory_path() / "korvan-root-XXXXXX").string();
  // mkdtemp replaces the X's inside the string, so dir holds the real folder name afterwards.
  ASSERT_TRUE(mkdtemp(dir.data()));
  {
    game::Persist persist({dir, {}, {}});
    RootSession r;
    r.s.addScenario("custom");
    r.s.globals.services.writeSave = [&](Json state, const std::string& name) { persist.saveGame(std::move(state), name); };
    Json chunks = {{"chunks", {{"-3,7", {{"", 5}, {"b0", "AAE="}}}}}, {"dataMap", {{"Block", {"rock"}}, {"System", Json::array()}, {"Entity", Json::array()}}}};
    r.s.globals.services.getChunks = [&] { return chunks; };
    r.addRoot();
    r.s.globals.scenario = r.s.records["Scenario/custom"].get();
    r.s.globals.timeSinceStart = 3600.5;
    r.s.globals.entities.resize(12);
    r.root->setName("round trip");
    r.root->saveGame();
    // The writer works in the background; loading before it is idle could miss the file.
    persist.waitUntilIdle();

    RootSession back;
    back.s.addScenario("custom");
    Json handed;
    back.s.globals.services.setChunks = [&](const Json& world) {
      handed = Json{{"chunks", world["chunks"]}, {"dataMap", world["dataMap"]}};
    };
    back.addRoot();
    // The root saves under a cleaned name, while the load asks with the space in it; both have to
    // lead to the same file.
    std::optional<Json> loaded = persist.loadGame("round trip");
    ASSERT_TRUE(loaded);
    back.root->loadGameState(*loaded);
    EXPECT_EQ(handed, chunks);
    EXPECT_EQ(back.root->gameName, "round trip");
    EXPECT_EQ(back.s.globals.timeSinceStart, 3600.5);
    EXPECT_EQ(back.s.globals.entities.size(), 12u);
    // The scenario must be the second session's own record, found again by name, not a pointer
    // into the first session.
    EXPECT_EQ(back.s.globals.scenario, back.s.records["Scenario/custom"].get());
  }
  // The block above has ended, so persist is destroyed before its folder is deleted.
  std::filesystem::remove_all(dir);
}

// The writer is held at a gate. While it waits, the tree must not ask to quit, however many frames
// pass; once the gate opens, the quit follows and the file can be loaded.
TEST(Quitting, WaitsUntilTheWriterHasWrittenTheQuittingSave) {
  std::string dir = (std::filesystem::temp_directory_path() / "korvan-quit-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(dir.data()));
  {
    // The gate is declared before persist and so outlives it, which matters because the writer's
    // callback uses it. The session comes after persist and goes first, since its services call
    // into persist.
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    game::Persist persist({dir, {}, [&](const std::string&) {
                             std::unique_lock<std::mutex> l(m);
                             cv.wait(l, [&] { return open; });
                           }});
    RootSession r;
    game::SessionServices& sv = r.s.globals.services;
    sv.writeSave = [&](Json state, const std::string& name) { persist.saveGame(std::move(state), name); };
    sv.isSaving = [&] { return persist.isSaving(); };
    // Finished saves are reported from persist.update(), so without this call the root would go on
    // seeing a save in progress.
    r.s.tree.onFrameEnd.connect([&] { persist.update(); });
    r.addRoot();
    r.root->setName("q");
    r.s.gi.onExit();
    // Four frames pass with the gate closed, enough for a quit that did not wait to show.
    r.run(2);
    EXPECT_FALSE(r.s.tree.quitRequested()) << "the save is still being written";
    {
      // The flag changes under the mutex; otherwise the writer could test it, miss the
      // notification and sleep on.
      std::lock_guard<std::mutex> l(m);
      open = true;
    }
    cv.notify_all();
    persist.waitUntilIdle();
    r.run(1.0);  // the result is reported at a frame end, the quit follows at the next start
    EXPECT_TRUE(r.s.tree.quitRequested());
    EXPECT_TRUE(persist.loadGame("q"));
  }
  std::filesystem::remove_all(dir);
}
