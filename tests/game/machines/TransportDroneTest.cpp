// Transport drones of drone modules between real machines: which machines a filter
// serves, one unit per trip, hover points, and the drone state kept in the slot state.
#include <gtest/gtest.h>

#include <map>

#include "game/content/MachineData.h"
#include "game/machines/Machine.h"
#include "game/machines/Slot.h"
#include "game/machines/TransportDrone.h"
#include "game/player/PlayerFixture.h"

using namespace playertest;
using game::Machine;
using game::MachineData;
using game::TradeData;
using game::TransportDrone;

namespace {

// Fixture that runs real machines in the scene tree while the services they call record what
// happens. A test adds trades and records, places machines, puts a drone module into a slot,
// advances time with fly() and then reads the machines' counters, sounds and drops. placed holds
// plain pointers, so a machine must leave it before it is freed.
class TransportDroneTest : public PlayerTest {
 public:
  std::vector<std::pair<std::string, Vec2>> sounds;
  std::map<std::string, int> drops;
  std::vector<Machine*> placed;
  game::BlockData* moneyBlock = nullptr;

  void SetUp() override {
    PlayerTest::SetUp();
    moneyBlock = block("money");
  }
  TradeData& trade(const std::string& name, const char* json) {
    auto& t = content.world.add<TradeData>(name);
    t.readFields(Json::parse(json));
    t.connect(content.world.lookup());
    return t;
  }
  MachineData& machineRecord(const std::string& name, const char* json) {
    auto& m = content.world.add<MachineData>(name);
    m.readFields(Json::parse(json));
    m.connect(content.world.lookup());
    return m;
  }
  game::ModuleData* droneModule(const std::string& filter) {
    game::ModuleData* m = module("drone_" + filter, "drone");
    m->filter = filter;
    return m;
  }
  // The lambdas capture the fixture, so what a machine does ends up in sounds and drops. The find
  // lookups use dynamic_cast, which turns a missing record into a null pointer.
  game::MachineServices services() {
    game::MachineServices s;
    s.playSound = [this](const std::string& n, Vec2 at) { sounds.emplace_back(n, at); };
    s.spawnDebris = [this](Vec2, const game::BlockData* b, int n) { drops[b->pan] += n; };
    s.findTrade = [this](const std::string& k) { return dynamic_cast<TradeData*>(content.world.find("Trade", k)); };
    s.findBlock = [this](const std::string& k) -> const game::BlockData* {
      return dynamic_cast<game::BlockData*>(content.world.find("Block", k));
    };
    s.findModule = [this](const std::string& k) -> const game::ModuleData* {
      return dynamic_cast<game::ModuleData*>(content.world.find("Module", k));
    };
    // Searches only placed, so a machine the test has erased from that list is no longer offered,
    // even before it is freed. The edge of the circle counts as inside, and a machine in placed
    // that asks around its own position finds itself as well.
    s.entitiesInRadius = [this](Vec2 at, float r) {
      std::vector<engine::Node*> out;
      for (Machine* m : placed)
        if (m->globalPosition().distanceTo(at) <= r) out.push_back(m);
      return out;
    };
    return s;
  }
  Machine* place(MachineData& rec, Vec2 at) {
    auto* m = tree.root()->makeChild<Machine>(globals, services());
    m->globals = &globals;
    m->setPosition(at);
    m->setData(&rec, true, -1);
    m->setConf(Json{{"broken", false}});
    placed.push_back(m);
    return m;
  }
  // A store holding `count` units of `item`, through the state a player's storing leaves.
  Machine* store(MachineData& rec, Vec2 at, const std::string& item, int count) {
    Machine* m = place(rec, at);
    // The count is entry 1 of the state, and entry 6, the list of slot states, is empty, so a
    // store made this way starts without modules.
    m->setState(Json::array({Json::array({"store", item, 1}), count, 0, -1, 0, 1, Json::array(), Json::array(), 0,
                             Json::array({0, 0, 0}), 100}));
    return m;
  }
  // Gives null when the slot holds no drone, but throws if the machine has no such slot, since
  // slots.at() checks the index.
  TransportDrone* droneOf(Machine* m, size_t slot = 0) { return m->slots.at(slot)->drone.get(); }
  // Runs the drones (and production) for `seconds` of game time at 60 frames a second.
  void fly(double seconds) {
    // The frame count is cut to a whole number: 0.2 seconds gives 12 frames and 1.0 / 60 gives
    // exactly one. In each frame the clock moves first, then the machines, then the drones, so a
    // drone sees what its machine did in the same frame.
    for (int i = 0; i < int(seconds * 60); ++i) {
      globals.timeSinceStart += 1.0 / 60;
      for (Machine* m : placed) m->process(1.0 / 60);
      // Drones are children of the root beside the machines, not below them, so they are picked
      // out of the root's children by type.
      for (const auto& c : tree.root()->children())
        if (auto* d = dynamic_cast<TransportDrone*>(c.get())) d->process(1.0 / 60);
    }
  }
  // The home trade's sound, which a delivery plays at its target.
  int soundsAt(Vec2 at) const {
    // Comparing positions for exact equality works because the machines stay where place() put
    // them.
    return int(std::count_if(sounds.begin(), sounds.end(),
                             [&](const auto& s) { return s.first == "whoosh" && s.second == at; }));
  }
};

// The seller and the container stand closer to the furnace than the near forge does, at 80 and 60
// against 120. A choice by distance alone would pick one of them, so the filter has to be what
// rules them out.
TEST_F(TransportDroneTest, ACraftDroneCarriesFinishedUnitsToACraftingMachineOnly) {
  trade("bake", R"({"in_block_1": "stone", "in_count_1": 1, "out_block": "iron", "duration": 1,
                   "trade_sound": "whoosh"})");
  trade("smith", R"({"in_block_1": "iron", "in_count_1": 1, "out_block": "medkit", "duration": 100})");
  trade("sell_iron", R"({"in_block_1": "iron", "in_count_1": 1, "out_block": "money"})");
  auto& furnace = machineRecord("furnace", R"({"trade": "bake", "slots": [{"pos": [-5, -10]}]})");
  auto& forge = machineRecord("forge", R"({"trade": "smith"})");
  auto& seller = machineRecord("seller", R"({"trade": "sell_iron"})");
  auto& box = machineRecord("box", R"({"mode": "store"})");
  Machine* home = place(furnace, {0, 0});
  Machine* near = place(forge, {120, 0});
  Machine* far = place(forge, {-520, 0});
  Machine* sell = place(seller, {-80, 0});
  Machine* container = store(box, {60, 0}, "iron", 0);
  // The finished units are set by hand and no stone is supplied, so these three are all the drone
  // has to carry.
  home->finishedCount = 3;
  home->slots[0]->setModule(droneModule("craft"), nullptr);
  TransportDrone* d = droneOf(home);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->filter, "craft");

  // One unit per trip: the first is on board at once, the others wait at home.
  fly(1.0 / 60);
  // After one frame the count has gone from 3 to 2: the unit leaves the machine's count at the
  // moment it is on board, so it is never counted twice.
  EXPECT_TRUE(d->carrying);
  EXPECT_EQ(home->finishedCount, 2);
  fly(10);
  EXPECT_EQ(home->finishedCount, 0);
  EXPECT_EQ(near->storedCount, 3);  // each delivery completes the timed trade's input
  EXPECT_EQ(soundsAt(near->globalPosition()), 3);
  EXPECT_EQ(far->storedCount, 0);
  EXPECT_EQ(container->storedCount, 0);
  EXPECT_EQ(soundsAt(sell->globalPosition()), 0);
  // Home again and waiting beside the machine.
  EXPECT_FALSE(d->carrying);
  // The drone keeps moving while it waits, so a distance is checked rather than an exact place.
  // The limits used in the hover test, 3.3 across and 6.1 up or down, give at most about 6.9,
  // which fits under 8.
  EXPECT_LT(d->globalPosition().distanceTo(d->hoverPoint()), 8);
}

// Seller, buyer and forge all stand 100 units from the furnace, so distance cannot decide between
// them. The two money trades both take one iron and differ only in their names and in out_count.
TEST_F(TransportDroneTest, ASellDroneServesOnlyMachinesThatGiveMoneyAndNeverABuyingTrade) {
  trade("bake", R"({"in_block_1": "stone", "in_count_1": 1, "out_block": "iron", "duration": 1,
                   "trade_sound": "whoosh"})");
  trade("sell_iron", R"({"in_block_1": "iron", "in_count_1": 1, "out_block": "money", "out_count": 4})");
  trade("buy_iron_back", R"({"in_block_1": "iron", "in_count_1": 1, "out_block": "money"})");
  trade("smith", R"({"in_block_1": "iron", "in_count_1": 1, "out_block": "medkit", "duration": 100})");
  auto& furnace = machineRecord("furnace", R"({"trade": "bake", "slots": [{"pos": [5, -10]}]})");
  Machine* home = place(furnace, {0, 0});
  Machine* seller = place(machineRecord("seller", R"({"trade": "sell_iron"})"), {100, 0});
  Machine* buyer = place(machineRecord("buyer", R"({"trade": "buy_iron_back"})"), {-100, 0});
  Machine* forge = place(machineRecord("forge", R"({"trade": "smith"})"), {0, -100});
  home->finishedCount = 2;
  home->slots[0]->setModule(droneModule("sell"), nullptr);
  fly(8);
  EXPECT_EQ(home->finishedCount, 0);
  EXPECT_EQ(soundsAt(seller->globalPosition()), 2);
  EXPECT_EQ(soundsAt(buyer->globalPosition()), 0);
  EXPECT_EQ(forge->storedCount, 0);
  // An instant trade pays out only when the player's own items would also pay; the
  // delivered units are used up either way.
  EXPECT_EQ(state->itemCount(moneyBlock), 0);
  EXPECT_EQ(seller->block_counts[0], 0);
}

// Both possible targets are 150 units away and share one record, so only the stored item tells
// them apart. The sum must hold too: 3 units from home and the 1 already there make 4, while the
// stone store keeps its 1.
TEST_F(TransportDroneTest, AStoreDroneMovesStoredUnitsToAnotherStoreOfTheSameItem) {
  auto& box = machineRecord("box", R"({"mode": "store", "slots": [{"pos": [-5, -10]}]})");
  Machine* home = store(box, {0, 0}, "iron", 3);
  Machine* same = store(box, {150, 0}, "iron", 1);
  // A store of another item never receives: counted there, iron would turn into stone.
  Machine* other = store(box, {-150, 0}, "stone", 1);
  home->slots[0]->setModule(droneModule("store"), nullptr);
  fly(1.0 / 60);
  EXPECT_EQ(home->storedCount, 2);
  fly(12);
  EXPECT_EQ(home->storedCount, 0);
  EXPECT_EQ(same->storedCount, 4);
  EXPECT_EQ(other->storedCount, 1);
  // Its own slot counts too, but the drone of the target store has nothing to take back
  // while it waits: the units stay where they were brought.
}

TEST_F(TransportDroneTest, DronesOfTwoSlotsHoverTenUnitsApart) {
  trade("bake", R"({"in_block_1": "stone", "in_count_1": 1, "out_block": "iron", "duration": 1})");
  auto& furnace = machineRecord("furnace", R"({"trade": "bake", "slots": [{"pos": [-5, -10]}, {"pos": [5, -10]}]})");
  Machine* home = place(furnace, {300, 200});
  game::ModuleData* mod = droneModule("craft");
  home->slots[0]->setModule(mod, nullptr);
  home->slots[1]->setModule(mod, nullptr);
  // Both expected points are the machine's position plus the slot's position plus (-3, -10). For
  // the first slot that is 300 - 5 - 3 = 292 and 200 - 10 - 10 = 180, and for the second 300 + 5 -
  // 3 = 302 at the same height.
  EXPECT_EQ(droneOf(home, 0)->hoverPoint(), (Vec2{292, 180}));
  EXPECT_EQ(droneOf(home, 1)->hoverPoint(), (Vec2{302, 180}));
  fly(2);
  for (size_t i = 0; i < 2; ++i) {
    const Vec2 off = droneOf(home, i)->globalPosition() - droneOf(home, i)->hoverPoint();
    // A waiting drone is allowed to drift around its point, by no more than these amounts on each
    // axis.
    EXPECT_LE(std::abs(off.x), 3.3f) << i;
    EXPECT_LE(std::abs(off.y), 6.1f) << i;
  }
}

TEST_F(TransportDroneTest, ADroneStateSavedInTheSlotStateResumesTheTrip) {
  trade("bake", R"({"in_block_1": "stone", "in_count_1": 1, "out_block": "iron", "duration": 1})");
  trade("smith", R"({"in_block_1": "iron", "in_count_1": 1, "out_block": "medkit", "duration": 100})");
  auto& furnace = machineRecord("furnace", R"({"trade": "bake", "slots": [{"pos": [-5, -10]}]})");
  game::ModuleData* mod = droneModule("craft");
  Machine* home = place(furnace, {0, 0});
  Machine* forge = place(machineRecord("forge", R"({"trade": "smith"})"), {200, 0});
  home->finishedCount = 1;
  home->slots[0]->setModule(mod, nullptr);
  // Twelve frames are enough to load the unit but too few to cover the 200 units to the forge, so
  // the state is saved in the middle of the trip.
  fly(0.2);
  const Json saved = home->getState();
  // Entry 6 lists the slots, and entry 2 of a slot is its drone's state: position, carrying flag,
  // the target's oid, the block's name and the filter.
  const Json& droneState = saved[6][0][2];
  ASSERT_TRUE(droneState.is_array());
  EXPECT_EQ(droneState[1], true);
  EXPECT_EQ(droneState[2], forge->oid);
  EXPECT_EQ(droneState[3], "iron");
  EXPECT_EQ(droneState[4], "craft");

  // The chunk comes back: the old machine and drone are gone, a new one takes the state.
  home->slots[0]->onRemove(false);
  drops.clear();
  // The pointer is erased before the flush frees the machine, because fly() and the radius search
  // would otherwise touch freed memory.
  placed.erase(std::find(placed.begin(), placed.end(), home));
  home->queueFree();
  tree.flushEndOfFrame();
  Machine* back = place(furnace, {0, 0});
  // The forge was not replaced, so the saved oid still leads to it. The only unit was already on
  // board when the state was saved, which means the forge can get it from the restored drone
  // alone.
  back->setState(saved);
  TransportDrone* d = droneOf(back);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->carrying);
  fly(3);
  EXPECT_EQ(forge->storedCount, 1);
  EXPECT_FALSE(d->carrying);
}

// Each case starts with a single unit, and the expected stored and dropped counts add up to 1, so
// a unit that vanished or was doubled would show.
TEST_F(TransportDroneTest, AUnitOnBoardIsNeverLost) {
  trade("bake", R"({"in_block_1": "stone", "in_count_1": 1, "out_block": "iron", "duration": 1})");
  trade("smith", R"({"in_block_1": "iron", "in_count_1": 1, "out_block": "medkit", "duration": 100})");
  auto& furnace = machineRecord("furnace", R"({"trade": "bake", "slots": [{"pos": [-5, -10]}]})");
  auto& forgeRec = machineRecord("forge", R"({"trade": "smith"})");
  struct Case {
    const char* what;
    bool secondForge;
    bool removeModule;
    int forgeStored, dropped;
  };
  for (const Case& c : {
           Case{"the target goes: the next one takes it", true, false, 1, 0},
           Case{"the target goes and none is left: it falls", false, false, 0, 1},
           Case{"the module is taken out: it falls", true, true, 0, 1},
       }) {
    drops.clear();
    for (Machine* m : placed) m->queueFree();
    placed.clear();
    // queueFree() only marks the machines; the flush removes them, so each case starts without the
    // machines of the one before.
    tree.flushEndOfFrame();
    Machine* home = place(furnace, {0, 0});
    Machine* first = place(forgeRec, {300, 0});
    Machine* second = c.secondForge ? place(forgeRec, {0, 300}) : nullptr;
    home->finishedCount = 1;
    home->slots[0]->setModule(droneModule("craft"), nullptr);
    TransportDrone* d = droneOf(home);
    // Six frames put the unit on board while both forges are still 300 units away.
    fly(0.1);
    ASSERT_TRUE(d->carrying) << c.what;
    // The two forges are equally far from home, so the test does not assume which one was chosen
    // but asks the drone. With one forge the target must be first, as second is null.
    Machine* gone = d->target.get() == first ? first : second;
    if (c.removeModule) {
      // Taking the module out ends the drone's work, so d is not read again after this. The second
      // forge is still there, yet the unit falls instead of being delivered.
      home->slots[0]->onRemove(true);
    } else {
      placed.erase(std::find(placed.begin(), placed.end(), gone));
      gone->queueFree();
      tree.flushEndOfFrame();
    }
    fly(4);
    int stored = 0;
    // The sum runs over all machines still placed, home included, so a unit put into the wrong
    // store would be noticed as well.
    for (Machine* m : placed) stored += m->storedCount;
    EXPECT_EQ(stored, c.forgeStored) << c.what;
    EXPECT_EQ(drops["iron"], c.dropped) << c.what;
    EXPECT_EQ(home->finishedCount, 0) << c.what;
  }
}

// One drone takes all the states in turn. They cover values that are no array, an empty array,
// wrong types in each entry, numbers too large for a float or a 32-bit integer, and a well-formed
// state naming a target and a block that do not exist.
TEST_F(TransportDroneTest, MalformedDroneStatesChangeNothingTheyDoNotName) {
  auto& furnace = machineRecord("furnace", R"({"slots": [{"pos": [-5, -10]}]})");
  Machine* home = place(furnace, {0, 0});
  home->slots[0]->setModule(droneModule("craft"), nullptr);
  TransportDrone* d = droneOf(home);
  for (const char* bad : {"null", "{}", "[]", R"(["x", "y", "z", 5, 6])", R"([[1e300, 1e300], 1, 99999999999, [], {}])",
                          R"([null, true, -5, "no_such_block", "craft"])"}) {
    d->setState(Json::parse(bad));
    EXPECT_EQ(d->block, nullptr) << bad;
    EXPECT_EQ(d->target.get(), nullptr) << bad;
    EXPECT_TRUE(std::isfinite(d->globalPosition().x)) << bad;
    // Some of these states may switch carrying on, so it is cleared to keep one case from
    // affecting the next.
    d->carrying = false;
  }
}

}  // namespace

namespace {

TEST_F(TransportDroneTest, ASlotOutsideTheSceneStartsItsSavedDroneWhenItEnters) {
  trade("bake", R"({"in_block_1": "stone", "in_count_1": 1, "out_block": "iron", "duration": 1})");
  auto& furnace = machineRecord("furnace", R"({"trade": "bake", "slots": [{"pos": [-5, -10]}]})");
  // The returned record is not needed here. It only has to exist in the content, because
  // setState() gives the module by name and the machine looks it up through findModule.
  droneModule("craft");
  // Built for a chunk that is not active yet: the machine is nobody's child.
  auto m = std::make_unique<Machine>(globals, services());
  m->globals = &globals;
  m->setPosition({40, 0});
  m->setData(&furnace, true, -1);
  // The saved filter, "sell", differs from the module's "craft" on purpose, so the check below can
  // tell which one wins. The position is null, and the drone then starts at the machine itself,
  // not at its hover point.
  m->setState(Json::parse(R"(["bake", 0, 0, -1, 0, 1, [["drone_craft", "", [null, false, -1, "iron", "sell"]]],
                               [], 0, [0, 0, 0], 100])"));
  EXPECT_EQ(droneOf(m.get()), nullptr);
  Machine* in = static_cast<Machine*>(tree.root()->addChild(std::move(m)));
  TransportDrone* d = droneOf(in);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->block, iron);  // from the saved state
  EXPECT_EQ(d->filter, "craft");  // the module decides the filter
  EXPECT_EQ(d->globalPosition(), (Vec2{40, 0}));
  // Leaving and coming back with its chunk keeps the one drone.
  in->parent()->removeChild(in).release();
  tree.root()->addChild(std::unique_ptr<engine::Node>(in));
  EXPECT_EQ(droneOf(in), d);
  int drones = 0;
  // Starting a drone on every entry into the tree would leave two here, even if the slot pointed
  // to only one of them.
  for (const auto& c : tree.root()->children()) drones += dynamic_cast<TransportDrone*>(c.get()) != nullptr;
  EXPECT_EQ(drones, 1);
}

}  // namespace

namespace {

TEST_F(TransportDroneTest, APreviewMachineStartsNoDrone) {
  auto& furnace = machineRecord("furnace", R"({"slots": [{"pos": [-5, -10]}]})");
  auto* preview = tree.root()->makeChild<Machine>(globals, services());
  // The false stands where place() passes true. This machine is in the tree and its slot gets a
  // module, so neither of those is the reason the drone is missing.
  preview->setData(&furnace, false, -1);
  preview->slots[0]->setModule(droneModule("craft"), nullptr);
  EXPECT_EQ(droneOf(preview), nullptr);
}

}  // namespace
