// A machine's overlay, its product icon and the trade prompt against a real player state:
// counters and the take prompt, the fuel bar, the bobbing icon, and the prompt's counts,
// tints and parts for each kind of trade.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "game/content/TradeData.h"
#include "game/machines/MachinePreviewSprite.h"
#include "game/machines/MachineUI.h"
#include "game/machines/TradePrompt.h"
#include "game/player/PlayerFixture.h"
#include "game/session/Settings.h"

using namespace playertest;
using game::MachineUI;
using game::TradeData;
using game::TradePrompt;

namespace {

// Builds overlays and trade prompts on a live scene tree and reads back what their child widgets
// show. Trades are written as JSON, registered in the fixture's content world and handed to a
// widget, which reaches the player through a context that looks up the fixture's state. Tests then
// change items, statistics, fuel or stored counts and compare visibility, text and tint. Loops
// make a new widget for each row, so nothing a widget remembers carries over, while the player
// state is shared by all rows of a test.
class OverlayTest : public PlayerTest {
 public:
  // Reads the fields before connecting, because connecting resolves against the world's lookup the
  // names that the JSON has just supplied. The record lives in the fixture's world, so the
  // reference outlasts the call. Each test has its own fixture, which lets several tests reuse a
  // name such as "smelt" with different fields.
  TradeData& trade(const std::string& name, const char* json) {
    auto& t = content.world.add<TradeData>(name);
    t.readFields(Json::parse(json));
    t.connect(content.world.lookup());
    return t;
  }
  game::TradePromptContext context() {
    game::TradePromptContext c;
    // Captures the fixture and not the state, so the pointer is looked up whenever a widget asks
    // for it.
    c.localState = [this] { return state; };
    return c;
  }
  MachineUI* overlay() { return tree.root()->makeChild<MachineUI>(context()); }
  TradePrompt* prompt() { return tree.root()->makeChild<TradePrompt>(context()); }
  // Judges by the green channel alone: untinted white has g = 1 and does not count, and the exact
  // shade of the warning tint can change without breaking the tests.
  static bool red(const engine::CanvasItem* c) { return c->modulate().g < 0.5f; }
};

TEST_F(OverlayTest, AStoreWithStoredUnitsOffersTheTakePromptBesideItselfButNoCounters) {
  TradeData& store = trade("store_iron", R"({"in_block_1": "iron", "out_action": "store"})");
  MachineUI* ui = overlay();
  ui->setTrade(&store);
  // Four stored, none finished. For a store the stored units are what can be taken, so the prompt
  // needs no finished unit, just a player inside.
  ui->setStoredNumber(4, 0);
  EXPECT_FALSE(ui->counters()->isVisible());
  EXPECT_FALSE(ui->takePrompt()->isVisible()) << "nobody stands in the machine";
  ui->playerEntered(true);
  EXPECT_TRUE(ui->takePrompt()->isVisible());
  EXPECT_EQ(ui->takePrompt()->position(), (engine::Vec2{22, -10}));
  ui->playerEntered(false);
  EXPECT_FALSE(ui->takePrompt()->isVisible());
}

// Here the take prompt depends on finished units, unlike a store, where stored ones are enough.
TEST_F(OverlayTest, ATimedTradeCountsStoredAndFinishedUnits) {
  TradeData& smelt = trade("smelt", R"({"in_block_1": "stone", "out_block": "iron", "duration": 2})");
  struct Case {
    int stored, finished;
    bool counters, take;
    float iconAlpha;
  };
  // With 3 stored and 2 finished, everything shows and the icon is opaque. With 3 and 0 the
  // counters stay, but there is nothing to take and the icon drops to half alpha. With 0 and 0 the
  // counters vanish as well.
  const std::vector<Case> cases = {{3, 2, true, true, 1.f}, {3, 0, true, false, 0.5f}, {0, 0, false, false, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + "/" + std::to_string(c.finished));
    MachineUI* ui = overlay();
    ui->setTrade(&smelt);
    ui->playerEntered(true);
    ui->setStoredNumber(c.stored, c.finished);
    EXPECT_EQ(ui->counters()->isVisible(), c.counters);
    EXPECT_EQ(ui->counterStored()->isVisible(), c.stored > 0);
    // The text is checked even in the row where the counter is hidden: it still reads "0/".
    EXPECT_EQ(ui->counterStored()->text(), std::to_string(c.stored) + "/");
    EXPECT_EQ(ui->counterFinished()->text(), std::to_string(c.finished));
    EXPECT_EQ(ui->takePrompt()->isVisible(), c.take);
    EXPECT_FLOAT_EQ(ui->outputIcon()->modulate().a, c.iconAlpha);
  }
}

TEST_F(OverlayTest, TheFuelLevelNeverDropsBelowEmptyAndRefuellingAnEmptyTankTurnsTheBarGreyAgain) {
  struct Case {
    double start;           // per cent
    double remove;          // units; negative adds
    double level;           // per cent afterwards
  };
  // With a tank of 200 units, one per cent is 2 units. Removing 10 from full gives 95; removing
  // 300 would give -50 and stops at 0; adding 10 to empty gives 5; adding 300 to 50 per cent gives
  // 200, as the level has no upper cap.
  const std::vector<Case> cases = {{100, 10, 95}, {100, 300, 0}, {0, -10, 5}, {50, -300, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remove);
    MachineUI* ui = overlay();
    ui->fuelMax = 200;
    // Brings a full tank to the starting level by turning per cent into units: a start of 50
    // removes (100 - 50) * 2 = 100 units.
    ui->removeFuel((100 - c.start) * 2);
    ui->removeFuel(c.remove);
    EXPECT_DOUBLE_EQ(ui->fuelPercent, c.level);
    // The bar stops at 100 even when the level is above it, so the 200 per cent row still reads as
    // full.
    EXPECT_DOUBLE_EQ(ui->fuelBar()->value(), std::min(c.level, 100.0));
  }
  MachineUI* ui = overlay();
  ui->showFuel = true;
  ui->removeFuel(200);
  // Progress is reported as running, yet with the tank empty the fuel bar is shown and the
  // progress bar is not.
  ui->setProgress(true, 0.5);
  EXPECT_EQ(ui->fuelBar()->backgroundColor(), MachineUI::EMPTY_FUEL_BAR);
  EXPECT_FALSE(ui->progressBar()->isVisible());
  EXPECT_TRUE(ui->fuelBar()->isVisible());
  // A negative removal is a refuel. The colour must change back in this call, before the next
  // progress report.
  ui->removeFuel(-10);
  EXPECT_EQ(ui->fuelBar()->backgroundColor(), MachineUI::DEFAULT_FUEL_BAR);
  ui->setProgress(true, 0.25);
  EXPECT_TRUE(ui->progressBar()->isVisible());
  EXPECT_DOUBLE_EQ(ui->progressBar()->value(), 25);
}

TEST_F(OverlayTest, TheProductIconBobsAboutItsRestPositionOrStaysWhereItIsPinned) {
  double clock = 0;
  // The sprite takes its time from this lambda, so the test can move it to any moment without
  // waiting.
  auto* icon = tree.root()->makeChild<game::MachinePreviewSprite>([&clock] { return clock; });
  icon->defaultPosition = {-1, -22};
  icon->amplitude = 5;
  float low = 1e9f, high = -1e9f;
  // Sampling 201 moments finds the extremes without knowing the phase. Around a rest height of -22
  // with amplitude 5 they must be -27 and -17; the tolerance covers a peak that falls between two
  // samples.
  for (int i = 0; i <= 200; ++i) {
    clock = i * 0.015;  // three seconds
    icon->process(0.015);
    EXPECT_FLOAT_EQ(icon->position().x, -1);
    low = std::min(low, icon->position().y);
    high = std::max(high, icon->position().y);
  }
  EXPECT_NEAR(low, -27, 0.05);
  EXPECT_NEAR(high, -17, 0.05);
  clock = 1;
  // A delta of 0 still moves the icon, because its height comes from the clock and is not summed
  // up from deltas.
  icon->process(0);
  const float at = icon->position().y;
  clock = 1 + 2 * M_PI / game::MachinePreviewSprite::BOB_RATE;  // one period later
  icon->process(0);
  EXPECT_NEAR(icon->position().y, at, 1e-3);

  icon->amplitude = 0;
  // The pinned position wins over the rest position, which is moved far away on the next line so
  // that a mix-up would show.
  icon->overridePosition = engine::Vec2{4, -30};
  icon->defaultPosition = {100, 100};
  icon->process(0);
  EXPECT_EQ(icon->position(), (engine::Vec2{4, -30}));
  icon->setActive(false);
  EXPECT_FLOAT_EQ(icon->selfModulate().a, 0.2f);
  icon->setActive(true);
  EXPECT_FLOAT_EQ(icon->selfModulate().a, 1.f);
}

TEST_F(OverlayTest, TheTradePromptCountsWhatDronesDeliveredOffTheNeed) {
  TradeData& t = trade("smelt", R"({"in_block_1": "iron", "in_count_1": 3, "out_block": "stone", "duration": 2})");
  struct Case {
    int delivered;
    std::string count;
    bool badge;
  };
  // The need is 3. One delivered leaves 2; five delivered would leave -2 and is held at 0, while
  // the badge still tells the full 5.
  for (const Case& c : std::vector<Case>{{0, "3", false}, {1, "2", true}, {3, "0", true}, {5, "0", true}}) {
    SCOPED_TRACE(c.delivered);
    TradePrompt* p = prompt();
    p->setData(&t);
    p->updateStored({c.delivered, 0, 0});
    EXPECT_EQ(p->inc(0)->text(), c.count);
    EXPECT_EQ(p->storec(0)->isVisible(), c.badge);
    if (c.badge) EXPECT_EQ(p->storec(0)->text(), std::to_string(c.delivered));
    p->updateVisuals();  // a refresh keeps the deliveries off the count
    EXPECT_EQ(p->inc(0)->text(), c.count);
  }
}

TEST_F(OverlayTest, TheTradePromptTintsWhatThePlayerCannotAfford) {
  TradeData& sell = trade("sell", R"({"in_block_1": "iron", "in_count_1": 2, "out_block": "stone", "out_count": 3})");
  TradeData& burn = trade("burn", R"({"in_block_1": "fuel", "in_count_1": 20, "out_block": "stone"})");
  TradeData& free = trade("craft_fuel_free", R"({"in_block_1": "iron", "in_count_1": 9, "out_block": "fuel"})");
  struct Case {
    const char* name;
    TradeData* trade;
    int iron;
    double fuelStat;
    int limit, stored;
    bool inputRed, operatorRed;
  };
  // A limit of -1 means no limit. Selling needs 2 iron, so 1 iron turns both the input and the
  // operator red, while a store at 5 of 5 turns just the operator red. Burning 20 fuel is paid
  // from the statistic: 30 is enough, 10 is not. In the last row the missing iron reddens the
  // input but leaves the operator alone.
  const std::vector<Case> cases = {
      {"affordable", &sell, 2, 0, -1, 0, false, false},
      {"too few", &sell, 1, 0, -1, 0, true, true},
      {"limit reached", &sell, 5, 0, 5, 5, false, true},
      {"below the limit", &sell, 5, 0, 5, 4, false, false},
      {"fuel from the statistic", &burn, 0, 30, -1, 0, false, false},
      {"fuel short", &burn, 0, 10, -1, 0, true, true},
      {"free fuel never turns red", &free, 0, 50, -1, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The player is shared by the rows. Without emptying it, the 2 iron of the first row and the 1
    // of the second would make 3, and "too few" could afford the trade.
    state->removeItems();
    if (c.iron > 0) state->onAddItem.emit(iron, c.iron);
    state->setStat(fuel, c.fuelStat);
    TradePrompt* p = prompt();
    // The limit and the count go in before setData, as the tints are read straight after it with
    // no further refresh.
    p->maxStoredCount = c.limit;
    p->storedCount = c.stored;
    p->setData(c.trade);
    EXPECT_EQ(red(p->inc(0)), c.inputRed);
    EXPECT_EQ(red(p->operatorBar()), c.operatorRed);
    if (c.trade == &free) EXPECT_FALSE(red(p->outc()));
  }
}

TEST_F(OverlayTest, TheTradePromptShowsThePartsEachKindOfTradeHas) {
  TradeData& sell = trade("sell", R"({"in_block_1": "iron", "out_block": "stone", "out_count": 3})");
  TradeData& build = trade("build_it", R"({"in_block_1": "iron", "in_block_2": "stone", "out_action": "build"})");
  TradeData& research = trade("research_it", R"({"in_block_1": "iron", "out_block": "stone", "out_action": "research"})");
  TradeData& store = trade("store_it", R"({"in_block_1": "iron", "out_action": "store"})");
  struct Case {
    TradeData* trade;
    bool resourcesOnly;
    // input 1, input 2, glyph, operator, output icon, output count, second separator, label
    std::array<bool, 8> shown;
  };
  // A store has a count but no output icon, since it names no output block. The build trade
  // appears twice to show that the resources-only form adds the label and changes nothing else.
  const std::vector<Case> cases = {
      {&sell, false, {true, false, true, true, true, true, true, false}},
      {&build, false, {true, true, false, false, false, false, false, false}},
      {&build, true, {true, true, false, false, false, false, false, true}},
      {&research, false, {true, false, true, false, false, false, false, false}},
      {&store, false, {true, false, true, true, false, true, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trade->pan + (c.resourcesOnly ? " resources only" : ""));
    TradePrompt* p = prompt();
    if (c.resourcesOnly) p->setDataResourcesOnly(c.trade, "Build It");
    else p->setData(c.trade);
    // The order must match the list above the shown field, because the two arrays are compared
    // position by position.
    const std::array<bool, 8> got = {p->inRes(0)->isVisible(),    p->inRes(1)->isVisible(),
                                     p->action()->isVisible(),    p->operatorBar()->isVisible(),
                                     p->outRes()->isVisible(),    p->outc()->isVisible(),
                                     p->separator2()->isVisible(), p->frontLabel()->isVisible()};
    EXPECT_EQ(got, c.shown);
  }
}

TEST_F(OverlayTest, TheStoredNumberStandsInTheOutputCountUntilTheNextRefresh) {
  TradeData& smelt = trade("smelt", R"({"in_block_1": "iron", "out_block": "stone", "out_count": 2, "duration": 2})");
  TradePrompt* p = prompt();
  p->setData(&smelt);
  EXPECT_EQ(p->outc()->text(), "2");
  // Without a limit the number is written over the trade's own count of 2 and lasts until
  // updateVisuals writes that count again.
  p->updateStoredCount(7);
  EXPECT_EQ(p->outc()->text(), "7");
  p->updateVisuals();
  EXPECT_EQ(p->outc()->text(), "2");
  // With a limit, reaching it refreshes at once (the fill turns red).
  state->onAddItem.emit(iron, 5);
  p->maxStoredCount = 3;
  // Reaching 3 of 3 causes the refresh, so the text is back at 2 and not 3. The 5 iron added
  // before rule out a red operator caused by a missing input.
  p->updateStoredCount(3);
  EXPECT_EQ(p->outc()->text(), "2");
  EXPECT_TRUE(red(p->operatorBar()));
}

TEST_F(OverlayTest, TheTradePromptIsShownOnlyWithATradeAndFollowsThePlayersItems) {
  TradeData& sell = trade("sell", R"({"in_block_1": "iron", "in_count_1": 2, "out_block": "stone"})");
  TradePrompt* p = prompt();
  // Asking for visibility has no effect while there is no trade to show.
  p->setVisible(true);
  EXPECT_FALSE(p->isVisible()) << "no trade yet";
  p->setData(&sell);
  p->setVisible(true);
  EXPECT_TRUE(p->isVisible());
  EXPECT_TRUE(red(p->inc(0)));
  // Nothing is called on the prompt here: it has to notice the new items by itself.
  state->onAddItem.emit(iron, 2);
  EXPECT_FALSE(red(p->inc(0))) << "the tint follows the items";
}

TEST_F(OverlayTest, SwitchingToThePadChangesOnlyTheGlyph) {
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("korvan-overlay-" + std::to_string(::getpid()))).string();
  game::Settings::Options o;
  o.userDataDir = dir + "/user";
  o.downloadsDir = dir + "/dl";
  o.resDir = std::string(KORVAN_SOURCE_DIR) + "/res";
  game::Settings settings(o);
  settings.start();
  TradeData& sell = trade("sell", R"({"in_block_1": "iron", "in_count_1": 2, "out_block": "stone"})");
  game::TradePromptContext c = context();
  c.prompts.settings = &settings;
  auto* p = tree.root()->makeChild<TradePrompt>(c);
  p->setData(&sell);
  p->setVisible(true);
  // Copied before the switch, so the later comparison is with the keyboard glyph and not with a
  // texture that has since changed.
  const engine::Rect2i key = p->action()->texture().region;
  const std::string count = p->inc(0)->text();
  ASSERT_TRUE(p->action()->texture());
  // The flag is set before the signal, so whoever answers the signal already reads the new device.
  settings.lastInputController = true;
  settings.onSwitchInput.emit();
  EXPECT_NE(p->action()->texture().region, key);
  EXPECT_EQ(p->inc(0)->text(), count);
  EXPECT_TRUE(p->isVisible());
  // Holding swaps in the pressed glyph, and the progress of 0.5 becomes 50 on the operator's bar.
  p->interact(true, 0.5);
  EXPECT_EQ(p->action()->texture().region, p->actionTexturePressed.region);
  EXPECT_DOUBLE_EQ(p->operatorBar()->value(), 50);
  std::filesystem::remove_all(dir);
}

}  // namespace
