// Trades run against a real player state: items and stats paid, gear given through the
// player's requests, prices and research locks recorded with the local player, and
// crafting over game time.
#include <gtest/gtest.h>

#include "PlayerFixture.h"

using namespace playertest;
using game::Equipment;
using game::TradeData;

namespace {

struct TradeTest : PlayerTest {
  TradeData& trade(const std::string& name, const char* json) {
    auto& t = content.world.add<TradeData>(name);
    t.readFields(Json::parse(json));
    t.connect(content.world.lookup());
    content.tradeList.push_back(&t);
    return t;
  }
};

TEST_F(TradeTest, BuyingAWeaponPaysItemsAndFillsASlotOnce) {
  auto& buy = trade("buy_gun", R"({"in_block_1": "stone", "in_count_1": 3, "out_equipment": "gun"})");
  state->onAddItem.emit(stone, 10);
  EXPECT_EQ(buy.canExecute(state), 3);
  // One gun per call, paid once; then the same gun cannot be bought again.
  EXPECT_EQ(buy.execute(5, state), 1);
  EXPECT_EQ(state->itemCount(stone), 7);
  ASSERT_TRUE(state->tools[0]);
  EXPECT_EQ(state->tools[0]->data, gun);
  EXPECT_TRUE(spy.has("trade gun"));
  EXPECT_EQ(buy.canExecute(state), 0);
}

TEST_F(TradeTest, FuelInputsDrainTheFuelStatAndStatOutputsStopNearTheCap) {
  auto& refine = trade("refine", R"({"in_block_1": "fuel", "in_count_1": 10, "out_block": "medkit", "out_count": 25})");
  state->setStat(health, 40);
  EXPECT_EQ(refine.canExecute(state), 5);  // 50 fuel
  refine.execute(2, state);
  EXPECT_EQ(state->getStat(fuel), 30);
  EXPECT_EQ(state->getStat(health), 90);
  state->setStat(health, 99.5);
  EXPECT_EQ(refine.canExecute(state), 0);
  EXPECT_TRUE(state->items.empty());  // stat-backed blocks never become items
}

TEST_F(TradeTest, MoneyEarnedIsCounted) {
  auto& sell = trade("sell", R"({"in_block_1": "iron", "in_count_1": 1, "out_block": "money", "out_count": 4})");
  auto& moneyBlock = content.world.add<game::BlockData>("money");
  moneyBlock.stat.data = money;
  sell.connect(content.world.lookup());
  state->onAddItem.emit(iron, 3);
  sell.execute(3, state);
  EXPECT_EQ(state->getStat(money), 12);
  EXPECT_EQ(state->getStat(moneyEarnt), 12);
}

TEST_F(TradeTest, PriceChangesAreRecordedWithTheLocalPlayerAndSaved) {
  auto& buy = trade("buy_iron", R"({"in_block_1": "stone", "in_count_1": 2, "out_block": "iron", "cost_multiplier": 1.5})");
  auto* local = state;
  // A second, remote player executes the trade on this machine.
  auto* remoteBody = tree.root()->makeChild<FakeBody>();
  remoteBody->local = false;
  auto* remote = remoteBody->makeChild<game::PlayerStateComp>(remoteBody, context());
  remote->onAddItem.emit(stone, 10);
  buy.execute(1, remote);
  EXPECT_TRUE(remote->tradeChanges.empty());
  ASSERT_EQ(local->tradeChanges.size(), 1u);
  EXPECT_EQ(local->tradeChanges[0].second, (Json{{"multiplier", 1.5}}));
  local->onAddItem.emit(stone, 10);
  EXPECT_EQ(buy.execute(1, local), 1);
  ASSERT_EQ(local->tradeChanges.size(), 1u);
  EXPECT_DOUBLE_EQ(local->tradeChanges[0].second["multiplier"].get<double>(), 2.25);
  EXPECT_EQ(local->getSaveState()["trade_changes"]["buy_iron"], local->tradeChanges[0].second);
}

TEST_F(TradeTest, ResearchLocksTravelInTheRecordedState) {
  auto& research = trade("research_drill", R"({"out_action": "research", "out_equipment": "drill"})");
  auto& buy = trade("buy_drill", R"({"out_equipment": "drill", "cost_multiplier": 0.5})");
  research.setTradesLock(2, content.tradeList);
  EXPECT_EQ(buy.dataChange.locked, 2);
  research.setTradesLock(0, content.tradeList);
  buy.execute(1, state);
  ASSERT_EQ(state->tradeChanges.size(), 1u);
  EXPECT_EQ(state->tradeChanges[0].second, (Json{{"locked", 0}, {"multiplier", 0.5}}));

  // Loading the local player's record applies the same state to the trade.
  buy.dataChange = {};
  state->setState(state->getSaveState(), true);
  EXPECT_EQ(buy.dataChange.locked, 0);
  EXPECT_EQ(buy.dataChange.multiplier, 0.5);
}

TEST_F(TradeTest, CraftingOverGameTimeGivesTheOutputWhenDoneAndACancelReturnsTheInputsOnce) {
  auto& smelt = trade("smelt", R"({"in_block_1": "stone", "in_count_1": 2, "out_block": "iron", "duration": 0.5})");
  state->onAddItem.emit(stone, 5);
  // What a machine does: pay now, give the output when the duration has passed.
  TradeData::Crafting c = smelt.craftingStart(2, state);
  EXPECT_EQ(c.count, 2);
  EXPECT_EQ(state->itemCount(stone), 1);
  globals.timeout(state, [&] { smelt.craftingEnd(c.count, state); }, smelt.duration);
  frames(5, 0.1);  // 0.5 s: not yet past the due time
  EXPECT_EQ(state->itemCount(iron), 0);
  frames(2, 0.1);
  EXPECT_EQ(state->itemCount(iron), 2);

  state->onAddItem.emit(stone, 3);
  TradeData::Crafting cancelled = smelt.craftingStart(2, state);
  EXPECT_EQ(state->itemCount(stone), 0);
  smelt.craftingReturn(cancelled, state);
  smelt.craftingReturn(cancelled, state);  // a machine removed while its cancel runs
  EXPECT_EQ(state->itemCount(stone), 4);
}

TEST_F(TradeTest, ATakeAwayStepTakesItsItemsFromThePlayer) {
  state->onAddItem.emit(iron, 6);
  game::subTaskData step;
  step.block.data = iron;
  step.count = 4;
  step.take_away = true;
  step.complete(state);
  EXPECT_EQ(state->itemCount(iron), 2);
}

}  // namespace
