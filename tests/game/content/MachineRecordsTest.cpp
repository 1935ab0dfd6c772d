// Machine, construct and vehicle records: stored fields, links, and the operations that
// need only the content database (requirements, slot modules, previews, editor hints).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ContentFixture.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "game/content/ConstructData.h"
#include "game/content/DisplayData.h"
#include "game/content/FactionData.h"
#include "game/content/ImageData.h"
#include "game/content/MachineData.h"
#include "game/content/ModuleData.h"
#include "game/content/SheetData.h"
#include "game/content/SoundData.h"
#include "game/content/TaskData.h"
#include "game/content/TradeData.h"
#include "game/content/VehicleData.h"
#include "game/content/stateData.h"
#include "support/RecordWorld.h"

namespace {

using engine::Json;
using namespace game;

using Db = RecordWorld;  // a tiny database for link tests

TEST(MachineRecords, KeepEveryFieldThroughSaveAndLoad) {
  // Numbers and vectors differ from the defaults, such as fuel_max 50 against 200 and
  // collider_size (20, 10) against (12, 34), and the three flags are true because they default to
  // false. A key lost on load would therefore show up as a changed value.
  expectRoundTrip<MachineData>(Json::parse(R"({"category": "craft", "title": "Smelter", "description": "d",
      "mode": "pump", "image": "i1", "broken_image": "i2", "inactive_image": "i3", "deactivate_image": "i4",
      "completed_image": "i5", "anim_idle_image": "a1", "anim_running_image": "a2", "anim_broken_image": "a3",
      "subobject_path": "drill_head", "displays": ["d1", "d2"], "output_preview": true, "trade": "t",
      "repair_trade": "fix", "trades": ["t1", "t2"], "tasks": ["k1"], "loop_sound": "l", "ringing_sound": "r",
      "stat_requirements": [{"stat": "level", "count": 3, "text": "Too low", "type": "=="},
                            {"stat": "health", "count": 0, "text": "Dead", "type": "<="}],
      "slots": [{"pos": [-4.0, 2.0], "mode": "fuel"}, {"pos": [5.0, 6.0], "mode": ""}],
      "blink_pos": [3.0, -7.0], "output_preview_pos": [2.0, -30.0], "collider_size": [20.0, 10.0],
      "icon": [4.0, 1.0], "hovering": true, "fuel_max": 50, "trade_once": true})"));
  // A snap distance of 0 is a real setting that turns snapping off. It must survive as 0 and not
  // be taken for an absent value, which would bring back the default of 60.
  expectRoundTrip<ConstructData>(Json::parse(R"({"title": "Port", "category": "base", "prefab_path": "spaceport",
      "image": "i", "faction": "f", "placement_snap_distance": 0, "tasks": ["a", "b"]})"));
  expectRoundTrip<VehicleData>(Json::parse(R"({"id": 4, "category": "rovers", "image_vehicle": "v",
      "move_speed": 1.5, "rotation_speed": 2.0, "is_crawling": true,
      "legs": [{"image": "leg", "location": [3.0, 4.0], "max_distance": 8.0, "starting_offset": 2.5}]})"));
}

TEST(MachineRecords, DefaultsMatchAFreshRecord) {
  MachineData m;
  // An empty object must leave the defaults in place, as a record file may omit any of these keys.
  m.readFields(Json::object());
  // The default is the word "null", not an empty name. It goes through connect like other names
  // and has to end with no trade.
  EXPECT_EQ(m.repair_trade.name, "null");
  EXPECT_EQ(m.output_preview_pos, Vec2(-1, -22));
  EXPECT_EQ(m.collider_size, Vec2(12, 34));
  // (-1, -1) stands for no icon, which is why hasIcon is false below.
  EXPECT_EQ(m.icon, Vec2(-1, -1));
  EXPECT_FALSE(m.hasIcon());
  EXPECT_FALSE(m.hasBlinkLight());
  EXPECT_EQ(m.fuel_max, 200);
  EXPECT_FALSE(m.output_preview || m.hovering || m.trade_once);
  EXPECT_EQ(m.prefab, MachineData::kPrefab);
  // An entry that names only a stat therefore means "at least 1", with "Out of order" as the text
  // shown when it fails.
  MachineData::statRequirementData r;
  EXPECT_EQ(r.count, 1);
  EXPECT_EQ(r.text, "Out of order");
  EXPECT_EQ(r.type, ">=");
  MachineData::slotData s;
  EXPECT_EQ(s.pos, Vec2());
  EXPECT_TRUE(s.mode.empty());

  ConstructData c;
  EXPECT_EQ(c.placement_snap_distance, 60);
  VehicleData v;
  EXPECT_EQ(v.id, 0);
  EXPECT_DOUBLE_EQ(v.move_speed, 0.4);
  EXPECT_DOUBLE_EQ(v.rotation_speed, 5.0);
  EXPECT_FALSE(v.is_crawling);
  EXPECT_EQ(v.prefab, VehicleData::kPrefab);
  VehicleData::legData leg;
  EXPECT_DOUBLE_EQ(leg.max_distance, 6.0);
  EXPECT_DOUBLE_EQ(leg.starting_offset, 0.0);
}

TEST(MachineRecords, WrongTypesKeepTheDefaultAndAreReported) {
  MachineData m;
  std::vector<std::string> problems;
  // Three values have the wrong shape. The one-element collider_size must leave both components at
  // their defaults, not fill x alone, and the bad count inside the list must not cost the entry
  // its valid text.
  m.readFields(Json::parse(R"({"fuel_max": "lots", "collider_size": [1], "title": "ok",
      "stat_requirements": [{"count": "x", "text": "kept"}]})"), &problems);
  EXPECT_EQ(m.fuel_max, 200);
  EXPECT_EQ(m.collider_size, Vec2(12, 34));
  EXPECT_EQ(m.title, "ok");
  ASSERT_EQ(m.stat_requirements.size(), 1u);  // the bad entry keeps its default count, the rest loads
  EXPECT_EQ(m.stat_requirements[0].count, 1);
  EXPECT_EQ(m.stat_requirements[0].text, "kept");
  // The nested count is reported under its top-level field, stat_requirements. The comparison is
  // exact and the order is not that of the input text, so a change in reporting order fails here
  // too.
  EXPECT_EQ(problems, (std::vector<std::string>{"stat_requirements", "collider_size", "fuel_max"}));
}

TEST(MachineRecords, MachineLinksResolveAndMissingOnesGiveNone) {
  Db db;
  auto* i1 = &db.add<ImageData>("i1");
  auto* i2 = &db.add<ImageData>("i2");
  auto* d1 = &db.add<DisplayData>("d1");
  auto* t1 = &db.add<TradeData>("t1");
  auto* t2 = &db.add<TradeData>("t2");
  auto* fix = &db.add<TradeData>("fix");
  auto* k1 = &db.add<TaskData>("k1");
  auto* s1 = &db.add<SoundData>("s1");
  auto* level = &db.add<stateData>("level");
  auto* fuel = &db.add<ModuleData>("fuel");

  MachineData m;
  m.image.name = "i1"; m.broken_image.name = "i2"; m.inactive_image.name = "gone"; m.completed_image.name = "i1";
  m.deactivate_image.name = "i2"; m.anim_idle_image.name = "i1";
  m.displays.names = {"x", "d1", "y"};
  m.trade.name = "t2"; m.repair_trade.name = "fix";
  // Resolved lists keep the order of the names and close the gaps: "t2", "missing", "t1" becomes
  // t2, t1.
  m.trades.names = {"t2", "missing", "t1"};
  m.tasks.names = {"k1", "nope"};
  m.loop_sound.name = "s1"; m.ringing_sound.name = "i1";  // an image named as a sound resolves to nothing
  m.subobject_path = "drill_head";
  // Requirements and slots behave unlike name lists: an entry whose link fails stays at its index
  // with a null pointer, so code that walks them has to test for null.
  m.stat_requirements.resize(2);
  m.stat_requirements[0].stat.name = "level";
  m.stat_requirements[1].stat.name = "unknown";
  m.slots.resize(3);
  // The mode of a slot is also the name looked up among the modules, so "fuel" finds the
  // ModuleData added above.
  m.slots[0].mode = "fuel";
  m.slots[1].mode = "speed";  // no such module: the slot starts empty
  m.connect(db.lookup());

  EXPECT_EQ(m.image.data, i1);
  EXPECT_EQ(m.broken_image.data, i2);
  EXPECT_EQ(m.inactive_image.data, nullptr);
  EXPECT_EQ(m.completed_image.data, i1);
  EXPECT_EQ(m.deactivate_image.data, i2);
  EXPECT_EQ(m.anim_idle_image.data, i1);
  EXPECT_EQ(m.anim_running_image.data, nullptr);
  EXPECT_EQ(m.displays.datas, std::vector<DisplayData*>{d1});
  EXPECT_EQ(m.trade.data, t2);
  EXPECT_EQ(m.repair_trade.data, fix);
  EXPECT_EQ(m.trades.datas, (std::vector<TradeData*>{t2, t1}));
  EXPECT_TRUE(m.hasTradesPanel());
  EXPECT_EQ(m.tasks.datas, std::vector<TaskData*>{k1});
  EXPECT_EQ(m.loop_sound.data, s1);
  EXPECT_EQ(m.ringing_sound.data, nullptr);
  // connect fills subobject from subobject_path, so a changed path takes effect at the next
  // connect.
  EXPECT_EQ(m.subobject, "drill_head");
  // One fuel slot among three is enough.
  EXPECT_TRUE(m.runsOnFuel());
  EXPECT_EQ(m.stat_requirements[0].stat.data, level);
  EXPECT_EQ(m.stat_requirements[1].stat.data, nullptr);
  EXPECT_EQ(m.slots[0].module_data, fuel);
  EXPECT_EQ(m.slots[1].module_data, nullptr);
  EXPECT_EQ(m.slots[2].module_data, nullptr);

  // Reconnecting after the names changed drops the old links.
  m.repair_trade.name = "null"; m.trades.names.clear(); m.subobject_path.clear(); m.image.name.clear();
  m.connect(db.lookup());
  EXPECT_EQ(m.repair_trade.data, nullptr);
  EXPECT_TRUE(m.trades.datas.empty());
  EXPECT_TRUE(m.subobject.empty());
  EXPECT_EQ(m.image.data, nullptr);
  m.connect(nullptr);  // no lookup at all: nothing resolves, nothing breaks
  // The name is still "t2" here. Without a lookup the pointer has to be cleared although the name
  // did not change.
  EXPECT_EQ(m.trade.data, nullptr);
}

TEST(MachineRecords, AnimationSetHoldsTheResolvedAnimationImagesByKey) {
  Db db;
  auto* idle = &db.add<ImageData>("base:idle");
  // Two horizontal frames on this image give the frame count of 2 checked below.
  idle->h_frames = 2;
  idle->rect = {0, 0, 16, 8};
  db.add<ImageData>("base:run");
  MachineData m;
  m.anim_idle_image.name = "base:idle";
  m.anim_running_image.name = "base:run";
  m.anim_broken_image.name = "lost";
  m.image.name = "base:run";  // the still images take no part
  m.connect(db.lookup());
  // Entries are keyed by the name of the image record, not by its role as idle or running. The
  // unresolved "lost" adds no entry.
  EXPECT_EQ(m.animated_spriteframes.getAnimationNames(), (std::vector<std::string>{"base:idle", "base:run"}));
  EXPECT_EQ(m.animated_spriteframes.getFrameCount("base:idle"), 2);

  // connect has to rebuild the set, or "base:run" would linger. The still image keeps that name
  // throughout and must not bring it back.
  m.anim_running_image.name.clear();
  m.connect(db.lookup());
  EXPECT_EQ(m.animated_spriteframes.getAnimationNames(), std::vector<std::string>{"base:idle"});
}

TEST(MachineRecords, RequirementsReturnTheFirstFailingText) {
  Db db;
  auto* level = &db.add<stateData>("level");
  auto* health = &db.add<stateData>("health");
  // Known to the database, but the reader below has no value for it. Together with "nosuch", which
  // never resolves, it covers both ways a requirement can be skipped.
  db.add<stateData>("unheld");
  // Sets the stat by name only, so connect must run before the requirement can be tested.
  auto req = [](const char* stat, int count, const char* type, const char* text) {
    MachineData::statRequirementData r;
    r.stat.name = stat; r.count = count; r.type = type; r.text = text;
    return r;
  };
  struct Case {
    const char* what;
    std::vector<MachineData::statRequirementData> reqs;
    // A double on purpose: 2.5 must fail ">= 3", which it would pass if the value were rounded
    // first.
    double level;
    std::string expected;
  };
  // Requirements are tested in list order and the first failure gives the text. In "first failing
  // wins", level 0 is below 1 and health 1 is below 5, yet only "first" comes back. In the next
  // row 0 >= 0 passes, so the health entry supplies "b".
  const std::vector<Case> cases = {
      {"none", {}, 0, ""},
      {">= on equal passes", {req("level", 3, ">=", "low")}, 3, ""},
      {">= below fails", {req("level", 3, ">=", "low")}, 2.5, "low"},
      {"<= above fails", {req("level", 3, "<=", "high")}, 4, "high"},
      {"<= on equal passes", {req("level", 3, "<=", "high")}, 3, ""},
      {"== differs fails", {req("level", 3, "==", "exact")}, 2, "exact"},
      {"== equal passes", {req("level", 3, "==", "exact")}, 3, ""},
      {"first failing wins", {req("level", 1, ">=", "first"), req("health", 5, ">=", "second")}, 0, "first"},
      {"later failure after a pass", {req("level", 0, ">=", "a"), req("health", 5, ">=", "b")}, 0, "b"},
      {"unknown stat skipped", {req("nosuch", 9, ">=", "x")}, 0, ""},
      {"stat the player lacks skipped", {req("unheld", 9, ">=", "x")}, 0, ""},
  };
  for (const Case& c : cases) {
    MachineData m;
    m.stat_requirements = c.reqs;
    m.connect(db.lookup());
    // Finds the stat by the address of its record, so it works only with links that connect
    // pointed into this database. Health is fixed at 1, and an empty optional means the player
    // does not have the stat.
    const MachineData::StatReader player = [&](const stateData& s) -> std::optional<double> {
      if (&s == level) return c.level;
      if (&s == health) return 1.0;
      return std::nullopt;
    };
    EXPECT_EQ(m.meets_requirements(player), c.expected) << c.what;
    EXPECT_EQ(m.meets_requirements(nullptr), "") << c.what << ": no player state, no failure";
  }
}

TEST(MachineRecords, PostLoadTurnsAnUnknownComparisonIntoTheDefaultWithALogLine) {
  MachineData m;
  m.pan = "gate";
  m.readFields(Json::parse(R"({"stat_requirements": [{"stat": "level", "count": 2, "type": "<"},
                                                      {"stat": "level", "count": 2, "type": "=="}]})"));
  // Starts after readFields, so the single line counted below comes from postLoad. That the count
  // is 1 also shows that the valid "==" entry passes silently.
  engine::LogCapture log;
  m.postLoad();
  // The replacement alters the meaning of the entry: "level < 2" now passes at level 2 and above.
  EXPECT_EQ(m.stat_requirements[0].type, ">=");
  EXPECT_EQ(m.stat_requirements[1].type, "==");
  EXPECT_EQ(log.count("unknown test"), 1u);
  EXPECT_EQ(m.prefab, MachineData::kPrefab);
}

TEST(MachineRecords, ModeAndSizeHelpers) {
  struct ModeCase { const char* mode; bool reacts; bool store; bool ignoresFilters; };
  // A plain "store" still applies slot filters, while "store_tool" and "store_armor" ignore them.
  // An empty mode gives no reaction by itself; the modes with a name in this table all do.
  for (const ModeCase& c : std::vector<ModeCase>{{"", false, false, false},
                                                 {"construct", true, false, false},
                                                 {"set_home", true, false, false},
                                                 {"store", true, true, false},
                                                 {"store_tool", true, true, true},
                                                 {"store_armor", true, true, true},
                                                 {"pump", true, false, false}}) {
    MachineData m;
    m.mode = c.mode;
    EXPECT_EQ(m.reactsToEntering(), c.reacts) << c.mode;
    EXPECT_EQ(m.isStore(), c.store) << c.mode;
    EXPECT_EQ(m.slotsIgnoreFilters(), c.ignoresFilters) << c.mode;
  }
  Db db;
  db.add<TradeData>("t");
  MachineData plain;
  plain.trade.name = "t";
  // The mode is empty here, so the reaction checked next can come only from the trade.
  plain.connect(db.lookup());
  EXPECT_TRUE(plain.reactsToEntering()) << "a trade alone makes the machine react";

  struct SizeCase { Vec2 size; bool preview; Vec2i half; };
  // Halves are cut to whole numbers: 13 / 2 is 6.5 and becomes 6. Preview raises the half width
  // from 6 to 10 and leaves the height at 17. Negative sizes give 0. The huge width is capped at 1
  // << 19, which matters because converting a float beyond the range of int is undefined in C++.
  for (const SizeCase& c : std::vector<SizeCase>{{{12, 34}, false, {6, 17}},
                                                 {{13, 35}, false, {6, 17}},
                                                 {{12, 34}, true, {10, 17}},
                                                 {{-4, -1}, false, {0, 0}},
                                                 {{1e30f, 2}, false, {1 << 19, 1}}}) {
    MachineData m;
    m.collider_size = c.size;
    EXPECT_EQ(m.colliderHalfExtents(c.preview), c.half) << c.size.x << "," << c.size.y;
  }
  // Capacity is at least 1, so stored values of 0 and -5 both give 1 and a fuel-to-capacity ratio
  // has a nonzero divisor.
  for (auto [stored, capacity] : std::vector<std::pair<int, int>>{{200, 200}, {1, 1}, {0, 1}, {-5, 1}}) {
    MachineData m;
    m.fuel_max = stored;
    EXPECT_EQ(m.fuelCapacity(), capacity) << stored;
  }
  MachineData::slotData left;
  // A slot left of the centre is mirrored; one at x = 0, the default, is not.
  left.pos = {-1, 0};
  EXPECT_TRUE(left.mirrored());
  EXPECT_FALSE(MachineData::slotData{}.mirrored());
}

TEST(MachineRecords, EditorHintsTooltipsAndNames) {
  MachineData m;
  m.name = "crafting_station";
  // The whole object is compared, so a new hint needs a change here. blink_pos is listed as a
  // marker and also has its own marker editor, checked next; the two have to agree on the field
  // name.
  EXPECT_EQ(m.getEditorInfo(), Json::parse(R"({"showPainter": true, "showPreview": true, "markers": ["blink_pos"]})"));
  EXPECT_EQ(m.fieldEditor("blink_pos"), Json::parse(R"({"marker": [0, 0]})"));
  EXPECT_EQ(m.get_tooltips(), Json::parse(R"({"output_preview": "If toggled, it displays the output resource on the machine."})"));
  EXPECT_EQ(m.getDisplayName(), "Crafting Station");
  // Without a title the name is turned into readable words; once a title is set, it wins.
  EXPECT_EQ(m.displayTitle(), "Crafting Station");
  m.title = "Forge";
  EXPECT_EQ(m.displayTitle(), "Forge");

  ConstructData c;
  EXPECT_EQ(c.getEditorInfo(), Json::parse(R"({"showPreview": true})"));
  EXPECT_TRUE(c.get_tooltips().empty());
  VehicleData v;
  EXPECT_EQ(v.getEditorInfo(), Json::parse(R"({"showPreview": true})"));
}

TEST(MachineRecords, PreviewIsASmallCutOfTheImage) {
  // Declared before the database, so it is destroyed after the images that are given its address.
  SheetData sheet;
  sheet.tile_count = {1, 1};
  sheet.file_data = engine::Texture::make(engine::Image(64, 64));
  Db db;
  auto* big = &db.add<ImageData>("big");
  big->rect = {8, 8, 40, 40};
  big->connectSheet(&sheet);
  auto* offset = &db.add<ImageData>("offset");
  offset->rect = {8, 8, 10, 30};
  // Takes the place of the rect's origin and is not added to it: the expected region starts at (2,
  // 3), not at (10, 11).
  offset->preview_offset = {2, 3};
  offset->connectSheet(&sheet);
  // This image resolves but has no sheet to cut from, while the empty name in the table gives no
  // image at all. Both must yield an empty region.
  db.add<ImageData>("nosheet");
  struct Case { const char* image; bool picture; engine::Rect2i region; };
  // The cut is at most 19 wide and 20 high. "big" goes from 40 by 40 to 19 by 20; "offset" keeps
  // its width of 10 and has its height of 30 cut to 20.
  for (const Case& c : std::vector<Case>{{"big", true, {8, 8, 19, 20}},
                                         {"offset", true, {2, 3, 10, 20}},
                                         {"nosheet", false, {}},
                                         {"", false, {}}}) {
    MachineData m;
    m.image.name = c.image;
    m.connect(db.lookup());
    ConstructData k;
    k.image.name = c.image;
    k.connect(db.lookup());
    // Machines and constructs have to give the same cut for the same image.
    for (const engine::TextureRegion& r : {m.getPrevewTexture(), k.getPrevewTexture()}) {
      EXPECT_EQ(bool(r), c.picture) << c.image;
      if (c.picture) {
        EXPECT_EQ(r.region, c.region) << c.image;
      }
    }
  }
}

TEST(ConstructRecords, LinksKeepAnEntryPerTaskName) {
  Db db;
  auto* img = &db.add<ImageData>("i");
  auto* red = &db.add<FactionData>("red");
  auto* a = &db.add<TaskData>("a");
  auto* b = &db.add<TaskData>("b");
  ConstructData c;
  c.image.name = "i"; c.faction.name = "red";
  // Here each task is a link of its own, unlike the name list in MachineData, so "ghost" stays as
  // an entry without a record.
  c.tasks = {{"b"}, {"ghost"}, {"a"}};
  // Holds c by reference, so the second call sees the list that replaced the first.
  auto tasks = [&c] {
    std::vector<TaskData*> out;
    for (const auto& t : c.tasks) out.push_back(t.data);
    return out;
  };
  c.connect(db.lookup());
  EXPECT_EQ(c.image.data, img);
  EXPECT_EQ(c.faction.data, red);
  // Positions match the names, with null in the middle; code that walks the tasks has to check
  // each pointer.
  EXPECT_EQ(tasks(), (std::vector<TaskData*>{b, nullptr, a}));
  c.faction.name = "blue";
  c.tasks = {{"a"}};
  c.connect(db.lookup());
  EXPECT_EQ(c.faction.data, nullptr);
  EXPECT_EQ(tasks(), std::vector<TaskData*>{a});
}

TEST(ConstructRecords, SceneComesFromThePathAndAnyPositiveSnapUsesTheFixedReach) {
  ConstructData c;
  c.readFields(Json::parse(R"({"prefab_path": "spaceport"})"));
  // prefab is taken from prefab_path at this step, so the path has to be loaded before it.
  c.postLoad();
  EXPECT_EQ(c.prefab, "spaceport");
  // The stored distance acts as a switch, not a length: 1, 60 and 200 all give a reach of 60,
  // while 0 and -3 give 0 and no snapping.
  for (auto [stored, reach] : std::vector<std::pair<int, int>>{{60, 60}, {1, 60}, {200, 60}, {0, 0}, {-3, 0}}) {
    c.placement_snap_distance = stored;
    EXPECT_EQ(c.snapsToGround(), reach > 0) << stored;
    EXPECT_EQ(c.snapReach(), reach) << stored;
  }
}

TEST(VehicleRecords, ResolvesItsImage) {
  Db db;
  auto* img = &db.add<ImageData>("rover");
  VehicleData v;
  v.image_vehicle.name = "rover";
  v.connect(db.lookup());
  EXPECT_EQ(v.image_vehicle.data, img);
  // The link is already resolved, so a name that matches nothing must clear it and not leave the
  // old image.
  v.image_vehicle.name = "gone";
  v.connect(db.lookup());
  EXPECT_EQ(v.image_vehicle.data, nullptr);
}

// Through the real link pass: the "null" default names nothing and says nothing, while a
// real missing name is reported once.
class MachineRecordsLoaded : public contenttest::ContentTest {};

TEST_F(MachineRecordsLoaded, NullRepairTradeResolvesToNothingWithoutALogLine) {
  Collections& c = loaded();
  MachineData m;
  m.name = m.pan = "booth";
  // repair_trade is left out and keeps its "null" default. "gone" is listed twice to show that a
  // repeated missing name is reported once.
  m.readFields(Json::parse(R"({"trades": ["gone", "gone"]})"));
  // Created after loaded() and readFields, so the counts below cover only what connectData writes.
  engine::LogCapture log;
  m.connectData(c);
  EXPECT_EQ(m.repair_trade.data, nullptr);
  EXPECT_EQ(log.count("\"null\""), 0u);
  EXPECT_EQ(log.count("no Trade \"gone\""), 1u);
}

}  // namespace
