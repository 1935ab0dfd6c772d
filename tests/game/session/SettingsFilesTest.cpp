// settings.cfg and controls.cfg: first start, read-back, single writes, repairs.
#include <gtest/gtest.h>

#include "engine/core/ConfigFile.h"
#include "engine/core/Log.h"
#include "engine/input/SdlNumbering.h"
#include "game/session/SettingsTestSupport.h"

using namespace game;
using namespace settings_test;
using engine::Json;

namespace {
// Parses the text without going through Settings. The tests thus see what is really in the file,
// not values that Settings has already checked or replaced by defaults.
engine::ConfigFile readCfg(const std::string& text) {
  engine::ConfigFile cf;
  cf.parse(text);
  return cf;
}
}  // namespace

// Runs on both sides of the 805 pixel limit. Except for the resolution, the file must match a
// fresh SettingsData key by key.
TEST(SettingsFiles, FirstStartWritesTheDefaultsWithRussian) {
  struct Case { int screenHeight; const char* resolution; } cases[] = {{804, "480x270"}, {805, "640x360"}};
  for (auto c : cases) {
    Rig rig;
    rig.window.screen = {1200, c.screenHeight};
    Settings s(rig.options());
    s.start();
    auto cf = readCfg(rig.settingsText());
    Json want = SettingsData().toJson();
    want["resolution"] = c.resolution;
    for (auto it = want.begin(); it != want.end(); ++it)
      EXPECT_EQ(cf.get<Json>("settings", it.key(), Json()), it.value()) << it.key();
    // The loop above finds missing or wrong keys; this count finds surplus ones.
    EXPECT_EQ(cf.keys("settings").size(), want.size());
    EXPECT_EQ(cf.get("settings", "lang", ""), "ru");
    EXPECT_EQ(s.language(), "ru");
    EXPECT_EQ(s.translation().locale(), "ru");
    // MODS_DIR ends with a slash and SETTINGS_DIR does not, which matters to code that appends a
    // file name to either.
    EXPECT_EQ(s.MODS_DIR, rig.dir.file("downloads/Korvanshade") + "/");
    EXPECT_EQ(s.SETTINGS_DIR, rig.dir.file("user"));
  }
}

TEST(SettingsFiles, SecondStartReadsTheFileBackUnchanged) {
  Rig rig;
  {
    Settings s(rig.options());
    s.start();
    s.data.setValue("volume", 0.4);
    s.data.setValue("target_fps", "144");
    // Quotes, an equals sign and square brackets all have a meaning in the file format, so this
    // name comes back intact only if it is escaped on writing.
    s.data.setValue("discord_username", "miner \"42\" = [x]");
  }
  const std::string first = rig.settingsText();
  Settings again(rig.options());
  engine::LogCapture log;
  again.start();
  // Compares the full text, so a second start may not reorder keys or write numbers differently,
  // even if the values stay equal.
  EXPECT_EQ(rig.settingsText(), first);
  EXPECT_DOUBLE_EQ(again.data.volume, 0.4);
  EXPECT_EQ(again.data.target_fps, "144");
  EXPECT_EQ(again.data.discord_username, "miner \"42\" = [x]");
  EXPECT_FALSE(log.contains("default kept"));
  EXPECT_FALSE(engine::files::exists(rig.dir.file("user/settings.cfg.bad")));
}

// Writes are counted from a base taken after start(), as the first start writes too. Each accepted
// call adds one, even when the value is the same as before.
TEST(SettingsFiles, SetValueWritesTheFileExactlyOnce) {
  Rig rig;
  Settings s(rig.options());
  s.start();
  const int before = s.settingsWrites();
  s.data.setValue("showfps", true);
  EXPECT_EQ(s.settingsWrites(), before + 1);
  EXPECT_EQ(readCfg(rig.settingsText()).get("settings", "showfps", false), true);
  s.data.setValue("showfps", true);
  EXPECT_EQ(s.settingsWrites(), before + 2);
  s.data.setValue("showfps", "maybe");  // refused: no write
  EXPECT_EQ(s.settingsWrites(), before + 2);
}

TEST(SettingsFiles, BrokenSettingsFileGivesDefaultsALogLineAndIsRewritten) {
  struct Case { const char* what; const char* text; } cases[] = {
      {"garbage", "\x01\x02 this is not a settings file {{{\n"},
      {"bad values", "[settings]\nvolume = 7\nresolution = \"640by360\"\nfullscreen = \"no\"\n"
                     "camera_speed = 3.5\nlang = \"xx\"\nunknown_key = 1\nmusic = 0.2\n"},
      {"bad lines", "[settings]\nvolume = \nmusic = 0.2\n= 3\n[other]\nvolume = 0.1\n"},
  };
  // Damage is handled entry by entry: volume 7 falls back to 0.7 while the valid music = 0.2
  // beside it is kept. In the "bad lines" case the 0.1 under [other] must not be taken for the
  // real volume.
  for (const auto& c : cases) {
    Rig rig;
    rig.writeUserFile("settings.cfg", c.text);
    Settings s(rig.options());
    engine::LogCapture log;
    s.start();
    EXPECT_FALSE(log.lines().empty()) << c.what;
    EXPECT_DOUBLE_EQ(s.data.volume, 0.7) << c.what;
    EXPECT_EQ(s.data.resolution, "640x360") << c.what;
    EXPECT_EQ(s.data.lang, "ru") << c.what;
    // The garbage text has no music line, so there is no 0.2 to find.
    if (std::string(c.what) != "garbage") {
      EXPECT_DOUBLE_EQ(s.data.music, 0.2) << c.what;
    }
    auto cf = readCfg(rig.settingsText());
    // The repaired file has a single section, so foreign sections such as [other] are gone from
    // it. Their content survives in the .bad copy, which must equal the old text exactly.
    EXPECT_EQ(cf.sections(), (std::vector<std::string>{"settings"})) << c.what;
    EXPECT_EQ(cf.get("settings", "volume", 0.0), 0.7) << c.what;
    EXPECT_FALSE(cf.hasKey("settings", "unknown_key"));
    // The hand-edited original survives next to the repaired file.
    EXPECT_EQ(engine::files::readText(rig.dir.file("user/settings.cfg.bad")).value_or(""), c.text) << c.what;
  }
}

// controls.cfg holds just the actions that differ from the defaults, so it starts with an empty
// list. A changed action is stored with its full set of bindings, not as a difference.
TEST(SettingsControls, ChangedBindingIsSavedSurvivesARestartAndResets) {
  Rig rig;
  {
    Settings s(rig.options());
    s.start();
    EXPECT_TRUE(readCfg(rig.controlsText()).keys("controls").empty());
    auto b = s.addActionBinding("JUMP", engine::Binding::key(engine::sdlnum::keycodeFromName("K")));
    ASSERT_TRUE(b);
    int switches = 0;
    s.onSwitchInput.connect([&] { ++switches; });
    s.saveControls();
    // Saving also fires onSwitchInput, the signal used for device changes, so its listeners
    // refresh after a rebinding as well.
    EXPECT_EQ(switches, 1);
    auto cf = readCfg(rig.controlsText());
    EXPECT_EQ(cf.keys("controls"), (std::vector<std::string>{"JUMP"}));
    Json jump = cf.get<Json>("controls", "JUMP", Json());
    ASSERT_EQ(jump.size(), 3u);  // Space, pad 0, then K
    EXPECT_EQ(jump[0]["EventType"], "InputEventKey");
    EXPECT_EQ(jump[1], (Json{{"EventType", "InputEventJoypadButton"}, {"device", -1}, {"button_index", 0}}));
    // The field is called "scancode" but holds the keycode.
    EXPECT_EQ(jump[2]["scancode"], engine::sdlnum::keycodeFromName("K"));
  }
  {
    Settings s(rig.options());
    s.start();
    const auto& jump = s.actionControls["JUMP"];
    ASSERT_EQ(jump.size(), 3u);
    EXPECT_EQ(jump[2]->keycode, engine::sdlnum::keycodeFromName("K"));
    EXPECT_EQ(s.inputMap().bindings("JUMP"), jump);
    // Read-back bindings are new objects: the action stays stored on every save.
    s.saveControls();
    EXPECT_EQ(readCfg(rig.controlsText()).keys("controls"), (std::vector<std::string>{"JUMP"}));
    // After the reset the bindings match the defaults again, so the next save drops JUMP from the
    // file and the following start finds its two default bindings.
    s.default_controls();
    s.saveControls();
    EXPECT_TRUE(readCfg(rig.controlsText()).keys("controls").empty());
    EXPECT_EQ(s.actionControls["JUMP"].size(), 2u);
  }
  Settings s(rig.options());
  s.start();
  EXPECT_EQ(s.actionControls["JUMP"].size(), 2u);
}

TEST(SettingsControls, RemovedDefaultBindingIsStoredAndStaysRemoved) {
  Rig rig;
  {
    Settings s(rig.options());
    s.start();
    // Takes a copy of the handle, since front() refers into the very list that the removal
    // changes.
    auto first = s.actionControls["LEFT"].front();
    EXPECT_TRUE(s.removeActionBinding("LEFT", first));
    s.saveControls();
  }
  Settings s(rig.options());
  s.start();
  // The stored list replaces the defaults on loading. If it were merged with them, the removed key
  // A would return at each start.
  EXPECT_EQ(s.actionControls["LEFT"].size(), s.defaultActionControls["LEFT"].size() - 1);
  for (const auto& b : s.actionControls["LEFT"]) EXPECT_NE(b->keycode, engine::sdlnum::keycodeFromName("A"));
}

TEST(SettingsControls, BrokenControlsFileKeepsDefaultsForWhatIsBadAndLogs) {
  struct Case { const char* what; const char* text; size_t jumpBindings; } cases[] = {
      {"garbage", "}}}} not a config\n", 2},
      {"unknown action and kinds",
       "[controls]\nFLY = [{\"EventType\": \"InputEventKey\", \"scancode\": 102}]\n"
       "JUMP = [{\"EventType\": \"InputEventTouch\"}, {\"EventType\": \"InputEventKey\", \"scancode\": \"k\"},"
       " {\"EventType\": \"InputEventMouseButton\", \"button_index\": 99},"
       " {\"EventType\": \"InputEventJoypadMotion\", \"device\": 0, \"axis\": 1, \"axis_value\": 0},"
       " {\"EventType\": \"InputEventKey\", \"scancode\": 107}]\n",
       1},
      {"not a list", "[controls]\nJUMP = 5\n", 2},
      {"wrong section", "[keys]\nJUMP = []\n", 2},
  };
  // In the mixed case four of the five JUMP records are bad: an unknown kind, a text as key code,
  // mouse button 99 and an axis value of 0. Key 107 remains, and as the list was readable it
  // replaces both defaults, hence 1. Where no list can be read for JUMP, the two defaults stay.
  for (const auto& c : cases) {
    Rig rig;
    rig.writeUserFile("controls.cfg", c.text);
    Settings s(rig.options());
    engine::LogCapture log;
    s.start();
    EXPECT_FALSE(log.lines().empty()) << c.what;
    EXPECT_EQ(s.actionControls["JUMP"].size(), c.jumpBindings) << c.what;
    EXPECT_EQ(s.actionControls["LEFT"].size(), s.defaultActionControls["LEFT"].size()) << c.what;
    // An unknown name in the file must not create an action.
    EXPECT_TRUE(s.inputMap().hasAction("FLY") == false);
    EXPECT_EQ(engine::files::readText(rig.dir.file("user/controls.cfg.bad")).value_or(""), c.text) << c.what;
    // Rewritten: a third start reads it without complaint.
    Settings again(rig.options());
    engine::LogCapture quiet;
    again.start();
    EXPECT_FALSE(quiet.contains("key bindings")) << c.what;
    // The repaired file must lead to the same result as the broken one did, so the single
    // surviving binding is not topped up with defaults.
    EXPECT_EQ(again.actionControls["JUMP"].size(), c.jumpBindings) << c.what;
  }
}

TEST(SettingsControls, BindingRecordsRoundTripForAllFourKinds) {
  using engine::Binding;
  const Binding bindings[] = {Binding::key(107), Binding::padButton(11, 2), Binding::padAxis(3, -1, 0),
                              Binding::mouseButton(4)};
  const char* types[] = {"InputEventKey", "InputEventJoypadButton", "InputEventJoypadMotion", "InputEventMouseButton"};
  for (int i = 0; i < 4; ++i) {
    Json r = Settings::bindingRecord(bindings[i]);
    EXPECT_EQ(r["EventType"], types[i]);
    auto back = Settings::bindingFromRecord(r);
    ASSERT_TRUE(back) << r.dump();
    // Compares by sameInput, as reading a record back creates a new binding. The samples include a
    // pad other than 0 and a negative axis direction, so losing either of these would show.
    EXPECT_TRUE(back->sameInput(bindings[i])) << r.dump();
  }
  // Modifiers are not stored.
  EXPECT_EQ(Settings::bindingRecord(Binding::key(107, 1)), Settings::bindingRecord(Binding::key(107)));
}
