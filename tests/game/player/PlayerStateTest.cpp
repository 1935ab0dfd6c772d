// The player state: stats and their caps, tool slots, items, equipment placement and
// selection, buying rules, modes, the task chain, the home, respawn and the start kit.
#include <gtest/gtest.h>

#include "PlayerFixture.h"

using namespace playertest;
using game::Equipment;

namespace {

// --- stats, caps and slots

TEST_F(PlayerTest, StartsWithEveryHeldStatAtItsDefaultInCollectionOrder) {
  std::vector<std::string> names;
  for (auto& [s, v] : state->stats) names.push_back(s->pan + "=" + Spy::num(v));
  // Each cap stands directly before the stat it limits, and the starting max_tools of 1 accounts
  // for the single slot. Respawn announces the stats in this same order.
  EXPECT_EQ(names, (std::vector<std::string>{"max_health=100", "health=100", "max_fuel=50", "fuel=50", "max_tools=1",
                                             "armour=0", "money=0", "money_earnt=0"}));
  EXPECT_EQ(state->tools.size(), 1u);
}

TEST_F(PlayerTest, SetStatClampsToZeroAndToTheHeldCapAndGrowsToolSlots) {
  struct Step {
    const char* what;
    // A pointer to member lets the table name a stat of the fixture, which is looked up on the
    // running test only when the step is carried out.
    game::stateData* PlayerTest::*stat;
    double value;
    bool relative;
    double stored;
    size_t slots;
  };
  // The steps build on each other. Health 3 with a relative -5 would be -2 and is stored as 0.
  // Lowering the cap to 60 limits the next write, so 80 becomes 60. max_tools keeps the number it
  // was given, but slots stop at three and are not taken away again.
  const std::vector<Step> steps = {
      {"health 3", &PlayerTest::health, 3, false, 3, 1},
      {"health -5 relative stores 0", &PlayerTest::health, -5, true, 0, 1},
      {"health above the cap stores the cap", &PlayerTest::health, 250, false, 100, 1},
      {"cap lowered, then health set again", &PlayerTest::maxHealth, 60, false, 60, 1},
      {"health set to 80 under a cap of 60", &PlayerTest::health, 80, false, 60, 1},
      {"max_tools 2", &PlayerTest::maxTools, 2, false, 2, 2},
      {"max_tools 5 stores 5, three slots", &PlayerTest::maxTools, 5, false, 5, 3},
      {"max_tools 0 keeps the slots", &PlayerTest::maxTools, 0, false, 0, 3},
      {"an uncapped counter grows freely", &PlayerTest::money, 1e9, false, 1e9, 3},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    state->setStat(this->*s.stat, s.value, s.relative);
    EXPECT_DOUBLE_EQ(state->getStat(this->*s.stat), s.stored);
    EXPECT_EQ(state->tools.size(), s.slots);
  }
  // Three slots need just two announcements, since the first was there from the start, and the
  // steps that add none stay quiet.
  EXPECT_EQ(std::count_if(spy.lines.begin(), spy.lines.end(), [](auto& l) { return l.rfind("slot", 0) == 0; }), 2);
  EXPECT_TRUE(spy.has("slot 1") && spy.has("slot 2"));
  // The new value comes first in the line and the old one second: 3 down to 0.
  EXPECT_TRUE(spy.has("stat health 0 3"));
}

TEST_F(PlayerTest, OnlyAlwaysReplicatedStatsAreRecordedAsChangedAndForceAFullRecord) {
  // A new player starts with changes pending. Reading once clears them, so the checks below see
  // only what setStat() does.
  state->getState(false);
  state->setStat(health, 10);
  EXPECT_TRUE(state->changedStats.empty());
  EXPECT_FALSE(state->sendFullState);
  // With replication switched off the value is still stored, but nothing is marked for sending.
  state->setStat(armour, 4, false, /*replicate=*/false);
  EXPECT_TRUE(state->changedStats.empty());
  state->setStat(armour, 7);
  ASSERT_EQ(state->changedStats.size(), 1u);
  EXPECT_EQ(state->changedStats[0].second, 7);
  EXPECT_TRUE(state->sendFullState);
}

TEST_F(PlayerTest, AnAlwaysReplicatedStatSetToTheValueItHoldsIsNoChange) {
  state->setStat(armour, 7);
  state->getState(false);
  // 7.0 is set absolutely and 0.0 as a relative step, so both leave the armour at 7. Neither may
  // mark a change, or repeated writes of one value would force complete records over and over.
  for (double v : {7.0, 0.0}) {  // the same value, and a relative step of nothing
    state->setStat(armour, v, v == 0.0);
    EXPECT_TRUE(state->changedStats.empty()) << v;
    EXPECT_FALSE(state->sendFullState) << v;
  }
  EXPECT_EQ(state->getStat(armour), 7);
  state->setStat(armour, 6);
  EXPECT_EQ(state->changedStats.size(), 1u);
  EXPECT_TRUE(state->sendFullState);
}

// --- items

TEST_F(PlayerTest, AddItemCountsBlocksAndRoutesStatBlocksToTheirStat) {
  // Health is lowered first so that the medkit has room below the cap: 50 + 20 = 70. Starting at
  // 100, the clamp would hide the effect.
  state->setStat(health, 50);
  spy.lines.clear();
  state->onAddItem.emit(stone, 3);
  state->onAddItem.emit(stone, -1);
  state->onAddItem.emit(medkit, 20);     // a stat-backed block raises its stat
  state->onAddItem.emit(gearBlock, 5);   // an equipment stat is neither stat nor item
  state->onAddItem.emit(nullptr, 5);
  EXPECT_EQ(state->itemCount(stone), 2);
  EXPECT_EQ(state->getStat(health), 70);
  // Only stone has an entry. The medkit went to its stat, and the equipment block and the null
  // block left no trace.
  EXPECT_EQ(state->items.size(), 1u);
  EXPECT_EQ(spy.lines, (std::vector<std::string>{"item stone 3", "item stone 2", "stat health 70 50"}));
}

TEST_F(PlayerTest, OtherListenersOfARequestSeeItsResult) {
  std::vector<int> seen;
  // This listener is connected after the component's own handler, which has already applied the
  // request when the listener runs. It can therefore read the new count, and code that relies on
  // this breaks if the component connects later.
  state->onAddItem.connect([&](const game::BlockData* b, int) { seen.push_back(state->itemCount(b)); });
  std::vector<std::string> modes;
  state->onSetMode.connect([&](const std::string&, bool) { modes.push_back(state->mode); });
  state->onAddItem.emit(stone, 3);
  state->onAddItem.emit(stone, 2);
  state->onSetMode.emit("inventory", true);
  EXPECT_EQ(seen, (std::vector<int>{3, 5}));
  EXPECT_EQ(modes, (std::vector<std::string>{"inventory"}));
}

TEST_F(PlayerTest, ARemotePlayerCountsItemsSilentlyAndMessagesShow) {
  make(false);
  stone->message = "STONE_FOUND";
  state->onAddItem.emit(stone, 1);
  state->onAddItem.emit(stone, -1);
  state->onAddItem.emit(stone, 2);
  state->removeItems();
  EXPECT_EQ(state->itemCount(stone), 0);
  // There are no item lines for a remote player, but its pickups still show their message. Two of
  // the three changes are gains; the loss of one and the later removal show nothing.
  EXPECT_EQ(spy.lines, (std::vector<std::string>{"message STONE_FOUND", "message STONE_FOUND"}));
}

// The counts are set to zero and the entries stay. A zero entry is still written to a record, so
// the loss can be seen there.
TEST_F(PlayerTest, RemoveItemsKeepsEveryKindAtZero) {
  state->onAddItem.emit(stone, 3);
  state->onAddItem.emit(iron, 4);
  state->removeItems();
  ASSERT_EQ(state->items.size(), 2u);
  EXPECT_EQ(state->itemCount(stone), 0);
  EXPECT_EQ(state->itemCount(iron), 0);
}

TEST_F(PlayerTest, SetItemAnnouncesOnlyARealChange) {
  state->getState(false);
  // The first call creates the entry and counts as a change although the count already read as 0.
  // The second finds the same value stored and says nothing.
  state->setItem(stone, 0);
  state->setItem(stone, 0);
  state->setItem(stone, 5);
  EXPECT_EQ(spy.lines, (std::vector<std::string>{"item stone 0", "item stone 5"}));
  EXPECT_TRUE(state->itemChanged && state->sendFullState);
}

// --- equipment placement and selection

TEST_F(PlayerTest, AWeaponGoesIntoTheFirstEmptySlotElseReplacesTheSelectedOne) {
  state->setStat(maxTools, 3);
  state->tools[0] = Equipment(gun);
  state->tools[1] = Equipment(gun);
  spy.lines.clear();
  // Slot 0 is selected and full, so the new weapon goes to the empty slot 2 and is selected there.
  // The selected slot is overwritten only when no slot is free.
  state->onSetEquipment.emit(gun2);
  EXPECT_EQ(state->selected_tool, 2);
  ASSERT_TRUE(state->tools[2]);
  EXPECT_EQ(state->tools[2]->data, gun2);
  // The selection's own effects run inside the request, before the slot's news.
  EXPECT_EQ(spy.lines, (std::vector<std::string>{"info gun2 4", "select 2", "tool 2 gun2", "message tr:NEW_WEAPON_RECEIVED"}));
  EXPECT_TRUE(spy.has("message tr:NEW_WEAPON_RECEIVED"));

  state->onSetSelectedTool.emit(1);
  state->onSetEquipment.emit(drill);  // all full: the selected slot is replaced
  EXPECT_EQ(state->tools[1]->data, drill);
  EXPECT_EQ(state->tools[0]->data, gun);
  EXPECT_EQ(state->tools[2]->data, gun2);
  EXPECT_GT(body->droneUpdates, 0);
}

TEST_F(PlayerTest, EquipmentBoughtInAMachineCarriesItsModulesButBuildToolsDoNot) {
  auto* m = machine("forge", {0, 0});
  // The same module is listed twice, and both copies have to arrive on the jetpack, so duplicates
  // are not merged.
  m->modules = {speedMod, speedMod};
  body->machine = m;
  state->onSetEquipment.emit(jet);
  ASSERT_TRUE(state->jetpack);
  EXPECT_EQ(state->jetpack->modules.size(), 2u);
  EXPECT_TRUE(spy.has("jetpack jet"));
  state->setStat(maxTools, 2);
  state->tools[0] = Equipment(gun);
  // The body is still at the same machine, so the empty module list comes from the kind of tool
  // and not from the place.
  state->onSetEquipment.emit(drill);
  ASSERT_TRUE(state->tools[1]);
  EXPECT_TRUE(state->tools[1]->modules.empty());
  EXPECT_TRUE(state->sendFullState);
}

TEST_F(PlayerTest, SelectingWrapsAroundTheSlots) {
  state->setStat(maxTools, 3);
  state->tools[0] = Equipment(gun);
  // This is not a remainder: 7 selects slot 0, where 7 modulo 3 would give 1. A number past the
  // end goes to the first slot and one below zero to the last, so -1 and -4 both give 2.
  const std::vector<std::pair<int, int>> cases = {{3, 0}, {-1, 2}, {1, 1}, {7, 0}, {-4, 2}};
  for (auto [asked, got] : cases) {
    state->onSetSelectedTool.emit(asked);
    EXPECT_EQ(state->selected_tool, got) << asked;
  }
  state->selected_tool = 2;
  EXPECT_EQ(state->nextSlot(), 0);
  state->selected_tool = 0;
  EXPECT_EQ(state->previousSlot(), 2);
}

TEST_F(PlayerTest, SelectingABuildToolEntersBuildingAndAnotherToolShowsItsInfo) {
  state->setStat(maxTools, 3);
  state->tools[0] = Equipment(gun);
  state->tools[1] = Equipment(drill);
  spy.lines.clear();
  state->onSetSelectedTool.emit(1);
  EXPECT_EQ(state->mode, "constructWeapon");
  state->onSetSelectedTool.emit(0);  // a plain tool leaves the build mode
  EXPECT_EQ(state->mode, "");
  // The same slot is chosen twice on purpose. The first time it only ends the build mode; the
  // second time no such mode is active, and the tool's info is shown.
  state->onSetSelectedTool.emit(0);
  state->onSetSelectedTool.emit(2);  // empty
  // The component's own handler runs first, so what it requests comes before the
  // other listeners hear the selection.
  EXPECT_EQ(spy.lines, (std::vector<std::string>{"mode constructWeapon on", "select 1", "mode constructWeapon off",
                                                 "select 0", "info gun 4", "select 0", "info none 0", "select 2"}));
  // Each of the four selections makes one sound, and the empty slot has its own.
  EXPECT_EQ(content.sounds, (std::vector<std::string>{"tool_select", "tool_select", "tool_select", "tool_select_empty"}));
}

// --- buying rules

TEST_F(PlayerTest, BuyingStatBackedItemsStopsWithinOneOfTheCap) {
  struct Case {
    double held;
    bool canBuy;
    int maxCount;
  };
  // A purchase needs room for a whole unit: 99 + 1 reaches the cap, 99.5 + 1 passes it. The count
  // rounds up, so 100 - 10.7 = 89.3 gives 90, and 99.5 still gives 1 while canBuyItem() already
  // says no. A caller that relies on the count alone would allow that last one.
  const std::vector<Case> cases = {{99, true, 1}, {99.5, false, 1}, {100, false, 0}, {10.7, true, 90}, {0, true, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held);
    state->setStat(health, c.held);
    EXPECT_EQ(state->canBuyItem(medkit), c.canBuy);
    EXPECT_EQ(state->maxBuyCount(medkit), c.maxCount);
  }
  EXPECT_TRUE(state->canBuyItem(stone));
  EXPECT_TRUE(state->canBuyItem(nullptr));
  // -1 means that no cap limits the number, which differs from the 0 of a full stat.
  EXPECT_EQ(state->maxBuyCount(stone), -1);
}

TEST_F(PlayerTest, EquipmentCanBeBoughtUnlessTheSameGearWithTheSameModulesIsCarried) {
  auto* m = machine("shop", {0, 0});
  m->modules = {speedMod};
  // The comparison uses the modules that the current machine would fit. Away from a machine that
  // is an empty list, so a bare gun equals the one on offer and is refused.
  EXPECT_TRUE(state->canBuyEquipment(gun));
  state->tools[0] = Equipment(gun);
  EXPECT_FALSE(state->canBuyEquipment(gun));
  body->machine = m;  // this machine would fit a speed module
  EXPECT_TRUE(state->canBuyEquipment(gun));
  state->tools[0] = Equipment(gun, {speedMod});
  EXPECT_FALSE(state->canBuyEquipment(gun));

  state->jetpack = Equipment(jet, {speedMod});
  EXPECT_FALSE(state->canBuyEquipment(jet));
  body->machine = nullptr;
  // The carried jetpack has not changed. Leaving the machine alters what would be bought, a bare
  // jet, and that is a different item again.
  EXPECT_TRUE(state->canBuyEquipment(jet));

  EXPECT_EQ(state->getConstructionWeaponCount(), 0);
  state->setStat(maxTools, 3);
  state->tools[1] = Equipment(drill);
  state->tools[2] = Equipment(drill);
  EXPECT_EQ(state->getConstructionWeaponCount(), 2);
}

// --- modes

TEST_F(PlayerTest, LeavingAnyModeReturnsToPlaying) {
  state->onSetMode.emit("construct", true);
  EXPECT_EQ(state->mode, "construct");
  // The name given when switching off does not have to match the current mode; ending the bag also
  // ends building.
  state->onSetMode.emit("inventory", false);
  EXPECT_EQ(state->mode, "");
  globals.timeSinceStart = 12.5;
  state->onSetMode.emit("landing", true);
  EXPECT_EQ(state->mode, "landing");
  // The time of the change is kept because the interact key has to wait a little after it before
  // it may open the build mode.
  EXPECT_EQ(state->modeChangedTime, 12.5);
}

TEST_F(PlayerTest, TheBagClearsTheMoveFlagsButKeepsThrust) {
  // 511 sets all nine flags. Only the thrust flags are left, 128 + 256 = 384, so opening the bag
  // stops walking and firing but does not cut the thrust.
  state->setButtonMask(511);
  state->onSetMode.emit("inventory", true);
  EXPECT_EQ(state->getButtonMask(), game::PlayerStateComp::B_UPWARD | game::PlayerStateComp::B_DOWNWARD);
}

TEST_F(PlayerTest, AModeLeavesTheMachineAndRemembersIt) {
  auto* m = machine("forge", {0, 0});
  body->machine = m;
  state->onSetMode.emit("inventory", true);
  EXPECT_EQ(body->machineCalls, (std::vector<std::string>{"leave " + m->name()}));
  // The machine is remembered so that letting go of the interact key can enter it again once the
  // mode is over.
  EXPECT_EQ(state->previousModeMachine.get(), m);
}

TEST_F(PlayerTest, BuildModesShowTheGridAndTheSlotsOfIntactMachinesWithin400Pixels) {
  body->setPosition({17, -3});
  auto* near = machine("near", {300, 0});
  auto* broken = machine("broken", {0, 100});
  broken->broken = true;
  auto* far = machine("far", {418, -3});  // 401 px away
  // The fixture's world does not find machines by itself. Each must be listed with its position,
  // or the search around the body returns nothing.
  for (auto* m : {near, broken, far}) world.entities.emplace_back(m, m->position());
  state->onSetMode.emit("construct", true);
  ASSERT_EQ(world.grids.size(), 1u);
  EXPECT_EQ(world.grids[0].first, true);
  // The grid origin fits rounding down to a multiple of 8: 17 becomes 16 and -3 becomes -8.
  // Cutting towards zero would give 0 for the second and shift the grid on negative coordinates.
  EXPECT_EQ(world.grids[0].second, (Vec2{16, -8}));
  EXPECT_EQ(construction.cleared, 1);
  EXPECT_EQ(near->slotsShown, 1);
  EXPECT_EQ(broken->slotsShown, 0);
  EXPECT_EQ(far->slotsShown, 0);

  // This machine is far from the body and not in the world's list, so its reset can only come from
  // the list of hovered machines.
  auto* lit = machine("lit", {1000, 0});
  construction.hovered = {lit};
  state->onSetMode.emit("construct", false);
  EXPECT_EQ(world.grids.back().first, false);
  EXPECT_EQ(near->slotsHidden, 1);
  // Showing skips broken machines but hiding does not. A machine that breaks while its slots are
  // visible therefore still gets them hidden.
  EXPECT_EQ(broken->slotsHidden, 1);
  EXPECT_EQ(far->slotsHidden, 0);
  EXPECT_EQ(lit->defaults, 1);
  EXPECT_TRUE(construction.hovered.empty());
  EXPECT_TRUE(questions.empty());
}

TEST_F(PlayerTest, LeavingWithMarkedDeletionsAsksAndActsOnTheAnswer) {
  auto* a = machine("a", {0, 0});
  auto* b = machine("b", {0, 0});
  a->data = gun;  // any record stands for what it was built from
  state->onSetMode.emit("constructWeapon", true);
  construction.marked = {a, b};
  state->onSetMode.emit("constructWeapon", false);
  ASSERT_EQ(questions, (std::vector<std::string>{"tr:MSG_DELETE_CONSTRUCTION"}));
  // Refusing takes each marked object out of its delete phase once and empties the list, so the
  // next time the mode ends nothing is asked about them.
  no();
  EXPECT_EQ(a->deletePhases, 1);
  EXPECT_EQ(b->deletePhases, 1);
  EXPECT_TRUE(construction.marked.empty());

  // A module slot is deleted differently from a machine: it reports the module's record for the
  // news and is told to remove it through onRemove(). The stub records those calls.
  struct Slot : engine::Node2D, game::ModuleSlotObject {
    const game::Record* mod = nullptr;
    std::vector<bool> removed;
    Slot() : engine::Node2D("Slot") {}
    const game::Record* moduleRecord() const override { return mod; }
    void onRemove(bool v) override { removed.push_back(v); }
  };
  auto* slot = tree.root()->makeChild<Slot>();
  slot->mod = speedMod;
  construction.marked = {a, slot};
  state->onSetMode.emit("constructWeapon", false);
  // The id is copied before the answer because the machine is deleted by it, and the pointer must
  // not be used after that.
  const int oid = a->oid;
  yes();
  EXPECT_TRUE(spy.has("deleted gun"));
  EXPECT_TRUE(spy.has("deleted speed_1"));
  EXPECT_EQ(slot->removed, (std::vector<bool>{true}));
  EXPECT_EQ(globals.getEntity(oid), nullptr);
  EXPECT_TRUE(construction.marked.empty());
}

TEST_F(PlayerTest, WithNoOneToAskTheMarkedDeletionsAreCancelled) {
  state->ctx.confirm = nullptr;
  auto* a = machine("a", {0, 0});
  construction.marked = {a};
  state->onSetMode.emit("constructWeapon", false);
  // Without a dialog the result is the same as a refusal: nothing is deleted and no mark is left
  // behind.
  EXPECT_EQ(a->deletePhases, 1);
  EXPECT_TRUE(construction.marked.empty());
}

TEST_F(PlayerTest, ChoosingAnotherBuildToolWithMarkedDeletionsAsksFirst) {
  state->setStat(maxTools, 2);
  state->tools[0] = Equipment(drill);
  state->tools[1] = Equipment(drill);
  state->onSetSelectedTool.emit(0);
  auto* a = machine("a", {0, 0});
  construction.marked = {a};
  spy.lines.clear();
  state->onSetSelectedTool.emit(1);
  EXPECT_EQ(questions.size(), 1u);
  EXPECT_EQ(state->mode, "constructWeapon");
  // Going from one build tool to another leaves the mode and enters it again. The leaving is what
  // raises the question, and the entering is why the mode still reads constructWeapon while the
  // answer is open.
  EXPECT_EQ(spy.lines, (std::vector<std::string>{"mode constructWeapon off", "mode constructWeapon on", "select 1"}));
}

// --- tasks

TEST_F(PlayerTest, FinishingATaskStartsItsNextUntilTheChainEnds) {
  auto& t1 = content.world.add<game::TaskData>("t1");
  auto& t2 = content.world.add<game::TaskData>("t2");
  t1.next_task.data = &t2;
  state->finishTask();  // none current: nothing
  EXPECT_TRUE(spy.lines.empty());
  state->startTask(&t1);
  state->finishTask();
  // The second call finishes t2, which the first one started. t2 names no successor, so the chain
  // ends by starting none, and listeners hear that as an event of its own.
  state->finishTask();
  EXPECT_EQ(state->task, nullptr);
  EXPECT_EQ(state->finishedTasks, (std::vector<const game::TaskData*>{&t1, &t2}));
  EXPECT_EQ(spy.lines, (std::vector<std::string>{"start t1", "finish t1", "start t2", "finish t2", "start none"}));
}

// --- home and respawn

TEST_F(PlayerTest, SettingTheHomeMovesTheMarkerAndTheLocalLight) {
  std::vector<std::pair<std::string, Vec2>> markers;
  globals.onAddDirectionMarker.connect([&](const std::string& id, Vec2 p, int kind, int col, bool hide) {
    markers.emplace_back(id + " " + std::to_string(kind) + " " + std::to_string(col) + (hide ? " hidden" : ""), p);
  });
  auto* h1 = machine("h1", {100, 200});
  auto* h2 = machine("h2", {-50, 0});
  // The read clears the pending full record, so the flag checked below was raised by setHome().
  state->getState(false);
  state->setHome(h1);
  state->setHome(h1);  // already home: nothing
  EXPECT_TRUE(state->sendFullState);
  state->setHome(h2);
  EXPECT_FALSE(h1->localActive);
  EXPECT_TRUE(h2->localActive);
  // The marker sits 60 above the machine: (100, 200) gives (100, 140) and (-50, 0) gives (-50,
  // -60). Three calls leave two markers because the repeated home does nothing.
  EXPECT_EQ(markers, (std::vector<std::pair<std::string, Vec2>>{{"home 0 1", {100, 140}}, {"home 0 1", {-50, -60}}}));
  EXPECT_EQ(std::count(spy.lines.begin(), spy.lines.end(), "home"), 2);
}

TEST_F(PlayerTest, RespawnRefillsCappedStatsEmptiesItemsAndAnnouncesEveryStat) {
  state->setStat(health, 5);
  state->setStat(fuel, 1.5);
  state->setStat(money, 42);
  state->onAddItem.emit(stone, 9);
  spy.lines.clear();
  state->respawn();
  EXPECT_EQ(state->getStat(health), 100);
  EXPECT_EQ(state->getStat(fuel), 50);
  // Money has no cap to be refilled to, so it survives the respawn unchanged.
  EXPECT_EQ(state->getStat(money), 42);
  EXPECT_EQ(state->itemCount(stone), 0);
  // The items are emptied before the respawn is announced, so a listener to that event already
  // finds them gone.
  EXPECT_EQ(spy.lines.front(), "item stone 0");
  const auto respawnAt = std::find(spy.lines.begin(), spy.lines.end(), "respawn");
  ASSERT_NE(respawnAt, spy.lines.end());
  // The values are final by the time these lines are sent, hence new and old are equal. Listeners
  // get the whole set, including stats that did not change.
  EXPECT_EQ(std::vector<std::string>(respawnAt + 1, spy.lines.end()),
            (std::vector<std::string>{"stat max_health 100 100", "stat health 100 100", "stat max_fuel 50 50",
                                      "stat fuel 50 50", "stat max_tools 1 1", "stat armour 0 0",
                                      "stat money 42 42", "stat money_earnt 0 0"}));
}

// --- the start kit

struct StartKit : PlayerTest {
  game::ScenarioData scenario;
  game::TaskData* first = nullptr;
  game::TradeData *jetTrade = nullptr, *gunTrade = nullptr, *otherTrade = nullptr;
  void SetUp() override {
    PlayerTest::SetUp();
    first = &content.world.add<game::TaskData>("first");
    scenario.start_jetpack.data = jet;
    scenario.start_weapon.data = gun;
    scenario.first_task.data = first;
    scenario.start_mode = "landing";
    scenario.player_pos = {64, -32};
    scenario.start_resources = {{{"stone", stone}, 5}, {{"medkit", medkit}, 30}};
    scenario.start_stats = {{{"health", health}, 40}, {{"max_tools", maxTools}, 2}};
    // The trades are named by the growing list, t0 to t2, and cost nothing according to their
    // data. Their live multiplier starts at 1, so a trade whose price was lowered can be told from
    // one left alone.
    for (auto** t : {&jetTrade, &gunTrade, &otherTrade}) {
      *t = &content.world.add<game::TradeData>("t" + std::to_string(content.tradeList.size()));
      (*t)->cost_multiplier = 0;
      content.tradeList.push_back(*t);
    }
    jetTrade->out_equipment.data = jet;
    gunTrade->out_equipment.data = gun;
    otherTrade->out_equipment.data = gun2;
    // The scenario is a member of the fixture and is hooked up last, once the records it points at
    // exist.
    globals.scenario = &scenario;
  }
};

TEST_F(StartKit, ALocalPlayerGetsGearModeAndPlaceAtOnceAndItemsAndTaskOneFrameLater) {
  state->setDefaultState();
  ASSERT_TRUE(state->jetpack && state->tools[0]);
  EXPECT_EQ(state->jetpack->data, jet);
  EXPECT_EQ(state->tools[0]->data, gun);
  EXPECT_EQ(state->mode, "landing");
  EXPECT_EQ(body->position(), (Vec2{64, -32}));
  // The scenario gives only health 40. Raising the cap to the same number first makes 40 the full
  // value, and max_tools 2 likewise brings the second slot.
  EXPECT_EQ(state->getStat(maxHealth), 40);  // a start stat sets its cap first
  EXPECT_EQ(state->getStat(health), 40);
  EXPECT_EQ(state->tools.size(), 2u);
  EXPECT_EQ(state->itemCount(stone), 0);
  EXPECT_EQ(state->task, nullptr);
  // Items and the first task are put off, so frames have to run before they appear.
  frames(2);
  EXPECT_EQ(state->itemCount(stone), 5);
  // The kit's medkit would add 30, but health is already at the cap of 40.
  EXPECT_EQ(state->getStat(health), 40);  // the medkit is capped by the start cap
  EXPECT_EQ(state->task, first);
  // The trades for the jetpack and the gun that were handed out take over their data's multiplier
  // 0; the trade for gun2, which was not given, keeps 1.
  EXPECT_EQ(jetTrade->dataChange.multiplier, 0);
  EXPECT_EQ(gunTrade->dataChange.multiplier, 0);
  EXPECT_EQ(otherTrade->dataChange.multiplier, 1);
}

TEST_F(StartKit, ARemotePlayerGetsItsItemsAtOnceAndNoStartMode) {
  make(false);
  state->setDefaultState();
  EXPECT_EQ(state->mode, "");
  // No frame has run since the call, so the items were not put off as they are for a local player.
  EXPECT_EQ(state->itemCount(stone), 5);
}

TEST_F(StartKit, WithoutAScenarioNothingHappens) {
  globals.scenario = nullptr;
  state->setDefaultState();
  EXPECT_FALSE(state->jetpack);
  EXPECT_EQ(body->position(), (Vec2{0, 0}));
  // Nothing may be left waiting either, since a delayed part of the kit would later run without a
  // scenario.
  EXPECT_EQ(globals.pendingTimeouts(), 0u);
}

}  // namespace
