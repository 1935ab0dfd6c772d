// Trade records: stored fields, links, the price and research-lock state and the
// operations that need only the content database.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "support/RecordWorld.h"
#include "ContentFixture.h"
#include "engine/core/Log.h"
#include "game/content/BlockData.h"
#include "game/content/ConstructData.h"
#include "game/content/EquipmentData.h"
#include "game/content/ImageData.h"
#include "game/content/MachineData.h"
#include "game/content/ModuleData.h"
#include "game/content/SheetData.h"
#include "game/content/SoundData.h"
#include "game/content/TradeData.h"

namespace {

using engine::Json;
using game::TradeChange;
using game::TradeData;

// --- stored fields

TEST(TradeRecord, KeepsEveryFieldThroughSaveAndLoad) {
  // These values differ from the defaults listed in the next test, so a field lost on reading or
  // writing cannot slip through by falling back to its default. A field added to the record
  // belongs here too, since the written form must equal this text.
  const Json stored = Json::parse(R"({"overrides_package": "base",
      "in_block_1": "iron", "in_count_1": 3, "in_block_2": "copper", "in_count_2": 4, "in_block_3": "gold",
      "in_count_3": 5, "out_block": "steel", "out_equipment": "drill", "out_machine": "forge",
      "out_construct": "wall", "out_module": "speed", "out_count": 6, "out_action": "research", "type": "mode",
      "cost_multiplier": 1.5, "duration": 2.5, "offset": [3.0, -4.0], "icon_sheet": "sheet", "icon_pos": [2.0, 1.0],
      "interact_delay": 0.25, "trade_sound": "ts", "end_sound": "es", "error_sound": "xs",
      "finish_sound": "fs"})");
  TradeData a;
  std::vector<std::string> problems;
  a.readFields(stored, &problems);
  EXPECT_TRUE(problems.empty());
  const Json written = a.writeFields();
  EXPECT_EQ(written, stored);  // every field, in field-list order, nothing more
  // Reading back what was written has to give the same output, so that repeated saving does not
  // drift.
  TradeData b;
  b.readFields(written);
  EXPECT_EQ(b.writeFields(), written);
}

// dataChange is the running state of a trade, its price factor and its lock, and lives outside the
// stored fields. It must not show up in writeFields, or a price reached during play would end up
// in the content file. A locked value of -1 stands for no lock.
TEST(TradeRecord, DefaultsMatchAFreshRecordAndTheStateStaysOutOfTheFile) {
  TradeData t;
  EXPECT_EQ(t.system, "Trade");
  EXPECT_EQ(std::tie(t.in_count_1, t.in_count_2, t.in_count_3, t.out_count), std::make_tuple(1, 1, 1, 1));
  EXPECT_TRUE(t.in_block_1.name.empty() && t.out_block.name.empty() && t.out_action.empty() && t.type.empty());
  EXPECT_DOUBLE_EQ(t.cost_multiplier, 1.0);
  EXPECT_DOUBLE_EQ(t.duration, 0.0);
  EXPECT_DOUBLE_EQ(t.interact_delay, 0.0);
  EXPECT_EQ(t.offset, game::Vec2(0, 0));
  EXPECT_EQ(t.icon_sheet, "icons");
  EXPECT_EQ(t.icon_pos, game::Vec2(-1, -1));
  EXPECT_EQ(t.trade_sound.name, "trade");
  EXPECT_EQ(t.end_sound.name, "trade_end");
  EXPECT_EQ(t.error_sound.name, "error");
  EXPECT_EQ(t.finish_sound.name, "furnace_out");
  EXPECT_DOUBLE_EQ(t.dataChange.multiplier, 1.0);
  EXPECT_EQ(t.dataChange.locked, -1);
  EXPECT_FALSE(t.isTimed());

  t.dataChange.multiplier = 3;
  t.dataChange.locked = 2;
  const Json written = t.writeFields();
  EXPECT_FALSE(written.contains("multiplier"));
  EXPECT_FALSE(written.contains("locked"));
  EXPECT_FALSE(written.contains("dataChange"));
}

TEST(TradeRecord, AWrongTypeKeepsTheDefaultAndIsReported) {
  TradeData t;
  std::vector<std::string> problems;
  t.readFields(Json::parse(R"({"in_count_1": "three", "duration": [1], "trade_sound": 5, "out_count": 9,
      "icon_pos": [1]})"), &problems);
  // Problems come in field-list order, not in the order of the JSON, where trade_sound stands
  // before icon_pos. A bad value does not stop the reading: out_count is still taken.
  EXPECT_EQ(problems, (std::vector<std::string>{"in_count_1", "duration", "icon_pos", "trade_sound"}));
  EXPECT_EQ(t.in_count_1, 1);
  EXPECT_DOUBLE_EQ(t.duration, 0.0);
  EXPECT_EQ(t.trade_sound.name, "trade");
  EXPECT_EQ(t.icon_pos, game::Vec2(-1, -1));
  EXPECT_EQ(t.out_count, 9);
}

// For a link the hint names the system to pick from, and for the two text fields it lists the
// allowed words. The empty string is among them because both fields may be left unset.
TEST(TradeRecord, HintsNameTheLinkedSystemsAndTheChoices) {
  TradeData t;
  const std::vector<std::pair<const char*, const char*>> links = {
      {"in_block_1", "Block"}, {"in_block_2", "Block"}, {"in_block_3", "Block"}, {"out_block", "Block"},
      {"out_equipment", "Equipment"}, {"out_machine", "Machine"}, {"out_construct", "Construct"},
      {"out_module", "Module"}, {"icon_sheet", "Spritesheet"}, {"trade_sound", "Sound"}, {"end_sound", "Sound"},
      {"error_sound", "Sound"}, {"finish_sound", "Sound"}};
  for (const auto& [field, system] : links) EXPECT_EQ(t.fieldEditor(field)["type"], system) << field;
  EXPECT_EQ(t.fieldEditor("out_action")["choices"],
            Json::parse(R"(["", "store", "repair", "build", "research", "construct", "win", "set_home", "remove"])"));
  EXPECT_EQ(t.fieldEditor("type")["choices"], Json::parse(R"(["", "mode", "notify"])"));
}

// --- links

TEST(TradeRecord, LinksResolveAndMissingOrWrongSystemNamesGiveNone) {
  RecordWorld w;
  auto& iron = w.add<game::BlockData>("iron");
  auto& copper = w.add<game::BlockData>("copper");
  auto& steel = w.add<game::BlockData>("steel");
  auto& drill = w.add<game::EquipmentData>("drill");
  auto& forge = w.add<game::MachineData>("forge");
  auto& wall = w.add<game::ConstructData>("wall");
  auto& speed = w.add<game::ModuleData>("speed");
  auto& ts = w.add<game::SoundData>("trade");
  auto& es = w.add<game::SoundData>("trade_end");
  auto& fs = w.add<game::SoundData>("furnace_out");
  w.add<game::MachineData>("gold");  // a machine, not a block

  TradeData t;
  // A link resolves by name within its own system: gold exists as a machine, so in_block_2 stays
  // empty, as does error_sound, whose name no record has. The other three sounds keep their
  // default names and resolve because records with those names were added above.
  t.in_block_1.name = "iron"; t.in_block_2.name = "gold"; t.in_block_3.name = "copper";
  t.out_block.name = "steel"; t.out_equipment.name = "drill"; t.out_machine.name = "forge"; t.out_construct.name = "wall";
  t.out_module.name = "speed"; t.error_sound.name = "nothing";
  t.connect(w.lookup());
  EXPECT_EQ(t.in_block_1.data, &iron);
  EXPECT_EQ(t.in_block_2.data, nullptr);
  EXPECT_EQ(t.in_block_3.data, &copper);
  EXPECT_EQ(t.out_block.data, &steel);
  EXPECT_EQ(t.out_equipment.data, &drill);
  EXPECT_EQ(t.out_machine.data, &forge);
  EXPECT_EQ(t.out_construct.data, &wall);
  EXPECT_EQ(t.out_module.data, &speed);
  EXPECT_EQ(t.trade_sound.data, &ts);
  EXPECT_EQ(t.end_sound.data, &es);
  EXPECT_EQ(t.error_sound.data, nullptr);
  EXPECT_EQ(t.finish_sound.data, &fs);

  // Relinking after the names change drops what no longer resolves.
  t.in_block_1.name = ""; t.out_machine.name = "gone";
  t.connect(w.lookup());
  EXPECT_EQ(t.in_block_1.data, nullptr);
  EXPECT_EQ(t.out_machine.data, nullptr);
  t.connect(nullptr);  // no lookup at all: nothing resolves, nothing breaks
  EXPECT_EQ(t.out_block.data, nullptr);
}

// The cell size is the picture size divided by tile_count, here 64 / 4 by 32 / 2 = 16 by 16, so
// cell {3, 1} starts at (48, 16). Valid cells run from 0 to tile_count - 1 on each axis.
TEST(TradeRecord, ResolvesItsOwnIconOnlyFromACellOnTheSheet) {
  RecordWorld w;
  auto& sheet = w.add<game::SheetData>("icons");
  sheet.tile_count = {4, 2};
  sheet.file_data = engine::Texture::make(engine::Image(64, 32));
  auto& blank = w.add<game::SheetData>("blank");  // no picture
  struct Case {
    const char* what;
    game::Vec2 pos;
    std::string sheetName;
    game::SheetData* sheet;
    bool hasIcon;
    engine::Rect2i region;
  };
  // The x value alone decides whether the sheet is looked up: below 0 or NaN leaves
  // icon_sheet_data null, while a y of -1 still finds the sheet and then fails the range check. A
  // found sheet is therefore no proof of an icon; ask hasIcon.
  const std::vector<Case> cases = {
      {"cell on the sheet", {3, 1}, "icons", &sheet, true, {48, 16, 16, 16}},
      {"first cell", {0, 0}, "icons", &sheet, true, {0, 0, 16, 16}},
      {"no icon: the sheet is not even looked up", {-1, -1}, "icons", nullptr, false, {}},
      {"x below 0", {-1, 1}, "icons", nullptr, false, {}},
      {"NaN x", {std::nanf(""), 0}, "icons", nullptr, false, {}},
      {"missing sheet", {1, 1}, "nosheet", nullptr, false, {}},
      {"sheet without picture", {1, 1}, "blank", &blank, false, {}},
      {"right of the sheet", {4, 0}, "icons", &sheet, false, {}},
      {"below the sheet", {0, 2}, "icons", &sheet, false, {}},
      {"above the sheet", {0, -1}, "icons", &sheet, false, {}},
  };
  for (const auto& c : cases) {
    TradeData t;
    t.icon_pos = c.pos;
    t.icon_sheet = c.sheetName;
    t.connect(w.lookup());
    EXPECT_EQ(t.icon_sheet_data, c.sheet) << c.what;
    EXPECT_EQ(t.hasIcon(), c.hasIcon) << c.what;
    if (c.hasIcon) {
      EXPECT_EQ(t.iconAtlas.region, c.region) << c.what;
    }
  }
}

// --- preview

struct PreviewWorld {
  // Has to come first: the references below are bound by adding records to it, and members are
  // initialized in the order of their declaration.
  RecordWorld w;
  game::SheetData& sheet = w.add<game::SheetData>("icons");
  game::ImageData& image = w.add<game::ImageData>("img");
  game::EquipmentData& drill = w.add<game::EquipmentData>("drill");
  game::EquipmentData& bare = w.add<game::EquipmentData>("bare");  // no image
  game::ModuleData& speed = w.add<game::ModuleData>("speed");
  game::BlockData& iron = w.add<game::BlockData>("iron");
  game::BlockData& plain = w.add<game::BlockData>("plain");  // no icon, no tiles
  game::MachineData& forge = w.add<game::MachineData>("forge");
  game::ConstructData& wall = w.add<game::ConstructData>("wall");
  // The drill and the module share one image whose preview offset differs from its rectangle's
  // corner, so a result shows which starting point was used. bare and plain get no picture, which
  // gives the search something to skip.
  PreviewWorld() {
    sheet.tile_count = {4, 4};
    sheet.file_data = engine::Texture::make(engine::Image(64, 64));
    image.rect = {{16, 8}, {32, 40}};
    image.preview_offset = {20, 12};
    image.connectSheet(&sheet);
    drill.image.data = &image;
    speed.image.data = &image;
    iron.iconAtlas = {sheet.file_data, {0, 48, 8, 8}};
  }
};

// The search goes through own icon, output equipment, module, block, machine, construct and last
// the first input block. A step needs a picture, not just a link: bare is linked but has no image,
// so the module is shown instead.
TEST(TradeRecord, PreviewTakesTheFirstPictureThatExists) {
  PreviewWorld p;
  // Equipment and module use the same image: the first starts at the preview offset (20, 12), the
  // second at the rectangle's corner (16, 8). The own icon is cell {1, 1} on a grid of 16 pixels.
  const engine::Rect2i own{16, 16, 16, 16}, equipment{20, 12, 19, 20}, module{16, 8, 19, 20}, block{0, 48, 8, 8};
  // The machine and the construct show their own pictures' previews.
  game::ImageData forgeImage, wallImage;
  forgeImage.rect = {{0, 0}, {8, 8}};
  wallImage.rect = {{8, 0}, {8, 16}};
  forgeImage.connectSheet(&p.sheet);
  wallImage.connectSheet(&p.sheet);
  p.forge.image.data = &forgeImage;
  p.wall.image.data = &wallImage;
  const engine::Rect2i machine = forgeImage.getPreviewRegion().region, construct = wallImage.getPreviewRegion().region;
  // With equal regions, a mix-up of machine and construct would go unnoticed in the cases below.
  ASSERT_NE(machine, construct);
  struct Case {
    const char* what;
    Json fields;
    bool pictures;  // the machine and construct have pictures
    std::optional<engine::Rect2i> want;
  };
  const std::vector<Case> cases = {
      {"own icon first", {{"icon_pos", {1, 1}}, {"out_equipment", "drill"}}, true, own},
      {"equipment with preview offset", {{"out_equipment", "drill"}, {"out_module", "speed"}}, true, equipment},
      {"equipment without image: module", {{"out_equipment", "bare"}, {"out_module", "speed"}}, true, module},
      {"module from the rectangle's corner", {{"out_module", "speed"}, {"out_block", "iron"}}, true, module},
      {"output block", {{"out_block", "iron"}, {"out_machine", "forge"}}, true, block},
      {"block without picture: machine", {{"out_block", "plain"}, {"out_machine", "forge"}}, true, machine},
      {"construct", {{"out_construct", "wall"}, {"in_block_1", "iron"}}, true, construct},
      {"machine without picture: input block", {{"out_machine", "forge"}, {"in_block_1", "iron"}}, false, block},
      {"first input block", {{"in_block_1", "iron"}}, true, block},
      {"second input is never shown", {{"in_block_2", "iron"}}, true, std::nullopt},
      {"nothing", Json::object(), true, std::nullopt},
  };
  for (const auto& c : cases) {
    TradeData t;
    t.readFields(c.fields);
    // All cases share the machine and the construct, so their pictures are set anew for each one;
    // otherwise the case without pictures would spoil those after it.
    p.forge.image.data = c.pictures ? &forgeImage : nullptr;
    p.wall.image.data = c.pictures ? &wallImage : nullptr;
    t.connect(p.w.lookup());
    auto r = t.getPrevewTexture(nullptr);
    EXPECT_EQ(bool(r), c.want.has_value()) << c.what;
    if (c.want && r) {
      EXPECT_EQ(r.region, *c.want) << c.what;
    }
  }
}

// --- needs, outputs and comparison

TEST(TradeRecord, NeedIsTheCountTimesTheMultiplierCutTowardZero) {
  struct Case { int count; double multiplier; int want; };
  // The product is cut, not rounded: 7 * 0.5 = 3.5 gives 3 and 3 * 0.99 = 2.97 gives 2. A small
  // multiplier can thus bring a need down to 0. The last row needs a limit before the conversion,
  // because turning a double that is too large into an int is undefined in C++.
  const Case cases[] = {
      {10, 1.0, 10}, {10, 1.5, 15}, {10, 0.05, 0}, {7, 0.5, 3}, {3, 0.99, 2}, {0, 4.0, 0},
      {-3, 1.5, -4},                                    // toward zero, not down
      {std::numeric_limits<int>::max(), 8.0, std::numeric_limits<int>::max()},  // held inside int
  };
  for (const Case& c : cases) {
    TradeData t;
    t.in_count_1 = c.count;
    t.in_count_2 = c.count;
    t.in_count_3 = c.count;
    t.dataChange.multiplier = c.multiplier;
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(t.getInCount(k), c.want) << c.count << " x " << c.multiplier;
  }
  // Three different counts show that each index reads its own field. An index outside 1 to 3 gives
  // -1.
  TradeData t;
  t.in_count_1 = 2; t.in_count_2 = 5; t.in_count_3 = 9;
  EXPECT_EQ(std::make_tuple(t.getInCount(1), t.getInCount(2), t.getInCount(3)), std::make_tuple(2, 5, 9));
  for (int k : {0, 4, -1}) EXPECT_EQ(t.getInCount(k), -1) << k;
}

// The first resolved link wins. The order is not that of the preview, where the block comes before
// the machine and the construct. Equipment is not reported here, so a trade that gives nothing
// else has a null output, and callers must expect that.
TEST(TradeRecord, OutputIsModuleThenConstructThenMachineThenBlock) {
  RecordWorld w;
  auto& block = w.add<game::BlockData>("b");
  auto& machine = w.add<game::MachineData>("m");
  auto& construct = w.add<game::ConstructData>("c");
  auto& module = w.add<game::ModuleData>("mod");
  w.add<game::EquipmentData>("e");
  struct Case { const char* what; Json fields; const game::Record* want; };
  const std::vector<Case> cases = {
      {"all", {{"out_block", "b"}, {"out_machine", "m"}, {"out_construct", "c"}, {"out_module", "mod"}}, &module},
      {"no module", {{"out_block", "b"}, {"out_machine", "m"}, {"out_construct", "c"}}, &construct},
      {"machine and block", {{"out_block", "b"}, {"out_machine", "m"}}, &machine},
      {"block", {{"out_block", "b"}, {"out_equipment", "e"}}, &block},
      {"equipment is no output", {{"out_equipment", "e"}}, nullptr},
      {"unresolved module falls through", {{"out_module", "gone"}, {"out_block", "b"}}, &block},
      {"nothing", Json::object(), nullptr},
  };
  for (const auto& c : cases) {
    TradeData t;
    t.readFields(c.fields);
    t.connect(w.lookup());
    EXPECT_EQ(t.getOutput(), c.want) << c.what;
  }
}

// Names are compared, not links, so the comparison works on records that were not connected, as
// here. How much comes out, the action, the type, the sounds and the price state do not matter. An
// input count matters even where no block is named, as the row for in_count_3 shows.
TEST(TradeRecord, CompareToMatchesInputsAndOutputNamesOnly) {
  const Json base = Json::parse(R"({"in_block_1": "iron", "in_count_1": 3, "in_block_2": "coal", "out_block": "steel",
      "out_module": "m"})");
  struct Case { const char* what; Json change; bool same; };
  const std::vector<Case> cases = {
      {"identical fields", Json::object(), true},
      {"out_count differs", {{"out_count", 5}}, true},
      {"action, type and sounds differ", {{"out_action", "store"}, {"type", "mode"}, {"trade_sound", "x"}}, true},
      {"price state differs", Json::object(), true},
      {"input name", {{"in_block_1", "gold"}}, false},
      {"input count", {{"in_count_1", 4}}, false},
      {"third input count", {{"in_count_3", 2}}, false},
      {"output block", {{"out_block", "iron"}}, false},
      {"output equipment", {{"out_equipment", "e"}}, false},
      {"output machine", {{"out_machine", "m"}}, false},
      {"output construct", {{"out_construct", "c"}}, false},
      {"output module", {{"out_module", ""}}, false},
  };
  for (const auto& c : cases) {
    TradeData a, b;
    a.readFields(base);
    b.readFields(base);
    // A second readFields changes just the fields it names, so b becomes the base with one
    // difference.
    b.readFields(c.change);
    // Every pair differs in its price state, which is why the row for it has no change of its own.
    b.dataChange.multiplier = 2;
    EXPECT_EQ(a.compareTo(&b), c.same) << c.what;
    EXPECT_EQ(b.compareTo(&a), c.same) << c.what;
  }
  TradeData a;
  EXPECT_TRUE(a.compareTo(&a));
  EXPECT_FALSE(a.compareTo(nullptr));
  // Two ad-hoc storage trades for the same input.
  TradeData s1, s2;
  // Neither trade has an output, and here empty output names match each other. setTradesLock
  // treats them the other way: there, an empty output matches nothing.
  for (TradeData* s : {&s1, &s2}) {
    s->in_block_1.name = "iron";
    s->in_count_1 = 10;
    s->out_action = "store";
  }
  EXPECT_TRUE(s1.compareTo(&s2));
}

// The first input is written even when it is empty, so a trade without inputs shows an empty name
// and the default count of 1: forge,,1,12. The second and third appear only when named and leave
// no gap, so a column's position does not tell which input it came from.
TEST(TradeRecord, CsvListsPanInputsGivenAndDuration) {
  struct Case { const char* what; Json fields; const char* want; };
  const std::vector<Case> cases = {
      {"one input", {{"in_block_1", "iron"}, {"in_count_1", 3}}, "forge,iron,3,0"},
      {"three inputs and a duration",
       {{"in_block_1", "iron"}, {"in_count_1", 3}, {"in_block_2", "coal"}, {"in_count_2", 2}, {"in_block_3", "gold"},
        {"in_count_3", 1}, {"duration", 1.5}},
       "forge,iron,3,coal,2,gold,1,1.5"},
      {"third input without a second", {{"in_block_1", "iron"}, {"in_block_3", "gold"}, {"in_count_3", 4}},
       "forge,iron,1,gold,4,0"},
      {"no inputs", {{"duration", 12}}, "forge,,1,12"},
  };
  for (const auto& c : cases) {
    TradeData t;
    t.pan = "forge";
    t.readFields(c.fields);
    EXPECT_EQ(t.getCSV(), c.want) << c.what;
  }
}

TEST(TradeRecord, TooltipsAndTimedTrades) {
  TradeData t;
  const Json tips = t.get_tooltips();
  EXPECT_EQ(tips.size(), 10u);
  // The texts are compared word for word, so a change of wording has to be made in both places.
  EXPECT_EQ(tips["mode"], "The player enters to this mode on interact.");
  EXPECT_EQ(tips["error_sound"], "Sound that is played the trading is restricted but player presses the button.");
  // A trade is timed when its duration is above 0.01; exactly 0.01 still counts as instant.
  for (const auto& [d, timed] : std::vector<std::pair<double, bool>>{{0, false}, {0.01, false}, {0.011, true}, {3, true}}) {
    t.duration = d;
    EXPECT_EQ(t.isTimed(), timed) << d;
  }
}

// A cost_multiplier below 0.0001 is multiplied in at unlock, and larger ones leave the price
// alone. With 0.00005 the multiplier goes from 2 to 0.0001, while 0.0001 itself is already outside
// the range. A product below 0, such as -2 * 1, becomes 0.
TEST(TradeRecord, UnlockMakesOnlyNearlyFreeTradesFree) {
  struct Case { double cost; double multiplierBefore; double want; };
  const Case cases[] = {
      {0.0, 1.0, 0.0}, {0.00005, 2.0, 0.0001}, {0.0001, 1.0, 1.0}, {1.0, 1.0, 1.0}, {2.0, 3.0, 3.0},
      {-2.0, 1.0, 0.0},  // a negative factor would turn prices into payouts
  };
  for (const Case& c : cases) {
    TradeData t;
    t.cost_multiplier = c.cost;
    t.dataChange.multiplier = c.multiplierBefore;
    t.unlock();
    EXPECT_DOUBLE_EQ(t.dataChange.multiplier, c.want) << c.cost;
  }
}

// --- trade state

TEST(TradeState, StateHoldsOnlyWhatDiffersFromFresh) {
  struct Case { int locked; double multiplier; Json state; Json world; };
  // getState leaves out values equal to a fresh trade's. getWorldChange returns null while the
  // lock is -1, and otherwise the same state with the price included. A lock of 0 means opened,
  // which is not the same as no lock, so it is kept.
  const std::vector<Case> cases = {
      {-1, 1.0, Json::object(), nullptr},
      {-1, 2.0, {{"multiplier", 2.0}}, nullptr},  // a price alone is not a world change
      {0, 1.0, {{"locked", 0}}, {{"locked", 0}}},
      {2, 0.5, {{"locked", 2}, {"multiplier", 0.5}}, {{"locked", 2}, {"multiplier", 0.5}}},
  };
  for (const auto& c : cases) {
    TradeData t;
    t.dataChange.locked = c.locked;
    t.dataChange.multiplier = c.multiplier;
    EXPECT_EQ(t.dataChange.getState(), c.state) << c.locked << " " << c.multiplier;
    EXPECT_EQ(t.getWorldChange(), c.world) << c.locked << " " << c.multiplier;
  }
}

// Each case starts from 2 and 3.0, unlike a fresh trade, so an untouched value can be told from a
// reset one. Absent keys keep what was there. A value of the wrong type is skipped and logged,
// while null counts as no change and stays silent.
TEST(TradeState, SetChangeTakesWhatIsPresentAndSkipsBrokenValues) {
  struct Case { const char* what; Json in; int locked; double multiplier; bool logs; };
  const std::vector<Case> cases = {
      {"both", {{"locked", 1}, {"multiplier", 2.5}}, 1, 2.5, false},
      {"locked only", {{"locked", 0}}, 0, 3.0, false},
      {"multiplier only", {{"multiplier", 0.5}}, 2, 0.5, false},
      {"empty", Json::object(), 2, 3.0, false},
      {"real lock takes its whole part", {{"locked", 1.7}}, 1, 3.0, false},
      {"text lock", {{"locked", "1"}}, 2, 3.0, true},
      {"text multiplier", {{"multiplier", "x"}}, 2, 3.0, true},
      {"negative multiplier is free", {{"multiplier", -4}}, 2, 0.0, false},
      {"no dictionary", Json::array({1, 2}), 2, 3.0, true},
      {"null", nullptr, 2, 3.0, false},
  };
  for (const auto& c : cases) {
    TradeData t;
    t.dataChange.locked = 2;
    t.dataChange.multiplier = 3.0;
    // Made inside the loop, so that lines logged by one case do not count for the next.
    engine::LogCapture log;
    t.setChange(c.in);
    EXPECT_EQ(t.dataChange.locked, c.locked) << c.what;
    EXPECT_DOUBLE_EQ(t.dataChange.multiplier, c.multiplier) << c.what;
    EXPECT_EQ(!log.lines().empty(), c.logs) << c.what;
  }
  // What was saved comes back.
  TradeData a, b;
  a.dataChange.locked = 0;
  a.dataChange.multiplier = 0.25;
  b.setChange(a.dataChange.getState());
  EXPECT_EQ(b.dataChange.getState(), a.dataChange.getState());
}

// The result says whether a value was accepted, not whether it was stored as given: -1 is accepted
// and becomes 0. NaN and infinity are refused, and the 2.0 set before stays.
TEST(TradeState, SetMultiplierRefusesValuesThatBreakPrices) {
  TradeChange s;
  EXPECT_TRUE(s.setMultiplier(2.0));
  EXPECT_DOUBLE_EQ(s.multiplier, 2.0);
  EXPECT_FALSE(s.setMultiplier(std::nan("")));
  EXPECT_FALSE(s.setMultiplier(std::numeric_limits<double>::infinity()));
  EXPECT_DOUBLE_EQ(s.multiplier, 2.0);
  EXPECT_TRUE(s.setMultiplier(-1.0));
  EXPECT_DOUBLE_EQ(s.multiplier, 0.0);
}

// On the state, changeData takes a number for locked and refuses the other fields tried here, so
// the multiplier cannot be set this way. Fractions are cut: 0.9 gives 0. Text, even a digit in
// quotes, and null are refused and leave the lock at 2.
TEST(TradeState, ChangeFromAnotherPlayerSetsOnlyTheLock) {
  struct Case { const char* field; Json value; bool applied; int locked; };
  const std::vector<Case> cases = {
      {"locked", 1, true, 1}, {"locked", 0.9, true, 0}, {"locked", -1, true, -1}, {"locked", "2", false, 2},
      {"locked", nullptr, false, 2}, {"multiplier", 5, false, 2}, {"in_count_1", 5, false, 2},
  };
  for (const auto& c : cases) {
    TradeData t;
    t.dataChange.locked = 2;
    EXPECT_EQ(t.dataChange.changeData(c.field, c.value), c.applied) << c.field << " " << c.value;
    EXPECT_EQ(t.dataChange.locked, c.locked) << c.field << " " << c.value;
    EXPECT_DOUBLE_EQ(t.dataChange.multiplier, 1.0);
    EXPECT_EQ(t.in_count_1, 1);
  }
  // Through the record, "locked" goes to the state and stored fields to the field setter.
  TradeData t;
  EXPECT_TRUE(t.changeData("locked", 1));
  EXPECT_EQ(t.dataChange.locked, 1);
  EXPECT_TRUE(t.changeData("in_count_1", 4));
  EXPECT_EQ(t.in_count_1, 4);
  // The multiplier is refused through the record as well: the state does not take it, and it is no
  // stored field.
  EXPECT_FALSE(t.changeData("multiplier", 3));
  EXPECT_DOUBLE_EQ(t.dataChange.multiplier, 1.0);
}

// --- research locks

struct LockWorld {
  // own keeps the trades alive, and trades is the list handed to setTradesLock. Each trade has its
  // own allocation, so references returned by add stay valid while the vectors grow.
  std::vector<std::unique_ptr<TradeData>> own;
  std::vector<TradeData*> trades;
  TradeData& add(const char* name, Json fields) {
    own.push_back(std::make_unique<TradeData>());
    TradeData& t = *own.back();
    t.name = t.pan = name;
    t.readFields(fields);
    trades.push_back(&t);
    return t;
  }
};

// The lock values used here are -1 for no lock, 0 for opened, 1 for under way and 2 for waiting.
// The call sets the value on other trades that share the equipment or the block output. The
// research order itself takes 1 and -1, but keeps what it had at 2 and 0.
TEST(TradeLocks, SetTradesLockReachesEveryTradeSharingAnOutput) {
  LockWorld w;
  auto& research = w.add("research_drill", {{"out_equipment", "drill"}, {"out_block", "steel"}, {"out_action", "research"}});
  auto& buyDrill = w.add("buy_drill", {{"out_equipment", "drill"}});
  auto& makeSteel = w.add("make_steel", {{"out_block", "steel"}});
  auto& both = w.add("both", {{"out_equipment", "drill"}, {"out_block", "steel"}});
  auto& other = w.add("other", {{"out_block", "iron"}});
  auto& empty = w.add("empty", Json::object());  // empty outputs never match
  w.trades.push_back(nullptr);                   // a hole in the list is passed over

  std::vector<std::tuple<std::string, std::string, Json>> sent;
  // Stands for the sending side. Keeping the arguments lets the test count the messages and check
  // their order.
  const game::TradeChangeSender send = [&](const TradeData& t, std::string_view field, const Json& v) {
    sent.emplace_back(t.pan, std::string(field), v);
  };
  auto locks = [&] {
    return std::vector<int>{research.dataChange.locked, buyDrill.dataChange.locked, makeSteel.dataChange.locked,
                            both.dataChange.locked, other.dataChange.locked, empty.dataChange.locked};
  };

  research.setTradesLock(2, w.trades, send);  // waits for research: the order itself stays open
  EXPECT_EQ(locks(), (std::vector<int>{-1, 2, 2, 2, -1, -1}));
  EXPECT_EQ(sent.size(), 4u);  // "both" once for each output it shares
  EXPECT_EQ(sent[0], std::make_tuple(std::string("buy_drill"), std::string("locked"), Json(2)));

  sent.clear();
  research.setTradesLock(1, w.trades, send);  // under way: the order too
  EXPECT_EQ(locks(), (std::vector<int>{1, 1, 1, 1, -1, -1}));
  // The order announces its own lock before those of the other trades.
  EXPECT_EQ(sent.front(), std::make_tuple(std::string("research_drill"), std::string("locked"), Json(1)));

  research.setTradesLock(0, w.trades);  // finished: the others open, the order stays done
  EXPECT_EQ(locks(), (std::vector<int>{1, 0, 0, 0, -1, -1}));
  EXPECT_EQ(buyDrill.getWorldChange(), Json({{"locked", 0}}));
  EXPECT_EQ(other.getWorldChange(), nullptr);
  EXPECT_FALSE(buyDrill.isLocked());

  research.setTradesLock(-1, w.trades);  // machine removed: everything back to no lock
  EXPECT_EQ(locks(), (std::vector<int>{-1, -1, -1, -1, -1, -1}));
}

// The sender gets the number after cutting, 1 and not 1.9, so a receiver can store the same lock.
// NaN has no whole part and becomes 0, an opened trade, not -1.
TEST(TradeLocks, SetLockedTakesTheWholePartAndTellsTheSender) {
  TradeData t;
  t.pan = "base:forge";
  int calls = 0;
  t.setLocked(1.9, [&](const TradeData& who, std::string_view field, const Json& v) {
    ++calls;
    EXPECT_EQ(&who, &t);
    EXPECT_EQ(field, "locked");
    EXPECT_EQ(v, Json(1));
  });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(t.dataChange.locked, 1);
  EXPECT_TRUE(t.isLocked());
  t.setLocked(std::nan(""));  // no sender: a local game
  EXPECT_EQ(t.dataChange.locked, 0);
}

// A full load links research orders against the loaded trades, and a new load starts
// every trade state afresh.
class TradeLoadTest : public contenttest::ContentTest {
 protected:
  // The base SetUp has to run first, since system.json is read right after it and then extended.
  // The new Trade entry names the folder where the trade files lie. All of this must be on disk
  // before a test calls loaded().
  void SetUp() override {
    ContentTest::SetUp();
    const std::string sys = root + "/res/Data/system.json";
    Json systems = Json::parse(contenttest::readAll(sys));
    systems["Trade"] = {{"category", "Info"}, {"path_resource", "packages/base/trades"}, {"path_user", "trades"},
                        {"path_script", "TradeData"}};
    contenttest::writeAll(sys, systems.dump(2));
    const std::string dir = root + "/res/packages/base/trades/";
    // research_rock and buy_rock share the output rock, so the first locks the second. buy_dirt
    // gives something else and shows that unrelated trades stay as they are.
    contenttest::writeAll(dir + "research_rock.json",
                          R"({"in_block_1": "dirt", "in_count_1": 5, "out_block": "rock", "out_action": "research"})");
    contenttest::writeAll(dir + "buy_rock.json", R"({"in_block_1": "dirt", "in_count_1": 2, "out_block": "rock"})");
    contenttest::writeAll(dir + "buy_dirt.json", R"({"in_block_1": "rock", "out_block": "dirt"})");
  }
};

TEST_F(TradeLoadTest, ResearchLocksAreSetAtLoadAndEveryLoadStartsFresh) {
  auto& c = loaded();
  auto* research = c.find<TradeData>("research_rock");
  auto* buyRock = c.find<TradeData>("buy_rock");
  auto* buyDirt = c.find<TradeData>("buy_dirt");
  ASSERT_TRUE(research && buyRock && buyDirt);
  EXPECT_NE(buyRock->in_block_1.data, nullptr);
  EXPECT_NE(buyRock->out_block.data, nullptr);
  EXPECT_EQ(buyRock->getOutput(), buyRock->out_block.data);
  EXPECT_EQ(research->dataChange.locked, -1);
  // The load has put the research order's lock of 2 on the trade with the same output, with no
  // call from the test, and the order itself stays open.
  EXPECT_EQ(buyRock->dataChange.locked, 2);
  EXPECT_EQ(buyDirt->dataChange.locked, -1);

  buyRock->setLocked(0);
  buyDirt->dataChange.multiplier = 4;
  loaded();
  // The trades are looked up again, as pointers from the first load must not be relied on after
  // the second. Had the state carried over, buy_rock would show 0 and buy_dirt a multiplier of 4.
  buyRock = c.find<TradeData>("buy_rock");
  buyDirt = c.find<TradeData>("buy_dirt");
  ASSERT_TRUE(buyRock && buyDirt);
  EXPECT_EQ(buyRock->dataChange.locked, 2);
  EXPECT_DOUBLE_EQ(buyDirt->dataChange.multiplier, 1.0);
}

}  // namespace
