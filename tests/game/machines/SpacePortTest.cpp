// A space port against a real player state: the signal gate, missions drawn from tasks,
// launches that pay and count, the landing, the mission's end and expiry, the reward paid
// once, and the state saved and received from other players.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/PanelContainer.h"
#include "game/content/ConstructData.h"
#include "game/content/FactionData.h"
#include "game/content/ImageData.h"
#include "game/content/SheetData.h"
#include "engine/render/Sprite.h"
#include "game/content/MachineData.h"
#include "game/content/TaskData.h"
#include "game/machines/DisplayResource.h"
#include "game/machines/DisplayReward.h"
#include "game/machines/SpacePort.h"
#include "game/machines/SpacePortDisplay.h"
#include "game/player/LandingCraft.h"
#include "game/player/PlayerFixture.h"
#include "game/session/SessionNetwork.h"

using namespace playertest;
using game::DeliveryMission;
using game::SpacePort;
using game::SpacePortDisplay;

namespace {

// Stands in for the network: `m` is the role it reports and can be changed in the middle of a
// test, and `sent` keeps a copy of each entity update in order. The other calls do nothing.
struct FakeNetwork : game::SessionNetwork {
  int m = game::LOCALHOST;
  std::vector<Json> sent;
  int mode() const override { return m; }
  void hostGame(const std::string&, int, const Json&) override {}
  void joinGame(const std::string&, int) override {}
  void reset() override {}
  void onGameSceneLoaded() override {}
  engine::Node* createPlayer(bool, std::optional<int64_t>, const Json*) override { return nullptr; }
  void sendCreateEntity(int, game::Record&, Vec2, const Json&) override {}
  void sendRemoveEntity(int) override {}
  void sendUpdateEntity(int, const Json& content, bool) override { sent.push_back(content); }
};

class SpacePortTest : public PlayerTest {
 public:
  game::stateData *signal, *rocketsSent;
  game::BlockData *coin, *gold;
  // `portTasks()` sets this and `place()` reads it, so the record has to be made before the first
  // port.
  game::ConstructData* portRecord = nullptr;
  // Each draw returns this same number. With a small value it is the index of the task in the
  // port's record, which lets a test choose the mission.
  uint32_t nextRandom = 0;

  void SetUp() override {
    PlayerTest::SetUp();
    signal = stat("signal", 0);
    rocketsSent = stat("rockets_sent", 0);
    coin = block("money");
    gold = block("gold");
    // These values set what the launches pay: 5 for an iron, 2 for a stone. The expected sums in
    // the tests below are worked out from them.
    iron->value = 5;
    stone->value = 2;
    gold->value = 50;
    content.world.add<game::MachineData>("station_console");
    globals.addPlayer(0, body);
  }

  // Reads the fields first and then resolves the block names against the content world, so a block
  // has to be registered before a task names it. A name that is not found, such as
  // `no_such_block`, is one of the cases tested.
  game::TaskData& task(const std::string& name, const char* json) {
    auto& t = content.world.add<game::TaskData>(name);
    t.readFields(Json::parse(json));
    t.connect(content.world.lookup());
    return t;
  }
  // The port's record, listing these task names.
  void portTasks(std::vector<std::string> names) {
    portRecord = &content.world.add<game::ConstructData>("space_port");
    for (auto& n : names) {
      game::Link<game::TaskData> l;
      l.name = n;
      // The task is looked up at this moment, so `task()` has to run before `portTasks()`. A name
      // that is not found leaves the link's data null.
      l.data = dynamic_cast<game::TaskData*>(content.world.find("Task", n));
      portRecord->tasks.push_back(l);
    }
  }
  game::SpacePortServices services() {
    game::SpacePortServices s;
    s.find = content.world.lookup();
    // Reads `nextRandom` when the draw happens, not when the services are made, so a test may
    // change it between two missions of the same port.
    s.random = [this] { return nextRandom; };
    // The prefix shows in the expected texts that a string really went through translation.
    s.translate = [](std::string_view k) { return "tr:" + std::string(k); };
    s.display.translate = s.translate;
    s.display.money = coin;
    // The port gets a real landing craft, so the tests can read its phase. They emit its
    // `onLanded` themselves when they need the flight to be over.
    s.makeRocket = [this] {
      return std::make_unique<game::LandingCraft>(game::LandingCraftInner::Deps{globals, {}, nullptr});
    };
    return s;
  }
  SpacePort* place(int oid = -1) {
    auto* p = tree.root()->makeChild<SpacePort>(globals, services());
    p->globals = &globals;
    p->setData(portRecord, true, oid);
    return p;
  }
  void giveSignal() { state->setStat(signal, 1); }
  // A port with its first mission drawn (the task at `index` of the record).
  SpacePort* portWithMission(uint32_t index = 0) {
    // The signal has to be there before `place()`, because the gate is tested at set-up and not
    // again while the port stays in the tree.
    giveSignal();
    nextRandom = index;
    SpacePort* p = place();
    frames(4);  // past the first refresh
    return p;
  }
  // Moves the clock first, then the port and then its display, so that all three work with the
  // same time. The last step may carry it up to one `dt` past the time asked for.
  void advance(SpacePort& p, double seconds, double dt = 0.05) {
    for (double t = 0; t < seconds; t += dt) {
      globals.frameStep(dt);
      p.process(dt);
      p.display()->process(dt);
    }
  }
  std::string countdown(SpacePort& p) {
    // A step of zero seconds refreshes the text without letting any time pass.
    p.display()->process(0);
    return p.display()->timeText()->text();
  }
  double statOf(const game::stateData* s) const { return state->getStat(s); }
};

TEST_F(SpacePortTest, TheGateOpensOnTheSignalStatAndTheFirstMissionFollowsATenthOfASecondLater) {
  task("iron_run", R"({"subtasks": [{"block": "iron", "count": 10}], "duration": 600})");
  portTasks({"iron_run"});
  struct Case {
    const char* what;
    bool signalBefore;  // held when the port is set up
    bool signalAfter;   // gained later, then the port's chunk comes back
  } cases[] = {
      {"no signal", false, false},
      {"signal at set-up", true, false},
      {"signal gained later", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The player's state outlives each case, so the stat is set afresh here. Otherwise the signal
    // gained in one case would open the gate in the next.
    state->setStat(signal, c.signalBefore ? 1 : 0);
    SpacePort* p = place();
    EXPECT_EQ(p->hasSignal, c.signalBefore);
    // One frame of 0.05 seconds is still inside the 0.1 second delay; the three that follow bring
    // the total to 0.2.
    frames(1, 0.05);
    EXPECT_FALSE(p->activeMission) << "not before 0.1 s";
    frames(3, 0.05);
    EXPECT_EQ(p->activeMission.has_value(), c.signalBefore);
    if (c.signalAfter) {
      giveSignal();
      frames(4);
      EXPECT_FALSE(p->activeMission) << "the gate is tested when the port enters the tree";
      // `removeChild` hands over ownership and `addChild` takes it back, so `p` stays the same
      // object and merely enters the tree a second time.
      auto owned = tree.root()->removeChild(p);
      tree.root()->addChild(std::move(owned));
      EXPECT_TRUE(p->hasSignal);
      frames(4);
      EXPECT_TRUE(p->activeMission);
    }
    tree.root()->removeChild(p);
  }
}

TEST_F(SpacePortTest, AMissionIsMadeFromItsTaskWithAConsoleAndARowPerBlock) {
  task("mixed", R"({"subtasks": [{"block": "iron", "count": 10}, {"text": "no block", "count": 3},
                                  {"block": "stone", "count": 4}], "duration": 0,
                   "reward_table": [{"block": "gold", "count": 2}]})");
  portTasks({"mixed"});
  SpacePort* p = portWithMission();
  ASSERT_TRUE(p->activeMission);
  const DeliveryMission& m = *p->activeMission;
  EXPECT_EQ(m.id, "mixed");
  ASSERT_EQ(m.resources.size(), 2u) << "only sub-tasks with a block";
  EXPECT_EQ(m.resources[1].name, "stone");
  // A duration of 0 does not mean that the mission is over at once. It becomes the longest time
  // the display can show: 99 * 3600 + 59 * 60 + 59 = 359999 seconds.
  EXPECT_DOUBLE_EQ(m.time_left, 359999);
  EXPECT_EQ(countdown(*p), "99 : 59 : 59");
  ASSERT_TRUE(p->getMachine(0)->currentTrade);
  EXPECT_EQ(p->getMachine(0)->currentTrade->in_block_1.data, iron);
  EXPECT_EQ(p->getMachine(0)->currentTrade->out_action, "store");
  // Stone is the third sub-task but the second with a block. Consoles follow the filtered list, so
  // it belongs to console 1.
  EXPECT_EQ(p->getMachine(1)->currentTrade->in_block_1.data, stone);
  EXPECT_FALSE(p->getMachine(2)->currentTrade);
  EXPECT_EQ(p->getMachine(0)->maxStoredCount, 10);
  EXPECT_EQ(p->display()->resourceDisplays.size(), 2u);
  EXPECT_TRUE(p->display()->launchButton()->isDisabled()) << "nothing stored yet";
  // The port has three consoles, 0 to 2. Console 2 exists without a trade, while an index past the
  // last gives null instead of failing.
  EXPECT_EQ(p->getMachine(3), nullptr);
}

TEST_F(SpacePortTest, HoldingInteractAtAConsoleStoresBlocksUpToWhatTheMissionStillNeeds) {
  task("iron_run", R"({"subtasks": [{"block": "iron", "count": 3}], "duration": 600})");
  portTasks({"iron_run"});
  SpacePort* p = portWithMission();
  state->onAddItem.emit(iron, 8);
  game::Machine* console = p->getMachine(0);
  // Holds the key for ten simulated seconds, far longer than three blocks need, so it is the
  // console's limit that stops the storing. Of the 8 iron, 3 go in and 5 stay in the bag.
  for (int i = 0; i < 600; ++i) console->interact(true, 1.0 / 60, body);
  console->interact(false, 1.0 / 60, body);
  EXPECT_EQ(console->storedCount, 3);
  EXPECT_EQ(state->itemCount(iron), 5);
  EXPECT_FALSE(p->display()->launchButton()->isDisabled());
  EXPECT_EQ(p->display()->resourceDisplays[0]->countLabel()->text(), "3 / 3");
}

TEST_F(SpacePortTest, ALaunchPaysWhatTheConsolesHoldAndCountsItUpToTheNeed) {
  task("two", R"({"subtasks": [{"block": "iron", "count": 10}, {"block": "stone", "count": 4}], "duration": 600})");
  portTasks({"two"});
  struct Case {
    // Payment follows what is stored, while the count stops at the need. In the last case 2 iron
    // and 9 stone pay 2 * 5 + 9 * 2 = 28, but only 4 of the stones are counted. An empty launch
    // leaves the rocket stat at 0.
    const char* what;
    int iron, stone;
    int money;               // paid
    int collectedIron, collectedStone;
    double rockets;          // "rockets_sent" afterwards
  } cases[] = {
      {"nothing stored: the rocket still flies, for nothing", 0, 0, 0, 0, 0, 0},
      {"part of one", 4, 0, 20, 4, 0, 1},
      {"both", 10, 4, 58, 10, 4, 1},
      {"more than needed is paid but not counted", 2, 9, 28, 2, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The bag and the stats carry over from case to case, so they are reset for the sums to start
    // from nothing.
    state->setItem(coin, 0);
    state->setStat(moneyEarnt, 0);
    state->setStat(rocketsSent, 0);
    SpacePort* p = portWithMission();
    p->getMachine(0)->setStoredCount(c.iron);
    p->getMachine(1)->setStoredCount(c.stone);
    p->onLaunch();
    EXPECT_EQ(state->itemCount(coin), c.money);
    EXPECT_DOUBLE_EQ(statOf(moneyEarnt), c.money);
    EXPECT_DOUBLE_EQ(statOf(rocketsSent), c.rockets);
    ASSERT_TRUE(p->activeMission);
    EXPECT_EQ(p->activeMission->resources[0].collected, c.collectedIron);
    EXPECT_EQ(p->activeMission->resources[1].collected, c.collectedStone);
    // The consoles are emptied completely. Blocks beyond the need are used up too and do not come
    // back to the player.
    EXPECT_EQ(p->getMachine(0)->storedCount + p->getMachine(1)->storedCount, 0);
    EXPECT_TRUE(p->isFlying);
    EXPECT_EQ(p->rocket()->inner()->phase(), game::LandingCraftInner::Phase::Launching);
    tree.root()->removeChild(p);
  }
}

TEST_F(SpacePortTest, AfterALaunchTheDisplayCoolsDownForFiveSecondsAndTheRocketLandsThreeSecondsLater) {
  task("iron_run", R"({"subtasks": [{"block": "iron", "count": 10}], "duration": 600})");
  portTasks({"iron_run"});
  SpacePort* p = portWithMission();
  p->getMachine(0)->setStoredCount(2);
  const double launchedAt = globals.timeSinceStart;
  p->onLaunch();
  EXPECT_DOUBLE_EQ(p->landingTime, launchedAt + 3);
  EXPECT_FALSE(p->display()->panel()->isVisible());
  // The panel counts down its own five seconds first and then returns to the mission's time. At
  // 6.5 seconds at most 593.5 are left of the 600, and the text reads 9 * 60 + 54 = 594.
  struct Step {
    double after;           // seconds since the launch
    const char* countdown;  // "" skips the check
    bool landing;           // the landing has begun
  } steps[] = {
      {0.5, "00 : 00 : 05", false},
      {2.9, "", false},
      {3.2, "", true},
      {6.5, "00 : 09 : 54", true},  // after the cool-down: the mission's end, 600 s from its start
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.after);
    // Each wait is measured from the launch and not from the step before, so the small overshoot
    // of `advance()` does not add up.
    advance(*p, launchedAt + s.after - globals.timeSinceStart);
    if (*s.countdown) EXPECT_EQ(countdown(*p), s.countdown);
    // A negative `landingTime` means that no landing is pending. The port resets it as soon as the
    // rocket starts to come down, which is well before `isFlying` ends.
    EXPECT_EQ(p->landingTime < 0, s.landing);
    EXPECT_EQ(p->rocket()->inner()->phase() == game::LandingCraftInner::Phase::Landing, s.landing);
  }
  EXPECT_TRUE(p->isFlying);
  // `isFlying` ends with this signal, not with the clock: 6.5 seconds after the launch the port
  // still counted as flying.
  p->rocket()->onLanded.emit();
  EXPECT_FALSE(p->isFlying);
  EXPECT_TRUE(p->display()->panel_visible);
  // A second launch while the first is in the air pays but sends no second rocket.
  p->getMachine(0)->setStoredCount(1);
  p->onLaunch();
  const double firstLanding = p->landingTime;
  p->getMachine(0)->setStoredCount(1);
  p->onLaunch();
  EXPECT_DOUBLE_EQ(p->landingTime, firstLanding);
  // The sum of all three launches, 2 + 1 + 1. The last one counted although the rocket was already
  // up.
  EXPECT_EQ(p->activeMission->resources[0].collected, 4);
}

TEST_F(SpacePortTest, ALaunchInTheLastNineSecondsEndsTheMissionAndTheHostDrawsAnotherAfterTheLanding) {
  task("iron_run", R"({"subtasks": [{"block": "iron", "count": 10}], "duration": 30})");
  task("stone_run", R"({"subtasks": [{"block": "stone", "count": 10}], "duration": 30})");
  portTasks({"iron_run", "stone_run"});
  struct Case {
    double left;  // seconds left at the launch
    bool ends;
  } cases[] = {{20, false}, {9.5, false}, {8.5, true}, {1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    SpacePort* p = portWithMission(0);
    // Takes the clock to `c.left` seconds before the end. The half seconds in the cases keep the
    // overshoot of one step from carrying a case across the nine second limit.
    advance(*p, p->activeMission->endTime() - c.left - globals.timeSinceStart);
    p->onLaunch();
    EXPECT_EQ(!p->activeMission, c.ends);
    EXPECT_TRUE(p->isFlying) << "the rocket flies either way";
    if (c.ends) {
      // Has to be changed before the landing, because the landing is what triggers the next draw.
      // The other task's id then proves that the mission is a new one.
      nextRandom = 1;
      p->rocket()->onLanded.emit();
      ASSERT_TRUE(p->activeMission);
      EXPECT_EQ(p->activeMission->id, "stone_run");
    }
    tree.root()->removeChild(p);
  }
}

TEST_F(SpacePortTest, AnExpiredMissionPaysWhatIsStoredLikeALaunchAndEnds) {
  task("iron_run", R"({"subtasks": [{"block": "iron", "count": 10}], "duration": 20})");
  portTasks({"iron_run"});
  SpacePort* p = portWithMission();
  p->getMachine(0)->setStoredCount(3);
  // 19 seconds stay inside the duration of 20, and the further 1.5 go past it. Nobody launches
  // here, so the payment of 3 * 5 = 15 comes from the expiry itself.
  advance(*p, 19);
  EXPECT_TRUE(p->activeMission);
  advance(*p, 1.5);
  EXPECT_FALSE(p->activeMission);
  EXPECT_EQ(state->itemCount(coin), 15);
  EXPECT_DOUBLE_EQ(statOf(rocketsSent), 1);
  EXPECT_TRUE(p->isFlying);
  EXPECT_FALSE(p->getMachine(0)->currentTrade) << "the consoles are cleared with the mission";
}

TEST_F(SpacePortTest, TheRewardIsPaidOnceWhenEverythingHasComeAndOnlyRealBlocksInBoundsArePaid) {
  // One reward is valid and three are awkward: a block that does not exist, a negative count and a
  // count far above the limit. Each is judged on its own, so a bad entry does not stop the gold
  // from being paid.
  task("gold_run", R"({"subtasks": [{"block": "iron", "count": 2}], "duration": 600,
                      "reward_table": [{"block": "gold", "count": 3}, {"block": "no_such_block", "count": 5},
                                       {"block": "stone", "count": -4}, {"block": "medkit", "count": 999999999}]})");
  portTasks({"gold_run"});
  SpacePort* p = portWithMission();
  p->getMachine(0)->setStoredCount(1);
  p->onLaunch();
  EXPECT_EQ(state->itemCount(gold), 0);
  p->rocket()->onLanded.emit();
  p->getMachine(0)->setStoredCount(1);
  p->onLaunch();
  EXPECT_EQ(p->activeMission->status, 1);
  EXPECT_EQ(state->itemCount(gold), 3);
  EXPECT_EQ(state->itemCount(stone), 0) << "a negative reward takes nothing away";
  EXPECT_TRUE(spy.has("message tr:DELIVERY_COMPLETE"));
  EXPECT_FALSE(p->display()->launchButton()->isVisible());
  EXPECT_EQ(p->display()->reward()->label()->text(), "tr:Finished ");
  // The medkit's count is cut before it reaches the bag (the health stat is capped anyway,
  // so check what was asked).
  int medkitAsked = 0;
  // Connected only after the first port has paid, so `medkitAsked` stays 0 unless that port pays
  // again. The second port's payment is then the first one it hears.
  state->onAddItem.connect([&](const game::BlockData* b, int n) {
    if (b == medkit) medkitAsked = n;
  });
  // Nothing more is paid, however often the mission is checked or launched to.
  p->checkFinishMission();
  p->onLaunch();
  EXPECT_EQ(state->itemCount(gold), 3);
  EXPECT_EQ(medkitAsked, 0);
  // A fresh port checks the bound itself.
  SpacePort* q = portWithMission();
  // Covers the whole need with one launch, so the mission finishes and the reward is paid within
  // `onLaunch()`.
  q->getMachine(0)->setStoredCount(2);
  q->onLaunch();
  EXPECT_EQ(medkitAsked, DeliveryMission::MAX_REWARD_COUNT);
}

TEST_F(SpacePortTest, MissionsWithoutBlocksFinishAtOnceAndAFourthBlockNeverFinishes) {
  task("nothing", R"({"subtasks": [{"text": "just wait"}], "duration": 60, "reward_table": [{"block": "gold", "count": 1}]})");
  task("four", R"({"subtasks": [{"block": "iron", "count": 1}, {"block": "stone", "count": 1},
                                {"block": "gold", "count": 1}, {"block": "medkit", "count": 1}], "duration": 60})");
  portTasks({"nothing", "four"});
  SpacePort* p = portWithMission(0);
  // Without a block there is nothing left to deliver, so the mission is finished and its reward
  // paid as soon as it is drawn, with no launch at all.
  EXPECT_EQ(p->activeMission->status, 1);
  EXPECT_EQ(state->itemCount(gold), 1);

  SpacePort* q = portWithMission(1);
  ASSERT_EQ(q->activeMission->resources.size(), 4u);
  // Fills all three consoles there are. The medkit is the fourth resource and has nowhere to be
  // stored, so its 1 stays in the remaining total.
  for (int i = 0; i < 3; ++i) q->getMachine(i)->setStoredCount(1);
  q->onLaunch();
  EXPECT_EQ(q->activeMission->status, 0) << "the fourth has no console";
  EXPECT_EQ(q->activeMission->remainingTotal(), 1);
}

TEST_F(SpacePortTest, TheSameTaskDrawnAgainKeepsDeliveriesAndCountdown) {
  task("iron_run", R"({"subtasks": [{"block": "iron", "count": 10}], "duration": 600})");
  portTasks({"iron_run"});
  SpacePort* p = portWithMission();
  p->getMachine(0)->setStoredCount(4);
  p->onLaunch();
  p->rocket()->onLanded.emit();
  const double start = p->activeMission->start_time;
  advance(*p, 30);
  // The record lists a single task, so this draw must give the same one again. The port then keeps
  // the running mission, and the console still takes 10 - 4 = 6.
  p->onRefreshMission();
  EXPECT_EQ(p->activeMission->resources[0].collected, 4);
  EXPECT_DOUBLE_EQ(p->activeMission->start_time, start);
  EXPECT_EQ(p->getMachine(0)->maxStoredCount, 6);
}

TEST_F(SpacePortTest, ASavedStateRestoresTheMissionWithItsElapsedTimeAndTheLocalDeliveries) {
  task("iron_run", R"({"subtasks": [{"block": "iron", "count": 10}], "duration": 600})");
  portTasks({"iron_run"});
  SpacePort* p = portWithMission();
  p->getMachine(0)->setStoredCount(4);
  p->onLaunch();
  p->rocket()->onLanded.emit();
  advance(*p, 100);
  p->getMachine(0)->setStoredCount(2);  // stored, not launched: lost with the save
  // The state is a list: the landing time or -1, the player's id, that player's delivered counts,
  // the mission's id and the seconds it has been running. The tests below write such lists by
  // hand.
  const Json saved = p->getState();
  ASSERT_TRUE(saved.is_array());
  EXPECT_EQ(saved[1], 0);
  EXPECT_EQ(saved[3], "iron_run");
  // Twice through a save and a load: the countdown does not start again.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    state->setStat(signal, 0);  // no refresh of its own to replace what is restored
    SpacePort* back = place();
    // The second round saves the port that was itself restored in the first, so an elapsed time
    // lost on loading would show up here as a countdown that begins again.
    back->setState(round == 0 ? saved : p->getState());
    ASSERT_TRUE(back->activeMission);
    EXPECT_EQ(back->activeMission->resources[0].collected, 4);
    EXPECT_EQ(back->getMachine(0)->storedCount, 0);
    // 600 seconds less the 100 already played leave 500, and each round runs one second more. The
    // tolerance takes in the frames before the launch and the steps' overshoot.
    EXPECT_NEAR(back->activeMission->endTime() - globals.timeSinceStart, 500 - round, 1.5);
    p = back;
    advance(*p, 1);
  }
}

TEST_F(SpacePortTest, StatesFromOtherPlayersCountTheirDeliveriesAndLaunchTheRocket) {
  task("iron_run", R"({"subtasks": [{"block": "iron", "count": 10}], "duration": 600})");
  portTasks({"iron_run"});
  FakeNetwork net;
  net.m = game::LOCALCLIENT;
  globals.services.network = &net;
  // A client does not have id 0, so the local player is registered again under 2. States from 0
  // and from 5 then both come from somebody else.
  globals.removePlayer(0);
  globals.addPlayer(2, body);  // a client's id is its connection's
  SpacePort* p = place();
  frames(3);
  EXPECT_FALSE(p->activeMission) << "a client draws nothing itself";
  // The host's mission and its deliveries.
  p->setPeerState(Json::parse(R"([-1, 0, [3], "iron_run", 40])"), 0);
  ASSERT_TRUE(p->activeMission);
  EXPECT_EQ(p->activeMission->remaining(0), 7);
  EXPECT_NEAR(p->activeMission->endTime() - globals.timeSinceStart, 560, 0.01);
  // Another player's launch pays this computer's consoles and launches its rocket.
  p->getMachine(0)->setStoredCount(2);
  const double landing = globals.timeSinceStart + 2.5;
  // The landing time is sent as a moment on the game's clock. Taking it over, rather than adding
  // three seconds to the time of arrival, makes the rocket land at the same moment for everyone.
  p->setPeerState(Json::array({landing, 5, Json::array({1}), "", 0}), 5);
  EXPECT_EQ(state->itemCount(coin), 10);
  EXPECT_DOUBLE_EQ(p->landingTime, landing) << "the landing follows the sender's time";
  EXPECT_EQ(p->activeMission->remaining(0), 10 - 3 - 2 - 1);
  // While the rocket is up, a further launch elsewhere pays nothing here.
  p->getMachine(0)->setStoredCount(1);
  p->setPeerState(Json::array({landing + 1, 5, Json::array({2}), "", 0}), 5);
  EXPECT_EQ(p->getMachine(0)->storedCount, 1);
  // The sender's list holds totals and replaces the previous one: player 5 now counts for 2, not
  // for 1 + 2. The iron stored here stays in the console, so 3 remain.
  EXPECT_EQ(p->activeMission->remaining(0), 10 - 3 - 2 - 2);
}

TEST_F(SpacePortTest, StatesThatAreMalformedOrSpeakForAnotherPlayerChangeNothing) {
  task("iron_run", R"({"subtasks": [{"block": "iron", "count": 10}], "duration": 600})");
  portTasks({"iron_run"});
  FakeNetwork net;
  globals.services.network = &net;
  SpacePort* p = portWithMission();
  p->getMachine(0)->setStoredCount(2);
  p->onLaunch();
  // Four seconds take the port past the landing time set three seconds after the launch, so
  // `landingTime` is negative before the cases start and any value taken from a bad state would
  // show.
  advance(*p, 4);
  p->rocket()->onLanded.emit();
  // `sender` is the id the network reports, while the second entry in the state is the id it
  // claims. A state is refused when the two differ, even if the rest of it is well formed.
  struct Case {
    const char* what;
    const char* state;
    int64_t sender;
  } cases[] = {
      {"not a list", R"({"a": 1})", 3},
      {"too short", R"([-1, 3, []])", 3},
      {"a count that is no number", R"([-1, 3, ["x"], "", 0])", 3},
      {"a negative count", R"([-1, 3, [-5], "", 0])", 3},
      {"a landing time that is text", R"(["soon", 3, [1], "", 0])", 3},
      {"another player's id", R"([-1, 4, [8], "", 0])", 3},
      {"the host's own id", R"([-1, 0, [0], "", 0])", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    p->setPeerState(Json::parse(c.state), c.sender);
    EXPECT_EQ(p->activeMission->resources[0].collected, 2);
    EXPECT_TRUE(p->activeMission->players_resources.empty());
    EXPECT_LT(p->landingTime, 0);
  }
  // A well-formed list longer than the mission is cut to it, counts to the need.
  p->setPeerState(Json::parse(R"([-1, 3, [99, 4], "", 0])"), 3);
  ASSERT_EQ(p->activeMission->players_resources.size(), 1u);
  // The 99 is cut to the 10 the mission needs, and the 4 is dropped because the mission has one
  // resource only.
  EXPECT_EQ(p->activeMission->players_resources[0].second, std::vector<int>{10});
  // A client cannot choose the host's mission.
  task("stone_run", R"({"subtasks": [{"block": "stone", "count": 1}], "duration": 600})");
  // The task exists in the content world and could be found by its name, so it is the sender's
  // role that keeps the mission from changing.
  p->setPeerState(Json::parse(R"([-1, 3, [], "stone_run", 0])"), 3);
  EXPECT_EQ(p->activeMission->id, "iron_run");
}

TEST_F(SpacePortTest, TheHostSendsItsStateAfterARefreshAndEveryoneAfterALaunch) {
  task("iron_run", R"({"subtasks": [{"block": "iron", "count": 10}], "duration": 600})");
  portTasks({"iron_run"});
  FakeNetwork net;
  globals.services.network = &net;
  SpacePort* p = portWithMission();
  // The single message comes from the first draw, so merely placing the port sends nothing.
  ASSERT_EQ(net.sent.size(), 1u);
  EXPECT_EQ(net.sent[0][3], "iron_run");
  // Turns the same port into a client between two messages, so the second one shows what a client
  // leaves out.
  net.m = game::LOCALCLIENT;
  p->onLaunch();
  ASSERT_EQ(net.sent.size(), 2u);
  EXPECT_EQ(net.sent[1][3], "") << "a client names no mission";
  EXPECT_GE(net.sent[1][0].get<double>(), 0);
}

TEST_F(SpacePortTest, AFactionPaintsTheBuildingsTrimInItsColoursAndLeavesTheRestAlone) {
  auto& sheet = content.world.add<game::SheetData>("port_sheet");
  engine::Image picture(2, 1);
  // Pure red is the colour the faction replaces. The other pixel is a grey that has to come
  // through unchanged.
  picture.setPixel(0, 0, engine::Rgba8{255, 0, 0, 255});    // trim
  picture.setPixel(1, 0, engine::Rgba8{90, 100, 110, 255});  // wall
  sheet.file_data = engine::Texture::make(picture);
  auto& image = content.world.add<game::ImageData>("port_picture");
  image.sheet.data = &sheet;
  image.rect = engine::Rect2{0, 0, 2, 1};
  auto& faction = content.world.add<game::FactionData>("rust");
  faction.red_replacement_color = engine::Color{1, 1, 0, 1};
  // The replacement colour is set first, since `postLoad()` is the step that follows the reading
  // of a record's fields.
  faction.postLoad();
  portTasks({});
  portRecord->image.data = &image;
  portRecord->faction.data = &faction;
  giveSignal();
  SpacePort* p = place();
  const auto* house = dynamic_cast<engine::Sprite*>(p->getNode("Center/House"));
  ASSERT_TRUE(house && house->texture());
  EXPECT_EQ(house->texture()->image().pixel(0, 0), (engine::Rgba8{255, 255, 0, 255}));
  EXPECT_EQ(house->texture()->image().pixel(1, 0), (engine::Rgba8{90, 100, 110, 255}));
  // The recolouring has to work on a copy of the picture. Writing into the sheet would change
  // everything else that is drawn from it.
  EXPECT_EQ(sheet.file_data->image().pixel(0, 0), (engine::Rgba8{255, 0, 0, 255})) << "the sheet itself is shared";
  // A record without tasks never has a mission, and its panel stays hidden.
  frames(4);
  EXPECT_TRUE(p->hasSignal);
  EXPECT_FALSE(p->activeMission);
  EXPECT_FALSE(p->display()->panel()->isVisible());
}

TEST_F(SpacePortTest, ADifferentMissionForTheSameBlockKeepsTheConsolesTradeValid) {
  task("iron_run", R"({"subtasks": [{"block": "iron", "count": 10}], "duration": 600})");
  task("iron_rush", R"({"subtasks": [{"block": "iron", "count": 10}, {"block": "stone", "count": 2}], "duration": 60})");
  portTasks({"iron_run", "iron_rush"});
  SpacePort* p = portWithMission(0);
  // Goes back and forth between the missions, so console 0 keeps iron each time while console 1
  // gains and loses its stone trade.
  for (uint32_t next : {1u, 0u, 1u}) {
    nextRandom = next;
    p->onRefreshMission();
    ASSERT_EQ(p->activeMission->id, next ? "iron_rush" : "iron_run");
    for (int i = 0; i < 2; ++i)
      if (const game::TradeData* t = p->getMachine(i)->currentTrade) EXPECT_EQ(t, p->collectingTrade(i)) << i;
    ASSERT_TRUE(p->getMachine(0)->currentTrade);
    EXPECT_EQ(p->getMachine(0)->currentTrade->in_block_1.data, iron);
  }
  // The loop ends on `iron_rush`, so the second console has its stone trade again.
  EXPECT_EQ(p->getMachine(1)->currentTrade->in_block_1.data, stone);
}

TEST(SpacePortDisplayText, TheCountdownReadsHoursMinutesAndSeconds) {
  struct Case {
    long long seconds;
    const char* text;
  } cases[] = {{359999, "99 : 59 : 59"}, {0, "00 : 00 : 00"}, {-7, "00 : 00 : 00"}, {3661, "01 : 01 : 01"}, {59, "00 : 00 : 59"}};
  for (const Case& c : cases) EXPECT_EQ(SpacePortDisplay::countdownText(c.seconds), c.text) << c.seconds;
}

TEST_F(SpacePortTest, TheDisplayKeepsOneRowPerBlockGreyOnceTheNeedIsMet) {
  game::SpacePortDisplayServices s;
  s.translate = [](std::string_view k) { return "tr:" + std::string(k); };
  auto* d = tree.root()->makeChild<SpacePortDisplay>(globals, s);
  struct Case {
    int delivered, target;
    // Grey means that nothing more is needed, so 0 of 0 and a surplus of 5 of 3 are grey too. The
    // last case goes back to 2 of 3 and shows that the colour returns.
    bool grey;
  } cases[] = {{0, 0, true}, {3, 3, true}, {5, 3, true}, {2, 3, false}};
  for (const Case& c : cases) {
    d->setResource(iron, c.delivered, c.target);
    ASSERT_EQ(d->resourceDisplays.size(), 1u) << "the same block updates its row";
    EXPECT_EQ(d->resourceDisplays[0]->modulate().r < 1, c.grey) << c.delivered << "/" << c.target;
  }
  // The worth is that of the delivered blocks, 2 * 5 = 10, and not of the three that are needed.
  EXPECT_EQ(d->resourceDisplays[0]->worthLabel()->text(), "10");
  d->setResource(stone, 1, 2);
  EXPECT_EQ(d->resourceDisplays.size(), 2u);
  // An empty reward hides the row and leaves the launch button shown.
  d->setReward({});
  EXPECT_FALSE(d->reward()->isVisible());
  EXPECT_TRUE(d->launchButton()->isVisible());
  game::BlockData::dropTableData e;
  e.block.data = gold;
  e.count = 2;
  d->setReward({e});
  EXPECT_TRUE(d->reward()->isVisible());
  EXPECT_EQ(d->reward()->label()->text(), "tr:REWARD: ");
  EXPECT_EQ(d->reward()->resourceLabels.size(), 1u);
  d->setTitle("first");
  d->setTitle("second");
  EXPECT_EQ(d->titleText()->text(), "second");
  // The title's text is kept up to date although the label itself is not shown.
  EXPECT_FALSE(d->titleText()->isVisible());
  d->clear();
  EXPECT_TRUE(d->resourceDisplays.empty());
  EXPECT_FALSE(d->reward()->isVisible());
}

TEST_F(SpacePortTest, TheChatNameIsStoredAtEveryChange) {
  std::vector<std::string> stored;
  // The display reaches the name only through these two callbacks: one fills the field when the
  // display is made, the other receives each change.
  game::SpacePortDisplayServices s;
  s.username = [] { return std::string("miner"); };
  s.setUsername = [&](const std::string& n) { stored.push_back(n); };
  auto* d = tree.root()->makeChild<SpacePortDisplay>(globals, s);
  EXPECT_EQ(d->discordUsername()->text(), "miner");
  EXPECT_TRUE(stored.empty()) << "filling the field is no change";
  EXPECT_FALSE(d->discordPanel()->isVisible());
  d->discordButton()->onPressed.emit();
  EXPECT_TRUE(d->discordPanel()->isVisible());
  // The signal carries the new text as its argument. Emitting it does what typing would do,
  // without changing the field itself.
  d->discordUsername()->onTextChanged.emit("digger");
  EXPECT_EQ(stored, std::vector<std::string>{"digger"});
}

}  // namespace
