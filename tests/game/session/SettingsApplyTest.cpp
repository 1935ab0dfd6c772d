// How Settings applies settings: buses, window, picture size, pointer, vibration, language.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/i18n/FontOverridable.h"
#include "game/session/SettingsTestSupport.h"

using namespace game;
using namespace settings_test;
using engine::Json;

// The expected levels lie on a straight line, -30 + 30 * value: 0.7 gives -9 dB and 0.005 gives
// -29.85 dB. Mute starts strictly below 0.01, so 0.01 itself stays audible at -29.7 dB.
TEST(SettingsApply, BusVolumeInDecibelsAndMuteBelowOnePercent) {
  struct Case { double value; float db; bool muted; } cases[] = {
      {0.0, -30.0f, true}, {0.005, -29.85f, true}, {0.01, -29.7f, false}, {0.7, -9.0f, false}, {1.0, 0.0f, false}};
  for (auto c : cases) {
    for (const char* setting : {"volume", "music"}) {
      Rig rig;
      Settings s(rig.options());
      s.start();
      // Clears what start() already sent to the buses. Without this the two size checks below
      // would count the start-up calls as well as the one made by setValue.
      rig.audio = {};
      s.data.setValue(setting, c.value);
      const std::string bus = std::string(setting) == "volume" ? "Master" : "Music";
      ASSERT_EQ(rig.audio.volumes.size(), 1u);
      EXPECT_EQ(rig.audio.volumes[0].first, bus);
      EXPECT_NEAR(rig.audio.volumes[0].second, c.db, 1e-4) << setting << " " << c.value;
      ASSERT_EQ(rig.audio.mutes.size(), 1u);
      EXPECT_EQ(rig.audio.mutes[0], std::make_pair(bus, c.muted)) << setting << " " << c.value;
    }
  }
}

// The stored file leaves out "music", yet the Music bus is still set, right after Master. A
// target_fps of "-" turns into a limit of 0, and a volume of 1.0 into 0 dB.
TEST(SettingsApply, StartUpAppliesStoredValuesToWindowAndBuses) {
  Rig rig;
  rig.writeUserFile("settings.cfg",
                    "[settings]\nfullscreen = true\nvsync = true\ntarget_fps = \"-\"\nresolution = \"480x270\"\n"
                    "volume = 1.0\nvirt_buttons = false\n");
  Settings s(rig.options());
  s.start();
  EXPECT_TRUE(rig.window.fullscreen);
  EXPECT_TRUE(rig.window.vsync);
  EXPECT_EQ(rig.window.maxFps, 0);
  EXPECT_EQ(rig.window.base, engine::Vec2i(480, 270));
  EXPECT_FALSE(s.virt_buttons_visible);
  ASSERT_GE(rig.audio.volumes.size(), 2u);
  EXPECT_EQ(rig.audio.volumes[0], std::make_pair(std::string("Master"), 0.0f));
  EXPECT_EQ(rig.audio.volumes[1].first, "Music");
}

TEST(SettingsApply, WindowFollowsTheSettingsScreens) {
  Rig rig;
  Settings s(rig.options());
  s.start();
  s.data.setValue("fullscreen", false);
  EXPECT_FALSE(rig.window.fullscreen);
  s.data.setValue("vsync", false);
  EXPECT_FALSE(rig.window.vsync);
  s.data.setValue("target_fps", "30");
  EXPECT_EQ(rig.window.maxFps, 30);
  s.data.setValue("tileanimations", false);
  EXPECT_EQ(rig.tileAnimations, (std::vector<bool>{false}));
  s.data.setValue("virt_buttons", false);
  EXPECT_FALSE(s.virt_buttons_visible);
  // "lang" only stores the code; the language changes at the next start.
  s.data.setValue("lang", "de");
  // language() already reports the stored code while the translation keeps its Russian locale.
  // set_language, tested further down, is the call that switches both at once.
  EXPECT_EQ(s.language(), "de");
  EXPECT_EQ(s.translation().locale(), "ru");
}

// A size equal to the current base causes no window call, hence 0 for "640x360". Text after the
// second number is ignored, so "800x600x2" counts as 800x600. Everything refused leaves the base
// at 640x360.
TEST(SettingsApply, SetResolutionTakesOnlyNewWellFormedSizes) {
  struct Case { const char* text; engine::Vec2i want; int calls; } cases[] = {
      {"480x270", {480, 270}, 1}, {"640x360", {640, 360}, 0}, {"", {640, 360}, 0},
      {"640", {640, 360}, 0},     {"0x0", {640, 360}, 0},     {"-5x3", {640, 360}, 0},
      {"axb", {640, 360}, 0},     {"800x600x2", {800, 600}, 1}, {"99999999x1", {640, 360}, 0}};
  for (auto c : cases) {
    Rig rig;
    Settings s(rig.options());
    s.setResolution(c.text);
    EXPECT_EQ(rig.window.base, c.want) << c.text;
    EXPECT_EQ(rig.window.baseSizeCalls, c.calls) << c.text;
  }
}

TEST(SettingsApply, ViewGrowsAlongTheWindowsLongerSide) {
  EXPECT_EQ(viewSizeForWindow({640, 360}, {1280, 720}), engine::Vec2(640, 360));
  // The smaller of the two window-to-base ratios sets the scale, and the other axis takes the
  // extra room. Here 1280/640 = 2 and 1024/360 is about 2.8, so the scale is 2 and the height
  // becomes 1024/2 = 512. In the next case the scale is 4 and the width becomes 2560/4 = 640.
  EXPECT_EQ(viewSizeForWindow({640, 360}, {1280, 1024}), engine::Vec2(640, 512));
  EXPECT_EQ(viewSizeForWindow({480, 270}, {2560, 1080}), engine::Vec2(640, 270));
  EXPECT_EQ(viewSizeForWindow({640, 360}, {0, 0}), engine::Vec2(640, 360));
}

TEST(SettingsApply, VibrationScalesWithTheSettingAndGoesToTheLastPad) {
  Rig rig;
  rig.pads.present = {0, 1};
  Settings s(rig.options());
  s.start();
  engine::InputEvent e;
  e.type = engine::InputEventType::JoypadButton;
  e.device = 1;
  e.pressed = true;
  // A pad event must come before vibrate(), because it is what makes device 1 the target although
  // pad 0 is present too.
  s.onInputEvent(e);
  s.data.setValue("vibration", 0.5);
  s.vibrate(0.4f, 1.0f, 0.25);
  ASSERT_EQ(rig.pads.rumbles.size(), 1u);
  EXPECT_EQ(rig.pads.rumbles[0].device, 1);
  // Strengths are multiplied by the setting, 0.4 * 0.5 = 0.2 and 1.0 * 0.5 = 0.5, while the
  // duration passes through unscaled.
  EXPECT_FLOAT_EQ(rig.pads.rumbles[0].weak, 0.2f);
  EXPECT_FLOAT_EQ(rig.pads.rumbles[0].strong, 0.5f);
  EXPECT_DOUBLE_EQ(rig.pads.rumbles[0].seconds, 0.25);
  s.vibrate(5.0f, NAN, 1);  // out-of-range strengths are clamped
  // The clamp comes after the scaling: 5.0 * 0.5 = 2.5 is cut to 1.0. Clamping first would give
  // 0.5 here. NaN ends up as 0.
  EXPECT_FLOAT_EQ(rig.pads.rumbles[1].weak, 1.0f);
  EXPECT_FLOAT_EQ(rig.pads.rumbles[1].strong, 0.0f);
  s.data.setValue("vibration", 0.0);
  s.vibrate(1, 1, 1);
  // The count stays at 2 because a setting of 0 sends nothing to the pad at all. The same holds
  // below when the setting is full but no pad is present.
  EXPECT_EQ(rig.pads.rumbles.size(), 2u);
  s.data.setValue("vibration", 1.0);
  rig.pads.present = {};
  s.vibrate(1, 1, 1);
  EXPECT_EQ(rig.pads.rumbles.size(), 2u);
}

// set_language stores the code without onSettingChanged, so listeners of that signal don't hear of
// it. They have onReTranslate and the translation's onLanguageChanged instead, each fired once,
// and the file is written once.
TEST(SettingsApply, SetLanguageSwitchesRetranslatesAndWrites) {
  Rig rig;
  Settings s(rig.options());
  s.start();
  int retranslated = 0, changed = 0;
  s.onReTranslate.connect([&] { ++retranslated; });
  s.translation().onLanguageChanged.connect([&] { ++changed; });
  std::vector<std::string> settingSignals;
  s.data.onSettingChanged.connect([&](const std::string& n, const Json&) { settingSignals.push_back(n); });
  const int writes = s.settingsWrites();
  s.set_language("ja");
  EXPECT_EQ(s.language(), "ja");
  EXPECT_EQ(s.data.lang, "ja");
  EXPECT_EQ(s.tr("JUMP"), "ジャンプ");
  EXPECT_EQ(retranslated, 1);
  EXPECT_EQ(changed, 1);
  EXPECT_TRUE(settingSignals.empty());  // a plain store
  EXPECT_EQ(s.settingsWrites(), writes + 1);
  EXPECT_NE(rig.settingsText().find("\"ja\""), std::string::npos);
  engine::LogCapture log;
  // An unknown code is refused with one log line, and the language in use stays.
  s.set_language("klingon");
  EXPECT_EQ(s.language(), "ja");
  EXPECT_EQ(log.lines().size(), 1u);
}

namespace {
// Smallest node that has a font override. It keeps the path as plain text, so a test can read
// exactly what updateFont put there.
struct FontNode : engine::Node, engine::FontOverridable {
  std::string font;
  FontNode(std::string name, std::string f) : engine::Node(std::move(name)), font(std::move(f)) {}
  std::string fontOverride() const override { return font; }
  void setFontOverride(const std::string& p) override { font = p; }
};
}  // namespace

TEST(SettingsApply, JapaneseFontComesAndEveryNodeGetsItsOwnFontBack) {
  Rig rig;
  Settings s(rig.options());
  s.start();
  s.japaneseFont = "/fonts/cjk.ttc";
  s.standardFont = "/fonts/std.ttf";
  engine::Node root("Menu");
  auto* a = root.makeChild<FontNode>("Title", "/fonts/title.ttf");
  // This node has no font of its own. It sits between the root and the label to show that
  // updateFont goes on to the children of such nodes.
  auto* box = root.makeChild<engine::Node>("Box");
  auto* b = box->makeChild<FontNode>("Label", "");  // the theme's font
  s.set_language("ja");
  s.updateFont(&root);
  EXPECT_EQ(a->font, "/fonts/cjk.ttc");
  EXPECT_EQ(b->font, "/fonts/cjk.ttc");
  s.updateFont(&root);  // again: the remembered fonts stay the originals
  s.set_language("en");
  s.updateFont(&root);
  EXPECT_EQ(a->font, "/fonts/title.ttf");
  // An empty override is remembered like any other. Putting standardFont here instead would cut
  // the label off from its theme.
  EXPECT_EQ(b->font, "");
  s.updateFont(&root);
  EXPECT_EQ(a->font, "/fonts/title.ttf");
  s.updateFont(nullptr);
}

// The paths are filled by the constructor, before start(). For the Japanese font the file must
// really exist on the machine that runs the test.
TEST(SettingsApply, FontsAreFoundAtRunTime) {
  Rig rig;
  Settings s(rig.options());
  EXPECT_FALSE(s.japaneseFont.empty());
  EXPECT_TRUE(engine::files::exists(s.japaneseFont));
  EXPECT_FALSE(s.standardFont.empty());
}

TEST(SettingsApply, WorksWithoutWindowPadsOrAudio) {
  TempDir dir;
  Settings::Options o;
  o.userDataDir = dir.file("user");
  o.downloadsDir = dir.file("dl");
  Settings s(o);
  s.start();
  s.data.setValue("volume", 0.2);
  s.data.setValue("fullscreen", false);
  // setResolution changes the base size even with no window to pass it to. It does not write back
  // to the stored setting, which is why data.resolution still reads 640x360 below.
  s.setResolution("480x270");
  EXPECT_EQ(s.baseSize(), engine::Vec2i(480, 270));
  s.vibrate(1, 1, 1);
  s.setCursor(false);
  EXPECT_FALSE(s.cursorVisible());
  EXPECT_EQ(s.data.resolution, "640x360");  // no screen: no first-start shrink
  EXPECT_TRUE(engine::files::exists(dir.file("user/settings.cfg")));
}
