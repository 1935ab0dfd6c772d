// The machine panel against real machines and a real player state: which trades a store,
// a station, a research machine and a trading machine offer, what pressing and stepping
// through the cards does to the machine, and how it opens and closes with the player.
#include <SDL.h>

#include <memory>

#include "HudFixture.h"
#include "HudPicture.h"
#include "engine/render/Canvas.h"
#include "game/content/EquipmentData.h"
#include "game/content/MachineData.h"
#include "game/content/TradeData.h"
#include "game/hud/CenterPanel.h"
#include "game/hud/InfoPanel.h"
#include "game/hud/MachinePanel.h"
#include "game/hud/MessageLabel.h"
#include "game/hud/TradeCard.h"
#include "game/machines/Machine.h"
#include "support/GoldenPicture.h"

using namespace hudtest;
using game::Machine;
using game::MachineData;
using game::MachinePanel;
using game::TradeData;

namespace {

// A trade as the tests name it: its record name, or what a made trade stores or gives.
std::string nameOf(const TradeData* t) {
  // The order of the checks decides the name. A recorded trade has its own name in pan and is done
  // first; trades made on the spot leave pan empty and are told apart by what they store or give.
  if (!t) return "none";
  if (!t->pan.empty()) return t->pan;
  if (t->out_action == "store") return "store:" + t->in_block_1.name;
  if (t->out_equipment.data) return "equip:" + t->out_equipment.name;
  return "?";
}

// Each test gets a new object and so a new tree, player state and display, built by HudFixture
// before the test body runs. The records made here belong to that object, while the built-in ones
// are shared by the whole program.
class MachinePanelTest : public ::testing::Test, public HudFixture {
 public:
  // Held through pointers so that the references handed out by the helpers below stay valid when
  // the vector grows.
  std::vector<std::unique_ptr<MachineData>> machineRecords;
  std::vector<std::unique_ptr<TradeData>> tradeRecords;

  MachinePanel& panel() { return *hud->machinePanelNode(); }

  MachineData& machineRecord(const std::string& mode, std::vector<TradeData*> trades = {}) {
    auto md = std::make_unique<MachineData>();
    md->pan = md->name = "test_" + mode;
    md->mode = mode;
    for (TradeData* t : trades) {
      // Names and datas are filled side by side, so the same index means the same trade in both.
      md->trades.names.push_back(t->pan);
      md->trades.datas.push_back(t);
    }
    machineRecords.push_back(std::move(md));
    // The local pointer is empty after the move, so the reference has to come from the vector.
    return *machineRecords.back();
  }
  // In these tests a locked value of -1 leaves a trade open, 1 marks a research under way and 2 a
  // trade that is still locked.
  TradeData& tradeRecord(const std::string& name, const std::string& outAction = "", int locked = -1) {
    auto t = std::make_unique<TradeData>();
    t->pan = t->name = name;
    t->out_action = outAction;
    t->in_block_1 = game::Link<const game::BlockData>("money", block("money"));
    t->dataChange.locked = locked;
    tradeRecords.push_back(std::move(t));
    return *tradeRecords.back();
  }
  TradeData& equipmentTrade(const std::string& equipment, double multiplier) {
    // The number of trades made so far goes into the name, which keeps two trades for the same
    // equipment apart: the first for gel_weapon_1 becomes buy_gel_weapon_10, the second
    // buy_gel_weapon_11.
    TradeData& t = tradeRecord("buy_" + equipment + std::to_string(tradeRecords.size()));
    t.out_equipment = game::Link<game::EquipmentData>(equipment, records.find<game::EquipmentData>(equipment));
    t.dataChange.multiplier = multiplier;
    return t;
  }
  // The scene tree owns the machine. The pointer is good until the test queues it for deletion and
  // runs a frame.
  Machine* place(MachineData& rec) {
    auto* m = tree.root()->getNode("GameRoot")->makeChild<Machine>(globals, game::MachineServices{});
    m->globals = &globals;
    m->setData(&rec, true, -1);
    return m;
  }
  // The player walks in, as its body reports it.
  void enter(Machine* m) {
    state->onMachineInventory.emit(m, true);
    frame();
  }
  // Entry i belongs to card i, so the tests use positions in this list to press cards. The empty
  // card reads as "none".
  std::vector<std::string> offered() {
    std::vector<std::string> out;
    for (const TradeData* t : panel().cardTrades()) out.push_back(nameOf(t));
    return out;
  }
  // Null for an index past the end and for a card that is no trade card, so a test has to assert
  // before it looks inside.
  game::TradeCard* card(size_t i) {
    auto cards = panel().cardContainer()->cards();
    return i < cards.size() ? dynamic_cast<game::TradeCard*>(cards[i]) : nullptr;
  }
  // Storing trades made the way the panel makes them, for a machine's current trade.
  static TradeData storing(const game::BlockData* b) {
    TradeData t;
    t.in_block_1 = game::Link<const game::BlockData>(b->pan, b);
    t.out_action = "store";
    return t;
  }
};

// All cases share one player state, so each clears the items first and takes its machine away at
// the end. The expected lists fix the order: the empty card, the stored block, then the carried
// blocks in the order they were reported.
TEST_F(MachinePanelTest, AStoreOffersItsTradeFirstThenEveryKindOfBlockThePlayerCarries) {
  struct Case {
    const char* name;
    const char* current;  // block stored now, or empty
    std::vector<std::pair<const char*, int>> items;
    std::vector<std::string> cards;
  };
  const std::vector<Case> cases = {
      {"a stored block the player no longer holds stays first", "ore_iron", {{"ore_coal", 3}, {"rock", 2}},
       {"none", "store:ore_iron", "store:ore_coal", "store:rock"}},
      {"the stored block is not offered twice", "ore_coal", {{"rock", 2}, {"ore_coal", 3}},
       {"none", "store:ore_coal", "store:rock"}},
      {"blocks held none of are left out", "", {{"ore_gold", 0}, {"ore_coal", 1}}, {"none", "store:ore_coal"}},
      {"nothing carried leaves the empty card alone", "", {}, {"none"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HudFixture::state->removeItems();
    for (auto [b, n] : c.items) {
      // Reporting one more and taking one away leaves n, and it also works for 0: the block is
      // then known to the player with a count of none, which differs from never having been
      // reported.
      state->onAddItem.emit(block(b), n + 1);
      state->onAddItem.emit(block(b), -1);
    }
    Machine* m = place(machineRecord("store"));
    // An empty name ends at its first character, so the condition is false and the machine starts
    // without a trade.
    if (*c.current) m->setMadeTrade(storing(block(c.current)));
    enter(m);
    EXPECT_EQ(offered(), c.cards);
    // Opening the panel must not change what the machine stores, whether it had a trade or not.
    EXPECT_EQ(nameOf(m->currentTrade), *c.current ? "store:" + std::string(c.current) : "none");
    state->onMachineInventory.emit(m, false);
    m->queueFree();
    frame();
  }
}

// The gel weapon has two trades but gets one card. The rocket weapon, the only one with a
// multiplier of 1, is not offered, and the jetpack shows up at the armour station alone. A piece
// that is given now moves to the front, right after the empty card.
TEST_F(MachinePanelTest, StationsOfferEachOwnedPieceOfTheirKindOnce) {
  std::vector<TradeData*> trades = {
      &equipmentTrade("gel_weapon_1", 0),      &equipmentTrade("gel_weapon_1", 0.001),
      &equipmentTrade("beam_weapon_1", 0.005), &equipmentTrade("rocketweapon_1", 1),
      &equipmentTrade("jetpack_1", 0),
  };
  struct Case {
    const char* mode;
    const char* current;  // equipment given now, or empty
    std::vector<std::string> cards;
  };
  const std::vector<Case> cases = {
      {"store_tool", "", {"none", "equip:gel_weapon_1", "equip:beam_weapon_1"}},
      {"store_tool", "beam_weapon_1", {"none", "equip:beam_weapon_1", "equip:gel_weapon_1"}},
      {"store_armor", "", {"none", "equip:jetpack_1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.current);
    // Replaces the panel's source of trades with the five made here. The list is captured by
    // reference and lives until the test ends, longer than the last use in the loop.
    panel().tradeRecords = [&trades] { return trades; };
    Machine* m = place(machineRecord(c.mode));
    if (*c.current) {
      TradeData give;
      give.out_equipment = game::Link<game::EquipmentData>(c.current, records.find<game::EquipmentData>(c.current));
      m->setMadeTrade(give);
    }
    enter(m);
    EXPECT_EQ(offered(), c.cards);
    state->onMachineInventory.emit(m, false);
    m->queueFree();
    frame();
  }
}

TEST_F(MachinePanelTest, AResearchUnderWayIsNotOfferedAndLockedTradesShowLocked) {
  TradeData& running = tradeRecord("research_running", "research", 1);
  TradeData& waiting = tradeRecord("research_waiting", "research", -1);
  TradeData& behind = tradeRecord("make_behind_research", "", 2);
  Machine* m = place(machineRecord("", {&running, &waiting, &behind}));
  enter(m);
  // The running research drops out of the list, so the cards checked below are 1 for the waiting
  // research and 2 for the locked trade.
  EXPECT_EQ(offered(), (std::vector<std::string>{"none", "research_waiting", "make_behind_research"}));
  ASSERT_TRUE(card(2));
  EXPECT_TRUE(card(1)->active);
  EXPECT_TRUE(card(1)->researchMark()->isVisible());
  EXPECT_FALSE(card(2)->active);
  EXPECT_TRUE(card(2)->lockMark()->isVisible());
}

TEST_F(MachinePanelTest, PressingACardSetsTheMachinesTradeAndTheEmptyOrALockedCardClearsIt) {
  TradeData& sell = tradeRecord("sell_a");
  TradeData& locked = tradeRecord("sell_locked", "", 2);
  TradeData& other = tradeRecord("sell_b");
  MachineData& rec = machineRecord("", {&sell, &locked, &other});
  Machine* m = place(rec);
  struct Step {
    size_t card;
    const char* trade;  // the machine's trade afterwards
    bool info;          // the info panel shows
  };
  // The cards are 0 empty, 1 sell_a, 2 sell_locked and 3 sell_b. The locked card is pressed right
  // after sell_a has been set, so "none" there means that the trade was cleared. Unlike the empty
  // card, it still shows its information.
  const std::vector<Step> steps = {{3, "sell_b", true}, {0, "none", false}, {1, "sell_a", true}, {2, "none", true}};
  enter(m);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.card);
    panel().cardContainer()->pressAt(s.card);
    frame();
    EXPECT_EQ(nameOf(m->currentTrade), s.trade);
    EXPECT_EQ(hud->infoPanel()->isVisible(), s.info);
  }
}

TEST_F(MachinePanelTest, OpeningPressesTheCurrentTradesCardAndLeavesTheMachineAsItWas) {
  MachineData* post = records.find<MachineData>("trading_post");
  ASSERT_TRUE(post);
  Machine* m = place(*post);
  // The trade is set first and the counters after it, so that whatever the change of trade does to
  // them is overwritten. Opening presses the card of this very trade, and that press must not
  // start the work over.
  m->setTrade(records.find<TradeData>("sell_ore_iron"), false);
  m->storedCount = 3;
  m->finishedCount = 2;
  m->craftingStartTime = 4.5;
  m->block_counts = {1, 0, 0};
  enter(m);
  // One card more than the record has trades, for the empty one in front.
  ASSERT_EQ(offered().size(), post->trades.datas.size() + 1);
  EXPECT_EQ(offered()[size_t(panel().cardContainer()->pressedIndex())], "sell_ore_iron");
  EXPECT_EQ(nameOf(m->currentTrade), "sell_ore_iron");
  EXPECT_EQ(m->storedCount, 3);
  EXPECT_EQ(m->finishedCount, 2);
  EXPECT_EQ(m->craftingStartTime, 4.5);
  EXPECT_EQ(m->block_counts[0], 1);
  EXPECT_TRUE(hud->infoPanel()->isVisible());
}

TEST_F(MachinePanelTest, ThePromptsStepThroughTheCardsAndWrapAtTheEnds) {
  TradeData& a = tradeRecord("sell_a");
  TradeData& b = tradeRecord("sell_b");
  MachineData& rec = machineRecord("", {&a, &b});
  // The record's own trade is what the machine starts with, which puts the pressed card at the
  // last position, 2.
  rec.trade = game::Link<TradeData>("sell_b", &b);
  Machine* m = place(rec);
  enter(m);
  ASSERT_EQ(nameOf(m->currentTrade), "sell_b");
  // From card 2, next wraps to 0 and then goes to 1; previous goes back to 0 and then wraps to 2.
  // The empty card takes part in the round like the others.
  const std::vector<std::pair<bool, const char*>> steps = {{true, "none"}, {true, "sell_a"}, {false, "none"},
                                                           {false, "sell_b"}};
  for (auto [forward, want] : steps) {
    (forward ? panel().promptNext() : panel().promptPrevious())->onJustPressed.emit();
    EXPECT_EQ(nameOf(m->currentTrade), want);
  }
}

TEST_F(MachinePanelTest, LeavingHidesThePanelAndAMachineGoneMeanwhileIsLeftAlone) {
  Machine* m = place(*records.find<MachineData>("trading_post"));
  enter(m);
  EXPECT_TRUE(panel().isVisible());
  EXPECT_TRUE(panel().promptNext()->isVisible());
  EXPECT_FALSE(hud->centerPanel()->isVisible());
  state->onMachineInventory.emit(m, false);
  // Gives the closing 30 frames before the panel and its prompts have to be hidden.
  seconds(0.5);
  EXPECT_FALSE(panel().isVisible());
  EXPECT_FALSE(panel().promptNext()->isVisible());
  EXPECT_TRUE(hud->centerPanel()->isVisible());
  EXPECT_FALSE(hud->infoPanel()->isVisible());
  m->queueFree();
  frame();
  panel().cardContainer()->pressAt(0);  // no machine to change any more
  // The panel's reference to the machine reads as empty once the machine is gone, and the press
  // above must not bring it back.
  EXPECT_FALSE(panel().machine);
}

TEST_F(MachinePanelTest, AMachineWithoutPanelOpensNone) {
  Machine* m = place(*records.find<MachineData>("research"));
  enter(m);
  // The display stays as in play: no panel opens, so the centre panel has no reason to give way.
  EXPECT_FALSE(panel().isVisible());
  EXPECT_TRUE(hud->centerPanel()->isVisible());
}

// The panel at the landing site's fuel station, drawn by the software renderer, against
// tests/fixtures/hud/machine_panel_fuel.png (at most 1 % of the pixels may differ).
TEST_F(MachinePanelTest, PictureAtTheFuelStation) {
  Machine* m = place(*records.find<MachineData>("fuel_station"));
  state->onAddItem.emit(block("money"), 40);
  enter(m);
  seconds(1);
  SDL_Surface* surf = renderHud(*this);
  // An EXPECT and not an ASSERT, so that a mismatch still reaches the comparison below, which
  // frees the surface.
  EXPECT_EQ(offered(), (std::vector<std::string>{"none", "buy_fuel"}));
  expectHudGolden(surf, "machine_panel_fuel");
}

}  // namespace

namespace {

TEST_F(MachinePanelTest, LeavingAMachineWithoutPanelLeavesTheInfoPanelAlone) {
  Machine* m = place(*records.find<MachineData>("research"));
  // The information is put up by another source before the machine is entered. Since this machine
  // opens no panel, leaving it must not clear what it never showed.
  state->onShowInfo.emit(records.find<TradeData>("buy_fuel"), nullptr, 0);
  frame();
  ASSERT_TRUE(hud->infoPanel()->isVisible());
  enter(m);
  state->onMachineInventory.emit(m, false);
  seconds(0.5);
  EXPECT_TRUE(hud->infoPanel()->isVisible());
}

}  // namespace

TEST_F(MachinePanelTest, AMessageAtAMachineShowsWhereTheHiddenCentrePanelStands) {
  Machine* m = place(*records.find<MachineData>("fuel_station"));
  enter(m);
  ASSERT_TRUE(panel().isVisible());
  ASSERT_FALSE(hud->centerPanel()->isVisible());
  state->onDisplayMessage.emit("TRADE_NO_ROOM");
  frame();
  game::MessageLabel* label = hud->messageLabel.get();
  ASSERT_NE(label, nullptr);
  // Asks for the whole chain of parents, because a label inside the hidden centre panel would be
  // marked visible itself and still not be seen.
  EXPECT_TRUE(label->isVisibleInTree());
  EXPECT_EQ(label->text(), "No room for more");
  // The hidden centre panel keeps its rectangle, so it can still serve as the measure: the message
  // belongs 18 below its top edge, give or take 1.
  const engine::Rect2 at = label->screenRect(), centre = hud->centerPanel()->screenRect();
  EXPECT_NEAR(at.position.y, centre.position.y + 18, 1);
  // Back out of the machine, messages go under the centre panel again.
  state->onMachineInventory.emit(m, false);
  seconds(0.5);
  state->onDisplayMessage.emit("TRADE_NO_ROOM");
  // Read from the layer anew, since the second message need not use the label that was looked at
  // above.
  EXPECT_EQ(hud->messageLabel->parent(), hud->centerPanel());
  m->queueFree();
}
