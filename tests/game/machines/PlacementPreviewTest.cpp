// The placement preview: entities dropped onto the ground within 60 px or refused above it,
// no ground search for a record that does not snap, refusal when the footprint overlaps
// something or the player cannot pay, modules snapping to the nearest fitting slot, and a
// removal tool that is never tinted as denied.
#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/render/TileSet.h"
#include "game/content/ConstructData.h"
#include "game/content/MachineData.h"
#include "game/machines/Machine.h"
#include "game/machines/PlacementPreview.h"
#include "game/machines/Slot.h"
#include "game/player/PlayerFixture.h"

using namespace playertest;
using game::Machine;
using game::MachineData;
using game::PlacementPreview;
using game::TradeData;

namespace {

// Drives a placement preview over a small tile world with one row of ground, with its other
// questions answered by the fixture. The overlap and radius services return plain members, so a
// test sets up a situation by assigning to them, while affordability is worked out from the real
// player state. Each test registers records, gives the preview a trade with setData, moves it with
// testSetPosition and then reads the verdict, position, tint or slot.
class PreviewTest : public PlayerTest {
 public:
  engine::PhysicsWorld world;
  bool overlapping = false;
  // Returned whatever centre and radius the preview asks for, so the tests alone decide which
  // machines count as near.
  std::vector<engine::Node*> nearby;
  PlacementPreview* preview = nullptr;

  // Works for any record type. Fields are read before connecting, and a record named by another
  // has to be registered first, as the furnace is before the trade that builds it.
  template <class R>
  R& record(const std::string& name, const char* json) {
    auto& r = content.world.add<R>(name);
    r.readFields(Json::parse(json));
    r.connect(content.world.lookup());
    return r;
  }

  void SetUp() override {
    // The base fixture comes first, because the code below uses the tree and the player state.
    PlayerTest::SetUp();
    auto tiles = std::make_shared<engine::TileSet>();
    tiles->createTile(0).collision = {engine::Rect2{0, 0, 8, 8}};
    world.setTileSet(tiles);
    std::vector<int> cells(16 * 16, -1);
    // Cells are stored row by row, so row 10 covers indices 160 to 175. With 8 px tiles its top
    // edge lies at 10 * 8 = 80 and it spans x from 0 to 128. All other cells are -1, which is
    // empty.
    for (int x = 0; x < 16; ++x) cells[size_t(10 * 16 + x)] = 0;  // ground at y 80
    world.addTileGrid({0, 0}, {0, 0}, 8, {16, 16}, cells);
    game::PlacementPreviewServices s;
    s.physics = [this] { return &world; };
    s.entitiesInRadius = [this](Vec2, float) { return nearby; };
    s.canAfford = [this](const TradeData& t) { return t.canExecute(state) > 0; };
    s.overlapsSomething = [this](engine::Rect2) { return overlapping; };
    preview = tree.root()->makeChild<PlacementPreview>(std::move(s));
    // Five iron pays for the furnace at 2 but not for the trades that cost 9.
    state->onAddItem.emit(iron, 5);
  }

  Machine* machine(MachineData& rec, Vec2 at) {
    game::MachineServices ms;
    // The lookup goes by kind and name, and the cast gives null when nothing suitable is found.
    ms.findModule = [this](const std::string& k) {
      return dynamic_cast<const game::ModuleData*>(content.world.find("Module", k));
    };
    auto* m = tree.root()->makeChild<Machine>(globals, ms);
    m->setData(&rec, false);
    m->setPosition(at);
    return m;
  }
};

TEST_F(PreviewTest, EntitiesDropOntoGroundWithin60PixelsAndAreRefusedAboveIt) {
  record<MachineData>("furnace", "{}");
  // A snap distance of 0 turns the ground search off, so the sign may hang in the air.
  record<game::ConstructData>("sign", R"({"placement_snap_distance": 0})");
  auto& furnace = record<TradeData>("build_furnace", R"({"in_block_1": "iron", "in_count_1": 2, "out_machine": "furnace"})");
  auto& sign = record<TradeData>("build_sign", R"({"out_construct": "sign"})");
  struct Case {
    TradeData* trade;
    Vec2 cursor;
    Vec2 expected;
    bool allowed;
    bool groundLine;
  } cases[] = {
      {&furnace, {40, 30}, {40, 80}, true, true},   // 50 px above the ground
      {&furnace, {40, 10}, {40, 10}, false, false}, // 70 px above: out of reach
      {&sign, {40, 10}, {40, 10}, true, false},     // does not snap: stays at the cursor
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trade->pan + " at y " + std::to_string(int(c.cursor.y)));
    preview->setSize(engine::Vec2i{1, 1});
    preview->setData(c.trade, 0);
    const auto at = preview->testSetPosition(c.cursor, {});
    ASSERT_TRUE(at);
    EXPECT_NEAR(at->x, c.expected.x, 0.1);
    EXPECT_NEAR(at->y, c.expected.y, 0.1);
    EXPECT_EQ(preview->isAllowed(), c.allowed);
    // The ground line is told from other boundaries by its width of 2.
    EXPECT_EQ(preview->boundary.has_value() && preview->boundary->size.x == 2, c.groundLine);
    if (c.groundLine) {
      // The line spans the drop from the cursor to the ground: 80 - 30 = 50.
      EXPECT_NEAR(preview->boundary->size.y, 50, 0.1);
    }
  }
}

TEST_F(PreviewTest, OverlapOrAnEmptyPurseDeniesAndBlocksGoWhereTheCursorIs) {
  record<MachineData>("furnace", "{}");
  auto& furnace = record<TradeData>("build_furnace", R"({"in_block_1": "iron", "in_count_1": 2, "out_machine": "furnace"})");
  auto& dear = record<TradeData>("build_dear", R"({"in_block_1": "iron", "in_count_1": 9, "out_machine": "furnace"})");
  auto& wall = record<TradeData>("build_stone", R"({"in_block_1": "iron", "in_count_1": 9, "out_block": "stone"})");
  preview->setData(&furnace, 0);
  overlapping = true;
  // At y 60 the ground is 20 px below, well within reach, so the refusal can come from the overlap
  // alone.
  preview->testSetPosition({40, 60}, {});
  EXPECT_FALSE(preview->isAllowed());
  overlapping = false;
  preview->testSetPosition({40, 60}, {});
  EXPECT_TRUE(preview->isAllowed());
  // The place is the one just allowed; what differs is the price of 9 against 5 iron.
  preview->setData(&dear, 0);
  preview->testSetPosition({40, 60}, {});
  EXPECT_FALSE(preview->isAllowed());
  // A block: no ground search, nothing returned, affordability from updateVisuals.
  preview->setData(&wall, 0);
  preview->updateVisuals();
  // The second argument is taken off the cursor: {16, 8} less {8, 0} puts the block at {8, 8}.
  EXPECT_FALSE(preview->testSetPosition({16, 8}, {8, 0}).has_value());
  EXPECT_EQ(preview->position(), (Vec2{8, 8}));
  EXPECT_FALSE(preview->isAllowed());
  EXPECT_EQ(preview->entities()->modulate(), preview->denyColor);
}

// Slot offsets are relative to the machine, so the crafter's slots lie at (90, 72) and (110, 72)
// and the store's at (60, 72). In the first row the cursor is 2 px from the store's slot, yet the
// speed module goes to the crafter, 28 px away, because the store's does not fit it.
TEST_F(PreviewTest, ModulesSnapToTheNearestFittingSlot) {
  auto& crafter = record<MachineData>("crafter", R"({"slots": [{"pos": [-10, -8]}, {"pos": [10, -8]}]})");
  auto& store = record<MachineData>("store", R"({"mode": "store", "slots": [{"pos": [0, -8]}]})");
  auto& speedTrade = record<TradeData>("build_speed", R"({"out_module": "speed_1"})");
  auto& droneTrade = record<TradeData>("build_drone", R"({"out_module": "drone_1"})");
  record<game::ModuleData>("remove_module", "{}");
  auto& removeTrade = record<TradeData>("build_remove_module", R"({"out_module": "remove_module", "out_action": "remove"})");
  Machine* a = machine(crafter, {100, 80});
  Machine* s = machine(store, {60, 80});
  nearby = {s, a};
  // The filled slot is closed to new modules and is the one a removal can pick. In the removal row
  // the empty slot is 2 px from the cursor, and the filled one 22 px away is still chosen.
  a->slots[1]->setModule(powerMod, nullptr);
  struct Case {
    const char* what;
    TradeData* trade;
    Vec2 cursor;
    game::Slot* slot;
  } cases[] = {
      {"speed near the store: the crafter's free slot", &speedTrade, {62, 72}, a->slots[0]},
      {"drone near the store: the store's slot", &droneTrade, {62, 72}, s->slots[0]},
      {"removal: only the filled slot", &removeTrade, {88, 72}, a->slots[1]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    preview->setData(c.trade, 0);
    // The return value is the cursor itself; the chosen slot is read separately through snapSlot.
    EXPECT_EQ(preview->testSetPosition(c.cursor, {}), c.cursor);
    EXPECT_EQ(preview->snapSlot(), c.slot);
    EXPECT_TRUE(preview->isAllowed());
  }
  // The removal tool is never tinted.
  EXPECT_EQ(preview->entities()->modulate(), (engine::Color{1, 1, 1, 1}));
  // No machine near: refused, at the cursor.
  nearby.clear();
  preview->setData(&speedTrade, 0);
  preview->testSetPosition({30, 30}, {});
  EXPECT_EQ(preview->snapSlot(), nullptr);
  EXPECT_FALSE(preview->isAllowed());
  EXPECT_EQ(preview->position(), (Vec2{30, 30}));
}

}  // namespace
