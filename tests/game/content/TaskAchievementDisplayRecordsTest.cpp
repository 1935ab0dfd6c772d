// Task, achievement and display records: their stored fields and sub-records, how their
// links resolve, and the small operations the task bar, the achievements tree and the
// display scene rely on.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/RecordWorld.h"
#include "game/content/AchievementData.h"
#include "game/content/BlockData.h"
#include "game/content/DisplayData.h"
#include "game/content/EquipmentData.h"
#include "game/content/ImageData.h"
#include "game/content/MasterTemplateData.h"
#include "game/content/SheetData.h"
#include "game/content/SoundData.h"
#include "game/content/TaskData.h"
#include "game/content/TradeData.h"
#include "game/content/stateData.h"

namespace {

using engine::Json;
using game::AchievementData;
using game::Color;
using game::DisplayData;
using game::TaskData;
using game::Vec2;
using Kind = game::displayElementData::Kind;

// Loads `stored`, expects no problems, and checks that writing and loading again keeps it.
template <class R>
void expectRoundTrip(R& a, const Json& stored) {
  // The caller passes a fresh record, whose defaults it has usually just checked. The problem list
  // is dumped into the failure message, so a rejected field is named there instead of showing up
  // merely as a JSON mismatch.
  std::vector<std::string> problems;
  a.readFields(stored, &problems);
  EXPECT_TRUE(problems.empty()) << Json(problems).dump();
  // The comparison covers the whole record, so `stored` must name every field, even those left at
  // their defaults. A partial record would load without problems and still fail here, because
  // writeFields also writes untouched fields.
  EXPECT_EQ(a.writeFields(), stored);
  // The second load goes into a new record, so nothing still held by `a` can hide a value that is
  // lost between writing and reading.
  R b;
  b.readFields(a.writeFields());
  EXPECT_EQ(b.writeFields(), stored);
}

// --- stored fields

TEST(TaskRecord, KeepsEveryFieldAndSubRecordThroughSaveAndLoad) {
  TaskData a;
  // An untouched record still writes each of its fields: links as empty names, lists as empty
  // arrays. The duration starts at -1 rather than 0, and hasTimeLimit reports no limit for it.
  EXPECT_EQ(a.writeFields(), Json::parse(R"({"overrides_package": "", "subtasks": [], "next_task": "", "duration": -1,
      "reward_table": [], "display": "", "title": "", "achievement": "", "animation_1": "", "animation_2": "",
      "animate_card": ""})"));
  // The first subtask gives each field a value that differs from its default, so a dropped field
  // shows up. The second spells out the defaults, since sub-records are compared in full as well.
  const Json stored = Json::parse(R"({"overrides_package": "base",
      "subtasks": [
        {"text": "TASK_DIG", "block": "copper", "equipment": "drill", "trade": "forge", "stat": "speed",
         "image2": "arrow", "count": 5, "position": [12.0, -4.0], "location": "cave", "radius": 300,
         "take_away": true, "inverse": true, "completion_stat_val": 9},
        {"text": "", "block": "", "equipment": "", "trade": "", "stat": "", "image2": "", "count": 0,
         "position": [0.0, 0.0], "location": "", "radius": 0, "take_away": false, "inverse": false,
         "completion_stat_val": 0}],
      "next_task": "second", "duration": 600,
      "reward_table": [{"block": "gold", "count": 3}, {"block": "iron", "count": 1}],
      "display": "sign", "title": "TASK_TITLE", "achievement": "landing", "animation_1": "hide_center",
      "animation_2": "complete_achievement", "animate_card": "base/landing"})");
  expectRoundTrip(a, stored);
  ASSERT_EQ(a.subtasks.size(), 2u);
  // The round trip would also pass if two members had their keys swapped both on reading and on
  // writing. Checking some typed members directly rules that out for them, and shows that the JSON
  // pair becomes a Vec2.
  EXPECT_EQ(a.subtasks[0].position, Vec2(12, -4));
  EXPECT_TRUE(a.subtasks[0].take_away);
  EXPECT_EQ(a.subtasks[0].completion_stat_val, 9);
  ASSERT_EQ(a.reward_table.size(), 2u);
  EXPECT_EQ(a.reward_table[0].count, 3);
}

TEST(AchievementRecord, KeepsEveryFieldThroughSaveAndLoad) {
  AchievementData a;
  // Several defaults here are not empty and other tests lean on them: an icon of (-1, -1) stands
  // for no icon cell, icon_sheet already names "achievements", and count is 1, which the
  // description text leaves out.
  EXPECT_EQ(a.writeFields(), Json::parse(R"({"overrides_package": "", "category": "", "description": "",
      "steam_name": "", "resource": "", "count": 1, "pos": [0.0, 0.0], "task": "", "icon": [-1.0, -1.0],
      "icon_sheet": "achievements", "image": "", "predecessors": []})"));
  const Json stored = Json::parse(R"({"overrides_package": "base", "category": "enemy", "description": "Slay",
      "steam_name": "ACH_SLAY", "resource": "worm", "count": 4, "pos": [3.0, -2.0], "task": "hunt",
      "icon": [1.0, 2.0], "icon_sheet": "other", "image": "pic", "predecessors": ["landing", "dig"]})");
  expectRoundTrip(a, stored);
  // The comparison is ordered: the list keeps the order of the file, and getCSV prints it in that
  // order.
  EXPECT_EQ(a.predecessors, (std::vector<std::string>{"landing", "dig"}));
}

TEST(DisplayRecord, KeepsEveryFieldAndElementThroughSaveAndLoad) {
  DisplayData a;
  EXPECT_EQ(a.writeFields(), Json::parse(R"({"overrides_package": "", "sound": "", "display_elements": [],
      "alignment": "Horizontal", "task": "", "min_size": [70.0, 32.0]})"));
  const Json stored = Json::parse(R"({"overrides_package": "base", "sound": "beep",
      "display_elements": [{"image": "key", "text": "Press", "appear_time": 1.5, "min_size": [10.0, 8.0],
                            "prompt": "jump", "prompt_pos": [4.0, 2.0]}],
      "alignment": "Free", "task": "first", "min_size": [90.0, 40.0]})");
  expectRoundTrip(a, stored);
  EXPECT_DOUBLE_EQ(a.display_elements.at(0).appear_time, 1.5);
}

TEST(TaskAchievementDisplayRecords, ABadSubRecordEntryKeepsItsSiblingsAndIsReported) {
  TaskData t;
  std::vector<std::string> problems;
  // Both bad values are strings where a number belongs. The report names the top-level field,
  // "subtasks", not the entry or its inner key. The bad entry stays in the list with count at its
  // default 0, so the sibling keeps index 1 and its value 2. The bad duration leaves the default
  // -1 in place.
  t.readFields(Json::parse(R"({"subtasks": [{"count": "many"}, {"count": 2}], "duration": "long"})"), &problems);
  EXPECT_EQ(problems, (std::vector<std::string>{"subtasks", "duration"}));
  ASSERT_EQ(t.subtasks.size(), 2u);
  EXPECT_EQ(t.subtasks[0].count, 0);
  EXPECT_EQ(t.subtasks[1].count, 2);
  EXPECT_EQ(t.duration, -1);
}

TEST(TaskAchievementDisplayRecords, DescribeLinksChoicesAndSubRecordsForTheEditor) {
  // Field descriptions come as an array, so a field is searched for by its name. An unknown name
  // yields an empty value, and the comparison that uses it then fails.
  auto hintOf = [](const Json& d, const std::string& f) {
    for (const auto& e : d)
      if (e["name"] == f) return e;
    return Json();
  };
  TaskData t;
  Json td = t.describeFields();
  EXPECT_EQ(hintOf(td, "next_task")["hint"]["type"], "Task");
  // The size is compared with kAnimations itself, so adding an effect to that list needs no new
  // number here, provided the editor's choices follow the list.
  EXPECT_EQ(hintOf(td, "animation_2")["hint"]["choices"].size(), TaskData::kAnimations.size());
  EXPECT_EQ(hintOf(td, "subtasks")["element"]["kind"], "record");
  // This depends on the order in which the sub-record describes its fields: block has to come
  // first in a reward entry, just as image has to come first in a display element below.
  EXPECT_EQ(hintOf(td, "reward_table")["element"]["fields"][0]["hint"]["type"], "Block");
  DisplayData d;
  Json dd = d.describeFields();
  EXPECT_EQ(hintOf(dd, "alignment")["hint"]["choices"], Json::array({"Horizontal", "Vertical", "Free"}));
  EXPECT_EQ(hintOf(dd, "display_elements")["element"]["fields"][0]["hint"]["type"], "Image");
  EXPECT_EQ(d.getEditorInfo(), (Json{{"showPreview", true}}));
  AchievementData a;
  EXPECT_EQ(hintOf(a.describeFields(), "icon_sheet")["hint"]["type"], "Spritesheet");
  EXPECT_EQ(a.getEditorInfo(), Json::object());
}

// --- links

using World = RecordWorld;

TEST(TaskRecord, ResolvesItsLinksAndEachSubtaskAndRewardAndAMissingLinkGivesNone) {
  // The links are checked by address, so these tests rely on each reference returned by add
  // staying valid while further records are added, and on the world outliving the records
  // connected to it.
  World w;
  auto& next = w.add<TaskData>("second");
  auto& disp = w.add<DisplayData>("sign");
  auto& ach = w.add<AchievementData>("landing");
  auto& copper = w.add<game::BlockData>("copper");
  auto& drill = w.add<game::EquipmentData>("drill");
  auto& forge = w.add<game::TradeData>("forge");
  auto& speed = w.add<game::stateData>("speed");
  auto& arrow = w.add<game::ImageData>("arrow");
  auto& cave = w.add<game::MasterTemplateData>("cave");
  TaskData t;
  // The second subtask holds two kinds of miss. No record is called "nowhere", while "sign" does
  // exist but as a DisplayData, so a lookup by name alone would wrongly accept it as a stat.
  t.readFields(Json::parse(R"({"next_task": "second", "display": "sign", "achievement": "landing",
      "subtasks": [{"block": "copper", "equipment": "drill", "trade": "forge", "stat": "speed", "image2": "arrow",
                    "location": "cave"},
                   {"block": "nowhere", "stat": "sign"}],
      "reward_table": [{"block": "copper"}, {"block": "gone"}]})"));
  t.connect(w.lookup());
  EXPECT_EQ(t.next_task.data, &next);
  EXPECT_EQ(t.display.data, &disp);
  EXPECT_EQ(t.achievement.data, &ach);
  const auto& s = t.subtasks[0];
  EXPECT_EQ(s.block.data, &copper);
  EXPECT_EQ(s.equipment.data, &drill);
  EXPECT_EQ(s.trade.data, &forge);
  EXPECT_EQ(s.stat.data, &speed);
  EXPECT_EQ(s.image2.data, &arrow);
  EXPECT_EQ(s.location.data, &cave);
  EXPECT_EQ(t.subtasks[1].block.data, nullptr);
  EXPECT_EQ(t.subtasks[1].stat.data, nullptr);  // a record of another system is no stat
  EXPECT_EQ(t.reward_table[0].block.data, &copper);
  EXPECT_EQ(t.reward_table[1].block.data, nullptr);

  // A task with an empty follow-up ends the chain; a reconnect clears stale links.
  t.next_task.name.clear();
  t.display.name = "missing";
  // Until this call the links are out of step: the names were edited, but `data` still holds the
  // pointers from the first connect. Connecting has to write null for a name it cannot find;
  // skipping the miss would leave display pointing at "sign".
  t.connect(w.lookup());
  EXPECT_TRUE(t.endsChain());
  EXPECT_EQ(t.display.data, nullptr);
}

TEST(DisplayRecord, ResolvesSoundTaskAndElementImagesAndAMissingLinkGivesNone) {
  World w;
  auto& beep = w.add<game::SoundData>("beep");
  auto& first = w.add<TaskData>("first");
  auto& key = w.add<game::ImageData>("key");
  DisplayData d;
  d.readFields(Json::parse(R"({"sound": "beep", "task": "first",
      "display_elements": [{"image": "key"}, {"image": "lost", "text": "Hi"}]})"));
  d.connect(w.lookup());
  EXPECT_EQ(d.sound.data, &beep);
  EXPECT_EQ(d.task.data, &first);
  EXPECT_EQ(d.display_elements[0].image.data, &key);
  EXPECT_EQ(d.display_elements[1].image.data, nullptr);
  // The element still carries the image name "lost", yet it counts as text. The kind follows the
  // resolved pointer and not the name, so an element with a missing picture falls back to its
  // words.
  EXPECT_EQ(d.display_elements[1].kind(), Kind::Text);
  d.sound.name = "quiet";
  d.task.name.clear();
  d.connect(w.lookup());
  EXPECT_EQ(d.sound.data, nullptr);
  EXPECT_EQ(d.task.data, nullptr);
}

TEST(AchievementRecord, ResolvesItsLinksAndFillsResourceDescriptionAndColour) {
  World w;
  auto& hunt = w.add<TaskData>("hunt");
  auto& pic = w.add<game::ImageData>("pic");
  auto& sheet = w.add<game::SheetData>("achievements");
  // Four by two tiles over a 64 by 32 picture make cells of 16 by 16. Icon (2, 1) therefore starts
  // at x = 2 * 16 = 32 and y = 1 * 16 = 16, which is the region expected below.
  sheet.tile_count = {4, 2};
  sheet.file_data = engine::Texture::make(engine::Image(64, 32));
  AchievementData a;
  // The JSON below gives neither a resource nor a steam_name, so both have to fall back to the
  // record's own identity. Both identity members get the same text, so the test does not depend on
  // which of them is used.
  a.name = a.pan = "deep_rock";
  a.readFields(Json::parse(R"({"category": "res", "task": "hunt", "image": "pic", "icon": [2.0, 1.0],
      "description": "Dig deep"})"));
  a.connect(w.lookup());
  EXPECT_EQ(a.task.data, &hunt);
  EXPECT_TRUE(a.offersQuest());
  EXPECT_EQ(a.image.data, &pic);
  EXPECT_EQ(a.icon_sheet.data, &sheet);
  EXPECT_EQ(a.resource, "deep_rock");
  EXPECT_EQ(a.steamKey(), "deep_rock");
  EXPECT_EQ(a.desc, "Dig deep");
  ASSERT_TRUE(a.texture);
  EXPECT_EQ(a.texture.region, engine::Rect2i(32, 16, 16, 16));
  EXPECT_EQ(a.color, Color(0.423529f, 0.694118f, 0.321569f, 1));

  AchievementData none;
  none.name = none.pan = "x";
  // The icon cell (0, 0) is a valid one, so the texture stays empty because the sheet is missing
  // and not because of the cell. Likewise offersQuest is false although a task name is present: it
  // needs a task that resolved.
  none.readFields(Json::parse(R"({"task": "gone", "icon_sheet": "gone", "icon": [0.0, 0.0]})"));
  none.connect(w.lookup());
  EXPECT_EQ(none.task.data, nullptr);
  EXPECT_FALSE(none.offersQuest());
  EXPECT_EQ(none.icon_sheet.data, nullptr);
  EXPECT_FALSE(none.texture);
}

TEST(AchievementRecord, WithoutAnIconShowsTheBlockOfItsResourceOrNothing) {
  World w;
  w.add<game::SheetData>("achievements");  // no picture: the cell cannot be cut
  auto& isheet = w.add<game::SheetData>("icons");
  isheet.tile_count = {2, 2};
  isheet.file_data = engine::Texture::make(engine::Image(32, 32));
  auto& gold = w.add<game::BlockData>("gold");
  gold.icon_sheet.data = &isheet;
  // The gold block is not connected in this test, so its sheet link and atlas are filled in by
  // hand. Cell (1, 0) of a 32 by 32 picture cut two by two differs from the first cell, so a
  // fallback to cell (0, 0) would be noticed.
  gold.iconAtlas = isheet.getTileAtlas({1, 0});
  struct Case {
    const char* category;
    const char* resource;
    bool picture;
  };
  // The icon stays at its default, so the resource's block is the one possible source of a
  // picture. An unlisted category such as "odd" takes that path as well. "lead" fails because no
  // such block exists, while "machine" and "enemy" show nothing even though a block called "gold"
  // does exist.
  for (const Case& c : std::vector<Case>{{"res", "gold", true}, {"odd", "gold", true}, {"res", "lead", false},
                                         {"machine", "gold", false}, {"enemy", "gold", false}}) {
    AchievementData a;
    a.name = a.pan = "card";
    a.category = c.category;
    a.resource = c.resource;
    a.connect(w.lookup());
    EXPECT_EQ(bool(a.texture), c.picture) << c.category << " " << c.resource;
    if (c.picture) {
      EXPECT_EQ(a.texture.region, gold.iconAtlas.region);
    }
  }
}

// --- operations

TEST(TaskRecord, EffectsActOnceEachAndTheMissionTimeLimitFallsBack) {
  struct Case {
    const char* a1;
    const char* a2;
    std::vector<std::string> effects;
  };
  // Empty slots are skipped, the first slot comes before the second, and an effect named in both
  // slots is listed once, so it cannot be run twice. An empty string does not count as an effect
  // even when both slots are empty.
  for (const Case& c : std::vector<Case>{{"", "", {}},
                                         {"hide_center", "hide_center", {"hide_center"}},
                                         {"", "hide_tut", {"hide_tut"}},
                                         {"hide_inv", "move_inv", {"hide_inv", "move_inv"}}}) {
    TaskData t;
    t.animation_1 = c.a1;
    t.animation_2 = c.a2;
    EXPECT_EQ(t.animations(), c.effects) << c.a1 << "/" << c.a2;
    for (const auto& e : c.effects) EXPECT_TRUE(t.hasAnimation(e));
    EXPECT_FALSE(t.hasAnimation(""));
  }
  // The limit begins at 1. Zero and negative durations both mean no limit, and missionSeconds then
  // gives 359999, so a caller that needs a number should ask hasTimeLimit to tell the two
  // situations apart.
  for (auto [duration, seconds] : std::vector<std::pair<int, int>>{{-1, 359999}, {0, 359999}, {1, 1}, {600, 600}}) {
    TaskData t;
    t.duration = duration;
    EXPECT_EQ(t.missionSeconds(), seconds) << duration;
    EXPECT_EQ(t.hasTimeLimit(), duration > 0);
  }
}

TEST(TaskRecord, ASubtaskPreviewIsItsImageElseItsStatIconElseNone) {
  World w;
  auto& sheet = w.add<game::SheetData>("s");
  sheet.tile_count = {1, 1};
  sheet.file_data = engine::Texture::make(engine::Image(64, 64));
  auto& img = w.add<game::ImageData>("arrow");
  img.rect = {8, 8, 40, 40};
  img.connectSheet(&sheet);
  auto& speed = w.add<game::stateData>("speed");
  speed.icon_atlas = {sheet.file_data, {0, 0, 16, 16}};
  struct Case {
    const char* image2;
    const char* stat;
    engine::Rect2i region;
    bool picture;
  };
  // The image wins when both links resolve. Its region begins at the rect's corner (8, 8) but is
  // cut to 19 by 20 instead of covering the whole rect, while the stat icon is returned with its
  // region unchanged.
  for (const Case& c : std::vector<Case>{{"arrow", "speed", {8, 8, 19, 20}, true},
                                         {"", "speed", {0, 0, 16, 16}, true},
                                         {"lost", "", {}, false},
                                         {"", "", {}, false}}) {
    game::subTaskData s;
    s.image2.name = c.image2;
    s.stat.name = c.stat;
    // resolveLinks works on a bare subtask, so no TaskData has to be built around it. It must run
    // before the preview is asked for, as only the link names are set above.
    game::resolveLinks(s, w.lookup());
    auto r = s.getPrevewTexture();
    EXPECT_EQ(bool(r), c.picture) << c.image2 << "/" << c.stat;
    if (c.picture) {
      EXPECT_EQ(r.region, c.region);
    }
  }
}

TEST(AchievementRecord, CompletionColourGoalWordAndDescriptionByCategory) {
  struct Case {
    const char* category;
    std::optional<Color> color;
    const char* goal;
  };
  // A category outside the table has no colour, which the empty optional expresses; connect then
  // leaves the record white. Its goal word has no such gap and falls back to "Get:".
  for (const Case& c : std::vector<Case>{{"main", Color(0.968627f, 0.458824f, 0.129412f, 1), "Investigate:"},
                                         {"res", Color(0.423529f, 0.694118f, 0.321569f, 1), "Get:"},
                                         {"milestone", Color(1, 0.678431f, 0.2f, 1), "Get:"},
                                         {"faction", Color(1, 0.678431f, 0.2f, 1), "Get:"},
                                         {"machine", Color(0.290196f, 0.713726f, 0.639216f, 1), "Build:"},
                                         {"enemy", Color(0.392157f, 0.156863f, 0.207843f, 1), "Kill:"},
                                         {"other", std::nullopt, "Get:"}}) {
    EXPECT_EQ(AchievementData::categoryColor(c.category), c.color) << c.category;
    EXPECT_EQ(AchievementData::goalWord(c.category), c.goal) << c.category;
    AchievementData a;
    a.category = c.category;
    // The lookup is empty, which shows that the colour comes from the category alone and needs no
    // other record.
    a.connect({});
    EXPECT_EQ(a.color, c.color.value_or(Color(1, 1, 1, 1))) << c.category;
  }
  AchievementData a;
  a.name = "big_cave_worm";
  a.category = "enemy";
  a.count = 3;
  a.connect({});
  // The text is built from the goal word, the count and the name with underscores turned into
  // spaces. A count of 1 is left out. The count is changed after connect and the text follows
  // without a second connect, so it is put together on each call.
  EXPECT_EQ(a.descriptionText(), "Kill: 3 big cave worm");
  a.count = 1;
  EXPECT_EQ(a.descriptionText(), "Kill: big cave worm");
  a.steam_name = "ACH_WORM";
  EXPECT_EQ(a.steamKey(), "ACH_WORM");

  EXPECT_FALSE(a.isCompleted);
  // Completing twice must have the same result as completing once; the mark is set, not toggled.
  a.setCompleted();
  a.setCompleted();
  EXPECT_TRUE(a.isCompleted);
  AchievementData reloaded;
  reloaded.readFields(a.writeFields());
  EXPECT_FALSE(reloaded.isCompleted);  // the mark is never stored with the record
}

TEST(AchievementRecord, CsvLineListsItsValuesInOrder) {
  struct Case {
    std::vector<std::string> preds;
    Vec2 pos;
    const char* line;
  };
  // The list and the position contain commas of their own, so the number of commas in a line is
  // not the number of columns. Predecessors are joined with a comma and a space, and whole
  // coordinates lose their decimals: 3 is printed as "3", while 1.5 stays "1.5".
  for (const Case& c : std::vector<Case>{{{}, {0, 0}, "base/dig,ACH,res,gold,5,[],(0, 0)"},
                                         {{"landing"}, {3, -2}, "base/dig,ACH,res,gold,5,[landing],(3, -2)"},
                                         {{"a", "b"}, {1.5f, 2}, "base/dig,ACH,res,gold,5,[a, b],(1.5, 2)"}}) {
    AchievementData a;
    a.pan = "base/dig";
    a.steam_name = "ACH";
    a.category = "res";
    a.resource = "gold";
    a.count = 5;
    a.predecessors = c.preds;
    a.pos = c.pos;
    EXPECT_EQ(a.getCSV(), c.line);
  }
}

TEST(DisplayRecord, ElementsBecomeAPictureTextBoxOrNothingAndOnlyShownOnesGetPrompts) {
  game::ImageData img;
  struct Case {
    bool image;
    const char* text;
    Vec2 size;
    double appear;
    Kind kind;
    bool prompt;
    bool typesIn;
  };
  // The rows follow the order of precedence: image, then text, then box, then nothing. One
  // non-zero side, as in (5, 0), is enough for a box. Typing in needs shown text and an appear
  // time above 0, so the image row does not type although it has both. The prompt name is set in
  // every row, and just the element with nothing to show loses it.
  for (const Case& c : std::vector<Case>{{true, "Hi", {5, 5}, 1, Kind::Image, true, false},
                                         {false, "Hi", {5, 5}, 1, Kind::Text, true, true},
                                         {false, "Hi", {}, 0, Kind::Text, true, false},
                                         {false, "", {5, 0}, 1, Kind::Box, true, false},
                                         {false, "", {}, 1, Kind::None, false, false}}) {
    game::displayElementData e;
    e.image.data = c.image ? &img : nullptr;
    e.text = c.text;
    e.min_size = c.size;
    e.appear_time = c.appear;
    e.prompt = "jump";
    EXPECT_EQ(e.kind(), c.kind) << c.text;
    EXPECT_EQ(e.hasPrompt(), c.prompt) << c.text;
    EXPECT_EQ(e.typesIn(), c.typesIn) << c.text;
  }
}

TEST(DisplayRecord, AMachineShowsTheFirstDisplayWithoutATaskOrWithTheCurrentOne) {
  TaskData first, second;
  DisplayData forFirst, forSecond, always;
  // Both halves of the link matter. An empty name marks a display that belongs to no task, and the
  // pointer is compared with the current task. The TaskData objects here have no names, so
  // matching by name could not work.
  forFirst.task.name = "first";
  forFirst.task.data = &first;
  forSecond.task.name = "second";
  forSecond.task.data = &second;
  struct Case {
    std::vector<const DisplayData*> displays;
    const TaskData* current;
    const DisplayData* shown;
  };
  // List order decides, not how well a display fits: in the third row the display without a task
  // comes first and wins over the one made for the current task. If nothing fits, or the list is
  // empty, the result is null.
  for (const Case& c : std::vector<Case>{{{&forFirst, &forSecond, &always}, &second, &forSecond},
                                         {{&forFirst, &forSecond, &always}, nullptr, &always},
                                         {{&always, &forFirst}, &first, &always},
                                         {{&forFirst, &forSecond}, nullptr, nullptr},
                                         {{}, &first, nullptr}}) {
    EXPECT_EQ(DisplayData::pick(c.displays, c.current), c.shown);
  }
  // A task link that did not resolve never matches "no current task".
  DisplayData broken;
  broken.task.name = "lost";
  EXPECT_FALSE(broken.showsWith(nullptr));
}

}  // namespace
