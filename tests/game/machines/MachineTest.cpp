// A machine against a real player state: trades held and repeated, units stored and
// crafted over the game clock, taken out, refunded on removal, and its state saved and
// received.
#include <gtest/gtest.h>

#include <map>

#include "game/content/DisplayData.h"
#include "game/content/ImageData.h"
#include "game/content/MachineData.h"
#include "game/content/TaskData.h"
#include "game/machines/Display.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Area2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteMaterial.h"
#include "engine/render/AnimatedSprite.h"
#include "engine/render/TileSet.h"
#include "game/machines/Machine.h"
#include "game/machines/MachinePreviewSprite.h"
#include "game/machines/MachineUI.h"
#include "engine/render/Image.h"
#include "game/machines/Platform.h"
#include "game/machines/Slot.h"
#include "game/player/PlayerFixture.h"
#include "game/session/SessionNetwork.h"

using namespace playertest;
using game::Machine;
using game::MachineData;
using game::TradeData;

namespace {

// Builds machines from JSON records around a player fixture and drives them by hand. Trades and
// machine records go into the content first, place() sets a machine up from its record, hold()
// presses INTERACT, and process() lets the machine catch up with the game clock. A test moves that
// clock itself through globals.timeSinceStart. Results are read from the player state, from the
// machine's own fields, and from what the service callbacks wrote into sounds and drops. The state
// arrays of getState and setState carry a machine's progress to a second instance, as a reload or
// another player would.
class MachineTest : public PlayerTest {
 public:
  // Names in the order they were played, without positions. Tests that count sounds per step clear
  // it before the step.
  std::vector<std::string> sounds;
  std::map<std::string, int> drops;  // block -> units dropped

  // The record's address goes into content.tradeList and the reference goes to the test, so a
  // machine that changes its trade changes what the test sees through that reference.
  TradeData& trade(const std::string& name, const char* json) {
    auto& t = content.world.add<TradeData>(name);
    t.readFields(Json::parse(json));
    t.connect(content.world.lookup());
    content.tradeList.push_back(&t);
    return t;
  }
  MachineData& machineRecord(const std::string& name, const char* json) {
    auto& m = content.world.add<MachineData>(name);
    m.readFields(Json::parse(json));
    m.connect(content.world.lookup());
    return m;
  }
  // The callbacks capture the fixture, so they write into the sounds and drops of the running
  // test. Callbacks that a test needs beyond these, such as physics, setTradesLock or findImage,
  // are set on the returned copy before it goes to a machine.
  game::MachineServices services() {
    game::MachineServices s;
    s.playSound = [this](const std::string& n, Vec2) { sounds.push_back(n); };
    // Sums over calls, so stored inputs, deliveries and refunds of the same block end up in one
    // number.
    s.spawnDebris = [this](Vec2, const game::BlockData* b, int n) { drops[b->pan] += n; };
    // A name that is unknown, or belongs to another kind of record, comes out of the cast as null.
    // The test of received states depends on this for its unknown trade.
    s.findTrade = [this](const std::string& k) { return dynamic_cast<TradeData*>(content.world.find("Trade", k)); };
    s.findBlock = [this](const std::string& k) -> const game::BlockData* {
      return dynamic_cast<game::BlockData*>(content.world.find("Block", k));
    };
    s.findModule = [this](const std::string& k) -> const game::ModuleData* {
      return dynamic_cast<game::ModuleData*>(content.world.find("Module", k));
    };
    return s;
  }
  // The -1 asks for no particular id: with true as the second argument the machine still gets one
  // of its own, by which globals can find it. The broken flag comes last, through setConf, because
  // it changes a machine that is already set up: it swaps the current trade and the look.
  Machine* place(MachineData& rec, bool broken = false) {
    auto* m = tree.root()->makeChild<Machine>(globals, services());
    m->globals = &globals;
    m->setData(&rec, true, -1);
    m->setConf(Json{{"broken", broken}});
    return m;
  }
  // Holds INTERACT in the machine for `frames` physics frames, then releases it.
  void hold(Machine& m, int frames) {
    // Sixty frames make one second of holding. The game clock stays where it is, so timed trades
    // get stored here but do not finish. The closing call with false ends the hold, so the next
    // hold() starts a new press.
    for (int i = 0; i < frames; ++i) m.interact(true, 1.0 / 60, body);
    m.interact(false, 1.0 / 60, body);
  }
};

TEST_F(MachineTest, HoldingAnInstantTradeRepeatsItWhileThePlayerCanPay) {
  trade("sell", R"({"in_block_1": "iron", "in_count_1": 1, "out_block": "stone", "out_count": 2})");
  auto& rec = machineRecord("booth", R"({"trade": "sell"})");
  Machine* m = place(rec);
  // Three iron pay for three executions of 1 iron for 2 stone, which gives the 6 stone below. The
  // second of holding has time for more, so the hold also covers frames in which the player can no
  // longer pay.
  state->onAddItem.emit(iron, 3);
  hold(*m, 60);  // five executions would fit into a second
  EXPECT_EQ(state->itemCount(iron), 0);
  EXPECT_EQ(state->itemCount(stone), 6);
  // Out of iron: the end sound once, not every frame.
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "trade_end"), 1);
}

TEST_F(MachineTest, ARefillGivesWhatFitsBelowTheCapAndChargesItsShare) {
  // The station sells 10 fuel for 5 stone into a tank of 50.
  trade("refill", R"({"in_block_1": "stone", "in_count_1": 5, "out_block": "fuel", "out_count": 10})");
  auto& rec = machineRecord("station", R"({"trade": "refill"})");
  // The price follows the share that fits, with halves going up: room for 5 of 10 fuel costs 2.5
  // of 5 stone, paid as 3, and room for 9 costs 4.5, paid as 5. The long hold goes 22, 32, 42 for
  // 5 stone each, then adds 8 for 4 stone, 14 in all. With room for half a unit nothing is sold.
  struct Case {
    const char* what;
    double fuelBefore;
    int frames;  // INTERACT held this long
    double fuelAfter;
    int paid;
    bool toldNoRoom;
  } cases[] = {
      {"room for a whole refill", 30, 1, 40, 5, false},
      {"room for half a refill", 45, 1, 50, 3, false},
      {"room for nine: rounded up", 41, 1, 50, 5, false},
      {"held on: whole refills, then the part that fits", 22, 120, 50, 14, false},
      {"less than one unit of room", 49.5, 30, 49.5, 0, true},
  };
  for (const Case& c : cases) {
    Machine* m = place(rec);
    // Tops the stone up to exactly 100 whatever the previous row spent, so the amount paid can be
    // read as the difference from 100.
    state->onAddItem.emit(stone, 100 - state->itemCount(stone));
    state->setStat(fuel, c.fuelBefore);
    sounds.clear();
    std::vector<std::string> messages;
    // The handler writes into a vector that lives for one row only, so it has to be disconnected
    // before the row ends. Otherwise a message in a later row would reach a destroyed vector.
    const auto heard = state->onDisplayMessage.connect([&](const std::string& s) { messages.push_back(s); });
    hold(*m, c.frames);
    EXPECT_DOUBLE_EQ(state->getStat(fuel), c.fuelAfter) << c.what;
    EXPECT_EQ(100 - state->itemCount(stone), c.paid) << c.what;
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "TRADE_NO_ROOM"), c.toldNoRoom ? 1 : 0) << c.what;
    // The error sound may come several times during the hold, so only its presence is compared,
    // while the message above must come exactly once.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "error") > 0, c.toldNoRoom) << c.what;
    state->onDisplayMessage.disconnect(heard);
    m->queueFree();
    // Processes a frame of zero length so that the queued removal can take place before the next
    // row sets up its own machine.
    tree.processFrame(0);
  }
}

TEST_F(MachineTest, TheMapMarkerIsTheTradedBlocksSmallIconUnlessItIsMoney) {
  // Money gets the same small icons as the other block. The second row can therefore only fall
  // back to the record's icon because of the money rule, not because small icons are missing.
  for (const char* b : {"ore_dot", "money"}) {
    auto& block = content.world.add<game::BlockData>(b);
    block.readFields(Json::parse(R"({"small_icons": [{"spos": [3, 5]}, {"spos": [4, 5]}]})"));
    block.connect(content.world.lookup());
  }
  trade("sell_dot", R"({"in_block_1": "ore_dot", "in_count_1": 1, "out_block": "money"})");
  trade("pay", R"({"in_block_1": "money", "in_count_1": 1, "out_block": "iron"})");
  trade("bake_plain", R"({"in_block_1": "stone", "in_count_1": 1, "out_block": "iron"})");
  // With two small icons on the block, the first one, at 3, 5, is the one expected. The fallback
  // is the record's own icon, and without a trade or an icon the cell is -1, -1, which stands for
  // no marker.
  struct Case {
    const char* what;
    const char* record;
    Vec2 cell;
  } cases[] = {
      {"sells a block with small icons", R"({"trade": "sell_dot", "icon": [7, 1]})", {3, 5}},
      {"takes money", R"({"trade": "pay", "icon": [7, 1]})", {7, 1}},
      {"takes a block without small icons", R"({"trade": "bake_plain", "icon": [7, 1]})", {7, 1}},
      {"no trade, no icon", R"({})", {-1, -1}},
  };
  int n = 0;
  for (const Case& c : cases) {
    // The running number gives each record its own name in the content.
    Machine* m = place(machineRecord("marked_" + std::to_string(n++), c.record));
    EXPECT_EQ(m->getIconCoords(), c.cell) << c.what;
  }
}

TEST_F(MachineTest, ACraftingMachineRestoredFromItsStateCraftsOnAtTheSamePoint) {
  trade("bake", R"({"in_block_1": "stone", "in_count_1": 2, "out_block": "iron", "out_count": 1, "duration": 10})");
  auto& rec = machineRecord("furnace", R"({"trade": "bake"})");
  Machine* m = place(rec);
  state->onAddItem.emit(stone, 6);
  globals.timeSinceStart = 100;
  // 25 frames are about 0.42 s, enough for the repeat at 0.3 s but not for a third execution. Two
  // executions take 4 of the 6 stone, so the count of 2 comes from the time held and not from a
  // lack of stone.
  hold(*m, 25);  // two executions, at 0 and 0.3 s
  ASSERT_EQ(m->storedCount, 2);
  EXPECT_DOUBLE_EQ(m->craftingStartTime, 100);
  globals.timeSinceStart = 112;
  // The first unit was due at 110, and the clock stands at 112. The second unit therefore starts
  // at 110, when the first ended, and not at the moment process() noticed it.
  m->process(0);
  EXPECT_EQ(m->storedCount, 1);
  EXPECT_EQ(m->finishedCount, 1);
  const Json saved = m->getState();

  // The chunk comes back: a fresh machine, set up intact, then given its state.
  Machine* back = place(rec);
  // The saved start time of 110 must survive the load. The remaining unit is then due at 120 and
  // is done by 120.5. Had loading restarted the unit at 112, it would still be crafting at that
  // point.
  back->setState(saved);
  EXPECT_EQ(back->storedCount, 1);
  EXPECT_EQ(back->finishedCount, 1);
  EXPECT_DOUBLE_EQ(back->craftingStartTime, 110);
  EXPECT_EQ(back->currentTrade, m->currentTrade);
  globals.timeSinceStart = 120.5;
  back->process(0);
  EXPECT_EQ(back->storedCount, 0);
  EXPECT_EQ(back->finishedCount, 2);
  // Taking out gives one unit of an uncapped block per take.
  back->takeItems(false);
  EXPECT_EQ(state->itemCount(iron), 1);
  EXPECT_EQ(back->finishedCount, 1);
}

TEST_F(MachineTest, RemovalDropsStoredInputsDeliveriesAndFinishedUnits) {
  trade("mix", R"({"in_block_1": "stone", "in_count_1": 2, "in_block_2": "iron", "in_count_2": 1,
                  "out_block": "medkit", "duration": 5})");
  auto& rec = machineRecord("mixer", R"({"trade": "mix"})");
  Machine* m = place(rec);
  // Stored units are worth their inputs: 3 units of 2 stone make 6 stone, and 3 units of 1 iron
  // plus the 1 iron already delivered for the second input make 4. The 5 finished units drop as 5
  // medkits. Here the array holds the trade, the stored and the finished count first, and the
  // deliveries per input in the list of three.
  m->setState(Json::parse(R"(["mix", 3, 5, 0, 0, 1, [], [], 0, [0, 1, 0], 100])"));
  globals.removeEntity(m);
  EXPECT_EQ(drops["stone"], 6);
  EXPECT_EQ(drops["iron"], 4);
  EXPECT_EQ(drops["medkit"], 5);
  // Never seen on screen: no sound of its destruction.
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "destruct"), 0);
}

TEST_F(MachineTest, ReceivedStatesAreCheckedBeforeTheyChangeAnything) {
  trade("bake", R"({"in_block_1": "stone", "in_count_1": 2, "out_block": "iron", "duration": 10})");
  auto& rec = machineRecord("furnace", R"({"trade": "bake"})");
  Machine* m = place(rec);
  // The whole state serves as the yardstick, so a state that is refused halfway, after some fields
  // were already taken over, would show up as well.
  const Json before = m->getState();
  // Each entry breaks one thing: a negative stored count, a trade the content does not know, two
  // delivery counts instead of three, an array that ends too early, and an object in place of an
  // array.
  for (const char* bad : {
           R"(["bake", -3, 0, 0, 0, 1, [], [], 0, [0,0,0], 100])",
           R"(["no_such_trade", 1, 0, 0, 0, 1, [], [], 0, [0,0,0], 100])",
           R"(["bake", 1, 0, 0, 0, 1, [], [], 0, [0,0], 100])",
           R"(["bake", 1])",
           R"({"stored": 1})",
       }) {
    m->setState(Json::parse(bad));
    EXPECT_EQ(m->getState(), before) << bad;
  }
  // A runtime trade from a peer is rebuilt as storing only, never with the peer's action.
  m->setState(Json::parse(R"([["repair", "stone", 1], 0, 0, 0, 0, 1, [], [], 0, [0,0,0], 100])"));
  EXPECT_EQ(m->getState(), before);
  // A trade made at runtime has no name to look up, so the state describes it by action, block and
  // count. The stored count of 4 arrives together with it.
  m->setState(Json::parse(R"([["store", "stone", 1], 4, 0, 0, 0, 1, [], [], 0, [0,0,0], 100])"));
  // An assertion that stops the test, because the next line follows the pointer.
  ASSERT_TRUE(m->currentTrade);
  EXPECT_EQ(m->currentTrade->out_action, "store");
  EXPECT_EQ(m->storedCount, 4);
  // And it survives its own round trip.
  EXPECT_EQ(m->getState()[0], Json::parse(R"(["store", "stone", 1])"));
}

TEST_F(MachineTest, BrokenMachinesOfferTheirRepairAndAnIntactStateRepairsThem) {
  trade("sell", R"({"in_block_1": "iron", "in_count_1": 1, "out_block": "stone"})");
  trade("fix", R"({"in_block_1": "stone", "in_count_1": 1, "out_action": "repair"})");
  auto& rec = machineRecord("booth", R"({"trade": "sell", "repair_trade": "fix"})");
  Machine* m = place(rec, true);
  EXPECT_TRUE(m->broken);
  EXPECT_EQ(m->currentTrade->pan, "fix");
  // Element 5 of the state is the intact flag, 0 while broken and 1 otherwise. This is how a
  // repair reaches the other machine below.
  EXPECT_EQ(m->getState()[5], 0);
  state->onAddItem.emit(stone, 1);
  // The repair has no duration and happens within the hold. The current trade then changes to the
  // normal one, which wants iron the player does not have, so the remaining frames take nothing.
  hold(*m, 5);
  EXPECT_FALSE(m->broken);
  EXPECT_EQ(m->currentTrade->pan, "sell");
  EXPECT_EQ(state->itemCount(stone), 0);

  Machine* other = place(rec, true);
  // The second machine never had its repair paid for: the intact flag in the received state is
  // enough to repair it and to put the selling trade in place of the repair.
  other->setState(m->getState());
  EXPECT_FALSE(other->broken);
  EXPECT_EQ(other->currentTrade->pan, "sell");
}

TEST_F(MachineTest, ResearchLocksTheMachineUntilItCompletes) {
  auto& research = trade("study", R"({"in_block_1": "stone", "in_count_1": 1, "out_action": "research",
                                     "duration": 4})");
  auto& rec = machineRecord("lab", R"({"trade": "study", "mode": "research"})");
  std::vector<int> locks;
  // Adds the lock callback, which place() does not provide, and records the lock values in the
  // order they come. The vector is captured by reference, so it can be cleared between the two
  // machines.
  auto withLocks = [&] {
    auto s = services();
    s.setTradesLock = [&locks](TradeData&, int lock) { locks.push_back(lock); };
    return s;
  };
  auto* m = tree.root()->makeChild<Machine>(globals, withLocks());
  m->globals = &globals;
  m->setData(&rec, true, -1);
  state->onAddItem.emit(stone, 2);
  // The player has two stone, but only one unit of research goes in. The machine then stops being
  // interactable until the research is done.
  hold(*m, 2);
  EXPECT_EQ(m->storedCount, 1);
  EXPECT_FALSE(m->interactable);
  // No switching while it researches.
  m->setTrade(nullptr);
  EXPECT_EQ(m->currentTrade, &research);
  // The research takes 4 seconds, so at 5 it is complete. It leaves no finished unit to take out,
  // unlike a crafting trade, and it releases the lock: 1 when it started, 0 when it ended.
  globals.timeSinceStart = 5;
  m->process(0);
  EXPECT_TRUE(m->interactable);
  EXPECT_EQ(m->finishedCount, 0);
  EXPECT_EQ(locks, (std::vector<int>{1, 0}));
  // A research machine set up after the research never locks its trades again.
  locks.clear();
  auto* again = tree.root()->makeChild<Machine>(globals, withLocks());
  again->setData(&rec, true, -1);
  EXPECT_TRUE(locks.empty());
}

TEST_F(MachineTest, WithoutGroundBelowAMachineIsRemovedUnlessItHovers) {
  trade("sell", R"({"in_block_1": "iron", "in_count_1": 1, "out_block": "stone"})");
  engine::PhysicsWorld world;
  auto tiles = std::make_shared<engine::TileSet>();
  // Tile 0 is solid over its full 8 by 8 pixels, and cells holding -1 stay empty.
  tiles->createTile(0).collision = {engine::Rect2{0, 0, 8, 8}};
  world.setTileSet(tiles);
  std::vector<int> cells(16 * 16, -1);
  // Cells are stored row by row, 16 to a row, so row 10 begins at index 160 and at y 80. The hole
  // at x 100 falls into column 12, which is inside the grid but empty.
  for (int x = 0; x < 8; ++x) cells[size_t(10 * 16 + x)] = 0;  // ground under x 0..63 at y 80
  world.addTileGrid({0, 0}, {0, 0}, 8, {16, 16}, cells);
  struct Case {
    const char* what;
    const char* record;
    Vec2 at;
    bool stays;
  } cases[] = {
      {"standing on ground", R"({"trade": "sell"})", {20, 80}, true},
      {"over a hole", R"({"trade": "sell"})", {100, 80}, false},
      {"hovering over a hole", R"({"trade": "sell", "hovering": true})", {100, 80}, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    auto& rec = machineRecord("m" + std::to_string(n++), c.record);
    auto* m = tree.root()->makeChild<Machine>(globals, [&] {
      auto s = services();
      // Only this test provides a physics world, since the ground check needs something to look
      // for ground in.
      s.physics = [&world] { return &world; };
      return s;
    }());
    m->globals = &globals;
    m->setPosition(c.at);
    m->setData(&rec, true, -1);
    // The id is copied before the check, because the check may remove the machine. Afterwards the
    // pointer must not be followed, and the id is looked up in globals instead.
    const int oid = m->oid;
    m->testGround();
    EXPECT_EQ(globals.getEntity(oid) != nullptr, c.stays) << c.what;
  }
}

TEST_F(MachineTest, AMachineSeenOnScreenLeavesAWreckAndASoundWhenRemoved) {
  trade("sell", R"({"in_block_1": "iron", "in_count_1": 1, "out_block": "stone"})");
  auto& rec = machineRecord("booth", R"({"trade": "sell", "hovering": true})");
  Machine* m = place(rec);
  // Two seconds of ticks raise blinkCount, which marks the machine as seen. In the removal test
  // above nothing was processed, and there the destruction made no sound.
  for (int i = 0; i < 20; ++i) m->process(0.1);  // a few ticks on screen
  EXPECT_GT(m->blinkCount, 0);
  globals.removeEntity(m);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "destruct"), 1);
  bool wreck = false;
  // The wreck has to outlast the machine, so it is searched for among the children of the root and
  // not below the machine.
  for (const auto& c : tree.root()->children()) wreck = wreck || dynamic_cast<game::MachineDebris*>(c.get());
  EXPECT_TRUE(wreck);
}

TEST_F(MachineTest, LooksFollowTheBrokenFlagAndPreviewsHaveAWiderArea) {
  trade("sell", R"({"in_block_1": "iron", "in_count_1": 1, "out_block": "stone"})");
  auto& rec = machineRecord("booth", R"({"trade": "sell", "collider_size": [12, 34]})");
  Machine* m = place(rec, true);
  EXPECT_TRUE(m->unbuiltSprite()->isVisible());
  EXPECT_FALSE(m->builtSprite()->isVisible());
  // The flag changes on a finished machine, without a new setData, and the built and unbuilt
  // sprites must swap at once.
  m->setConf(Json{{"broken", false}});
  EXPECT_FALSE(m->unbuiltSprite()->isVisible());
  EXPECT_TRUE(m->builtSprite()->isVisible());
  EXPECT_FALSE(m->animatedSprite()->isVisible()) << "no animation in the record";

  auto* preview = tree.root()->makeChild<Machine>(globals, services());
  // With false the machine is a preview: it gets no id, so it stays out of the entities that
  // globals knows. Its area is 8 wider in total than that of the placed machine, 4 on each side of
  // the centre.
  preview->setData(&rec, false);
  EXPECT_EQ(preview->oid, -1);
  EXPECT_FLOAT_EQ(preview->area()->shape().half.x * 2, m->area()->shape().half.x * 2 + 8);
  EXPECT_FLOAT_EQ(m->area()->shape().offset.y, -18);
}

TEST_F(MachineTest, ASignShowsWhileThePlayerStandsInTheMachineAndJobsFollowTheTile) {
  trade("sell", R"({"in_block_1": "iron", "in_count_1": 1, "out_block": "stone"})");
  auto& hello = content.world.add<game::DisplayData>("hello");
  hello.readFields(Json::parse(R"({"display_elements": [{"text": "HI"}]})"));
  auto& rec = machineRecord("booth", R"({"trade": "sell", "displays": ["hello"]})");
  Machine* m = place(rec);
  auto* sign = dynamic_cast<game::Display*>(m->currentDisplay.get());
  ASSERT_NE(sign, nullptr);
  EXPECT_FALSE(sign->shown());
  m->playerEnter(body);
  EXPECT_TRUE(sign->shown());
  // A null body means that the player has left. The sign does not vanish at once, so half a second
  // is processed before it counts as hidden.
  m->playerEnter(nullptr);
  for (int i = 0; i < 10; ++i) sign->process(0.05);
  EXPECT_FALSE(sign->shown());

  // Jobs: the same tile picks the same task, on every game and after every reload.
  std::vector<game::TaskData*> tasks;
  for (const char* n : {"job_a", "job_b", "job_c"}) tasks.push_back(&content.world.add<game::TaskData>(n));
  auto& booth = machineRecord("job_booth", R"({"trade": "sell", "tasks": ["job_a", "job_b", "job_c"]})");
  auto at = [&](Vec2 p) {
    auto* j = tree.root()->makeChild<Machine>(globals, services());
    // The position has to be set before the record, because setData picks the job from the tile
    // the machine stands on.
    j->setPosition(p);
    j->setData(&booth, false);
    return j->currentTask;
  };
  const game::TaskData* first = at({800, 96});
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(at({800, 96}), first);
  // At 8 pixels a tile, 800 and 805 both fall into column 100, and 96 and 100 both into row 12.
  EXPECT_EQ(at({805, 100}), first) << "same tile";
  // A broken machine offers no job.
  Machine* broken = place(booth, true);
  EXPECT_EQ(broken->currentTask, nullptr);
}

TEST_F(MachineTest, ModulesInSlotsChangeTheMachineAndTravelInItsState) {
  trade("bake", R"({"in_block_1": "stone", "in_count_1": 2, "out_block": "iron", "duration": 10})");
  trade("fit_speed", R"({"in_block_1": "iron", "in_count_1": 3, "out_module": "speed_1"})");
  module("speed", "speed");
  // The first slot is empty and lies right of the centre, the second lies left of it and has a
  // mode, which brings a module of that kind along. The side decides the look: the module is
  // flipped and moved by 1 on the right, and unflipped and moved by -1 on the left.
  auto& rec = machineRecord("furnace", R"({"trade": "bake", "slots": [{"pos": [5, -10]}, {"pos": [-5, -10], "mode": "speed"}]})");
  Machine* m = place(rec);
  ASSERT_EQ(m->slots.size(), 2u);
  // The second slot came with its module: one speed module already.
  EXPECT_NEAR(m->currentDurationWithModules, 9, 1e-9);
  EXPECT_FALSE(m->slots[1]->moduleSprite()->flipH());
  EXPECT_FLOAT_EQ(m->slots[1]->moduleSprite()->position().x, -1);

  Json s = m->getState();
  // Element 6 of the state lists the slots, each with the module's name and the name of the trade
  // that paid for it. Only the first slot is changed here, and the second keeps what getState
  // wrote.
  s[6][0] = Json::array({"speed_1", "fit_speed", nullptr});
  m->setState(s);
  // Modules multiply: 10 times 0.9 is 9 with one, and 9 times 0.9 is 8.1 with two. Adding up the
  // percentages would give 8.
  EXPECT_NEAR(m->currentDurationWithModules, 8.1, 1e-9);
  EXPECT_TRUE(m->slots[0]->moduleSprite()->flipH());
  EXPECT_FLOAT_EQ(m->slots[0]->moduleSprite()->position().x, 1);
  EXPECT_EQ(m->getState()[6][0][0], "speed_1");
  // A state that clears the slot takes the module's effect away too.
  s[6][0] = Json::array({"", "", nullptr});
  m->setState(s);
  EXPECT_NEAR(m->currentDurationWithModules, 9, 1e-9);

  // Removing the machine refunds what paid for fitted modules, nothing for the preinstalled.
  s[6][0] = Json::array({"speed_1", "fit_speed", nullptr});
  m->setState(s);
  globals.removeEntity(m);
  // The fitting trade cost 3 iron, and these come back. The preinstalled module has no trade that
  // paid for it and adds nothing to the sum.
  EXPECT_EQ(drops["iron"], 3);
}

TEST_F(MachineTest, EmptySlotsShowTheirFrameOnlyWhileSlotsAreShownAndFittedOrMarkedOnesStay) {
  module("speed", "speed");
  // The two images differ in their x, 0 and 16, so the region of the frame sprite tells which of
  // them is in use.
  auto image = [&](const std::string& name, float x) -> const game::ImageData* {
    auto& i = content.world.add<game::ImageData>(name);
    i.rect = engine::Rect2{{x, 0}, {12, 12}};
    return &i;
  };
  const game::ImageData* normal = image("module_slot", 0);
  const game::ImageData* lit = image("module_slot_highlighted", 16);
  auto& rec = machineRecord("furnace", R"({"slots": [{"pos": [-8, -47]}, {"pos": [8, -47], "mode": "speed"}]})");
  auto* m = tree.root()->makeChild<Machine>(globals, [&] {
    game::MachineServices s = services();
    s.findImage = [&](const std::string& k) -> const game::ImageData* {
      return k == "module_slot" ? normal : k == "module_slot_highlighted" ? lit : nullptr;
    };
    return s;
  }());
  m->globals = &globals;
  m->setData(&rec, true, -1);
  game::Slot* empty = m->slots[0];
  game::Slot* fitted = m->slots[1];
  // Without a module there is nothing to show in normal play. The slot whose mode brought a module
  // along is visible from the start.
  EXPECT_FALSE(empty->isVisible());
  EXPECT_TRUE(fitted->isVisible());
  EXPECT_EQ(empty->frameSprite()->regionRect(), normal->rect);

  m->showModuleSlots();
  EXPECT_TRUE(empty->isVisible());
  // Under the build cursor the frame lights up, and takes its plain look back after.
  empty->setMaterialAll(engine::SpriteMaterial::placementHighlight());
  EXPECT_EQ(empty->frameSprite()->regionRect(), lit->rect);
  empty->setMaterialDefault();
  EXPECT_EQ(empty->frameSprite()->regionRect(), normal->rect);
  EXPECT_EQ(empty->frameSprite()->material(), nullptr);

  // A module marked for removal keeps its mark while the question about it is open.
  ASSERT_TRUE(fitted->setDeletePhase());
  // Kept so that the later checks can ask for this very material. Any other material on the
  // sprites would mean that the mark was replaced.
  const auto marked = fitted->moduleSprite()->material();
  ASSERT_NE(marked, nullptr);
  EXPECT_EQ(fitted->frameSprite()->material(), marked);
  // Closing the slot view resets the empty slot, but must leave the marked one alone, because its
  // question is still open.
  m->hideEmptyModuleSlots();
  EXPECT_FALSE(empty->isVisible());
  EXPECT_TRUE(fitted->isVisible());
  EXPECT_EQ(fitted->moduleSprite()->material(), marked);
  EXPECT_EQ(fitted->frameSprite()->material(), marked);
  EXPECT_FALSE(fitted->setDeletePhase());
  EXPECT_EQ(fitted->frameSprite()->material(), nullptr);

  // A machine marked for removal takes its modules along: they show its mark, and lose it with it.
  ASSERT_TRUE(m->setDeletePhase());
  EXPECT_NE(fitted->moduleSprite()->material(), nullptr);
  EXPECT_FALSE(m->setDeletePhase());
  EXPECT_EQ(fitted->moduleSprite()->material(), nullptr);
  EXPECT_EQ(fitted->frameSprite()->regionRect(), normal->rect);
}

TEST_F(MachineTest, ADrillingMachineRefuelsInStepsAndBurnsFuelPerUnit) {
  auto& drill = trade("drill", R"({"in_block_1": "iron", "in_count_1": 1, "out_block": "stone", "duration": 1})");
  auto& rec = machineRecord("drill_rig", R"({"trade": "drill", "subobject_path": "drill_head", "fuel_max": 200})");
  Machine* m = place(rec);
  // Setting up a drilling machine writes into the trade record itself: the 1 from the JSON has
  // become 10. Other machines with the same trade see the same price.
  EXPECT_EQ(drill.in_count_1, 10) << "each refuelling takes the fuel amount";
  EXPECT_DOUBLE_EQ(m->fuelPercent(), 0);
  state->onAddItem.emit(iron, 1000);
  int refused = 0;
  // Each refuelling adds 10 to a tank of 200, which is 5 per cent, so 20 of them fill it. All 21
  // would cost 210 of the 1000 iron, so the last one is refused because the tank is full, not
  // because iron is lacking.
  for (int i = 0; i < 21; ++i) {
    sounds.clear();
    m->execute(1, state);
    // Adds at most 1 per round, however often the error sounded in it.
    refused += std::count(sounds.begin(), sounds.end(), "error") > 0;
  }
  EXPECT_DOUBLE_EQ(m->fuelPercent(), 100);
  EXPECT_EQ(refused, 1) << "the 21st refuelling";
  EXPECT_EQ(m->storedCount, 20);
  // Each finished unit takes 5 per cent; an empty tank stops the clock.
  globals.timeSinceStart = m->craftingStartTime + 3.5;
  m->process(0);
  EXPECT_EQ(m->finishedCount, 3);
  EXPECT_DOUBLE_EQ(m->fuelPercent(), 85);
  // Two fuel modules: 8 units a refuelling and a unit.
  m->onModuleAdd(fuelMod);
  m->onModuleAdd(fuelMod);
  EXPECT_EQ(drill.in_count_1, 8);
  EXPECT_EQ(m->fuelRemoveAmountWithModules, 8);
}

TEST_F(MachineTest, AMachineCallsOnceASecondWhileThePlayerQualifiesUntilSomeoneEnters) {
  trade("sell", R"({"in_block_1": "iron", "in_count_1": 1, "out_block": "stone"})");
  auto& rec = machineRecord("bell", R"({"trade": "sell", "ringing_sound": "chime",
      "stat_requirements": [{"stat": "money", "count": 5, "type": ">=", "text": "NEED MONEY"}]})");
  Machine* m = place(rec);
  auto rings = [&] { return std::count(sounds.begin(), sounds.end(), "chime"); };
  for (int i = 0; i < 30; ++i) {
    // The clock and the tick length move together, since process() gets the elapsed time while the
    // game time is read from globals.
    globals.timeSinceStart += 0.1;
    m->process(0.1);
  }
  EXPECT_EQ(rings(), 0) << "the player lacks the money";
  // This visit comes while the player does not qualify and must not silence the machine, which
  // still rings in the next loop.
  m->playerEnter(body);
  EXPECT_EQ(m->requirementText, "NEED MONEY");
  m->playerEnter(nullptr);
  state->setStat(money, 10);
  for (int i = 0; i < 30; ++i) {
    globals.timeSinceStart += 0.1;
    m->process(0.1);
  }
  // 30 ticks of 0.1 s are 3 seconds, with one ring for each.
  EXPECT_EQ(rings(), 3);
  m->playerEnter(body);
  EXPECT_TRUE(m->requirementText.empty());
  for (int i = 0; i < 50; ++i) {
    globals.timeSinceStart += 0.1;
    m->process(0.1);
  }
  EXPECT_EQ(rings(), 3) << "silent for good once entered";
}

}  // namespace

namespace {

// Records what a machine tells the other players.
struct SentUpdates : game::SessionNetwork {
  // The answer of mode(), which the test changes between rounds to play as host, as client or
  // alone.
  int m = game::LOCALHOST;
  std::vector<std::pair<int, bool>> sent;  // oid, reliable
  int mode() const override { return m; }
  void hostGame(const std::string&, int, const engine::Json&) override {}
  void joinGame(const std::string&, int) override {}
  void reset() override {}
  void onGameSceneLoaded() override {}
  engine::Node* createPlayer(bool, std::optional<int64_t>, const engine::Json*) override { return nullptr; }
  void sendCreateEntity(int, game::Record&, Vec2, const engine::Json&) override {}
  void sendRemoveEntity(int) override {}
  void sendUpdateEntity(int oid, const engine::Json&, bool reliable) override { sent.emplace_back(oid, reliable); }
};

}  // namespace

TEST_F(MachineTest, InANetworkGameAChangedMachineTellsTheOthersReliablyAndAloneItTellsNobody) {
  trade("sell", R"({"in_block_1": "iron", "in_count_1": 1, "out_block": "stone", "out_count": 2, "duration": 5})");
  auto& rec = machineRecord("booth", R"({"trade": "sell"})");
  SentUpdates net;
  // The pointer leads to a local object, so it is set back to null at the end, before that object
  // goes away and while globals still exists.
  globals.services.network = &net;
  for (int mode : {game::LOCALHOST, game::LOCALCLIENT, game::SINGLEPLAYER}) {
    SCOPED_TRACE(mode);
    net.m = mode;
    net.sent.clear();
    auto* m = tree.root()->makeChild<Machine>(globals, services());
    m->globals = &globals;
    // The same id, 7, is asked for in every round, so each machine has to be gone before the next
    // one is set up.
    m->setData(&rec, true, 7);
    m->setConf(Json{{"broken", false}});
    ASSERT_GE(m->oid, 0);
    EXPECT_TRUE(net.sent.empty()) << "set up from its record, it has nothing new to tell";
    state->onAddItem.emit(iron, 1);
    // The trade lasts 5 seconds, so a single execution stores a unit and starts crafting. This is
    // the change the others have to hear about.
    hold(*m, 2);  // one timed execution starts crafting
    if (mode == game::SINGLEPLAYER) {
      EXPECT_TRUE(net.sent.empty());
    } else {
      ASSERT_FALSE(net.sent.empty());
      for (const auto& [oid, reliable] : net.sent) {
        EXPECT_EQ(oid, m->oid);
        EXPECT_TRUE(reliable);
      }
    }
    // A state received from another player changes the machine and is not sent back.
    net.sent.clear();
    // Sending a received state on would make the players answer each other's updates without end.
    m->setState(m->getState());
    EXPECT_TRUE(net.sent.empty());
    // removeChild hands the machine over to the caller, and reset() destroys it on the spot,
    // without waiting for a frame.
    tree.root()->removeChild(m).reset();
  }
  globals.services.network = nullptr;
}

namespace {

// Adds nothing to its base. It gives the overlay tests a suite name of their own while they use
// the same helpers.
class MachineOverlayTest : public MachineTest {};

TEST_F(MachineOverlayTest, TheOverlayShowsTheTradeWhileThePlayerStandsInAndFollowsTheCrafting) {
  trade("bake", R"({"in_block_1": "stone", "in_count_1": 2, "out_block": "iron", "out_count": 1, "duration": 10})");
  Machine* m = place(machineRecord("furnace", R"({"trade": "bake"})"));
  game::MachineUI* ui = m->ui();
  ASSERT_NE(ui, nullptr);
  game::TradePrompt* prompt = ui->tradePrompt();
  EXPECT_EQ(prompt->data, m->currentTrade);
  EXPECT_FALSE(prompt->isVisible());
  m->playerEnter(body);
  EXPECT_TRUE(prompt->isVisible());
  EXPECT_EQ(prompt->inc(0)->text(), "2");

  state->onAddItem.emit(stone, 4);
  globals.timeSinceStart = 50;
  // Four stone at 2 a unit pay for exactly two units, and 25 frames are long enough for both.
  hold(*m, 25);  // two units stored
  ASSERT_EQ(m->storedCount, 2);
  EXPECT_EQ(ui->counterStored()->text(), "2/");
  EXPECT_TRUE(ui->counters()->isVisible());
  globals.timeSinceStart = 55;
  m->process(0);
  EXPECT_TRUE(ui->progressBar()->isVisible());
  // The unit started at 50 and takes 10 seconds, so at 55 it is half done. The tolerance leaves
  // room for a bar that moves in steps.
  EXPECT_NEAR(ui->progressBar()->value(), 50, 1);
  EXPECT_FALSE(ui->takePrompt()->isVisible());
  globals.timeSinceStart = 61;
  // The first unit was finished at 60, so at 61 one is ready to take and the second is being
  // crafted.
  m->process(0);
  EXPECT_EQ(m->finishedCount, 1);
  EXPECT_EQ(ui->counterFinished()->text(), "1");
  EXPECT_TRUE(ui->takePrompt()->isVisible()) << "a finished unit waits";
  m->takeItems(false);
  EXPECT_FALSE(ui->takePrompt()->isVisible());
  m->playerEnter(nullptr);
  EXPECT_FALSE(prompt->isVisible());
}

TEST_F(MachineOverlayTest, UnmetRequirementsShowAsTheLabelInsteadOfTheTradePrompt) {
  trade("sell", R"({"in_block_1": "iron", "in_count_1": 1, "out_block": "stone"})");
  Machine* m = place(machineRecord(
      "rich_booth",
      R"({"trade": "sell", "stat_requirements": [{"stat": "money", "count": 5, "type": ">=", "text": "NEED_MONEY"}]})"));
  // One is below the 5 required. The stat is set before the player enters, so the requirement is
  // already unmet on entering.
  state->setStat(money, 1);
  m->playerEnter(body);
  ASSERT_EQ(m->requirementText, "NEED_MONEY");
  EXPECT_EQ(m->ui()->label()->text(), "NEED_MONEY");
  EXPECT_TRUE(m->ui()->label()->isVisible());
  EXPECT_FALSE(m->ui()->tradePrompt()->isVisible());
  m->playerEnter(nullptr);
  EXPECT_FALSE(m->ui()->label()->isVisible());
}

TEST_F(MachineOverlayTest, ADrillingMachinesFuelBarFollowsItsTank) {
  trade("drill", R"({"in_block_1": "iron", "in_count_1": 1, "out_block": "stone", "duration": 1})");
  Machine* m = place(machineRecord("drill_rig", R"({"trade": "drill", "subobject_path": "drill_head", "fuel_max": 200})"));
  game::MachineUI* ui = m->ui();
  EXPECT_DOUBLE_EQ(ui->fuelPercent, 0);
  state->onAddItem.emit(iron, 100);
  // Four refuellings of 5 per cent bring the tank to 20, and the two units finished after 2.5 s
  // take 10 of that again. The overlay keeps its own fuelPercent, so both execute() and process()
  // have to pass the new value on.
  for (int i = 0; i < 4; ++i) m->execute(1, state);
  EXPECT_DOUBLE_EQ(ui->fuelPercent, m->fuelPercent());
  globals.timeSinceStart = m->craftingStartTime + 2.5;
  m->process(0);
  EXPECT_DOUBLE_EQ(ui->fuelPercent, m->fuelPercent());
  EXPECT_LT(ui->fuelPercent, 20);
}

TEST_F(MachineOverlayTest, TheProductIconShowsTheFirstInputOfTheTradeWhenTheRecordAsksForIt) {
  trade("sell", R"({"in_block_1": "iron", "in_count_1": 1, "out_block": "stone"})");
  // The icon shown belongs to the block the trade takes in, iron, although the record's key speaks
  // of output. So iron is the block that needs an icon here.
  iron->iconAtlas = engine::TextureRegion{engine::Texture::make(engine::Image(8, 8)), {{0, 0}, {8, 8}}};
  Machine* shown = place(machineRecord("post", R"({"trade": "sell", "output_preview": true, "output_preview_pos": [3, -30]})"));
  Machine* plain = place(machineRecord("booth", R"({"trade": "sell"})"));
  EXPECT_TRUE(shown->previewSprite()->isVisible());
  EXPECT_EQ(shown->previewSprite()->position(), (Vec2{3, -30}));
  EXPECT_FALSE(plain->previewSprite()->isVisible());
  // Without a trade there is no block to show, so the icon goes away even though the record still
  // asks for it.
  shown->setTrade(nullptr);
  EXPECT_FALSE(shown->previewSprite()->isVisible());
}

}  // namespace

namespace {

TEST_F(MachineOverlayTest, TheSignsAcceptButtonGivesThePlayerTheMachinesJob) {
  trade("sell", R"({"in_block_1": "iron", "in_count_1": 1, "out_block": "stone"})");
  auto& offer = content.world.add<game::DisplayData>("job_offer");
  offer.readFields(Json::parse(R"({"display_elements": [{"text": "HELP WANTED"}]})"));
  auto& job = content.world.add<game::TaskData>("job_deliver");
  // The link is made with its target already in it, so the task needs no connect().
  job.display = game::Link<game::DisplayData>("job_offer", &offer);
  Machine* m = place(machineRecord("job_booth", R"({"trade": "sell", "tasks": ["job_deliver"]})"));
  // With a single job in the record the tile makes no difference to which one is picked.
  ASSERT_EQ(m->currentTask, &job);
  // The record lists no displays of its own, so the sign comes from the job.
  auto* sign = dynamic_cast<game::Display*>(m->currentDisplay.get());
  ASSERT_NE(sign, nullptr);
  EXPECT_TRUE(sign->acceptButton->isVisible());
  m->playerEnter(body);
  EXPECT_TRUE(sign->shown());
  sign->acceptButton->press();
  EXPECT_EQ(state->task, &job);
  EXPECT_EQ(m->ui()->label()->text(), "JOB ACCEPTED");
  EXPECT_TRUE(m->ui()->label()->isVisible());
  for (int i = 0; i < 10; ++i) sign->process(0.05);
  EXPECT_FALSE(sign->shown()) << "a job taken needs no sign";
}

TEST_F(MachineOverlayTest, TheJobsLabelFollowsItFromTheSignThroughAcceptedToFinished) {
  trade("sell", R"({"in_block_1": "iron", "in_count_1": 1, "out_block": "stone"})");
  auto& offer = content.world.add<game::DisplayData>("job_offer");
  offer.readFields(Json::parse(R"({"display_elements": [{"text": "JOB_OFFER"}]})"));
  auto& after = content.world.add<game::TaskData>("job_after");
  auto& job = content.world.add<game::TaskData>("job_dig");
  job.display = game::Link<game::DisplayData>("job_offer", &offer);
  job.next_task = game::Link<game::TaskData>("job_after", &after);
  Machine* m = place(machineRecord("job_board", R"({"trade": "sell", "tasks": ["job_dig"]})"));
  auto* sign = dynamic_cast<game::Display*>(m->currentDisplay.get());
  ASSERT_NE(sign, nullptr);
  engine::Label* label = m->ui()->label();
  // Half a second of processing, enough for the sign to finish showing or hiding before it is
  // checked.
  auto settle = [&] {
    for (int i = 0; i < 10; ++i) sign->process(0.05);
  };

  m->playerEnter(body);
  EXPECT_TRUE(sign->shown());
  EXPECT_FALSE(label->isVisible());
  sign->acceptButton->press();
  settle();
  EXPECT_EQ(label->text(), Machine::JOB_ACCEPTED);
  EXPECT_TRUE(label->isVisible());
  EXPECT_FALSE(sign->shown());
  // Done while the miner stands at the board: the next job starts and the label follows.
  state->finishTask();
  ASSERT_EQ(state->task, &after);
  EXPECT_EQ(label->text(), Machine::JOB_FINISHED);
  EXPECT_TRUE(label->isVisible());
  // Away from the board the machine no longer follows the miner's jobs...
  m->playerEnter(nullptr);
  EXPECT_FALSE(label->isVisible());
  // Starting a job makes the player state announce a change. A machine that still listened after
  // the player left would bring its label back here.
  state->startTask(&after);
  EXPECT_FALSE(label->isVisible());
  // ...and back at it, the job stays finished and the sign stays down.
  m->playerEnter(body);
  settle();
  EXPECT_EQ(label->text(), Machine::JOB_FINISHED);
  EXPECT_TRUE(label->isVisible());
  EXPECT_FALSE(sign->shown());

  // A job without a sign of its own, taken elsewhere, still reads as accepted here.
  auto& quiet = content.world.add<game::TaskData>("job_quiet");
  Machine* plain = place(machineRecord("quiet_board", R"({"trade": "sell", "tasks": ["job_quiet"]})"));
  ASSERT_EQ(plain->currentTask, &quiet);
  EXPECT_EQ(plain->currentDisplay.get(), nullptr);
  // The job is started before the player enters, so the label has to come from the state found on
  // entering and not from a change heard while standing there.
  state->startTask(&quiet);
  plain->playerEnter(body);
  EXPECT_EQ(plain->ui()->label()->text(), Machine::JOB_ACCEPTED);
  EXPECT_TRUE(plain->ui()->label()->isVisible());
}

TEST_F(MachineOverlayTest, ADrillingMachinesOverlaySitsAboveItsDrillLargerAndItsTankStartsEmpty) {
  trade("drill", R"({"in_block_1": "iron", "in_count_1": 1, "out_block": "stone", "duration": 1})");
  // The drilling rows expect the fixed position and scale, broken or not, and the collider size
  // does not matter to them. The plain machine's overlay follows its collider instead: 36 high
  // gives -40, 4 more than the height. A machine that does not drill counts as having a full tank.
  struct Case {
    const char* what;
    const char* record;
    bool broken;
    Vec2 position;
    float scale;
    double tank;  // per cent, of the machine and of its fuel bar
  } cases[] = {
      {"drilling machine", R"({"trade": "drill", "subobject_path": "drill_head", "collider_size": [24, 36]})", false,
       Machine::DRILL_OVERLAY_POS, Machine::DRILL_OVERLAY_SCALE, 0},
      {"broken drilling machine", R"({"trade": "drill", "subobject_path": "drill_head", "collider_size": [24, 36]})",
       true, Machine::DRILL_OVERLAY_POS, Machine::DRILL_OVERLAY_SCALE, 0},
      {"plain machine", R"({"trade": "drill", "collider_size": [24, 36]})", false, {0, -40}, 1, 100},
  };
  int n = 0;
  for (const Case& c : cases) {
    Machine* m = place(machineRecord("overlay_" + std::to_string(n++), c.record), c.broken);
    EXPECT_EQ(m->ui()->position(), c.position) << c.what;
    EXPECT_EQ(m->ui()->scale(), (Vec2{c.scale, c.scale})) << c.what;
    EXPECT_DOUBLE_EQ(m->fuelPercent(), c.tank) << c.what;
    EXPECT_DOUBLE_EQ(m->ui()->fuelPercent, c.tank) << c.what;
  }
}

TEST_F(MachineOverlayTest, ASignOfItsOwnHasNoAcceptButton) {
  auto& hello = content.world.add<game::DisplayData>("hello_sign");
  hello.readFields(Json::parse(R"({"display_elements": [{"text": "HI"}]})"));
  // Created directly, with no machine behind it, so there is no job that the button could hand
  // out.
  auto* d = tree.root()->makeChild<game::Display>(globals);
  d->setData(&hello, true, -1);
  EXPECT_FALSE(d->acceptButton->isVisible());
  d->acceptButton->press();  // nobody asked for it: nothing happens
  EXPECT_EQ(state->task, nullptr);
}

}  // namespace

namespace {

TEST_F(MachineTest, MadeTradesSaveSoThatTheStateLoadsAgain) {
  auto& station = machineRecord("tool_post", R"({"mode": "store_tool"})");
  // These trades are local objects that the content does not know by name. A saved state can
  // therefore not refer to them by name and has to describe them.
  TradeData store;
  store.in_block_1 = game::Link<const game::BlockData>("iron", iron);
  store.out_action = "store";
  TradeData give;
  give.out_equipment = game::Link<game::EquipmentData>("gun", gun);
  struct Case {
    const char* name;
    const TradeData* made;
    std::string loaded;  // the loaded machine's trade
  };
  // A state describes a made trade by action, block and count, which has no place for equipment.
  // The giving trade is therefore left out, while the rest of the state must still load.
  const std::vector<Case> cases = {{"a storing trade comes back", &store, "store:iron"},
                                   {"an equipment trade is saved as none", &give, "none"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine* m = place(station);
    m->setMadeTrade(*c.made);
    m->finishedCount = 2;  // a refused state would not bring it back
    const Json saved = m->getState();
    Machine* back = place(station);
    back->setState(saved);
    EXPECT_EQ(back->finishedCount, 2) << saved;
    const TradeData* t = back->currentTrade;
    // Writes action and input block as one text, such as store:iron, or none for a missing trade,
    // so a null trade can be compared without following the pointer.
    EXPECT_EQ(t ? t->out_action + ":" + t->in_block_1.name : std::string("none"), c.loaded);
  }
}

}  // namespace
