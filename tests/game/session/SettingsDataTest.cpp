/*
 * Checks the settings and media capture records by themselves, with no Settings object around
 * them. A change goes through setValue, which tests name and type, stores the value and then
 * signals; for settings a save request follows the change signal. Loading takes another path:
 * fromJson keeps defaults for bad entries and reports them in a list, and postLoad and notifyAll
 * announce current values without asking for a save. Each test, and each case in a table, builds
 * its own records, so no state carries over.
 */
#include "game/content/SettingsData.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/content/MediaCaptureData.h"

using namespace game;
using engine::Json;

namespace {
// Collects the signals of one SettingsData. The connected lambdas hold a pointer to the recorder,
// so it must stay where it is for as long as the data may still signal.
struct Recorder {
  std::vector<std::pair<std::string, Json>> changes;
  int saves = 0;
  void attach(SettingsData& d) {
    d.onSettingChanged.connect([this](const std::string& n, const Json& v) { changes.emplace_back(n, v); });
    d.onSaveSettings.connect([this] { ++saves; });
  }
  // Drops the values and keeps order and duplicates, so that whole announcement sequences can be
  // compared.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (auto& c : changes) out.push_back(c.first);
    return out;
  }
};
}  // namespace

// The literal is the complete stored form. Adding, removing, renaming or moving a setting, or
// changing a default, has to be matched here.
TEST(SettingsData, DefaultsAreStoredInFieldOrder) {
  SettingsData d;
  Json j = d.toJson();
  const Json want = Json::parse(R"({
    "volume": 0.7, "music": 0.8, "fullscreen": true, "resolution": "640x360",
    "editor_resolution": "800x600", "distortion": true, "screenshake": true, "flashes": true,
    "particles": 2, "tileanimations": true, "lighting": true, "target_fps": "60", "vsync": true,
    "lang": "ru", "virt_buttons": true, "showfps": false, "autosave": 2, "vibration": 1.0,
    "discord_username": "", "show_player_names": true, "darkness": true, "camera_speed": 10,
    "water": 1, "items_lost_on_death": 2, "autoplay": true, "chunk_budget": 1024, "feedback_url": "",
    "feedback_label_ids": "", "feedback_list_ids": "", "lobby_password_salt": "k0mOxUuUzDq+SdIjF/tKpI8p8XcV3iHi0GbM3iK5sB1="})");
  EXPECT_EQ(j, want);
  EXPECT_EQ(j.dump(), want.dump());  // the order too
  EXPECT_EQ(SettingsData::fieldNames().size(), want.size());
}

TEST(SettingsData, DescriptionCarriesGroupsRangesAndChoices) {
  SettingsData d;
  Json desc = d.describe();
  std::vector<std::string> groups;
  for (const auto& f : desc)
    if (f["kind"] == "group") groups.push_back(f["name"]);
  EXPECT_EQ(groups, (std::vector<std::string>{"group_audio", "group_graphics", "group_general", "group_feedback"}));
  // Returns the first entry with that name, or a null Json when there is none. The last check of
  // the test relies on that null.
  auto field = [&](const std::string& n) {
    for (const auto& f : desc)
      if (f["name"] == n) return f;
    return Json();
  };
  EXPECT_EQ(field("volume")["hint"]["range"], Json::array({0, 1, 0.1}));
  EXPECT_EQ(field("volume")["hint"]["group"], "audio");
  EXPECT_EQ(field("particles")["kind"], "int");
  // Three choices go with the stored numbers 0 to 2; the loading test further down refuses both -1
  // and 3 for this field.
  EXPECT_EQ(field("particles")["hint"]["choices"], Json::array({"None", "Few", "Many"}));
  EXPECT_EQ(field("target_fps")["hint"]["choices"].size(), 6u);
  EXPECT_EQ(field("camera_speed")["hint"]["range"], Json::array({1, 20, 1}));
  EXPECT_EQ(field("autoplay")["hint"]["hidden"], true);
  EXPECT_TRUE(field("name").is_null());  // not a setting
}

TEST(SettingsData, SetValueStoresNotifiesOnceThenAsksForOneSave) {
  SettingsData d;
  Recorder r;
  std::vector<std::string> order;
  d.onSettingChanged.connect([&](const std::string&, const Json&) { order.push_back("changed"); });
  d.onSaveSettings.connect([&] { order.push_back("save"); });
  r.attach(d);
  EXPECT_TRUE(d.setValue("volume", 0.3));
  EXPECT_DOUBLE_EQ(d.volume, 0.3);
  ASSERT_EQ(r.changes.size(), 1u);
  EXPECT_EQ(r.changes[0].first, "volume");
  EXPECT_EQ(r.changes[0].second, Json(0.3));
  EXPECT_EQ(r.saves, 1);
  // The change is announced before the save is requested, so listeners have reacted to the new
  // value by the time the file is written.
  EXPECT_EQ(order, (std::vector<std::string>{"changed", "save"}));
  // Unchanged value: still one announcement and one save.
  EXPECT_TRUE(d.setValue("volume", 0.3));
  EXPECT_EQ(r.changes.size(), 2u);
  EXPECT_EQ(r.saves, 2);
  // A whole-valued real for a whole-number field is stored and announced as a whole number.
  EXPECT_TRUE(d.setValue("particles", 1.0));
  EXPECT_EQ(d.particles, 1);
  // The announced value has to be the converted one, not the 1.0 that was passed in. A real with a
  // fraction, such as 1.5, is refused instead, as the next test shows.
  EXPECT_TRUE(r.changes.back().second.is_number_integer());
}

// No conversion between kinds takes place: 1 is not accepted for a switch, nor 640 for a text. A
// refusal gives false, one log line and no signal, and comparing the whole record with a fresh one
// shows that no other field moved.
TEST(SettingsData, SetValueRefusesUnknownNamesAndWrongTypesWithALogLine) {
  struct Case { const char* name; Json value; } cases[] = {
      {"no_such_setting", true}, {"volume", "loud"}, {"fullscreen", 1}, {"particles", 1.5},
      {"resolution", 640}, {"name", "x"}};
  for (const auto& c : cases) {
    SettingsData d;
    Recorder r;
    r.attach(d);
    engine::LogCapture log;
    EXPECT_FALSE(d.setValue(c.name, c.value)) << c.name;
    EXPECT_TRUE(r.changes.empty());
    EXPECT_EQ(r.saves, 0);
    EXPECT_EQ(log.lines().size(), 1u) << c.name;
    EXPECT_EQ(d.toJson(), SettingsData().toJson());
  }
}

// Two separate lists that share no name. postLoad announces eight settings and notifyAll four
// others, so a listener that needs both groups depends on both calls. Index 6 is "lang". Neither
// call may request a save, since nothing has changed.
TEST(SettingsData, PostLoadAndNotifyAllAnnounceInTheirOrder) {
  SettingsData d;
  Recorder r;
  r.attach(d);
  d.postLoad();
  EXPECT_EQ(r.names(), (std::vector<std::string>{"volume", "music", "resolution", "fullscreen", "target_fps", "vsync",
                                                 "lang", "virt_buttons"}));
  EXPECT_EQ(r.changes[6].second, "ru");
  r.changes.clear();
  d.notifyAll();
  EXPECT_EQ(r.names(), (std::vector<std::string>{"distortion", "screenshake", "particles", "showfps"}));
  EXPECT_EQ(r.saves, 0);
}

// The limit is exact: 804 shrinks the picture and 805 does not. A height of 0 leaves the default
// alone instead of counting as a very small screen. A notice is sent just when the value is
// replaced.
TEST(SettingsData, FirstLoadPicksTheSmallPictureBelow805Pixels) {
  struct Case { int height; const char* want; size_t notices; } cases[] = {
      {804, "480x270", 1}, {805, "640x360", 0}, {1080, "640x360", 0}, {0, "640x360", 0}};
  for (auto c : cases) {
    SettingsData d;
    Recorder r;
    r.attach(d);
    d.firstLoad(c.height);
    EXPECT_EQ(d.resolution, c.want) << c.height;
    EXPECT_EQ(r.changes.size(), c.notices);
  }
}

TEST(SettingsData, StoredValuesOutsideTypeRangeOrChoicesKeepTheirDefaults) {
  struct Case { const char* name; Json value; } bad[] = {
      {"volume", 1.5},        {"volume", -0.1},         {"music", "0.5"},       {"fullscreen", "yes"},
      {"resolution", "1024"}, {"resolution", "axb"},    {"target_fps", "75"},   {"target_fps", 60},
      {"particles", 3},       {"particles", -1},        {"autosave", 2.5},      {"camera_speed", 0},
      {"camera_speed", 21},   {"lang", "xx"},           {"items_lost_on_death", 5}, {"water", true},
      {"editor_resolution", "1x1"}, {"vibration", nullptr}};
  // Each bad value travels with a good "showfps", so one case proves both that the default is kept
  // and that the rest of the record still loads. Types are strict here too: target_fps is a text,
  // so the number 60 is as wrong as "75", and true is no number for "water".
  for (const auto& c : bad) {
    SettingsData d;
    std::vector<std::string> problems;
    Json stored = {{c.name, c.value}, {"showfps", true}};
    d.fromJson(stored, problems);
    EXPECT_EQ(d.get(c.name), SettingsData().get(c.name)) << c.name << " = " << c.value.dump();
    EXPECT_TRUE(d.showfps) << "good values next to a bad one still load";
    ASSERT_EQ(problems.size(), 1u) << c.name;
    EXPECT_NE(problems[0].find(c.name), std::string::npos);
  }
  SettingsData d;
  std::vector<std::string> problems;
  // Values on the permitted edge: 20 is the highest camera speed, while 21 is refused above, and
  // an empty resolution is accepted although "1024" is not. An unknown key is reported but does
  // not stop the others.
  d.fromJson(Json{{"volume", 0.5}, {"resolution", ""}, {"camera_speed", 20}, {"mystery", 1}}, problems);
  EXPECT_DOUBLE_EQ(d.volume, 0.5);
  EXPECT_EQ(d.resolution, "");
  EXPECT_EQ(d.camera_speed, 20);
  EXPECT_EQ(problems, (std::vector<std::string>{"mystery: unknown setting"}));
}

TEST(MediaCaptureData, SetValueAnnouncesAndReachesPointerAndSky) {
  MediaCaptureData m;
  std::vector<std::string> changed;
  std::vector<bool> cursor;
  m.onMediaCaptureChanged.connect([&](const std::string& n, const Json&) { changed.push_back(n); });
  m.setCursor = [&](bool v) { cursor.push_back(v); };
  // No sky yet: the field changes and nothing else happens.
  EXPECT_TRUE(m.setValue("time_of_day", 0.25));
  EXPECT_DOUBLE_EQ(m.time_of_day, 0.25);
  std::vector<double> sky;
  m.updateSkyTime = [&](double t) { sky.push_back(t); };
  EXPECT_TRUE(m.setValue("time_of_day", 0.5));
  // The earlier 0.25 is not sent again when the sky callback is attached; it receives just the
  // changes made from then on.
  EXPECT_EQ(sky, (std::vector<double>{0.5}));
  EXPECT_TRUE(m.setValue("mouse_visible", false));
  EXPECT_EQ(cursor, (std::vector<bool>{false}));
  EXPECT_TRUE(m.setValue("camera_mode", "Free fly"));
  EXPECT_EQ(changed, (std::vector<std::string>{"time_of_day", "time_of_day", "mouse_visible", "camera_mode"}));
  engine::LogCapture log;
  // A wrong type and an unknown name are both refused with one log line each, and neither is
  // announced, so the count stays at four.
  EXPECT_FALSE(m.setValue("show_HUD", 3));
  EXPECT_FALSE(m.setValue("bogus", true));
  EXPECT_EQ(changed.size(), 4u);
  EXPECT_EQ(log.lines().size(), 2u);
}

TEST(MediaCaptureData, StartsWithItsDefaults) {
  MediaCaptureData m;
  EXPECT_EQ(m.get("mouse_visible"), true);
  EXPECT_EQ(m.get("show_HUD"), true);
  EXPECT_EQ(m.get("time_of_day"), -0.1);
  EXPECT_EQ(m.get("camera_mode"), "Default");
  EXPECT_EQ(m.get("show_coordinate"), false);
  EXPECT_EQ(m.get("show_background"), true);
  // An unknown name gives a null value here, where setValue would answer false.
  EXPECT_TRUE(m.get("nothing").is_null());
}
