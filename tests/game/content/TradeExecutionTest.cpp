// Trades run against a player: affordability, execution, crafting and its return, price
// growth; and a task step's completion. The player is a recording fake.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/RecordWorld.h"
#include "game/content/BlockData.h"
#include "game/content/EquipmentData.h"
#include "game/content/TaskData.h"
#include "game/content/TradeData.h"
#include "game/content/TradePlayer.h"

namespace {

using engine::Json;
using game::BlockData;
using game::TradeData;

// Stands in for the player: reads come from fields that a test sets, and requests go into calls in
// order, so a test can check what was asked for and in which sequence. held follows the requests;
// stats does not, so addToStat leaves later tradeStat reads unchanged.
struct FakePlayer : game::TradePlayer {
  std::map<const BlockData*, int> held;
  std::map<std::string, double> stats;
  bool buyItem = true, buyEquipment = true;
  int buildTools = 0;
  std::vector<std::string> calls;
  std::vector<std::pair<const TradeData*, Json>> recorded;

  double tradeStat(std::string_view n) const override {
    auto it = stats.find(std::string(n));
    return it == stats.end() ? 0 : it->second;
  }
  int heldItemCount(const BlockData* b) const override {
    auto it = held.find(b);
    return it == held.end() ? 0 : it->second;
  }
  bool canBuyItem(const BlockData*) const override { return buyItem; }
  bool canBuyEquipment(const game::EquipmentData*) const override { return buyEquipment; }
  int getConstructionWeaponCount() const override { return buildTools; }
  // A negative count takes items. Updating held as well lets a second execute see what the first
  // one spent.
  void requestAddItem(const BlockData* b, int c) override {
    calls.push_back("add " + b->pan + " " + std::to_string(c));
    held[b] += c;
  }
  void requestMode(const std::string& m, bool s) override { calls.push_back("mode " + m + (s ? " on" : " off")); }
  void announceTrade(const game::Record* r) override { calls.push_back("trade " + r->pan); }
  void requestEquipment(const game::EquipmentData* e) override { calls.push_back("equip " + e->pan); }
  void addToStat(std::string_view n, double a) override {
    calls.push_back("stat " + std::string(n) + " " + std::to_string(int(a)));
  }
  void openAchievements() override { calls.push_back("achievements"); }
  void recordTradeChange(const TradeData& t, const Json& s) override { recorded.emplace_back(&t, s); }
};

// A world with one trade and five blocks. Tests that loop over cases call SetUp again to start
// afresh; it clears the records, so pointers taken before that call must not be used afterwards.
struct Trades : ::testing::Test {
  RecordWorld w;
  FakePlayer player;
  BlockData *stone, *iron, *gold, *fuel, *money;
  TradeData* trade = nullptr;
  void SetUp() override {
    player = FakePlayer{};
    w.records.clear();
    stone = &w.add<BlockData>("stone");
    iron = &w.add<BlockData>("iron");
    gold = &w.add<BlockData>("gold");
    fuel = &w.add<BlockData>("fuel");
    money = &w.add<BlockData>("money");
    trade = &w.add<TradeData>("smelt");
  }
  // Fills the trade from JSON and then resolves its links by name, so records that the JSON names
  // have to be added first.
  TradeData& make(const char* json) {
    trade->readFields(Json::parse(json));
    trade->connect(w.lookup());
    return *trade;
  }
};

TEST_F(Trades, AffordabilityCountsWholeExecutions) {
  struct Case {
    const char* what;
    const char* trade;
    int stone, iron;
    double fuelStat;
    double multiplier;
    int expected;
  };
  // The result is the smallest held / need over the linked inputs, rounded down, with need = count
  // * multiplier cut to a whole number. First case: 10 / 3 = 3; second: min(10 / 2, 7 / 3) = 2. A
  // need of 0, as from 10 * 0.05 = 0.5, sets no limit, and with no limit at all the answer is 1.
  const std::vector<Case> cases = {
      {"3 of 10 stones", R"({"in_block_1": "stone", "in_count_1": 3})", 10, 0, 0, 1, 3},
      {"the scarcer input limits", R"({"in_block_1": "stone", "in_count_1": 2, "in_block_2": "iron", "in_count_2": 3})",
       10, 7, 0, 1, 2},
      {"nothing held", R"({"in_block_1": "stone", "in_count_1": 1})", 0, 0, 0, 1, 0},
      {"no inputs: one free execution", R"({})", 0, 0, 0, 1, 1},
      {"a multiplier of 0.05 makes 10 free", R"({"in_block_1": "stone", "in_count_1": 10})", 0, 0, 0, 0.05, 1},
      {"1.5 times 10 needs 15", R"({"in_block_1": "stone", "in_count_1": 10})", 29, 0, 0, 1.5, 1},
      {"fuel as the first input reads the stat", R"({"in_block_1": "fuel", "in_count_1": 4})", 0, 0, 9.5, 1, 2},
      {"fuel is no stat as a later input", R"({"in_block_1": "stone", "in_block_2": "fuel", "in_count_2": 1})", 5, 0,
       9, 1, 0},
      {"an unlinked input is ignored", R"({"in_block_1": "nothing", "in_count_1": 5})", 0, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    make(c.trade);
    trade->dataChange.multiplier = c.multiplier;
    // Has to follow SetUp, which replaces both the player and the blocks used here as keys.
    player.held = {{stone, c.stone}, {iron, c.iron}};
    player.stats["fuel"] = c.fuelStat;
    EXPECT_EQ(trade->canExecute(&player), c.expected);
  }
  EXPECT_EQ(trade->canExecute(nullptr), 0);
}

TEST_F(Trades, OutputsThePlayerCannotTakeMakeATradeUnaffordable) {
  auto& drill = w.add<game::EquipmentData>("drill");
  auto& wall = w.add<TradeData>("wall");
  // The drill now offers a trade, and the number of construction tools the player holds matters
  // for it: with two held, it is refused.
  drill.trades.datas = {&wall};
  make(R"({"out_equipment": "drill"})");
  EXPECT_EQ(trade->canExecute(&player), 1);
  player.buildTools = 2;
  EXPECT_EQ(trade->canExecute(&player), 0);
  player.buildTools = 1;
  player.buyEquipment = false;
  EXPECT_EQ(trade->canExecute(&player), 0);

  SetUp();
  make(R"({"out_block": "gold"})");
  player.buyItem = false;
  EXPECT_EQ(trade->canExecute(&player), 0);
  trade->out_count = 0;  // gives nothing, so nothing to refuse
  EXPECT_EQ(trade->canExecute(&player), 1);
}

// Five are asked for, but 10 / 3 allows 3: 9 stones go and 3 * 2 = 6 gold come. The return value
// is the number carried out. Inputs are taken before the output is announced and given.
TEST_F(Trades, ExecuteTakesWhatItCanAffordAndGivesTheOutputTimesTheCount) {
  make(R"({"in_block_1": "stone", "in_count_1": 3, "out_block": "gold", "out_count": 2})");
  player.held[stone] = 10;
  EXPECT_EQ(trade->execute(5, &player), 3);
  EXPECT_EQ(player.calls, (std::vector<std::string>{"add stone -9", "trade gold", "add gold 6"}));
  EXPECT_EQ(player.held[stone], 1);
  EXPECT_EQ(trade->execute(1, &player), 0);
  EXPECT_EQ(trade->execute(1, nullptr), 0);
}

// 10 / 2 would allow all four, yet an equipment output caps the call at one, so a single price of
// 2 is taken.
TEST_F(Trades, AnEquipmentIsBoughtOncePerCall) {
  w.add<game::EquipmentData>("jet");
  make(R"({"in_block_1": "stone", "in_count_1": 2, "out_equipment": "jet"})");
  player.held[stone] = 10;
  EXPECT_EQ(trade->execute(4, &player), 1);
  EXPECT_EQ(player.calls, (std::vector<std::string>{"add stone -2", "trade jet", "equip jet"}));
}

// Stored units are subtracted once from the whole amount, not once per execution: 2 * 3 - 2 = 4. A
// store that covers one execution's need takes that input off the bill altogether.
TEST_F(Trades, StoredCountsLowerTheAmountTakenOnce) {
  make(R"({"in_block_1": "stone", "in_count_1": 3, "in_block_2": "iron", "in_count_2": 2, "out_block": "gold"})");
  player.held = {{stone, 10}, {iron, 10}};
  trade->execute(2, &player, {2, 5});
  // Stone: 6 needed, 2 already stored. Iron: the machine holds more than one execution's count.
  EXPECT_EQ(player.calls, (std::vector<std::string>{"add stone -4", "trade gold", "add gold 2"}));
}

TEST_F(Trades, ExecuteByTypeModeNoticeMoneyAndEquipment) {
  struct Case {
    const char* trade;
    std::vector<std::string> calls;
  };
  // The mode and notify types give no output even with out_block set. Money also raises the
  // earnings stat, unless the action is store. A block and an equipment on one trade are both
  // given, each with its own announcement.
  const std::vector<Case> cases = {
      {R"({"type": "mode", "out_action": "construct", "out_block": "gold"})", {"mode construct on"}},
      {R"({"type": "notify", "out_block": "gold"})", {}},
      {R"({"out_block": "money", "out_count": 5})", {"trade money", "add money 5", "stat money_earnt 5"}},
      {R"({"out_block": "money", "out_action": "store"})", {"trade money", "add money 1"}},
      {R"({"out_block": "gold", "out_equipment": "jet"})", {"trade gold", "add gold 1", "trade jet", "equip jet"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trade);
    SetUp();
    w.add<game::EquipmentData>("jet");
    make(c.trade);
    trade->execute(1, &player);
    EXPECT_EQ(player.calls, c.calls);
  }
  SetUp();
  // This notice acts by its name: it switches the inventory mode on and then opens the
  // achievements.
  auto& notice = w.add<TradeData>("set_achievements");
  notice.type = "notify";
  notice.execute(1, &player);
  EXPECT_EQ(player.calls, (std::vector<std::string>{"mode inventory on", "achievements"}));
}

// The factor is applied once per call, whatever the count: four executions take the multiplier
// from 1 to 2, not to 16. The next call makes it 4, and with in_count_1 = 1 the need is then 4.
TEST_F(Trades, ThePriceGrowsOncePerCallAndThePlayerRecordsIt) {
  make(R"({"in_block_1": "stone", "in_count_1": 1, "out_block": "gold", "cost_multiplier": 2})");
  player.held[stone] = 100;
  trade->execute(4, &player);
  EXPECT_EQ(trade->dataChange.multiplier, 2);
  ASSERT_EQ(player.recorded.size(), 1u);
  EXPECT_EQ(player.recorded[0].second, (Json{{"multiplier", 2.0}}));
  trade->execute(1, &player);
  EXPECT_EQ(trade->getInCount(1), 4);

  SetUp();
  make(R"({"cost_multiplier": 0})");
  trade->execute(1, &player);
  EXPECT_EQ(trade->dataChange.multiplier, 0);  // free after the first purchase
  SetUp();
  // A factor of 1 leaves the price as it was, so the player has nothing to record.
  make(R"({"cost_multiplier": 1})");
  trade->execute(1, &player);
  EXPECT_TRUE(player.recorded.empty());
}

// craftingStart returns a receipt with the count and the price paid, and craftingReturn empties
// it, so the second call gives nothing. Each input gives back count * paid need + stored units:
// stone 3 * 2 + 0 = 6, iron 3 * 1 + 1 = 4.
TEST_F(Trades, ACraftingIsPaidAtStartAndReturnedOnceAtThePriceItWasPaid) {
  make(R"({"in_block_1": "stone", "in_count_1": 2, "in_block_2": "iron", "in_count_2": 1, "out_block": "gold"})");
  player.held = {{stone, 10}, {iron, 10}};
  TradeData::Crafting c = trade->craftingStart(3, &player, {0, 1});
  EXPECT_EQ(c.count, 3);
  EXPECT_EQ(player.calls, (std::vector<std::string>{"add stone -6"}));  // iron: one stored covers it
  trade->dataChange.multiplier = 10;  // dearer meanwhile
  player.calls.clear();
  trade->craftingReturn(c, &player);
  trade->craftingReturn(c, &player);
  EXPECT_EQ(player.calls, (std::vector<std::string>{"add stone 6", "add iron 4"}));

  // The player has 10 stones again, but one execution now needs 2 * 10 = 20.
  TradeData::Crafting none = trade->craftingStart(1, &player);  // unaffordable now
  EXPECT_EQ(none.count, 0);
  player.calls.clear();
  trade->craftingReturn(none, &player);
  EXPECT_TRUE(player.calls.empty());
}

// A machine keeps only counts (its stored units and what drones delivered), also across
// saves, so it returns by count at today's price; it clears its counts itself.
TEST_F(Trades, AReturnByCountGivesBackTodaysPricePlusWhatWasDelivered) {
  make(R"({"in_block_1": "stone", "in_count_1": 2, "in_block_2": "iron", "in_count_2": 1, "out_block": "gold"})");
  trade->dataChange.multiplier = 1.5;  // stone needs 3, iron 1
  struct Case {
    int count;
    TradeData::StoredCounts stored;
    std::vector<std::string> calls;
  };
  // Each input gives count * need + stored: one execution with 4 stones delivered gives 1 * 3 + 4
  // = 7. Negative numbers count as 0, and 2000000000 * 3 is held at the largest int, since an
  // overflow could turn the gift into a negative amount.
  const std::vector<Case> cases = {
      {2, {0, 0, 0}, {"add stone 6", "add iron 2"}},
      {1, {4, 0, 0}, {"add stone 7", "add iron 1"}},
      {0, {1, 0, 0}, {"add stone 1"}},            // only delivered resources
      {0, {0, 0, 0}, {}},
      {-3, {-2, -1, 0}, {}},                      // a return never takes from the player
      {2000000000, {0, 0, 0}, {"add stone 2147483647", "add iron 2000000000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    player.calls.clear();
    trade->craftingReturn(c.count, &player, c.stored);
    EXPECT_EQ(player.calls, c.calls);
  }
  player.calls.clear();
  trade->craftingReturn(2, nullptr);
  EXPECT_TRUE(player.calls.empty());
}

TEST_F(Trades, CraftingEndGivesTheCountedOutput) {
  auto& jet = w.add<game::EquipmentData>("jet");
  (void)jet;
  make(R"({"in_block_1": "stone", "out_block": "gold", "out_count": 5, "out_equipment": "jet"})");
  // The first argument is the number of units to give, not of executions: out_count is 5 and still
  // 2 gold come. No input is taken here, as craftingStart does that.
  trade->craftingEnd(2, &player);
  trade->craftingEnd(2, nullptr);
  EXPECT_EQ(player.calls, (std::vector<std::string>{"trade gold", "add gold 2", "trade jet", "equip jet"}));
}

// A refused value leaves the old multiplier in place and records nothing.
TEST_F(Trades, ANonFiniteMultiplierIsRefused) {
  make(R"({})");
  trade->setMultiplier(std::nan(""), &player);
  EXPECT_EQ(trade->dataChange.multiplier, 1);
  EXPECT_TRUE(player.recorded.empty());
  trade->setMultiplier(0.5, &player);
  EXPECT_EQ(player.recorded.at(0).second, (Json{{"multiplier", 0.5}}));
}

// Without take_away the step completes without touching the player's items. With it, the count is
// requested as a negative amount, and a null player is passed over.
TEST(TaskStep, CompletingATakeAwayStepTakesItsCount) {
  RecordWorld w;
  auto& ore = w.add<BlockData>("ore");
  FakePlayer p;
  game::subTaskData step;
  step.block.data = &ore;
  step.count = 4;
  step.complete(&p);
  EXPECT_TRUE(p.calls.empty());
  step.take_away = true;
  step.complete(&p);
  step.complete(nullptr);
  EXPECT_EQ(p.calls, (std::vector<std::string>{"add ore -4"}));
}

}  // namespace
