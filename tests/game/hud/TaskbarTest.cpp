// The task bar and its cards: timings of the cards and of completion, the kinds of
// sub-task, rewards, the task marker and starts that arrive while cards are being added.
#include "HudFixture.h"
#include "game/content/EquipmentData.h"
#include "game/content/TaskData.h"
#include "game/content/TradeData.h"
#include "game/hud/TaskCard.h"
#include "game/hud/TaskbarPanel.h"

using namespace hudtest;

namespace {

// Owns the records a test builds. Each sits in its own allocation, so the pointers handed out stay
// good while the vector grows; next_task and the comparisons with the state's current task rely on
// that.
struct Tasks {
  std::vector<std::unique_ptr<game::TaskData>> owned;
  // The steps are moved into the record, so a card's subTask points into this record's subtasks
  // and not at the test's local copies.
  game::TaskData* make(const std::string& name, std::vector<game::subTaskData> subs = {}) {
    owned.push_back(std::make_unique<game::TaskData>());
    owned.back()->name = name;
    owned.back()->subtasks = std::move(subs);
    return owned.back().get();
  }
};

// Leaves position, radius, inverse and the trade at their defaults. The text is what the card's
// label shows before the progress, as in "STEP 2/3".
game::subTaskData blockStep(game::BlockData* b, int count) {
  game::subTaskData s;
  s.text = "STEP";
  s.block.data = b;
  s.count = count;
  return s;
}

game::subTaskData tradeStep(game::TradeData* t, int count) {
  game::subTaskData s;
  s.text = "STEP";
  s.trade.data = t;
  s.count = count;
  return s;
}

}  // namespace

TEST(Taskbar, ATaskWithoutStepsCompletesASecondAfterItsStartWithItsReward) {
  HudFixture f;
  Tasks t;
  game::TaskData* task = t.make("empty");
  task->reward_table.push_back({{"ore_iron", f.block("ore_iron")}, 4});
  // A reward that has a name but no record behind it. Completion has to get past it and still hand
  // out the 4 iron.
  task->reward_table.push_back({{"no_such_block", nullptr}, 9});
  f.state->startTask(task);
  // The checks at 0.9 s and 1.1 s bracket the one second, so both an early and a late completion
  // fail.
  f.seconds(0.9);
  EXPECT_EQ(f.state->task, task);
  f.seconds(0.2);
  EXPECT_EQ(f.state->task, nullptr);
  EXPECT_EQ(f.state->itemCount(f.block("ore_iron")), 4);
  EXPECT_EQ(f.count("task_complete"), 1);
  EXPECT_FALSE(f.hud->taskbarPanel()->titleLabel()->isVisible());
}

TEST(Taskbar, CardTimings) {
  struct Case {
    const char* what;
    int count;
    bool holdEquipment;
    double doneAt, completeAt;  // seconds after the start
  };
  // Cards are made 1.0 s after the start. With count 0 that gives 1.0 + 0.7 = 1.7 for done and 1.7
  // + 0.5 = 2.2 for complete.
  const Case cases[] = {
      {"count 0: done 0.7 s after the card is made, complete 0.5 s later", 0, false, 1.7, 2.2},
      // No card is open once the cards are in, so the task completes at once.
      {"held equipment: done as the card is made", 1, true, 1.0, 1.0}};
  for (const Case& c : cases) {
    HudFixture f;
    Tasks t;
    game::EquipmentData jet;
    jet.name = "jet";
    if (c.holdEquipment) f.state->jetpack = game::Equipment(&jet);
    game::subTaskData s;
    s.text = "STEP";
    s.count = c.count;
    if (c.holdEquipment) s.equipment.data = &jet;
    game::TaskData* task = t.make("timed", {s});
    // The 99 gold are never given, so this task stays current unless something completes it by
    // mistake, which the last check would notice.
    game::TaskData* next = t.make("next", {blockStep(f.block("ore_gold"), 99)});
    task->next_task.data = next;
    f.state->startTask(task);
    // For count 0 the clock is read at 1.65, 1.75, 2.15 and 2.25 s: just before and just after
    // each of the two expected moments.
    f.seconds(c.doneAt - 0.05);
    EXPECT_EQ(f.count("subtask_complete"), 0) << c.what;
    f.seconds(0.1);
    EXPECT_EQ(f.count("subtask_complete"), 1) << c.what;
    // When done and complete fall together this argument is 1.0 - 1.0 - 0.1 = -0.1, and there is
    // no time in between to look at, so the next check is skipped.
    f.seconds(c.completeAt - c.doneAt - 0.1);
    if (c.completeAt > c.doneAt) {
      EXPECT_EQ(f.state->task, task) << c.what;
    }
    f.seconds(0.1);
    EXPECT_EQ(f.state->task, next) << c.what;
    f.seconds(1);
    EXPECT_EQ(f.state->task, next) << c.what << ": a late report of the finished card completes nothing";
  }
}

TEST(Taskbar, BlockStepsCountWhatThePlayerHolds) {
  HudFixture f;
  Tasks t;
  game::BlockData* coal = f.block("ore_coal");
  game::BlockData* gold = f.block("ore_gold");
  game::subTaskData one = blockStep(coal, 1), three = blockStep(gold, 3);
  three.text = "THREE";
  // The 50 iron are never reached, which keeps the task open after coal and gold are done so that
  // its cards can still be read.
  f.state->startTask(t.make("blocks", {one, three, blockStep(f.block("ore_iron"), 50)}));
  f.seconds(1.1);
  game::TaskbarPanel* bar = f.hud->taskbarPanel();
  ASSERT_EQ(bar->tasks.size(), 3u);
  EXPECT_EQ(bar->tasks[1]->label()->text(), "THREE 0/3");
  f.state->onAddItem.emit(coal, 2);
  f.state->onAddItem.emit(coal, -2);  // any event of the block counts for a count of 1
  f.state->onAddItem.emit(gold, 2);
  // Block steps are read after a wait, while the trade steps in the tests below must be done as
  // soon as the emit returns.
  f.seconds(0.8);
  EXPECT_TRUE(bar->tasks[0]->done);
  EXPECT_FALSE(bar->tasks[1]->done);
  EXPECT_EQ(bar->tasks[1]->label()->text(), "THREE 2/3");
  f.state->onAddItem.emit(gold, 1);
  f.seconds(0.8);
  EXPECT_TRUE(bar->tasks[1]->done);
}

TEST(Taskbar, StoredItemsAreCountedOncePerDelivery) {
  HudFixture f;
  Tasks t;
  game::BlockData* iron = f.block("ore_iron");
  game::TradeData store;
  store.out_action = "store";
  store.out_block.data = iron;
  store.out_count = 1;
  f.state->startTask(t.make("store", {tradeStep(&store, 3)}));
  f.seconds(1.1);
  game::TaskCard* card = f.hud->taskbarPanel()->tasks.at(0);
  f.state->onAddItem.emit(iron, 1);
  f.state->onAddItem.emit(iron, 1);
  // The wait gives any delayed recount time to show. Two events of 1 must still read 2/3; counting
  // either of them twice would reach 3 and finish the card.
  f.seconds(1);
  EXPECT_EQ(card->storeCount, 2);
  EXPECT_EQ(card->label()->text(), "STEP 2/3");
  EXPECT_FALSE(card->done) << "two deliveries of three";
  f.state->onAddItem.emit(iron, 1);
  EXPECT_TRUE(card->done);
}

TEST(Taskbar, OutputsOfAPlainTradeCountUpAndDown) {
  HudFixture f;
  Tasks t;
  game::BlockData* iron = f.block("ore_iron");
  game::TradeData make;
  make.out_action = "build";
  make.out_block.data = iron;
  f.state->startTask(t.make("make", {tradeStep(&make, 4)}));
  f.seconds(1.1);
  game::TaskCard* card = f.hud->taskbarPanel()->tasks.at(0);
  f.state->onAddItem.emit(iron, 3);
  // Negative amounts subtract for this kind of step: 3 - 2 leaves 1 of 4, and the 3 that follow
  // reach 4 exactly.
  f.state->onAddItem.emit(iron, -2);
  EXPECT_EQ(card->storeCount, 1);
  EXPECT_EQ(card->label()->text(), "STEP 1/4");
  f.state->onAddItem.emit(iron, 3);
  EXPECT_TRUE(card->done);
}

TEST(Taskbar, BuildingsRemovalsModesAndRepairs) {
  HudFixture f;
  Tasks t;
  game::BlockData* wall = f.block("wall_box");
  game::TradeData build, remove, home, repair;
  build.out_action = "build";
  build.out_block.data = wall;
  remove.out_action = "build";
  remove.out_block.data = wall;
  // A single removal is worth out_count, so 2 of the 2 wanted are covered by one
  // onBuildingDeleted.
  remove.out_count = 2;
  home.out_action = "set_home";
  repair.out_action = "repair";
  repair.out_block.data = f.block("ore_gold");  // the record the machine reports
  game::subTaskData near = tradeStep(&build, 1), removal = tradeStep(&remove, 2), setHome = tradeStep(&home, 1),
                    fix = tradeStep(&repair, 1);
  // The circle of 100 around (500, 0) takes in the building at (560, 10), which is about 61 away,
  // and leaves out the one at the origin, 500 away.
  near.radius = 100;
  near.position = {500, 0};
  removal.inverse = true;
  f.state->startTask(t.make("build", {near, removal, setHome, fix}));
  f.seconds(1.1);
  // A reference to the panel's own list, so every check below reads the live cards.
  auto& cards = f.hud->taskbarPanel()->tasks;
  ASSERT_EQ(cards.size(), 4u);
  f.state->onBuildingBuilt.emit(wall, {0, 0});
  EXPECT_FALSE(cards[0]->done) << "the origin never passes the radius test";
  f.state->onBuildingBuilt.emit(wall, {560, 10});
  EXPECT_TRUE(cards[0]->done);
  EXPECT_FALSE(cards[1]->done) << "a removal step ignores buildings";
  f.state->onBuildingDeleted.emit(wall, {1, 1});
  EXPECT_TRUE(cards[1]->done) << "one removal of an output of 2";
  f.state->onSetHome.emit();
  EXPECT_TRUE(cards[2]->done);
  f.state->onBuildingInteract.emit(f.block("ore_gold"));
  EXPECT_TRUE(cards[3]->done) << "standing at the machine is enough";
}

TEST(Taskbar, TheMarkerPointsAtTheFirstOpenStep) {
  HudFixture f;
  Tasks t;
  std::vector<std::string> events;
  // Both listeners are connected before the task starts, otherwise the first marker could be
  // missed. The hide flag adds a suffix, so the expected strings also assert that it is off.
  f.globals.onAddDirectionMarker.connect([&](const std::string& id, Vec2 p, int kind, int colour, bool hide) {
    events.push_back("add " + id + " " + std::to_string(int(p.x)) + " " + std::to_string(kind) + " " +
                     std::to_string(colour) + (hide ? " hide" : ""));
  });
  f.globals.onRemoveDirectionMarker.connect([&](const std::string& id) { events.push_back("remove " + id); });
  game::subTaskData first = blockStep(f.block("ore_coal"), 1), second = blockStep(f.block("ore_gold"), 1);
  first.position = {100, 0};
  second.position = {200, 0};
  f.state->startTask(t.make("marked", {first, second}));
  f.seconds(1.1);
  f.state->onAddItem.emit(f.block("ore_coal"), 1);
  f.seconds(1.3);
  // The second step reuses id 01, so the order matters: a removal sent after the new add would
  // take the new marker away.
  EXPECT_EQ(events, (std::vector<std::string>{"add 01 100 1 1", "remove 01", "add 01 200 1 1"}));
}

TEST(Taskbar, AStartWhileCardsAreBeingAddedIsShownRightAfter) {
  HudFixture f;
  Tasks t;
  game::TaskData* a = t.make("a", {blockStep(f.block("ore_coal"), 5)});
  game::TaskData* b = t.make("b", {blockStep(f.block("ore_gold"), 1)});
  f.state->startTask(a);
  // Half a second is inside the one second before a's cards are in, so b's start has to wait in
  // the queue.
  f.seconds(0.5);
  f.state->startTask(b);
  game::TaskbarPanel* bar = f.hud->taskbarPanel();
  EXPECT_TRUE(bar->hasQueuedStart());
  f.seconds(0.6);
  EXPECT_EQ(bar->currentTask, b) << "the bar follows the player's current task";
  // b's own second of adding cards begins only once a's has ended. A single card here means that
  // a's card has not stayed behind.
  f.seconds(1.1);
  ASSERT_EQ(bar->tasks.size(), 1u);
  EXPECT_EQ(bar->tasks[0]->subTask, &b->subtasks[0]);
  f.state->onAddItem.emit(f.block("ore_gold"), 1);
  // Longer than the 0.7 s and 0.5 s that CardTimings measures, 1.2 s together, so both the card
  // and the task have finished.
  f.seconds(1.3);
  EXPECT_EQ(f.state->task, nullptr);
  // Task a was replaced and not finished, so it must not appear in the list.
  ASSERT_EQ(f.state->finishedTasks.size(), 1u);
  EXPECT_EQ(f.state->finishedTasks[0], b) << "the finished task is the one the player was on";
}

TEST(Taskbar, TheFirstTutorialTaskHidesTheBarAndBlinksItInLater) {
  HudFixture f;
  Tasks t;
  // The name is all that sets this record apart as the first tutorial task; its step is an
  // ordinary one that stays open.
  f.state->startTask(t.make("tutorial_1", {blockStep(f.block("ore_gold"), 9)}));
  game::TaskbarPanel* bar = f.hud->taskbarPanel();
  EXPECT_FALSE(bar->isVisible());
  // Checks at 6.9 s and 7.1 s bracket the start of the blink at 7 s. Visibility is read again only
  // 1.5 s later, when the blinking is over.
  f.seconds(6.9);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(f.count("tasklist_start"), 0);
  f.seconds(0.2);
  EXPECT_EQ(f.count("tasklist_start"), 1);
  f.seconds(1.5);
  EXPECT_TRUE(bar->isVisible()) << "the blink ends visible";
}
