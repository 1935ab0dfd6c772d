// The player state record: which keys a read gives, the button mask, reading records in
// order, echoes, older saves, the home retry, and records from peers that are malformed.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "engine/core/Log.h"

using namespace playertest;
using game::Equipment;
using game::PlayerStateComp;

namespace {

// Json keeps insertion order here, as the expected lists are not alphabetical. Comparing these
// vectors therefore checks the order in which keys are written as well as their presence.
std::vector<std::string> keysOf(const Json& j) {
  std::vector<std::string> k;
  for (auto it = j.begin(); it != j.end(); ++it) k.push_back(it.key());
  return k;
}

// These keys are in each network read, even when nothing changed.
const std::vector<std::string> kAlways = {"p", "m", "l", "b", "achievements"};
// The key "home" is absent because the fixture's player has no home. When one is set, it is
// written between "task" and "finished_tasks".
const std::vector<std::string> kFull = {"p",    "m",    "l",    "b",     "stats", "jetpack", "tools",
                                        "st",   "task", "finished_tasks", "trade_changes", "items", "achievements"};

// --- the button mask

TEST(PlayerButtonMask, EachFlagHasItsBitAndHigherBitsAreIgnored) {
  // The player has no body and an empty context, so the mask functions must work on the flags
  // alone.
  PlayerStateComp p(nullptr, {});
  const std::vector<std::pair<bool PlayerStateComp::*, int>> bits = {
      {&PlayerStateComp::IInteract, 1}, {&PlayerStateComp::ILeft, 2},      {&PlayerStateComp::IRight, 4},
      {&PlayerStateComp::IDown, 8},     {&PlayerStateComp::IJump, 16},     {&PlayerStateComp::IPrimary, 32},
      {&PlayerStateComp::ISecondary, 64}, {&PlayerStateComp::IUpward, 128}, {&PlayerStateComp::IDownward, 256},
  };
  for (auto [flag, bit] : bits) {
    SCOPED_TRACE(bit);
    // The two extra bits lie above the highest flag, 256, and must be dropped: for bit 4 the input
    // is 4612 and the mask read back is 4. Equality also shows that the flag of the previous round
    // was cleared, since setting a mask replaces the whole set.
    p.setButtonMask(bit | 512 | 4096);
    EXPECT_TRUE(p.*flag);
    EXPECT_EQ(p.getButtonMask(), bit);
  }
  p.setButtonMask(0);
  EXPECT_EQ(p.getButtonMask(), 0);
}

// --- writing

TEST_F(PlayerTest, ANetworkReadCarriesOnlyWhatChangedUnlessAChangeForcedAFullRecord) {
  struct Step {
    const char* what;
    std::function<void(PlayerTest&)> change;
    std::vector<std::string> keys;
  };
  // The rows run in order on one player. Each network read uses up the pending changes, so the
  // keys of a row come from its own change only, and moving a row changes what the next one should
  // expect.
  const std::vector<Step> steps = {
      // A new player counts its equipment and items as changed, not its stats.
      {"a new player's first read", [](PlayerTest&) {}, {"p", "m", "l", "b", "jetpack", "tools", "st", "task", "items",
                                                          "achievements"}},
      {"nothing changed", [](PlayerTest&) {}, kAlways},
      {"a pickup forces a complete record", [](PlayerTest& t) { t.state->onAddItem.emit(t.stone, 1); }, kFull},
      {"a second call in the same frame", [](PlayerTest&) {}, kAlways},
      {"a plain stat change travels nowhere", [](PlayerTest& t) { t.state->setStat(t.health, 3); }, kAlways},
      {"selecting a slot sends the equipment keys", [](PlayerTest& t) { t.state->onSetSelectedTool.emit(0); },
       {"p", "m", "l", "b", "jetpack", "tools", "st", "task", "achievements"}},
      {"a replicated stat forces a complete record", [](PlayerTest& t) { t.state->setStat(t.armour, 2); }, kFull},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change(*this);
    EXPECT_EQ(keysOf(state->getState(false)), s.keys);
  }
}

TEST_F(PlayerTest, ACompleteRecordHoldsEveryValue) {
  auto& task = content.world.add<game::TaskData>("dig");
  auto& done = content.world.add<game::TaskData>("land");
  auto& trade = content.world.add<game::TradeData>("buy_gun");
  auto& ach = content.world.add<game::AchievementData>("landing");
  auto& other = content.world.add<game::AchievementData>("open");
  content.achievementList = {&ach, &other};
  ach.setCompleted();
  auto* home = machine("home", {0, 0});
  // Positions and motion travel in thousandths, so 1.5 is written as 1500 and a motion of 3 as
  // 3000.
  body->setPosition({1.5, -2});
  body->motion = {3, 0};
  state->ILook = 0.25;
  // 2 is ILeft and 64 is ISecondary, which gives the 66 expected under "b".
  state->setButtonMask(2 | 64);
  state->setStat(maxTools, 2);
  state->jetpack = Equipment(jet, {speedMod});
  // Only slot 1 is filled. The "tools" list leaves out the empty slot 0, so the gun is its first
  // entry, while "st" still gives the slot number 1.
  state->tools[1] = Equipment(gun);
  state->selected_tool = 1;
  state->startTask(&task);
  state->finishedTasks = {&done};
  state->tradeChanges = {{&trade, Json{{"multiplier", 2.0}}}};
  // Adding none still creates an entry, and the record has to carry that zero.
  state->onAddItem.emit(iron, 0);
  state->setHome(home);
  const Json s = state->getState(true);
  EXPECT_EQ(keysOf(s), (std::vector<std::string>{"p", "m", "l", "b", "stats", "jetpack", "tools", "st", "task", "home",
                                                 "finished_tasks", "trade_changes", "items", "achievements"}));
  EXPECT_EQ(s["p"], Json::parse("[1500, -2000]"));
  EXPECT_EQ(s["m"], Json::parse("[3000, 0]"));
  EXPECT_EQ(s["l"], 0.25);
  EXPECT_EQ(s["b"], 66);
  EXPECT_EQ(s["stats"]["max_tools"], 2);
  // The stats object holds as many entries as the player holds stats, including those that do not
  // travel by themselves when they change.
  EXPECT_EQ(keysOf(s["stats"]).size(), state->stats.size());
  EXPECT_EQ(s["jetpack"], Json::parse(R"(["jet", ["speed_1"]])"));
  EXPECT_EQ(s["tools"], Json::parse(R"([["gun", []]])"));  // filled slots only
  EXPECT_EQ(s["st"], 1);
  EXPECT_EQ(s["task"], "dig");
  EXPECT_EQ(s["home"], home->oid);
  EXPECT_EQ(s["finished_tasks"], Json::parse(R"(["land"])"));
  EXPECT_EQ(s["trade_changes"], Json::parse(R"({"buy_gun": {"multiplier": 2.0}})"));
  EXPECT_EQ(s["items"], Json::parse(R"({"iron": 0})"));
  EXPECT_EQ(s["achievements"], Json::parse(R"(["landing"])"));
}

TEST_F(PlayerTest, ASaveReadLeavesTheChangesForTheNextNetworkSend) {
  // This read uses up the changes a new player starts with, so the flags checked below come only
  // from the item and the stat that follow.
  state->getState(false);
  state->onAddItem.emit(stone, 2);
  state->setStat(armour, 1);
  // A save read must leave the change marks alone. If it cleared them, saving between two network
  // sends would keep peers from hearing about the stone and the armour.
  const Json saved = state->getSaveState();
  EXPECT_EQ(saved["items"]["stone"], 2);
  EXPECT_TRUE(state->sendFullState);
  EXPECT_EQ(state->changedStats.size(), 1u);
  EXPECT_EQ(keysOf(state->getState(false)), kFull);
}

// --- reading

TEST_F(PlayerTest, AFullRecordRestoresAPlayer) {
  auto& task = content.world.add<game::TaskData>("dig");
  auto& trade = content.world.add<game::TradeData>("buy_gun");
  auto& ach = content.world.add<game::AchievementData>("landing");
  auto* home = machine("home", {0, 0});
  // The record mixes forms on purpose. A tool may be a bare name or a name with a module list, and
  // the unknown module "nope" and the finished task "gone" must drop out without taking their
  // neighbours along.
  const Json rec = {{"p", {1500, -2000}},
                    {"m", {0, 250}},
                    {"l", 1.0},
                    {"b", 2},
                    {"jetpack", Json::parse(R"(["jet", ["speed_1", "nope"]])")},
                    {"st", 0},
                    {"tools", Json::parse(R"([["gun", []], "drill", ["gun2", []]])")},
                    {"task", "dig"},
                    {"stats", {{"max_tools", 3}, {"health", 42}}},
                    {"home", home->oid},
                    {"finished_tasks", {"dig", "gone"}},
                    {"trade_changes", {{"buy_gun", {{"multiplier", 1.5}}}}},
                    {"items", {{"stone", 4}}},
                    {"achievements", {"landing"}}};
  // The second argument marks a complete record. The local player accepts it only in that form; a
  // partial one is ignored, as a later test shows.
  state->setState(rec, true);
  EXPECT_EQ(body->position(), (Vec2{1.5, -2}));
  EXPECT_EQ(body->motion, (Vec2{0, 0.25}));
  EXPECT_EQ(state->ILook, 1.0);
  EXPECT_TRUE(state->ILeft);
  ASSERT_TRUE(state->jetpack);
  EXPECT_EQ(state->jetpack->modules, (std::vector<const game::ModuleData*>{speedMod}));
  // The record's own "max_tools" makes room for all its tools at once.
  EXPECT_EQ(state->tools.size(), 3u);
  ASSERT_TRUE(state->tools[0] && state->tools[1] && state->tools[2]);
  EXPECT_EQ(state->tools[0]->data, gun);
  EXPECT_EQ(state->tools[1]->data, drill);
  EXPECT_EQ(state->tools[2]->data, gun2);
  EXPECT_EQ(state->task, &task);
  EXPECT_EQ(state->getStat(health), 42);
  EXPECT_EQ(state->home.get(), home);
  EXPECT_EQ(state->finishedTasks, (std::vector<const game::TaskData*>{&task}));
  ASSERT_EQ(state->tradeChanges.size(), 1u);
  EXPECT_EQ(trade.dataChange.multiplier, 1.5);  // the local player's prices apply
  EXPECT_EQ(state->itemCount(stone), 4);
  EXPECT_TRUE(ach.isCompleted);
  // Loading must not look like a local change, or the state just received would be sent out again.
  EXPECT_FALSE(state->sendFullState);
  EXPECT_GT(body->droneUpdates, 0);

}

TEST_F(PlayerTest, ARecordSelectsASlotItsOwnSlotCountMakes) {
  make(false);
  // The player starts with one slot, and "st" stands before "stats" in the text. Slot 2 is valid
  // only because the new slot count takes effect before the selection is checked.
  state->setState(Json::parse(R"({"st": 2, "stats": {"max_tools": 3}})"), false);
  EXPECT_EQ(state->selected_tool, 2);
  state->setState(Json::parse(R"({"st": 1, "stats": {"max_tools": 1}})"), false);
  EXPECT_EQ(state->tools.size(), 3u);  // slots never shrink
  EXPECT_EQ(state->selected_tool, 1);
}

TEST_F(PlayerTest, ARecordAppliesInItsFixedOrder) {
  auto& task = content.world.add<game::TaskData>("dig");
  make(false);
  // The keys are given in nearly the reverse of the order they are applied in. The log below shows
  // jetpack, tools, task and then stats, so the result depends on the code's order and not on the
  // sender's.
  const Json rec = Json::parse(R"({"items": {"stone": 1}, "stats": {"health": 7}, "task": "dig",
      "tools": [["gun", []]], "jetpack": ["jet", []], "achievements": []})");
  state->setState(rec, false);
  (void)task;
  // The health value from the record is announced twice, both times as 7 with the former value
  // 100, so a listener has to cope with the repeat.
  EXPECT_EQ(spy.lines, (std::vector<std::string>{"jetpack jet", "tool 0 gun", "start dig", "stat health 7 100",
                                                 "stat health 7 100"}));
  EXPECT_EQ(state->itemCount(stone), 1);  // remote players count silently
}

TEST_F(PlayerTest, StatsFromARecordAreNotSentOnAgain) {
  make(false);
  // The first read clears the marks of a new player. What is checked at the end is then caused by
  // the record alone; if a received stat counted as changed, it would be passed on by every peer
  // that got it.
  state->getState(false);
  state->setState(Json::parse(R"({"stats": {"armour": 9}})"), false);
  EXPECT_EQ(state->getStat(armour), 9);
  EXPECT_TRUE(state->changedStats.empty());
  EXPECT_FALSE(state->sendFullState);
}

// The local player is the source of its own state. A partial record is an echo of something it
// sent earlier, and applying it would set the player back.
TEST_F(PlayerTest, ThePartialRecordOfTheLocalPlayerChangesNothing) {
  body->setPosition({5, 5});
  state->onAddItem.emit(stone, 3);
  state->tools[0] = Equipment(gun);
  // The snapshot is taken after the setup and the log is cleared, so both a silent change and an
  // announcement without a change would fail.
  const Json before = state->getSaveState();
  spy.lines.clear();
  state->setState(Json::parse(R"({"p": [0, 0], "m": [9000, 0], "b": 511, "items": {"stone": 99},
      "stats": {"health": 1}, "tools": [], "jetpack": "", "task": "", "st": 0})"),
                  false);
  EXPECT_EQ(state->getSaveState(), before);
  EXPECT_TRUE(spy.lines.empty());
}

TEST_F(PlayerTest, OlderSavesNameASingleWeapon) {
  state->setStat(maxTools, 2);
  // Slot 1 is selected beforehand to show that the old key fills slot 0 and also moves the
  // selection there.
  state->selected_tool = 1;
  state->setState(Json::parse(R"({"weapon": "gun2"})"), true);
  ASSERT_TRUE(state->tools[0]);
  EXPECT_EQ(state->tools[0]->data, gun2);
  EXPECT_EQ(state->selected_tool, 0);
  EXPECT_TRUE(spy.has("tool 0 gun2"));

  engine::LogCapture log;
  state->setState(Json::parse(R"({"weapon": "gone_gun"})"), true);
  EXPECT_TRUE(log.contains("----gone_gun"));
  // An unknown weapon name leaves the present gun in place, unlike an unknown jetpack, which
  // removes the one being worn.
  EXPECT_EQ(state->tools[0]->data, gun2);

  // With "tools" present the old key is not read.
  state->setState(Json::parse(R"({"tools": [], "weapon": "gun"})"), true);
  // The empty list is obeyed and clears slot 0. Had "weapon" been read as well, a gun would be
  // there.
  EXPECT_FALSE(state->tools[0]);
}

// A jetpack value of valid form with an unknown name takes the old jetpack off, announces that,
// and logs the value as compact JSON.
TEST_F(PlayerTest, AJetpackOfNoRecordLeavesNoneAndIsLogged) {
  state->jetpack = Equipment(jet);
  engine::LogCapture log;
  state->setState(Json::parse(R"({"jetpack": ["lost_jet", []]})"), true);
  EXPECT_FALSE(state->jetpack);
  EXPECT_TRUE(log.contains("----[\"lost_jet\",[]]"));
  EXPECT_TRUE(spy.has("jetpack none"));
}

TEST_F(PlayerTest, UnknownNamesAreSkippedWithOneLogLine) {
  engine::LogCapture log;
  // All six places that can name a record hold an unknown name here. They are gathered into one
  // log line, while health and stone beside them are still applied.
  state->setState(Json::parse(R"({"stats": {"mana": 3, "health": 9}, "items": {"unobtainium": 2, "stone": 1},
      "task": "quest", "finished_tasks": ["a", "b"], "achievements": ["x"], "trade_changes": {"t": {}}})"),
                  true);
  EXPECT_EQ(state->getStat(health), 9);
  EXPECT_EQ(state->itemCount(stone), 1);
  EXPECT_EQ(state->task, nullptr);
  EXPECT_EQ(log.count("names of no record"), 1u);
  EXPECT_TRUE(log.contains("Stat \"mana\""));
  EXPECT_TRUE(log.contains("Block \"unobtainium\""));
}

// --- the home retry

TEST_F(PlayerTest, AHomeNotYetRegisteredIsFoundOnceItRegisters) {
  state->setState(Json{{"home", 3}}, true);
  EXPECT_FALSE(state->home);
  // Nothing has the id 3 yet, so the wish stays pending and is tried again on a timer while frames
  // run.
  frames(3, 0.1);  // 0.3 s, still nothing at 3
  globals.setEntityCount(3);
  auto* m = machine("late", {0, 0}, 3);
  // The test depends on the machine really getting the id the record asked for, so it stops here
  // if it did not.
  ASSERT_EQ(m->oid, 3);
  frames(3, 0.1);
  EXPECT_EQ(state->home.get(), m);
  // Finding the home also ends the timer; a leftover one could set the home again later.
  EXPECT_EQ(globals.pendingTimeouts(), 0u);
}

TEST_F(PlayerTest, ANewerHomeCancelsTheRetryAndRecordsShareOne) {
  // The ids alternate between 5 and 6, and the last round, i = 19, asks for 6. Each record
  // replaces the wanted id without starting a further timer.
  for (int i = 0; i < 20; ++i) state->setState(Json{{"home", 5 + i % 2}}, true);
  EXPECT_EQ(globals.pendingTimeouts(), 1u);  // one retry, however many records came
  auto* now = machine("now", {0, 0});
  state->setState(Json{{"home", now->oid}}, true);
  EXPECT_EQ(state->home.get(), now);
  globals.setEntityCount(7);
  // This machine takes the very id the old request waited for. If the retry were still alive, it
  // would move the home from "now" to this one.
  auto* stale = machine("stale", {0, 0}, 6);
  ASSERT_EQ(stale->oid, 6);
  frames(10, 0.1);
  EXPECT_EQ(state->home.get(), now);  // the old id no longer counts
  EXPECT_EQ(globals.pendingTimeouts(), 0u);
}

// --- malformed records from peers

TEST_F(PlayerTest, MalformedRecordsChangeNothingAndNeverThrow) {
  // The player must be remote, since a local one ignores partial records and the test would prove
  // nothing.
  make(false);
  auto& task = content.world.add<game::TaskData>("dig");
  // Each field gets a value different from a fresh player's, so a record that resets something
  // shows up as plainly as one that writes something wrong.
  state->setStat(maxTools, 2);
  state->tools[0] = Equipment(gun);
  state->jetpack = Equipment(jet);
  state->selected_tool = 1;
  state->startTask(&task);
  state->onAddItem.emit(stone, 4);
  body->setPosition({10, 20});
  body->motion = {1, 1};
  state->ILook = 0.5;
  state->setButtonMask(6);
  const Json before = state->getSaveState();
  // The rows cover wrong types, numbers too large to convert, lists of the wrong length and
  // indices out of range. With two slots, {"st": 2} is just past the last index, 1. In the stats
  // row, 1e300 for "max_tools" must neither be stored nor add slots.
  const std::vector<const char*> records = {
      R"(null)",
      R"([1, 2, 3])",
      R"("text")",
      R"({})",
      R"({"p": "here", "m": {"x": 1}, "l": "left", "b": "all"})",
      R"({"p": [1e300, 0], "m": [0, -1e300], "l": 1e308, "b": 1e20})",
      R"({"p": [1, 2, 3], "m": [null, 1], "l": null, "b": -1})",
      R"({"st": -1})",
      R"({"st": 2})",
      R"({"st": 99999999999})",
      R"({"st": "1"})",
      R"({"st": 0.5})",
      R"({"jetpack": 7})",
      R"({"jetpack": {"name": "jet"}})",
      R"({"tools": "gun"})",
      R"({"tools": {"0": "gun"}})",
      R"({"task": 3})",
      R"({"task": ["dig"]})",
      R"({"stats": [1, 2]})",
      R"({"stats": {"health": "full", "fuel": null, "max_tools": 1e300, "max_health": [1]}})",
      R"({"home": -4})",
      R"({"home": "machine"})",
      R"({"home": 1e40})",
      R"({"finished_tasks": "dig"})",
      R"({"trade_changes": [1]})",
      R"({"trade_changes": {"buy": 3}})",
      R"({"items": ["stone"]})",
      R"({"items": {"stone": -5, "iron": "many", "medkit": 50, "fuel": 10}})",
      R"({"items": {"stone": 1e12}})",
      R"({"achievements": {"a": 1}})",
      R"({"weapon": 12})",
  };
  for (const char* text : records) {
    SCOPED_TRACE(text);
    const Json rec = Json::parse(text);
    EXPECT_NO_THROW(state->setState(rec, false));
    // The snapshot is taken once and the player is reused, so damage done by one row also fails
    // the rows after it; the first failing trace is the one to look at.
    EXPECT_EQ(state->getSaveState(), before);
  }
}

TEST_F(PlayerTest, AHugeToolListFillsOnlyTheSlotsThatExist) {
  make(false);
  Json tools = Json::array();
  for (int i = 0; i < 100000; ++i) tools.push_back(Json::array({"gun", Json::array()}));
  state->setState(Json{{"tools", tools}}, false);
  // The slot count comes from the player's stats and not from the length of the list, so a long
  // list costs no memory in the player and the surplus entries are dropped.
  EXPECT_EQ(state->tools.size(), 1u);
  ASSERT_TRUE(state->tools[0]);
}

}  // namespace

namespace {

TEST_F(PlayerTest, LogLinesAboutABadRecordStayShort) {
  make(false);
  Json stats = Json::object();
  // Written out in full, these names would come to more than two million characters. Both the
  // number of log lines and the length of each have to stay bounded whatever a peer sends.
  for (int i = 0; i < 5000; ++i) stats[std::string(200, 'a') + std::to_string(i)] = "x";
  Json names = Json::array();
  for (int i = 0; i < 5000; ++i) names.push_back(std::string(300, 'b') + std::to_string(i));
  engine::LogCapture log;
  state->setState(Json{{"stats", stats}, {"finished_tasks", names}}, false);
  size_t longest = 0;
  for (const auto& l : log.lines()) longest = std::max(longest, l.size());
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_LT(longest, 4000u);
}

TEST_F(PlayerTest, ARemotePlayersPricesAreKeptButNotApplied) {
  make(false);
  auto& trade = content.world.add<game::TradeData>("buy_gun");
  // Even a complete record does not reach the shared trade of a remote player. The change is kept
  // in its own state, while the multiplier that local prices use stays 1.0.
  state->setState(Json::parse(R"({"trade_changes": {"buy_gun": {"multiplier": 3.0}}})"), true);
  ASSERT_EQ(state->tradeChanges.size(), 1u);
  EXPECT_EQ(trade.dataChange.multiplier, 1.0);
}

TEST_F(PlayerTest, AnEmptyJetpackOrTaskNameClearsThem) {
  auto& task = content.world.add<game::TaskData>("dig");
  state->jetpack = Equipment(jet);
  state->startTask(&task);
  // An empty name is a valid value meaning none. It differs from an absent key, which leaves the
  // field as it was.
  state->setState(Json::parse(R"({"jetpack": "", "task": ""})"), true);
  EXPECT_FALSE(state->jetpack);
  EXPECT_EQ(state->task, nullptr);
}

}  // namespace
