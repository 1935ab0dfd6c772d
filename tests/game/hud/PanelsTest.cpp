// Item counters, the toolbar and its cards, the info panel's computed values and the stat
// cards.
#include "HudFixture.h"
#include "game/content/EquipmentData.h"
#include "game/content/ImageData.h"
#include "game/content/ModuleData.h"
#include "game/content/TradeData.h"
#include "game/hud/InfoLine.h"
#include "game/hud/CenterPanel.h"
#include "game/hud/InfoPanel.h"
#include "game/hud/ItemCard.h"
#include "game/hud/MessageLabel.h"
#include "game/hud/StatCard.h"
#include "game/hud/Toolbar.h"

using namespace hudtest;

TEST(ItemCard, ChangesSumInOneDirectionAndFadeOut) {
  HudFixture f;
  game::BlockData* iron = f.block("ore_iron");
  f.state->onAddItem.emit(iron, 5);
  // The cards are looked up by record pointer, and the first report of an item is what puts its
  // card there; at() would throw without it.
  game::ItemCard* card = f.hud->itemCards.at(iron);
  EXPECT_TRUE(card->isVisible());
  EXPECT_FALSE(card->nameLabel()->isVisible()) << "a first report shows no change";
  f.state->onAddItem.emit(iron, 2);
  f.state->onAddItem.emit(iron, 3);
  // The two reports add up, 2 + 3 = 5, because both go the same way. The first 5 is not part of
  // the sum.
  EXPECT_EQ(card->nameLabel()->text(), "+5 " + card->displayName);
  EXPECT_EQ(card->nameLabel()->color().g, 1) << "half way to white at first, green in any case";
  // A change in the other direction starts a new sum, so the label says -1 and not +4. The count
  // keeps the true total, 5 + 2 + 3 - 1 = 9.
  f.state->onAddItem.emit(iron, -1);
  EXPECT_EQ(card->nameLabel()->text(), "-1 " + card->displayName);
  EXPECT_EQ(card->countLabel()->text(), "9");
  // The fade takes 30 ticks; the extra 0.1 s allows for ticks that fall between frames. When it
  // ends the sum is cleared too, so that the next change starts from 0.
  f.seconds(30 * game::ItemCard::FADE_TICK + 0.1);
  EXPECT_FALSE(card->nameLabel()->isVisible());
  EXPECT_EQ(card->cumulativeChange, 0);
  f.state->onAddItem.emit(iron, -9);
  EXPECT_FALSE(card->isVisible()) << "a count of 0 hides the card";
  f.state->onAddItem.emit(iron, 4);
  EXPECT_TRUE(card->isVisible());
  EXPECT_FALSE(card->nameLabel()->isVisible()) << "a rise from 0 shows no change";
}

TEST(ItemCard, LabelColourStartsHalfWhiteThenFades) {
  game::ItemCard card("c");
  card.displayName = "Iron";
  // The first count only sets the start value. The rise from 1 to 3 is the change that gives the
  // label its colour.
  card.updateCount(1);
  card.updateCount(3);
  // The ticks are totals since the change, not steps between entries, which is why done carries
  // over from one entry to the next and into the loop after it.
  const std::pair<int, float> steps[] = {{0, 0.5f}, {1, 0.f}, {20, 0.f}};  // (ticks, share of white in red)
  int done = 0;
  for (auto [ticks, white] : steps) {
    for (; done < ticks; ++done) card.fadeStep();
    EXPECT_NEAR(card.nameLabel()->color().r, white, 1e-4) << ticks;
  }
  for (; done < 25; ++done) card.fadeStep();
  // Of 30 ticks the last ten lower the alpha, so 25 ticks leave 5 of 10, which is 0.5.
  EXPECT_NEAR(card.nameLabel()->color().a, 0.5, 1e-4) << "the last ten ticks fade it";
}

TEST(Toolbar, CardsFollowTheSlotsAndPromptsMarkTheEnds) {
  HudFixture f;
  game::Toolbar* bar = f.hud->toolbar();
  // Setting max_tools is what builds the cards, one per slot. Of three cards only the first and
  // last show a prompt, since those are the ends the PREVIOUS and NEXT actions belong to.
  f.setStat("max_tools", 3);
  ASSERT_EQ(bar->tools()->childCount(), 3u);
  EXPECT_EQ(bar->card(0)->prompt()->ActionName, "PREVIOUS");
  EXPECT_TRUE(bar->card(0)->prompt()->isVisible());
  EXPECT_FALSE(bar->card(1)->prompt()->isVisible());
  EXPECT_EQ(bar->card(2)->prompt()->ActionName, "NEXT");
  EXPECT_EQ(bar->card(2)->prompt()->position().x, 24);
  // A press goes through to the state's selected_tool, and the cards then show that selection, so
  // exactly one of them looks pressed.
  bar->card(2)->press();
  EXPECT_EQ(f.state->selected_tool, 2);
  EXPECT_TRUE(bar->card(2)->isPressed());
  EXPECT_FALSE(bar->card(0)->isPressed());
  bar->card(2)->press();
  EXPECT_TRUE(bar->card(2)->isPressed()) << "pressing the pressed card keeps it pressed";
}

TEST(ToolCard, ModuleBlipsSitByCountAndBuildToolsShowNone) {
  HudFixture f;
  auto* blip = f.records.find<game::ImageData>("healthblip1");
  ASSERT_NE(blip, nullptr);
  game::EquipmentData gun, drill;
  gun.name = "gun";
  drill.name = "drill";
  game::TradeData wall;
  // The trade in its list makes the drill the build tool of the last case; the gun has none.
  drill.trades.datas.push_back(&wall);
  game::ModuleData plain, lit;
  lit.blip_image.data = blip;
  struct Case {
    const char* what;
    game::EquipmentData* e;
    std::vector<const game::ModuleData*> mods;
    std::vector<float> xs;
  };
  // Blips are placed by how many came before, not by module slot: the first sits at x = 6 and the
  // next 5 further on. A lit module in the second slot therefore still sits at 6 when the first
  // module has no blip.
  const Case cases[] = {{"second of two has a blip", &gun, {&plain, &lit}, {6}},
                        {"both have blips", &gun, {&lit, &lit}, {6, 11}},
                        {"a build tool", &drill, {&lit, &lit}, {}}};
  // One card serves all the cases, so setEquipment must also clear the blips of the equipment
  // before; the last case expects none after two.
  game::ToolCard card;
  for (const Case& c : cases) {
    game::Equipment eq(c.e, c.mods);
    card.setEquipment(&eq);
    ASSERT_EQ(card.module_blips.size(), c.xs.size()) << c.what;
    for (size_t i = 0; i < c.xs.size(); ++i) EXPECT_EQ(card.module_blips[i]->position().x, c.xs[i]) << c.what;
  }
  // Null equipment is valid and stands for an empty slot: the card drops its data and goes back to
  // the default icon.
  card.setEquipment(nullptr);
  EXPECT_EQ(card.data, nullptr);
  EXPECT_EQ(card.iconRect()->texture().texture, card.defaultIconTexture.texture);
}

namespace {

std::map<std::string, std::string> statsOf(game::InfoPanel& p) {
  std::map<std::string, std::string> out;
  // This walks every child line, not just lineCount of them, so a stat left over from an earlier
  // record would show up and fail the comparison. The map drops the order of the lines.
  for (size_t i = 0; i < p.lines()->childCount(); ++i)
    for (auto& [k, v] : p.line(i)->stats) out[k] = v;
  return out;
}

}  // namespace

TEST(InfoPanel, ValuesComeFromTheRecordAndItsModules) {
  HudFixture f;
  // The jetpack record sets no resist of its own in this test; its max_resist line starts from
  // this player stat.
  f.setStat("max_resist", 10);
  game::InfoPanel& p = *f.hud->infoPanel();
  game::ModuleData speed, power, fuel;
  speed.type = "speed";
  power.type = "power";
  fuel.type = "fuel";
  game::EquipmentData jet, gun;
  jet.type = "jetpack";
  jet.name = "jet";
  gun.type = "weapon";
  gun.name = "gun";
  gun.shoot_delay = 0.2;
  game::BlockData ore, fuelBlock;
  ore.name = "ore";
  fuelBlock.name = "fuel";
  game::TradeData craft, burn;
  craft.duration = 10;
  craft.out_block.data = &ore;
  burn.duration = 5;
  burn.out_block.data = &ore;
  // The fuel block as an input is what adds the fuel_consumption line; the other trade has no
  // input and no such line.
  burn.in_block_1.data = &fuelBlock;
  // The cases hold pointers to these lists so that one of them can pass null, which means no
  // modules and leaves out the recycle_rate line.
  const std::vector<const game::ModuleData*> twoSpeed{&speed, &speed}, twoPower{&power, &power},
      oneSpeed{&speed}, craftMods{&speed, &speed, &power}, oneFuel{&fuel},
      sevenPower(7, &power);
  struct Case {
    const char* what;
    const game::Record* r;
    const std::vector<const game::ModuleData*>* mods;
    std::map<std::string, std::string> expect;
  };
  // Modules of a kind multiply: two speed modules give a jetpack 100 * 1.2 * 1.2 = 144 and a craft
  // 10 * 0.9 * 0.9 = 8.1 s, and two power modules cut resist to 10 * 0.8 * 0.8 = 6.4. The recycle
  // rate is 20 without a power module and 17 with one. At 3 less for each, seven would take it
  // below 0, and the value is then empty while its line stays.
  const Case cases[] = {
      {"jetpack, two speed modules", &jet, &twoSpeed, {{"max_speed", "144"}, {"max_resist", "10"}}},
      {"jetpack, two power modules", &jet, &twoPower, {{"max_speed", "100"}, {"max_resist", "6.4"}}},
      {"weapon, one speed module", &gun, &oneSpeed, {{"speed", "0.03"}}},
      {"crafting, two speed and a power module", &craft, &craftMods, {{"time", "8.1"}, {"recycle_rate", "17"}}},
      {"crafting with fuel, one fuel module", &burn, &oneFuel,
       {{"time", "5"}, {"recycle_rate", "20"}, {"fuel_consumption", "9"}}},
      {"crafting without modules", &craft, nullptr, {{"time", "10"}}},
      {"seven power modules", &craft, &sevenPower, {{"time", "10"}, {"recycle_rate", ""}}},
  };
  for (const Case& c : cases) {
    p.setData(c.r, c.mods);
    EXPECT_EQ(statsOf(p), c.expect) << c.what;
    // The background grows with the text, 13 for each line plus 7 for the border: one line is 20
    // high, two are 33.
    EXPECT_FLOAT_EQ(p.leftBackground()->size().y, float(p.lineCount * 13 + 7)) << c.what;
  }
}

TEST(InfoPanel, TitlesInDisplayFormAndTimeOuts) {
  HudFixture f;
  game::InfoPanel& p = *f.hud->infoPanel();
  // Both an underscore and a capital inside a name start a new word, and each word gets a capital.
  // The one-letter name covers the shortest input.
  const std::pair<const char*, const char*> names[] = {
      {"iron_ore", "Iron Ore"}, {"fuelStation", "Fuel Station"}, {"a", "A"}};
  for (auto [name, shown] : names) EXPECT_EQ(game::InfoPanel::displayForm(name), shown);
  game::BlockData ore;
  ore.name = "iron_ore";
  game::TradeData sell;
  sell.out_block.data = &ore;  // no duration: its output is described
  // The last argument is the time-out in seconds, so the panel is still there at 3.9 s and gone at
  // 4.1 s.
  f.state->onShowInfo.emit(&sell, nullptr, 4);
  ASSERT_TRUE(p.isVisible());
  EXPECT_EQ(p.line(0)->label()->text(), "Iron Ore");
  EXPECT_EQ(p.lineCount, 1) << "a block gets no stat line";
  f.seconds(3.9);
  EXPECT_TRUE(p.isVisible());
  f.seconds(0.2);
  EXPECT_FALSE(p.isVisible());
  f.state->onShowInfo.emit(&sell, nullptr, 4);
  f.seconds(2);
  // Showing the same record again with 0 must also stop the timer already running. It had 2 s
  // left, so the 5 s wait would hide the panel if it were still going.
  f.state->onShowInfo.emit(&sell, nullptr, 0);  // without a time-out it stays
  f.seconds(5);
  EXPECT_TRUE(p.isVisible());
  // A null record closes the panel, which is the only way out here when there is no time-out.
  f.state->onShowInfo.emit(nullptr, nullptr, 0);
  EXPECT_FALSE(p.isVisible());
}

TEST(InfoPanel, TitlesAndDescriptionsShowInTheLanguageOfTheGame) {
  HudFixture f;
  game::HudContext german = f.hud->context();
  // The whole English text is the key, and a text without a translation comes back unchanged, as
  // the third line checks.
  german.translate = [](std::string_view k) {
    return k == "Speed Module" ? std::string("Tempomodul") : k == "Faster." ? std::string("Schneller.") : std::string(k);
  };
  game::InfoLine title(german), description(german), untranslated(german);
  title.set_title("Speed Module");
  description.set_description("Faster.");
  untranslated.set_title("Iron Ore");
  EXPECT_EQ(title.label()->text(), "Tempomodul");
  EXPECT_EQ(description.label()->text(), "Schneller.");
  EXPECT_EQ(untranslated.label()->text(), "Iron Ore");
}

TEST(InfoPanel, TheBuiltInRecordTextsReadInTheLanguageOfTheGame) {
  // The Russian table, as a new player's game has it; a text it lacks stands as it is.
  const Json ru = engine::json::parse(
                      engine::files::readText(std::string(KORVAN_SOURCE_DIR) + "/res/translations/ru.json").value_or("{}"))
                      .value_or(Json::object());
  // The table is declared before the fixture because the translate callback refers to it and the
  // HUD must not outlive it. The fixture is told not to build its usual HUD, since this one needs
  // the callback in its context from the start.
  HudFixture f(false);
  game::HudContext ctx = f.context();
  ctx.translate = [&ru](std::string_view k) { return engine::json::get(ru, k, std::string(k)); };
  f.hud = f.tree.root()->getNode("GameRoot")->makeChild<game::HudLayer>(ctx);
  // The new HUD has heard no signals yet; sending the whole state once brings its panels up to
  // date before the test acts.
  f.state->emitStateSignals();
  f.frame();

  // Standing at the fuel station: its trade's output is described by its title.
  f.state->onShowInfo.emit(f.records.find<game::TradeData>("buy_fuel"), nullptr, 0);
  ASSERT_TRUE(f.hud->infoPanel()->isVisible());
  EXPECT_EQ(f.hud->infoPanel()->line(0)->label()->text(), "Топливный элемент");
  // Buying fuel shows the fuel cell's message.
  f.state->onAddItem.emit(f.block("fuel"), 10);
  ASSERT_NE(f.hud->messageLabel.get(), nullptr);
  EXPECT_EQ(f.hud->messageLabel->text(), "Заправляет бак ранца.");
  // A text its sender already translated, and one no table has, show as they are.
  for (const char* text : {"Новый ранец!", "Deliver 3 Gems"}) {
    // The HUD looks up every message. Neither text is a key in the table, so the lookup hands it
    // back unchanged.
    f.state->onDisplayMessage.emit(text);
    EXPECT_EQ(f.hud->messageLabel->text(), text);
  }
}

TEST(InfoPanel, AStatWithoutARecordLeavesNoGap) {
  HudFixture f;
  game::InfoLine line(f.hud->context());
  line.add_stat("no_such_stat", 3);
  line.add_stat("time", 2.5);
  // The unknown name adds nothing, so the known stat takes index 0 instead of following an empty
  // entry.
  ASSERT_EQ(line.stats.size(), 1u);
  EXPECT_EQ(line.stats[0].second, "2.5");
}

TEST(StatCard, ValuesRoundToWholeNumbers) {
  HudFixture f;
  // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3. Rounding halves to even would
  // give 2 and -2.
  const std::pair<double, const char*> cases[] = {{2.5, "3"}, {0, "0"}, {-2.5, "-3"}, {7.4, "7"}};
  for (auto [value, text] : cases) {
    game::StatCard card;
    card.init(f.stat("money_earnt"), value);
    EXPECT_EQ(card.valueLabel()->text(), text) << value;
    EXPECT_EQ(card.nameLabel()->text(), "Money Earnt");
  }
}

TEST(StatCard, TheNameReadsInTheLanguageOfTheGame) {
  HudFixture f;
  // A missing or unreadable file gives an empty table; the names then stay English and the checks
  // below fail with both texts shown.
  const Json ru = engine::json::parse(
                      engine::files::readText(std::string(KORVAN_SOURCE_DIR) + "/res/translations/ru.json").value_or("{}"))
                      .value_or(Json::object());
  f.ui->theme().setTranslator([&ru](std::string_view k) { return engine::json::get(ru, k, std::string(k)); });
  const std::pair<const char*, const char*> cases[] = {
      {"health", "Здоровье"}, {"fuel", "Топливо"}, {"blocks_destroyed", "Разрушено блоков"}, {"aliens_eliminated", "Уничтожено пришельцев"}};
  for (auto [stat, shown] : cases) {
    // The card is made under f.ui because the translator belongs to that theme. text() would give
    // the label's own string; displayedText() is what the player reads after translation.
    auto* card = f.ui->makeChild<game::StatCard>();
    card->init(f.stat(stat), 1);
    EXPECT_EQ(card->nameLabel()->displayedText(), shown) << stat;
  }
}

TEST(ItemCard, TheNameAndTheChangeReadInTheLanguageOfTheGame) {
  HudFixture f;
  const Json ru = engine::json::parse(
                      engine::files::readText(std::string(KORVAN_SOURCE_DIR) + "/res/translations/ru.json").value_or("{}"))
                      .value_or(Json::object());
  f.ui->theme().setTranslator([&ru](std::string_view k) { return engine::json::get(ru, k, std::string(k)); });
  auto* card = f.ui->makeChild<game::ItemCard>("ore_coal");
  card->init(f.block("ore_coal"), 2);
  card->updateCount(5);
  // Here text() itself is already translated, unlike on the stat card: the name has to be looked
  // up before the change is put in front, as "+3 Ore Coal" is no key in the table. The change is 5
  // - 2 = 3.
  EXPECT_EQ(card->nameLabel()->text(), "+3 Уголь");
  // With the inventory open the label gives up the change and shows the bare name.
  card->inventoryOpen(true);
  EXPECT_EQ(card->nameLabel()->text(), "Уголь");
  EXPECT_EQ(card->displayName, "Ore Coal") << "the record's own name stays for the tooltip";
}

namespace {

struct Machine : engine::Node2D, game::PlayerMachine {
  bool panel = false;
  const game::TradeData* trade = nullptr;
  std::vector<const game::ModuleData*> mods;
  Machine() : engine::Node2D("Machine") {}
  bool hasInventoryPanel() const override { return panel; }
  const game::TradeData* currentTrade() const override { return trade; }
  std::vector<const game::ModuleData*> getModules() const override { return mods; }
};

}  // namespace

TEST(InfoPanel, AMachineThatGivesEquipmentShowsItWhileThePlayerStandsThere) {
  HudFixture f;
  game::EquipmentData gun;
  gun.name = "gun";
  gun.type = "weapon";
  game::TradeData forge, sell;
  // The equipment output is what makes the forge worth describing when the player arrives.
  forge.out_equipment.data = &gun;
  Machine forgeMachine, shop;
  forgeMachine.trade = &forge;
  shop.trade = &sell;
  game::InfoPanel* info = f.hud->infoPanel();
  f.state->onMachineInventory.emit(&forgeMachine, true);
  EXPECT_TRUE(info->isVisible());
  // The panel keeps the trade as its current record, not the gun it gives; that is how a later
  // leave signal can be matched to what is on show.
  EXPECT_EQ(info->currentData, &forge);
  EXPECT_FALSE(info->timerRunning()) << "no time-out while standing there";
  // Signals of neighbouring machines can overlap, so a leave signal for a machine that is not on
  // show must not close the panel of the one that is.
  f.state->onMachineInventory.emit(&shop, false);
  EXPECT_TRUE(info->isVisible()) << "leaving another machine leaves it";
  f.state->onMachineInventory.emit(&forgeMachine, false);
  EXPECT_FALSE(info->isVisible());
  EXPECT_TRUE(f.hud->centerPanel()->isVisible());
}
