// The construction panel and the build tool's bar against the built-in build trades and a
// real construction component: tabs sorted by output, locked trades refused, the three
// steps of cancel, the INTERACT guard after a show, the bar filled from the selected tool
// with its choice kept across mode changes, and a golden picture of the open panel.
#include <SDL.h>
#include <gtest/gtest.h>

#include "HudFixture.h"
#include "HudPicture.h"
#include "engine/input/InputEvent.h"
#include "engine/render/Canvas.h"
#include "game/content/EquipmentData.h"
#include "game/content/ModuleData.h"
#include "game/content/TradeData.h"
#include "game/hud/BuildCard.h"
#include "game/hud/ConstructionPanel.h"
#include "game/hud/ConstructionWeaponPanel.h"
#include "game/hud/InfoPanel.h"
#include "game/player/ConstructionComp.h"
#include "game/player/Equipment.h"
#include "support/GoldenPicture.h"

using namespace hudtest;

namespace {

struct BuildHud : HudFixture {
  game::ConstructionComp* comp = nullptr;
  BuildHud() : HudFixture(false) {
    game::ConstructionServices s;
    s.viewSize = [] { return Vec2{640, 360}; };  // the build tool keeps the cursor on it
    comp = body->makeChild<game::ConstructionComp>(std::move(s));
    comp->attach(state, body);
    game::HudContext c = context();
    c.construction = [this] { return comp; };
    hud = tree.root()->getNode("GameRoot")->makeChild<game::HudLayer>(c);
    state->emitStateSignals();
    frame();
  }
  game::ConstructionPanel& panel() { return *hud->buildPanel(); }
  game::ConstructionWeaponPanel& bar() { return *hud->buildBar(); }
  game::TradeData* trade(const std::string& n) { return records.find<game::TradeData>(n); }
  void send(const std::string& action, bool pressed) {
    engine::InputEvent e;
    e.type = engine::InputEventType::Action;
    e.action = action;
    e.pressed = pressed;
    e.strength = pressed ? 1.f : 0.f;
    tree.pushInput(e);
  }
  void tap(const std::string& action) {
    send(action, true);
    send(action, false);
  }
  std::vector<std::string> names(const std::vector<const game::TradeData*>& list) {
    std::vector<std::string> out;
    for (auto* t : list) out.push_back(t->pan);
    return out;
  }
  // Chooses a card of the open grid as a click would.
  void pressGridCard(const std::string& name) {
    engine::Card* c = panel().grid()->findByName(name);
    ASSERT_TRUE(c) << name;
    c->onPressed.emit();
  }
};

TEST(BuildPanels, TabsHoldTheListedTradesByOutputAndSkipMissingOnes) {
  BuildHud f;
  f.state->onSetMode.emit("construct", true);
  auto& p = f.panel();
  EXPECT_TRUE(p.isVisible());
  const auto blocks = f.names(p.block_datas);
  ASSERT_FALSE(blocks.empty());
  EXPECT_EQ(blocks.front(), "build_block_polished");
  // The removal tools sort by what they name as output.
  EXPECT_NE(std::find(blocks.begin(), blocks.end(), "build_remove_block"), blocks.end());
  const auto machines = f.names(p.machine_datas);
  EXPECT_NE(std::find(machines.begin(), machines.end(), "build_furnace_small"), machines.end());
  EXPECT_NE(std::find(machines.begin(), machines.end(), "build_platform"), machines.end());
  // The modules tab holds the module trades in the panel's order, the removal tool last, and
  // no name without a record is anywhere.
  EXPECT_EQ(f.names(p.module_datas),
            (std::vector<std::string>{"build_module_speed", "build_module_power", "build_module_drone_store",
                                      "build_module_drone_craft", "build_module_drone_sell", "build_module_fuel",
                                      "build_remove_module"}));
  for (auto* list : {&p.block_datas, &p.machine_datas})
    for (auto* t : *list) EXPECT_NE(t, nullptr);
  p.tabs()->findByName("MachinesTab")->onPressed.emit();
  EXPECT_TRUE(p.gridOpen());
  EXPECT_EQ(p.grid()->count(), p.machine_datas.size());
  EXPECT_FALSE(p.promptNext()->isVisible());
}

TEST(BuildPanels, ChoosingFromTheGridBuildsItAndALockedCardIsRefused) {
  BuildHud f;
  f.state->onSetMode.emit("construct", true);
  auto& p = f.panel();
  p.tabs()->findByName("BlocksTab")->onPressed.emit();
  f.pressGridCard("build_wall_box");
  EXPECT_EQ(f.comp->data, f.trade("build_wall_box"));
  EXPECT_FALSE(p.gridOpen());
  ASSERT_TRUE(p.quick()->pressedCard());
  EXPECT_EQ(p.quick()->pressedCard()->name(), "build_wall_box");
  // A trade behind a research: "error", the earlier choice stays.
  game::TradeData* locked = f.trade("build_furnace");
  ASSERT_TRUE(locked);
  locked->setLocked(2);
  p.tabs()->findByName("MachinesTab")->onPressed.emit();
  f.pressGridCard("build_furnace");
  locked->setLocked(0);
  EXPECT_EQ(f.count("error"), 1);
  EXPECT_EQ(f.comp->data, f.trade("build_wall_box"));
  auto* card = dynamic_cast<game::BuildCard*>(p.quick()->pressedCard());
  ASSERT_TRUE(card);
  EXPECT_TRUE(card->active);
}

TEST(BuildPanels, CancelClosesTheGridThenDropsTheChoiceThenLeavesTheMode) {
  BuildHud f;
  f.state->onSetMode.emit("construct", true);
  auto& p = f.panel();
  p.tabs()->findByName("BlocksTab")->onPressed.emit();
  f.pressGridCard("build_block_polished");
  p.tabs()->findByName("MachinesTab")->onPressed.emit();
  ASSERT_TRUE(p.gridOpen());
  f.tap("ui_cancel");
  EXPECT_FALSE(p.gridOpen());
  EXPECT_EQ(f.comp->data, f.trade("build_block_polished"));
  f.tap("ui_cancel");
  EXPECT_EQ(f.comp->data, nullptr);
  EXPECT_EQ(f.state->mode, "construct");
  f.tap("ui_cancel");
  EXPECT_EQ(f.state->mode, "");
  EXPECT_EQ(f.count("close_construction"), 1);
  EXPECT_FALSE(p.isVisible());
}

TEST(BuildPanels, AModuleTradeShowsTheInfoPanelInsteadOfTheCost) {
  BuildHud f;
  f.state->onSetMode.emit("construct", true);
  auto& p = f.panel();
  p.tabs()->findByName("BlocksTab")->onPressed.emit();
  f.pressGridCard("build_wall_box");
  engine::Card* card = p.quick()->pressedCard();
  ASSERT_TRUE(card);
  EXPECT_TRUE(p.prompt()->isVisible());
  EXPECT_EQ(p.prompt()->text(), "Wall Box: 1 Wall Box");
  game::ModuleData mod;
  mod.pan = mod.name = "speed_test";
  mod.type = "speed";
  game::TradeData speed;
  speed.pan = speed.name = "build_speed_test";
  speed.out_module.data = &mod;
  p.hoverCard(&speed, card);
  EXPECT_TRUE(f.hud->infoPanel()->isVisible());
  EXPECT_FALSE(p.prompt()->isVisible());
  p.hoverCard(f.trade("build_wall_box"), card);
  EXPECT_TRUE(p.prompt()->isVisible());
}

TEST(BuildPanels, TheInteractThatOpenedThePanelDoesNotCloseIt) {
  BuildHud f;
  f.state->onSetMode.emit("construct", true);
  f.tap("INTERACT");  // same moment as the show
  EXPECT_EQ(f.state->mode, "construct");
  f.globals.timeSinceStart += 0.2;
  f.tap("INTERACT");
  EXPECT_EQ(f.state->mode, "");
  EXPECT_EQ(f.count("close_construction"), 1);
}

TEST(BuildPanels, TheBuildToolBarCyclesItsTradesAndKeepsTheChoice) {
  BuildHud f;
  // A build tool with three of the built-in trades.
  game::EquipmentData tool;
  tool.pan = tool.name = "test_build_tool";
  for (const char* n : {"build_block_polished", "build_wall_box", "build_platform"})
    tool.trades.datas.push_back(f.trade(n));
  f.state->tools[0] = game::Equipment(&tool);
  f.state->onSetMode.emit("constructWeapon", true);
  auto& b = f.bar();
  EXPECT_TRUE(b.isVisible());
  EXPECT_EQ(b.quick()->count(), 3u);
  EXPECT_EQ(f.comp->data, f.trade("build_block_polished"));
  f.tap("NEXT2");
  f.tap("NEXT2");
  EXPECT_EQ(f.comp->data, f.trade("build_platform"));
  EXPECT_EQ(b.constructSelected, 2);
  f.tap("NEXT2");  // wraps
  EXPECT_EQ(f.comp->data, f.trade("build_block_polished"));
  f.tap("PREVIOUS2");
  f.state->onSetMode.emit("constructWeapon", false);
  EXPECT_EQ(b.quick()->count(), 0u);
  f.state->onSetMode.emit("constructWeapon", true);
  EXPECT_EQ(f.comp->data, f.trade("build_platform"));
  // Place and remove reach the construction component.
  f.send("PLACE", true);
  EXPECT_TRUE(f.comp->mouseLeftPressed);
  f.send("PLACE", false);
  EXPECT_FALSE(f.comp->mouseLeftPressed);
  f.state->tools[0].reset();
}

TEST(BuildPanels, TheConstructionPanelsKeysCycleItsQuickBarWhileTheGridIsClosed) {
  BuildHud f;
  f.state->onSetMode.emit("construct", true);
  auto& p = f.panel();
  for (const char* card : {"build_block_polished", "build_wall_box"}) {
    p.tabs()->findByName("BlocksTab")->onPressed.emit();
    f.pressGridCard(card);
  }
  ASSERT_EQ(p.quick()->count(), 2u);
  EXPECT_EQ(f.comp->data, f.trade("build_wall_box"));
  EXPECT_TRUE(p.promptNext()->isVisible());
  EXPECT_EQ(p.promptNext()->currentAction(), "NEXT2");
  f.tap("PREVIOUS2");
  EXPECT_EQ(f.comp->data, f.trade("build_block_polished"));
  f.tap("NEXT2");
  EXPECT_EQ(f.comp->data, f.trade("build_wall_box"));
  // With the grid open the keys leave the choice alone.
  p.tabs()->findByName("BlocksTab")->onPressed.emit();
  f.tap("NEXT2");
  EXPECT_EQ(f.comp->data, f.trade("build_wall_box"));
  EXPECT_FALSE(p.promptNext()->isVisible());
}

TEST(BuildPanels, TheOpenConstructionPanelLooksAsItDid) {
  BuildHud f;
  f.state->onAddItem.emit(f.block("block_polished"), 20);
  f.state->onSetMode.emit("construct", true);
  auto& p = f.panel();
  p.tabs()->findByName("BlocksTab")->onPressed.emit();
  f.pressGridCard("build_block_polished");
  p.tabs()->findByName("MachinesTab")->onPressed.emit();
  f.seconds(0.5);
  expectHudGolden(renderHud(f), "hud_construction");
}

}  // namespace

namespace {

// A construction panel whose right stick the test holds.
struct StickPanel : game::ConstructionPanel {
  using game::ConstructionPanel::ConstructionPanel;
  Vec2 stick;
  Vec2 rightStick() const override { return stick; }
};

TEST(BuildPanels, TheStickStepsAtOnceWhenPushedFullyAndOnlyAfterAccumulatingWhenPushedSlightly) {
  BuildHud f;
  f.state->mode = "construct";
  game::HudContext c = f.context();
  c.construction = [&f] { return f.comp; };
  auto* p = f.tree.root()->makeChild<StickPanel>(c);
  struct Case {
    float push;
    int frames;
    int steps;
  } cases[] = {
      {1.0f, 3, 3},    // one tile in each of the first three frames
      {1.0f, 12, 3},   // then a pause
      {1.0f, 20, 4},   // then faster and faster
      {0.32f, 4, 0},   // a slight push waits until it has gathered a whole tile
      {0.32f, 10, 1},  // and then steps
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.push) + " for " + std::to_string(k.frames));
    p->stick = {};
    p->stickRepeat(1.0 / 60);  // at rest: the repeat starts over
    f.comp->tilePos = {0, 0};
    p->stick = {k.push, 0};
    for (int i = 0; i < k.frames; ++i) p->stickRepeat(1.0 / 60);
    EXPECT_EQ(f.comp->tilePos.x, k.steps);
    EXPECT_EQ(f.comp->tilePos.y, 0);
  }
}

}  // namespace
