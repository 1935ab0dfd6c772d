/*
 * Checks a session's shared state: delayed calls, the frame clock, the entity table, entity
 * creation, the start of a scenario and the screenshot key. Time moves only when a test steps the
 * tree, so results can be pinned to single frames. The parts build on each other: starting a
 * scenario resets clock and table, then queues its setup as a delayed call, which in turn creates
 * entities from records. Small fake nodes and records write what happens to them into a list, and
 * comparing that list checks the order of the calls.
 */
#include <gtest/gtest.h>

#include "SessionFixture.h"
#include "engine/core/Log.h"
#include "game/content/BlockData.h"
#include "game/content/ConstructData.h"
#include "game/content/DisplayData.h"
#include "game/content/EnemyData.h"
#include "game/content/MachineData.h"
#include "game/content/VehicleData.h"

using namespace sessiontest;
using engine::Node;

namespace {

// A stepped clock of 0.1 s frames. Each case queues calls at chosen points and names the
// frame (1-based) in which each call must run.
struct TimeoutCase {
  const char* name;
  bool pauseTree;
  std::vector<std::tuple<int, double, std::string>> queue;  // (queue before frame k's step, delay, label)
  std::vector<std::pair<int, std::string>> queueAfterStep;  // (frame, label), delay 0, queued by a node's process
  std::vector<std::pair<int, std::string>> expected;        // (frame, label) in run order
};

// A node that runs a function given by the test during its process call, that is, in the middle of
// a frame instead of between two frames.
struct Queuer : Node {
  std::function<void()> onProcess;
  Queuer() : Node("Queuer") {}
  void process(double) override { if (onProcess) onProcess(); }
};

}  // namespace

TEST(GlobalsTimeout, RunsOnGameTimeInTheDocumentedFrames) {
  // The expected frames fit one rule: a call runs in the first step that begins with the clock
  // past its queue time plus its delay; an equal time is not enough. "p" is due at 0.25 and frame
  // 4 begins at 0.3. "late" is queued at 0.1 and due at 0.4; frame 5 begins at exactly 0.4, so it
  // runs in frame 6. "b" is queued after the clock has moved to 0.1, so frame 2 is too early for
  // it.
  std::vector<TimeoutCase> cases = {
      {"delay 0 queued before the step runs next frame", false, {{1, 0.0, "a"}}, {}, {{2, "a"}}},
      {"delay 0 queued after the step runs the frame after next", false, {}, {{1, "b"}}, {{3, "b"}}},
      {"same frame: newest first", false, {{1, 0.0, "first"}, {1, 0.0, "second"}}, {}, {{2, "second"}, {2, "first"}}},
      {"runs while paused", true, {{1, 0.25, "p"}}, {}, {{4, "p"}}},
      {"delay measured on the clock", false, {{2, 0.3, "late"}, {1, 0.0, "early"}}, {}, {{2, "early"}, {6, "late"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    s.tree.setPaused(c.pauseTree);
    auto* q = s.tree.root()->makeChild<Queuer>();
    std::vector<std::pair<int, std::string>> ran;
    // The queued calls hold this by reference, so they record the frame in which they run, not the
    // one in which they were queued.
    int frame = 0;
    q->onProcess = [&] {
      for (auto& [f, label] : c.queueAfterStep)
        if (f == frame) s.globals.timeout(q, [&ran, &frame, label = label] { ran.emplace_back(frame, label); });
    };
    // Lets the queuer process in the case with the paused tree too.
    q->setProcessMode(engine::ProcessMode::Always);
    // Eight frames go past the last expected call in frame 6, so a call that ran twice or came
    // late would show up in the list.
    for (frame = 1; frame <= 8; ++frame) {
      for (auto& [f, delay, label] : c.queue)
        if (f == frame) s.globals.timeout(q, [&ran, &frame, label = label] { ran.emplace_back(frame, label); }, delay);
      s.tree.processFrame(0.1);
    }
    EXPECT_EQ(ran, c.expected);
  }
}

// The node passed to timeout decides whether the call still runs. This one would be due in the
// second frame, but its node is gone, so it leaves the queue without running and without a log
// line.
TEST(GlobalsTimeout, CallOfAFreedNodeIsDroppedSilently) {
  Session s;
  auto* n = s.tree.root()->makeChild<Node>("Gone");
  bool ran = false;
  s.globals.timeout(n, [&] { ran = true; });
  n->queueFree();
  engine::LogCapture log;
  s.frames(3);
  EXPECT_FALSE(ran);
  EXPECT_EQ(s.globals.pendingTimeouts(), 0u);
  EXPECT_TRUE(log.lines().empty());
}

// The reset happens while the due calls are being walked. The walk has to stop there: the older
// call is gone from the queue, and the call queued after the reset must neither be lost nor run in
// the same walk.
TEST(GlobalsTimeout, ResetFromInsideACallEndsTheWalk) {
  Session s;
  std::vector<std::string> ran;
  s.globals.timeout(s.globals.driver(), [&] { ran.push_back("older"); });
  s.globals.timeout(s.globals.driver(), [&] {
    ran.push_back("resetter");
    s.globals.reset();
    s.globals.timeout(s.globals.driver(), [&] { ran.push_back("queued after reset"); });
  });
  s.frames(1);
  s.frames(1);  // "resetter" runs first (newest) and the older call is dropped by the reset
  EXPECT_EQ(ran, (std::vector<std::string>{"resetter"}));
  EXPECT_EQ(s.globals.pendingTimeouts(), 1u);
  // The reset set the clock back to 0 and the last call was queued against that new clock, so it
  // comes due in the following frames.
  s.frames(2);
  EXPECT_EQ(ran, (std::vector<std::string>{"resetter", "queued after reset"}));
}

// timeSinceStart adds up the frame lengths, 3 x 0.5 = 1.5, while ticksSinceStart counts frames
// whatever their length.
TEST(GlobalsClock, AdvancesEveryFrameAlsoWhilePaused) {
  Session s;
  s.tree.setPaused(true);
  s.frames(3, 0.5);
  EXPECT_DOUBLE_EQ(s.globals.timeSinceStart, 1.5);
  EXPECT_EQ(s.globals.ticksSinceStart, 3);
  s.globals.reset();
  EXPECT_DOUBLE_EQ(s.globals.timeSinceStart, 0);
  EXPECT_EQ(s.globals.ticksSinceStart, 0);
}

namespace {
// Implements the optional entity interfaces and notes each call with its argument, so a test can
// check which hooks ran and in what order. Without a list it stays silent.
struct TestEntity : Node, game::Entity, game::Buildable, game::Configurable, game::RemoveAware {
  std::vector<std::string>* log;
  explicit TestEntity(std::vector<std::string>* l = nullptr) : Node("Thing"), log(l) {}
  void note(const std::string& s) { if (log) log->push_back(s); }
  // Passes the call on after noting it, because the base class still has to take the record.
  void setData(game::Record* r, bool w, int o) override {
    note("setData " + std::to_string(o));
    Entity::setData(r, w, o);
  }
  void build() override { note("build"); }
  void setConf(const engine::Json& c) override { note("setConf " + c.dump()); }
  // Notes the oid as it is during the hook, which shows that it has already been reset to -1.
  void onRemove() override { note("onRemove oid " + std::to_string(oid)); }
};
}  // namespace

// An oid of -1 asks for a new slot at the end. A wanted oid is given if its slot is free, after
// padding the table up to it; if it is taken, the entity goes to the end. Asking for 5 twice pads
// slots 0 to 4, gives 5, then appends 6, which makes 7 slots.
TEST(GlobalsEntities, OidsPadCollideAndAreNeverReused) {
  struct Case {
    const char* name;
    std::vector<int> wanted;    // oids asked for, in order
    std::vector<int> expected;  // oids given
    size_t tableSize;
  };
  std::vector<Case> cases = {
      {"append to an empty table", {-1, -1}, {0, 1}, 2},
      {"oid 5 into an empty table pads slots 0-4", {5}, {5}, 6},
      {"a taken slot appends at the end", {5, 5}, {5, 6}, 7},
      {"a free slot below the end is used", {3, 1}, {3, 1}, 4},
      {"new entities go after restored ones", {7, -1}, {7, 8}, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    // registerEntity does not take ownership, so this list keeps the entities alive while the
    // table points to them.
    std::vector<std::unique_ptr<TestEntity>> owned;
    std::vector<int> got;
    for (int w : c.wanted) {
      owned.push_back(std::make_unique<TestEntity>());
      got.push_back(s.globals.registerEntity(owned.back().get(), w));
      EXPECT_EQ(owned.back()->oid, got.back());
      EXPECT_EQ(s.globals.getEntity(got.back()), owned.back().get());
    }
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(s.globals.entities.size(), c.tableSize);
  }
}

// Registering adds the oid to the node's name before the signal goes out, hence "Thing_0". On
// removal the signal comes first and the onRemove hook second. The emptied slot stays in the
// table, so an old oid never leads to a newer entity.
TEST(GlobalsEntities, RegisterNamesEmitsAndRemovedSlotStaysEmpty) {
  Session s;
  std::vector<std::string> events;
  s.globals.onRegisterEntity.connect([&](Node* n) { events.push_back("register " + n->name()); });
  s.globals.onRemoveEntity.connect([&](Node* n) { events.push_back("remove " + n->name()); });
  TestEntity a(&events), b(&events);
  s.globals.registerEntity(&a);
  s.globals.removeEntity(&a);
  EXPECT_EQ(a.oid, -1);
  EXPECT_EQ(s.globals.registerEntity(&b), 1);  // slot 0 is never given again
  EXPECT_EQ(s.globals.getEntity(0), nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"register Thing_0", "remove Thing_0", "onRemove oid -1", "register Thing_1"}));
}

TEST(GlobalsEntities, RemovingTwiceLogsAndChangesNothing) {
  Session s;
  TestEntity a, b;
  s.globals.registerEntity(&a);
  s.globals.registerEntity(&b);
  s.globals.removeEntity(&a);
  int removals = 0;
  // Connected after the first removal, so the counter sees the second one only.
  s.globals.onRemoveEntity.connect([&](Node*) { ++removals; });
  engine::LogCapture log;
  s.globals.removeEntity(&a);
  // The text has to match the logged line letter for letter. It ends in the entity's oid, which
  // the first removal set to -1.
  EXPECT_TRUE(log.contains("Removing entity not registred-1"));
  EXPECT_EQ(removals, 0);
  EXPECT_EQ(s.globals.getEntity(1), &b);
  EXPECT_EQ(s.globals.entities.size(), 2u);
}

// Removal has to check that the slot really holds this entity. Here a claims slot 1, which belongs
// to b; going by the oid alone would drop b from the table.
TEST(GlobalsEntities, StaleOidNeverEmptiesAnotherEntitysSlot) {
  Session s;
  TestEntity a, b;
  s.globals.registerEntity(&a);
  a.oid = 1;  // wrong, e.g. from a bad packet
  s.globals.registerEntity(&b);
  engine::LogCapture log;
  s.globals.removeEntity(&a);
  EXPECT_EQ(s.globals.getEntity(1), &b);
  EXPECT_TRUE(log.contains("Removing entity not registred1"));
}

// Reserving the saved number of slots keeps new entities clear of the oids that restored ones will
// ask for.
TEST(GlobalsEntities, AfterEntityCount40NewEntitiesGetOid40OrHigher) {
  Session s;
  s.globals.setEntityCount(40);
  s.globals.setEntityCount(10);  // never shrinks
  EXPECT_EQ(s.globals.entities.size(), 40u);
  TestEntity e;
  EXPECT_GE(s.globals.registerEntity(&e), 40);
}

// The limit applies to padding, not to appending. The count of 2^40 is cut to MAX_ENTITY_SLOTS;
// the oid of two billion is refused with a log line, and the entity is appended right behind the
// last slot, so its oid equals the limit.
TEST(GlobalsEntities, HugeOidsFromSavesOrPeersDoNotExhaustMemory) {
  Session s;
  engine::LogCapture log;
  s.globals.setEntityCount(size_t(1) << 40);
  EXPECT_EQ(s.globals.entities.size(), game::Globals::MAX_ENTITY_SLOTS);
  TestEntity e;
  int oid = s.globals.registerEntity(&e, 2'000'000'000);
  EXPECT_EQ(size_t(oid), game::Globals::MAX_ENTITY_SLOTS);
  EXPECT_TRUE(log.contains("beyond the table limit"));
}

// The record names a scene, the builder registered under that name makes the node, and the data is
// set before build and conf are applied. On a host the new oid is then announced to the network.
TEST(GlobalsCreateEntity, BuildsFromTheRecordsSceneInOrderAndAnnouncesOnTheHost) {
  Session s;
  s.tree.setCurrentScene(std::make_unique<Node>("World"), "test");
  std::vector<std::string> log;
  s.globals.builders.add("machine_scene", [&log] { return std::make_unique<TestEntity>(&log); });
  auto* rec = s.addRecord<FakeThing>("drill");
  rec->prefab = "machine_scene";
  s.net.hostGame("g", game::LOCALHOST, {});

  Node* made = s.globals.createEntity(rec, {8, 16}, {{"build", true}, {"conf", {{"broken", true}}}});
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->parent(), s.tree.currentScene());
  EXPECT_EQ(log, (std::vector<std::string>{"setData -1", "build", "setConf {\"broken\":true}"}));
  EXPECT_EQ(game::asEntity(made)->data, rec);
  EXPECT_EQ(s.net.created, (std::vector<int>{0}));

  // Restored (or announced) entities keep their oid and are not announced again.
  s.globals.createEntity(rec, {0, 0}, engine::Json::object(), 7);
  EXPECT_EQ(s.net.created, (std::vector<int>{0}));
  EXPECT_NE(s.globals.getEntity(7), nullptr);
}

// Most of these records have a fixed scene for their kind. A construct takes its scene from its
// own prefab_path, and a block has none, so it gives an empty name.
TEST(GlobalsCreateEntity, ContentRecordsNameTheSceneOfTheirEntities) {
  game::MachineData machine;
  game::VehicleData vehicle;
  game::EnemyData enemy;
  game::DisplayData display;
  game::ConstructData construct;
  construct.prefab_path = "drill_rig";
  game::BlockData block;
  const std::vector<std::pair<game::Record*, std::string>> cases = {
      {&machine, "machine"}, {&vehicle, "vehicle"}, {&enemy, "enemy"},
      {&display, "display"}, {&construct, "drill_rig"}, {&block, ""},
  };
  for (const auto& [record, scene] : cases) {
    record->postLoad();
    EXPECT_EQ(game::prefabOf(*record), scene) << record->system;
  }
  // A layout's display sign becomes an entity through the display scene.
  Session s;
  s.tree.setCurrentScene(std::make_unique<Node>("World"), "test");
  std::vector<std::string> log;
  s.globals.builders.add("display", [&log] { return std::make_unique<TestEntity>(&log); });
  auto* sign = s.addRecord<game::DisplayData>("welcome");
  ASSERT_NE(s.globals.createEntity(sign, {0, 0}, engine::Json::object()), nullptr);
  // The options are empty, so neither build nor setConf is called.
  EXPECT_EQ(log, (std::vector<std::string>{"setData -1"}));
}

// A null record, a record without a scene and a scene without a builder all return null and leave
// the current scene without a new child.
TEST(GlobalsCreateEntity, NoRecordNoSceneOrUnknownSceneMakesNothing) {
  Session s;
  s.tree.setCurrentScene(std::make_unique<Node>("World"), "test");
  auto* noPrefab = s.addRecord<FakeThing>("plain");
  auto* unknown = s.addRecord<FakeThing>("odd");
  unknown->prefab = "res://anything.tscn";
  engine::LogCapture log;
  EXPECT_EQ(s.globals.createEntity(nullptr, {}, {}), nullptr);
  EXPECT_EQ(s.globals.createEntity(noPrefab, {}, {}), nullptr);
  EXPECT_EQ(s.globals.createEntity(unknown, {}, {}), nullptr);
  EXPECT_TRUE(log.contains("No entity builder for scene 'res://anything.tscn'"));
  EXPECT_EQ(s.tree.currentScene()->childCount(), 0u);
}

// startGame applies the rules at once and resets table and clock, but queues the setup as a
// delayed call. Queued at clock 0, it is too early for the first frame and runs in the second,
// before that frame is counted, which is why it sees tick 1. The five frames and the entity
// beforehand give the reset something to clear.
TEST(GlobalsStartGame, LoadScenarioRunsNextFrameWithTheWorldSeed) {
  Session s;
  s.tree.setCurrentScene(std::make_unique<Node>("World"), "test");
  auto* sc = s.addScenario("custom");
  std::vector<std::string> trace;
  s.globals.services.applyRules = [&](game::Record& r) { trace.push_back("rules " + r.name); };
  s.globals.services.setupScenario = [&](game::Record& r, int64_t seed) {
    trace.push_back("setup " + r.name + " " + std::to_string(seed) + " at tick " + std::to_string(s.globals.ticksSinceStart));
  };
  s.globals.services.mapSeed = [] { return std::optional<int64_t>(77); };
  s.frames(5);
  TestEntity e;
  s.globals.registerEntity(&e);
  s.globals.startGame(sc);
  EXPECT_EQ(trace, (std::vector<std::string>{"rules custom"}));
  EXPECT_TRUE(s.globals.entities.empty());
  EXPECT_EQ(s.globals.ticksSinceStart, 0);
  s.frames(1);  // queued before this frame's step: not yet
  EXPECT_EQ(trace.size(), 1u);
  s.frames(1);
  EXPECT_EQ(trace.size(), 2u);
  EXPECT_EQ(trace.back(), "setup custom 77 at tick 1");
}

namespace {
struct Vehicle : Node, game::Entity {
  Vehicle() : Node("Vehicle") {}
};
// Stands in for the player and only remembers which node it was told to possess.
struct Rider : engine::Node2D, game::Possessor {
  Node* ridden = nullptr;
  Rider() : engine::Node2D("Player") {}
  void possessEntity(Node* n) override { ridden = n; }
};
struct FakeVehicle : game::RecordT<FakeVehicle> {
  static constexpr std::string_view kSystem = "Vehicle";
  std::string prefab = "vehicle_scene";
  template <class V>
  void fields(V& v) { v.field("prefab", prefab); }
};
}  // namespace

// The scenario names the vehicle record, the record names the scene, and the builder for that
// scene makes the node.
TEST(GlobalsStartGame, ScenarioVehicleIsPlacedAndPossessed) {
  Session s;
  s.tree.setCurrentScene(std::make_unique<Node>("World"), "test");
  auto* sc = s.addScenario("ride");
  sc->vehicle = "buggy";
  sc->possess_vehicle = true;
  s.addRecord<FakeVehicle>("buggy");
  s.globals.builders.add("vehicle_scene", [] { return std::make_unique<Vehicle>(); });
  auto* player = s.tree.currentScene()->makeChild<Rider>();
  s.globals.startGame(sc);
  // Setting the player after startGame is early enough, because the vehicle is placed and
  // possessed in the queued setup, which runs in the second of the two frames below.
  s.globals.localPlayer = player;
  s.frames(2);
  ASSERT_NE(player->ridden, nullptr);
  EXPECT_EQ(game::asEntity(player->ridden)->data, s.records["Vehicle/buggy"].get());
}

TEST(GlobalsScreenshot, KeyWritesAPngPathInTheUserDataFolderExceptInTheEditor) {
  Session s;
  std::vector<std::string> written;
  s.globals.services.userDataDir = ::testing::TempDir() + "/session_shots";
  s.globals.services.captureScreen = [&](const std::string& p) { written.push_back(p); return true; };
  bool pressed = true;
  // The key reads as pressed in every frame, so in the second half only the editor scene can be
  // what stops the screenshot.
  s.globals.services.isActionJustPressed = [&](std::string_view a) { return pressed && a == "SCREENSHOT"; };
  s.frames(1);
  ASSERT_EQ(written.size(), 1u);
  // rfind with position 0 can match only at the start, so this tests the path's prefix.
  EXPECT_EQ(written[0].rfind(s.globals.services.userDataDir + "/screenshots/screenshot_", 0), 0u);
  EXPECT_EQ(written[0].substr(written[0].size() - 4), ".png");
  s.tree.setCurrentScene(std::make_unique<Node>("Editor"), "editor");
  s.frames(1);
  EXPECT_EQ(written.size(), 1u);
}
