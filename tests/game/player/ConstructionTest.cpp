// The build cursor against a real player state: blocks painted by dragging and paid per
// tile, refused places, block removal, machines built where the preview says, modules set
// into slots, deletion marks and their confirmation, the screen edge and the outer square,
// the pointer handing the cursor to the steps and back, and the hover light.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "PlayerFixture.h"
#include "engine/render/SpriteMaterial.h"
#include "game/content/MachineData.h"
#include "game/player/ConstructionComp.h"
#include "game/player/ConstructionPreview.h"

using namespace playertest;
using engine::Vec2i;
using game::ConstructionComp;
using game::TradeData;

namespace {

// Drives the build cursor with a settable preview stub and with services that are lambdas over the
// fixture's pointer, pad flag, tile map and hits. A test picks a trade with setBuilding, presses
// or releases through setInput, and calls at() to move the pointer and run one update. Outcomes
// are read from the tiles, the built and sounds lists, the marks on objects and the iron left in
// the player state.
struct FakePreview : game::ConstructionPreview {
  bool allowed = true;
  const TradeData* trade = nullptr;
  engine::Node* slot = nullptr;
  std::optional<Vec2> ground;  // where a scene build lands; unset: the cursor
  FakePreview() : game::ConstructionPreview("PlacementPreview") {}
  void setSize(std::optional<Vec2i> size) override { setVisible(size.has_value()); }
  void clear() override {}
  void setData(const TradeData* t, int) override { trade = t; }
  void updateVisuals() override {}
  // The landing place can differ from the cursor: with ground at {24, 40} the furnace is built
  // there although the pointer is over tile {3, 2}.
  std::optional<Vec2> testSetPosition(Vec2 pos, Vec2) override { return ground ? *ground : pos; }
  bool isAllowed() const override { return allowed; }
  const TradeData* tradeData() const override { return trade; }
  engine::Node* snapSlot() const override { return slot; }
  // The stub itself serves as the parent. The cast is needed because a const override has to
  // return a mutable node.
  engine::Node* entityParent() const override { return const_cast<FakePreview*>(this); }
};

// A machine, platform or slot as the cursor sees it.
struct Markable : engine::Node2D, game::Entity, game::DeleteMarkable, game::MaterialHighlight {
  bool marked = false;
  std::string look = "default";
  explicit Markable(std::string n) : engine::Node2D(std::move(n)) {}
  // Toggles and returns the new state, so a second call takes the mark back. That lets a test tell
  // one call per press from two.
  bool setDeletePhase() override { return marked = !marked; }
  void setMaterialAll(const std::shared_ptr<engine::SpriteMaterial>&) override { look = "hover"; }
  void setMaterialDefault() override { look = "default"; }
};

struct BuildTest : PlayerTest {
  ConstructionComp* comp = nullptr;
  FakePreview* preview = nullptr;
  Vec2 pointer;
  bool pad = false;
  Vec2 cameraOffset;
  std::map<Vec2i, const game::BlockData*> tiles;
  std::vector<std::string> sounds, built;
  std::vector<engine::Node*> hits;  // what every overlap query finds
  int flashes = 0;
  game::BlockData* wall = nullptr;
  game::MachineData* furnace = nullptr;
  TradeData *buildWall, *buildFurnace, *removeBlock, *removeMachine, *buildSpeed, *removeModule;

  TradeData& trade(const std::string& name, const char* json) {
    auto& t = content.world.add<TradeData>(name);
    // The fields are read first and connect then gets the lookup for the names in them, which is
    // why SetUp adds the wall, furnace and remove_module records before the trades that name them.
    t.readFields(Json::parse(json));
    t.connect(content.world.lookup());
    return t;
  }

  void SetUp() override {
    PlayerTest::SetUp();
    wall = block("wall");
    furnace = &content.world.add<game::MachineData>("furnace");
    content.world.add<game::ModuleData>("remove_module");
    buildWall = &trade("build_wall", R"({"in_block_1": "iron", "in_count_1": 1, "out_block": "wall"})");
    // Not kept in a field: it only has to be found by name, which is what makes stone removable.
    trade("build_stone", R"({"out_block": "stone"})");
    removeBlock = &trade("build_remove_block", R"({"out_block": "stone"})");
    buildFurnace = &trade("build_furnace", R"({"in_block_1": "iron", "in_count_1": 3, "out_machine": "furnace"})");
    removeMachine = &trade("build_remove_machine", R"({"out_machine": "furnace", "out_action": "remove"})");
    buildSpeed = &trade("build_module_speed", R"({"in_block_1": "iron", "in_count_1": 2, "out_module": "speed_1"})");
    removeModule = &trade("build_remove_module", R"({"out_module": "remove_module", "out_action": "remove"})");
    // The budget behind the item counts in the tests: a wall costs 1 iron, a speed module 2 and a
    // furnace 3.
    state->onAddItem.emit(iron, 10);
    makeComp();
  }

  void makeComp() {
    game::ConstructionServices s;
    s.pointer = [this] { return pointer; };
    s.lastInputPad = [this] { return pad; };
    s.viewSize = [] { return Vec2{320, 180}; };
    s.cameraOffset = [this] { return cameraOffset; };
    s.setCameraOffset = [this](Vec2 o) { cameraOffset = o; };
    s.playSound = [this](std::string_view n) { sounds.emplace_back(n); };
    s.getBlocks = [this](Vec2i t) {
      game::BlockQueries::Selection sel;
      // Null entries are left out, so a tile emptied by the removal tool reads the same as one
      // that was never filled. Each block gets an alignment entry beside it, so both maps hold the
      // same keys.
      if (auto it = tiles.find(t); it != tiles.end() && it->second) sel.blocks[t] = it->second, sel.alignments[t] = 0;
      return sel;
    };
    s.setBlocks = [this](const game::TileBlocks& b, const game::TileBlocks&, const game::TileAlignments&) {
      for (auto& [t, blk] : b) tiles[t] = blk;
    };
    s.findTrade = [this](std::string_view n) { return dynamic_cast<TradeData*>(content.world.find("Trade", n)); };
    s.overlaps = [this](Vec2, float) { return hits; };
    s.buildEntity = [this](const game::Record& r, Vec2 at) {
      // Coordinates are cut to whole numbers for the log, so {24, 40} becomes "furnace 24,40".
      built.push_back(r.pan + " " + std::to_string(int(at.x)) + "," + std::to_string(int(at.y)));
    };
    s.toolFlash = [this] { ++flashes; };
    s.installModule = [this](engine::Node* slot, const game::ModuleData* m, TradeData*) {
      built.push_back(m->pan + " into " + slot->name());
    };
    comp = body->makeChild<ConstructionComp>(std::move(s));
    auto p = std::make_unique<FakePreview>();
    // Taken before the move below, because the unique_ptr is null once the component owns the
    // preview.
    preview = p.get();
    comp->setPreview(std::move(p));
    comp->attach(state, body);
    state->mode = "construct";
  }

  // The pointer over a tile's centre, one step.
  void at(Vec2i tile) {
    // Tiles are 8 px wide and the 2 px keep the pointer in the first half of one. Tile 3 gives 26,
    // and with the half tile that scene outputs add, 30 still falls in tile 3.
    pointer = Vec2{tile.x * 8.f + 2, tile.y * 8.f + 2};
    comp->update();
  }
  int count(const std::string& sound) const { return int(std::count(sounds.begin(), sounds.end(), sound)); }
};

TEST_F(BuildTest, DraggingABlockPlacesOnePerEmptyTileEnteredAndPaysEach) {
  tiles[{1, 0}] = stone;
  comp->setBuilding(buildWall);
  comp->setInput("place", true);
  // Two of the tiles get a second step without the pointer moving. Those steps must not pay again,
  // so 10 iron ends at 8.
  for (Vec2i t : {Vec2i{0, 0}, Vec2i{0, 0}, Vec2i{1, 0}, Vec2i{2, 0}, Vec2i{2, 0}}) at(t);
  EXPECT_EQ(tiles[(Vec2i{0, 0})], wall);
  EXPECT_EQ(tiles[(Vec2i{1, 0})], stone);  // a tile that holds a block is left alone
  EXPECT_EQ(tiles[(Vec2i{2, 0})], wall);
  EXPECT_EQ(state->itemCount(iron), 8);
  EXPECT_EQ(count("place"), 2);
  EXPECT_EQ(count("error"), 0);
}

TEST_F(BuildTest, ARefusedPlaceSaysErrorOncePerPress) {
  preview->allowed = false;
  comp->setBuilding(buildFurnace);
  for (int press = 0; press < 2; ++press) {
    comp->setInput("place", true);
    // Three held steps make one sound. The release and the step after it arm the next press, so
    // two presses give two errors.
    for (int i = 0; i < 3; ++i) at({3, 0});
    comp->setInput("place", false);
    at({3, 0});
  }
  EXPECT_EQ(count("error"), 2);
  EXPECT_TRUE(built.empty());
  EXPECT_EQ(state->itemCount(iron), 10);
}

TEST_F(BuildTest, RemovingBlocksEmptiesOnlyBuildableOnesAndKeepsDragging) {
  // wall and stone have "build_" trades; iron has none.
  tiles[{0, 0}] = wall;
  tiles[{1, 0}] = iron;
  tiles[{2, 0}] = stone;
  comp->setBuilding(removeBlock);
  comp->setInput("place", true);
  // The button stays down from wall over iron to stone, so a block that can't be removed must not
  // end the drag.
  for (int x = 0; x < 3; ++x) at({x, 0});
  EXPECT_EQ(tiles[(Vec2i{0, 0})], nullptr);
  EXPECT_EQ(tiles[(Vec2i{1, 0})], iron);
  EXPECT_EQ(tiles[(Vec2i{2, 0})], nullptr);
  EXPECT_EQ(count("pick"), 2);
}

TEST_F(BuildTest, AMachineIsBuiltWhereThePreviewDropsItOncePerPress) {
  preview->ground = Vec2{24, 40};
  comp->setBuilding(buildFurnace);
  comp->setInput("place", true);
  // Holding the button over the same spot must not build again: one furnace for four steps, and
  // iron goes from 10 to 7.
  for (int i = 0; i < 4; ++i) at({3, 2});
  ASSERT_EQ(built, (std::vector<std::string>{"furnace 24,40"}));
  EXPECT_EQ(state->itemCount(iron), 7);
  EXPECT_FALSE(preview->isVisible());  // hidden until the cursor moves on
  EXPECT_EQ(count("repair"), 1);
  // A step with the button up is run between the two presses, so the second press counts as a new
  // one.
  comp->setInput("place", false);
  at({3, 2});
  comp->setInput("place", true);
  at({3, 2});
  EXPECT_EQ(built.size(), 2u);
}

TEST_F(BuildTest, ModulesGoIntoTheSnappedSlotAndTheRemovalToolMarksIt) {
  Markable* slot = tree.root()->makeChild<Markable>("Slot1");
  comp->setBuilding(buildSpeed);
  preview->allowed = false;  // what the preview says without a slot
  comp->setInput("place", true);
  at({0, 0});
  EXPECT_TRUE(built.empty());
  EXPECT_EQ(count("error"), 1);
  preview->allowed = true;
  preview->slot = slot;
  comp->setInput("place", false);
  at({0, 0});
  comp->setInput("place", true);
  at({0, 0});
  EXPECT_EQ(built, (std::vector<std::string>{"speed_1 into Slot1"}));
  EXPECT_EQ(state->itemCount(iron), 8);

  comp->setBuilding(removeModule);
  for (bool expectMarked : {true, false}) {
    // Released first because the button is still down from the build above, and from the first
    // pass in the second. The first press marks the slot and the next unmarks it, with the delete
    // list going from 1 to 0.
    comp->setInput("place", false);
    at({0, 0});
    comp->setInput("place", true);
    at({0, 0});
    EXPECT_EQ(slot->marked, expectMarked);
    EXPECT_EQ(comp->deleteObjects().size(), expectMarked ? 1u : 0u);
  }
}

TEST_F(BuildTest, ClickingAMachineTwiceWithTheRemovalToolMarksAndUnmarksIt) {
  Markable* machine = tree.root()->makeChild<Markable>("Furnace");
  auto* area = machine->makeChild<engine::Node2D>("Area");  // what the probe finds
  auto* own = preview->makeChild<Markable>("Ghost");        // the preview's own object
  // The area is a child of the machine, so both hits stand for the same object; toggling for each
  // would leave it unmarked after one press. The ghost hangs under the preview and has to be
  // passed over even though it can be marked.
  hits = {area, own, machine};  // one machine found twice toggles once
  comp->setBuilding(removeMachine);
  for (bool expectMarked : {true, false}) {
    comp->setInput("place", true);
    at({5, 5});
    comp->setInput("place", false);
    at({5, 5});
    EXPECT_EQ(machine->marked, expectMarked);
    EXPECT_FALSE(own->marked);
  }
  EXPECT_EQ(count("pick"), 2);
}

TEST_F(BuildTest, EndingTheModeAsksAndCarriesOutOrTakesBackTheMarks) {
  for (bool answer : {true, false}) {
    SCOPED_TRACE(answer);
    // A state that reads this component as its construction tool.
    game::PlayerContext c = context();
    c.construction = comp;
    auto* st = body->makeChild<game::PlayerStateComp>(body, c);
    comp->attach(st, body);
    auto* m = tree.root()->makeChild<Markable>("Furnace");
    m->inWorld = true;
    // Registering gives the furnace its oid, so oid >= 0 can later tell whether it is still in the
    // entity table.
    globals.registerEntity(m, -1);
    hits = {m};
    st->onSetMode.emit("construct", true);
    comp->setBuilding(removeMachine);
    comp->setInput("place", true);
    // The tile differs between the passes, so the second click is not a repeat on the tile of the
    // first.
    at({answer ? 1 : 2, 1});
    comp->setInput("place", false);
    comp->update();
    ASSERT_TRUE(m->marked);
    // Leaving the mode with a mark pending raises a question instead of deleting at once. Either
    // answer has to leave the delete list empty.
    st->onSetMode.emit("construct", false);
    ASSERT_FALSE(questions.empty());
    (answer ? yes : no)();
    EXPECT_EQ(m->oid >= 0, !answer);  // removed from the entity table on yes
    EXPECT_EQ(m->marked, answer);     // a no takes the mark back
    EXPECT_TRUE(comp->deleteObjects().empty());
  }
}

TEST_F(BuildTest, TheBuildToolKeepsTheCursorOnScreenAndRefusesTheEdge) {
  // The view is 320 x 180 around the body at (0, 0): tiles -20..20 across, -12..10 down.
  state->mode = "constructWeapon";
  struct Case {
    Vec2i start, step, end;
    bool error;
  };
  // The error sounds on reaching the edge as well as on being held there: from 19 the step to 20
  // is made and sounds, while from 20 the cursor stays and sounds again.
  for (const Case& c : {Case{{0, 0}, {1, 0}, {1, 0}, false}, Case{{19, 0}, {1, 0}, {20, 0}, true},
                        Case{{20, 0}, {1, 0}, {20, 0}, true}, Case{{-19, 0}, {-1, 0}, {-20, 0}, true},
                        Case{{0, -11}, {0, -1}, {0, -12}, true}, Case{{0, 9}, {0, 1}, {0, 10}, true}}) {
    sounds.clear();
    comp->tilePos = c.start;
    comp->setInput("direction", c.step);
    EXPECT_EQ(comp->tilePos, c.end) << c.start.x << "," << c.start.y;
    EXPECT_EQ(count("error"), c.error ? 1 : 0) << c.start.x << "," << c.start.y;
  }
  // On the edge, place is refused too.
  sounds.clear();
  // The cursor still stands at {0, 10} from the last case, which is what makes this press a
  // refused one.
  comp->setInput("place", true);
  EXPECT_FALSE(comp->mouseLeftPressed);
  EXPECT_EQ(count("error"), 1);
}

TEST_F(BuildTest, StepsInTheConstructionPanelNudgeTheCameraButStayInTheOuterSquare) {
  comp->tilePos = {17, 0};
  comp->setInput("direction", Vec2i{1, 0});  // within edgeDist of the right edge
  EXPECT_EQ(cameraOffset, (Vec2{8, 0}));
  comp->setInput("direction", Vec2i{-1, 0});  // far from the left edge: no nudge
  // Stepping back doesn't undo the earlier nudge, so the offset stays at one tile, 8 px.
  EXPECT_EQ(cameraOffset, (Vec2{8, 0}));
  // The outer square of 1000 px: tiles -63..62 around the body at (0, 0).
  for (int i = 0; i < 200; ++i) comp->setInput("direction", Vec2i{1, 0});
  // Both loops take more steps than the way to the bound, 45 tiles here and 63 upward, so they end
  // pressed against it. Half of 1000 px is 62.5 tiles, which gives 62 on one side and -63 on the
  // other.
  EXPECT_EQ(comp->tilePos.x, 62);
  for (int i = 0; i < 300; ++i) comp->setInput("direction", Vec2i{0, -1});
  EXPECT_EQ(comp->tilePos.y, -63);
}

TEST_F(BuildTest, TheCursorFollowsThePointerUntilAStepAndAgainOnceThePointerMoves) {
  comp->setBuilding(buildWall);
  at({4, 4});
  EXPECT_EQ(comp->tilePos, (Vec2i{4, 4}));
  comp->setInput("direction", Vec2i{1, 0});
  pointer += Vec2{2, 2};  // within sqrt(10) px: the steps still drive
  comp->update();
  EXPECT_EQ(comp->tilePos, (Vec2i{5, 4}));
  // The distance counts from where the pointer stood at the step, not from the last update. The
  // first move of {2, 2} is about 2.8 px, below the limit of about 3.2; the total of {5, 2} is
  // about 5.4. The pointer is now at {39, 36}, which is tile {4, 4}.
  pointer += Vec2{3, 0};
  comp->update();
  EXPECT_EQ(comp->tilePos, (Vec2i{4, 4}));
  // A scene output snaps to the nearest corner: the pointer counts half a tile further.
  comp->setBuilding(buildFurnace);
  // Without the extra half tile 13 would fall in tile 1; 13 + 4 = 17 falls in tile 2.
  pointer = {13, 13};
  comp->update();
  EXPECT_EQ(comp->tilePos, (Vec2i{2, 2}));
}

TEST_F(BuildTest, AGamePadSetsTheCursorFromThePointerOnlyOnce) {
  pad = true;
  comp->setBuilding(buildWall);
  at({3, 3});
  // The pad flag is still set, so this second pointer position is ignored and the cursor stays
  // where the first one put it.
  at({6, 6});
  EXPECT_EQ(comp->tilePos, (Vec2i{3, 3}));
}

TEST_F(BuildTest, TheHoverLightFollowsTheCursorAndSparesMarkedObjects) {
  auto* a = tree.root()->makeChild<Markable>("A");
  auto* b = tree.root()->makeChild<Markable>("B");
  comp->setBuilding(removeMachine);
  hits = {a};
  at({1, 1});
  EXPECT_EQ(a->look, "hover");
  // The light has to move rather than spread: the object that drops out of the hits gets its
  // default look back in the same step that lights the new one.
  hits = {b};
  at({2, 1});
  EXPECT_EQ(a->look, "default");
  EXPECT_EQ(b->look, "hover");
  // A block trade shows no hover light.
  comp->setBuilding(buildWall);
  hits = {a};
  at({3, 1});
  EXPECT_EQ(a->look, "default");
  // A freed object drops out of the list.
  b->parent()->removeChild(b);
  EXPECT_TRUE(comp->hoverObjects().empty());
}

TEST_F(BuildTest, TheBuildToolFlashesOncePerPlacementButNotForAMark) {
  Markable* machine = tree.root()->makeChild<Markable>("Furnace");
  struct Case {
    const char* mode;
    TradeData* trade;
    int flashes;
  } cases[] = {{"constructWeapon", buildWall, 1}, {"construct", buildWall, 0}, {"constructWeapon", removeMachine, 0}};
  int x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.trade->pan);
    flashes = 0;
    // The machine lies under the cursor in all three cases, yet only the removal trade acts on it.
    hits = {machine};
    state->mode = c.mode;
    comp->setBuilding(c.trade);
    comp->setInput("place", true);
    // Each case presses on the next tile, so the second wall finds an empty one; the release then
    // happens one tile further on.
    at({x++, 0});
    comp->setInput("place", false);
    at({x, 0});
    EXPECT_EQ(flashes, c.flashes);
  }
  // Shows that the zero flashes of the last case come with a mark that was made, not with a press
  // that did nothing.
  EXPECT_TRUE(machine->marked);
}

}  // namespace
