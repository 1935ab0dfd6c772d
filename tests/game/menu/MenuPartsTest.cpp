// The menus' small parts on their own: cards, the multiplayer choice, the touch stick.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/UiTestSupport.h"
#include "game/content/Utils.h"
#include "game/menu/MultiplayerInputBox.h"
#include "game/menu/SaveCard.h"
#include "game/menu/ScenarioCard.h"
#include "game/menu/SeedInput.h"
#include "game/menu/VirtualJoystick.h"
#include "game/session/GameInstance.h"
#include "game/session/SessionNetwork.h"

using namespace engine;
using namespace game;

// A blank becomes an underscore, while other characters outside the allowed set are dropped. The
// fallback is used only when nothing is left: two blanks give "__", but three umlauts give
// "new_game". The umlaut in "Mde Mine" is a literal of its own because the hex escape would
// otherwise take in the letters d and e.
TEST(GameNameCleaning, BlanksBecomeUnderscoresAndOnlyAsciiAndMarksStay) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", "new_game"},
      {"  ", "__"},
      {"\xc3\xa4\xc3\xb6\xc3\xbc", "new_game"},
      {"M\xc3\xbc" "de Mine", "Mde_Mine"},
      {"Hello world!", "Hello_world!"},
      {"a/b\\c:d\te", "abcde"},
      {"ok.?_-", "ok.?_-"},
  };
  for (const Case& c : cases) EXPECT_EQ(GameInstance::cleanGameName(c.in, "new_game"), c.out) << c.in;
}

TEST(MenuCards, SaveCardShowsBlanksForUnderscoresAndTheSaveTime) {
  SaveCard card;
  card.setData(Json{{"name", "my__deep_pit"}, {"time", 1700000000}});
  EXPECT_EQ(card.nameLabel->text(), "my  deep pit");
  // The expected text comes from the same conversion as the card's, so the test does not depend on
  // how the time is written.
  EXPECT_EQ(card.timeLabel->text(), Utils::unixTimestampToString(1700000000));
}

// Words are split at underscores and where a small letter meets a capital, and each is then
// written with one capital: "BIG_world" becomes "Big World". An empty name stays empty.
TEST(MenuCards, ScenarioTitlesAreTitleCase) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"custom", "Custom"},
               {"deep_caves", "Deep Caves"},
               {"myScenarioName", "My Scenario Name"},
               {"BIG_world", "Big World"},
               {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(ScenarioCard::titleCase(c.in), c.out) << c.in;
}

TEST(MenuCards, ALockNotReachedShowsTheLockAndBadgeAndCannotBeChosen) {
  struct Case {
    const char* lock;
    bool achieved;
    bool locked;
    // Locking and the badge are separate: SOME_OTHER locks its card but has no number to show, and
    // an achieved lock shows neither icon nor badge.
    const char* badge;  // "" none
  } cases[] = {
      {"", false, false, ""},
      {"PRECORICS_1", false, true, "10"},
      {"OPERATIVE_2", false, true, "100"},
      {"VECTOR_2", false, true, "100"},
      {"SOME_OTHER", false, true, ""},
      {"PRECORICS_1", true, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lock + std::string(c.achieved ? " achieved" : ""));
    const bool achieved = c.achieved;
    ScenarioCard card([achieved](std::string_view) { return achieved; });
    card.setData(Json{{"name", "x"}, {"lock", c.lock}});
    EXPECT_EQ(card.isDisabled(), c.locked);
    EXPECT_EQ(card.lockIcon->isVisible(), c.locked);
    EXPECT_EQ(card.badge->isVisible(), std::string(c.badge) != "");
    if (card.badge->isVisible()) EXPECT_EQ(card.badgeNumber->text(), c.badge);
  }
}

// An unticked box means single player whatever the local flag says; the flag only chooses between
// the two ways of hosting.
TEST(MultiplayerChoice, TheBoxAndTheLocalFlagGiveTheMode) {
  MultiplayerInputBox box;
  struct Case {
    bool ticked, local;
    int mode;
  } cases[] = {{false, false, SINGLEPLAYER}, {false, true, SINGLEPLAYER}, {true, true, LOCALHOST}, {true, false, STEAMHOST}};
  for (const Case& c : cases) {
    box.isMultiplayerBox->setPressedNoSignal(c.ticked);
    EXPECT_EQ(box.getMultiplayerMode(c.local), c.mode) << c.ticked << c.local;
  }
  // These pin the numbers themselves, which are not consecutive, so reordering the constants would
  // fail here.
  EXPECT_EQ(SINGLEPLAYER, 0);
  EXPECT_EQ(LOCALHOST, 1);
  EXPECT_EQ(STEAMHOST, 3);
}

TEST(SeedInputField, ButtonAndEnterHandTheTextOnEvenWhenEmpty) {
  uitest::UiFixture f;
  auto* seed = f.layer->makeChild<SeedInput>();
  std::vector<std::string> got;
  seed->onRegenerate.connect([&](const std::string& t) { got.push_back(t); });
  f.frame();
  seed->field->grabFocus();
  f.key(SDLK_RETURN);
  seed->field->setText("abc");
  seed->regenerateButton->press();
  // Two entries also mean that setText() on its own hands nothing on; only Enter and the button
  // do.
  EXPECT_EQ(got, (std::vector<std::string>{"", "abc"}));
}

// ---------------------------------------------------------------- touch stick

namespace {
// Holds one touch stick whose surroundings are replaced by hooks. Actions fed to the game are kept
// as short strings, so a test can compare their order and strength at once, and the tests change
// jetpack and read secondaryChanges directly.
struct Stick {
  uitest::UiFixture f;
  VirtualJoystick* stick;
  std::vector<std::string> fed;  // "+ACTION 0.50" / "-ACTION"
  bool secondary = false;
  std::vector<bool> secondaryChanges;
  // Empty means there is no jetpack button on the screen, so no area is kept free of the stick.
  std::optional<Rect2> jetpack;

  explicit Stick(VirtualJoystick::JoystickMode mode = VirtualJoystick::JoystickMode::DYNAMIC) {
    VirtualJoystick::Hooks h;
    h.feed = [this](const InputEvent& e) {
      char buf[64];
      if (e.pressed) std::snprintf(buf, sizeof buf, "+%s %.2f", e.action.c_str(), e.strength);
      else std::snprintf(buf, sizeof buf, "-%s", e.action.c_str());
      fed.push_back(buf);
    };
    h.secondaryPressed = [this] { return secondary; };
    h.setSecondary = [this](bool on) {
      secondary = on;
      secondaryChanges.push_back(on);
    };
    h.jetpackArea = [this] { return jetpack; };
    h.touchScreen = true;
    stick = f.layer->makeChild<VirtualJoystick>("joy_L", h);
    stick->setRect({0, 0, 200, 180});
    stick->basePosition = {50, 50};
    stick->baseSize = {64, 64};  // centre (82, 82)
    stick->joystick_mode = mode;
    f.frame();
  }
  // Returns whether the touch was used up, which tells a test if the stick took the finger or left
  // it to others.
  bool touch(Vec2 p, int finger, bool down) {
    InputEvent e;
    e.type = InputEventType::ScreenTouch;
    e.position = p;
    e.touchIndex = finger;
    e.pressed = down;
    f.tree.pushInput(e);
    return f.tree.isInputHandled();
  }
  bool drag(Vec2 p, int finger) {
    InputEvent e;
    e.type = InputEventType::ScreenDrag;
    e.position = p;
    e.touchIndex = finger;
    f.tree.pushInput(e);
    return f.tree.isInputHandled();
  }
};
}  // namespace

// The strength is (length - 10) / (75 - 10), held between 0 and 1, along the direction of the
// offset. A length of 42.5 gives 32.5 / 65 = 0.5. The offset (5, 5) is only about 7.1 long and
// gives nothing, and (30, 40) is 50 long, so its direction (0.6, 0.8) is scaled by 40 / 65.
TEST(TouchStick, OutputGrowsFromTheDeadZoneToTheClamp) {
  struct Case {
    Vec2 offset;
    Vec2 out;
  } cases[] = {{{10, 0}, {0, 0}}, {{5, 5}, {0, 0}}, {{42.5f, 0}, {0.5f, 0}}, {{-100, 0}, {-1, 0}},
               {{0, 75}, {0, 1}}, {{30, 40}, {0.6f * (40.f / 65), 0.8f * (40.f / 65)}}};
  for (const Case& c : cases) {
    Vec2 o = VirtualJoystick::outputFor(c.offset, 10, 75);
    EXPECT_NEAR(o.x, c.out.x, 1e-5) << c.offset.x << "," << c.offset.y;
    EXPECT_NEAR(o.y, c.out.y, 1e-5) << c.offset.x << "," << c.offset.y;
  }
}

TEST(TouchStick, AFingerDrivesTheActionsWithItsStrengthAndLiftingReleasesThem) {
  Stick s;
  EXPECT_TRUE(s.touch({82, 82}, 0, true));  // dynamic: the ring jumps under the finger
  // The finger is taken, but its offset is zero, so touching alone does not count as pressing a
  // direction.
  EXPECT_FALSE(s.stick->is_pressed());
  EXPECT_TRUE(s.fed.empty());
  s.drag({82 + 10, 82}, 0);  // the dead zone's edge: nothing yet
  EXPECT_TRUE(s.fed.empty());
  s.drag({82 + 42.5f, 82}, 0);
  EXPECT_TRUE(s.stick->is_pressed());
  EXPECT_EQ(s.fed, (std::vector<std::string>{"+ui_right 0.50"}));
  s.fed.clear();
  s.drag({82 - 100, 82}, 0);  // clamped
  EXPECT_NEAR(s.stick->get_output().x, -1, 1e-5);
  // Changes come in the fixed order left, right, up, not releases first: here the new press
  // precedes the old release, while in the diagonal step below the release of ui_left comes first.
  EXPECT_EQ(s.fed, (std::vector<std::string>{"+ui_left 1.00", "-ui_right"}));
  s.fed.clear();
  s.drag({82 + 30, 82 - 40}, 0);  // diagonal: two actions with their components
  // The offset (30, -40) is 50 long, so the strengths are 0.6 * 40 / 65 = 0.37 and 0.8 * 40 / 65 =
  // 0.49.
  EXPECT_EQ(s.fed, (std::vector<std::string>{"-ui_left", "+ui_right 0.37", "+ui_up 0.49"}));
  s.fed.clear();
  EXPECT_TRUE(s.touch({112, 42}, 0, false));
  EXPECT_EQ(s.fed, (std::vector<std::string>{"-ui_right", "-ui_up"}));
  EXPECT_EQ(s.stick->touchIndex(), -1);
  EXPECT_FALSE(s.stick->is_pressed());
}

// The finger that moves the stick is told apart by its index. Others switch the secondary action
// from anywhere on the screen, but only while the first one is held.
TEST(TouchStick, FurtherFingersPressSecondaryAndNeverMoveTheStick) {
  Stick s;
  EXPECT_FALSE(s.touch({300, 10}, 0, true));  // a first finger outside does nothing
  EXPECT_TRUE(s.secondaryChanges.empty());
  s.touch({300, 10}, 0, false);
  s.touch({82, 82}, 0, true);
  s.touch({120, 100}, 1, true);  // inside, while the first holds: SECONDARY, no move
  EXPECT_EQ(s.secondaryChanges, std::vector<bool>{true});
  EXPECT_EQ(s.stick->touchIndex(), 0);
  s.touch({300, 50}, 2, true);  // already pressed: no second press
  // Finger 1 pressed the action and is still down, yet lifting finger 2 is enough to end it.
  s.touch({300, 50}, 2, false);  // any further finger lifting releases it
  EXPECT_EQ(s.secondaryChanges, (std::vector<bool>{true, false}));
}

TEST(TouchStick, TheJetpackButtonAndTheFixedRingKeepTouchesAway) {
  Stick s;
  // The button covers x 150 to 180 and y 100 to 130, inside the stick's 200 by 180 rectangle, so
  // without the hook this touch would start the stick.
  s.jetpack = Rect2{150, 100, 30, 30};
  EXPECT_FALSE(s.touch({160, 110}, 0, true));  // on the button, inside the stick's rectangle
  EXPECT_EQ(s.stick->touchIndex(), -1);
  Stick fixed(VirtualJoystick::JoystickMode::FIXED);
  // The point is about 114 units from the ring's centre at (82, 82), while the accepted touch at
  // (90, 90) is only about 11 away. In fixed mode the ring does not jump to the finger.
  EXPECT_FALSE(fixed.touch({10, 170}, 0, true));  // in the rectangle, outside the ring
  EXPECT_EQ(fixed.stick->touchIndex(), -1);
  EXPECT_TRUE(fixed.touch({90, 90}, 0, true));
  EXPECT_EQ(fixed.stick->touchIndex(), 0);
}

// Both sticks get the same hooks with touchScreen off, so the visibility mode alone explains the
// different results.
TEST(TouchStick, HiddenOnAScreenWithoutTouchUnlessAlwaysShown) {
  uitest::UiFixture f;
  VirtualJoystick::Hooks h;
  h.touchScreen = false;
  auto* onlyTouch = f.layer->makeChild<VirtualJoystick>("a", h);
  auto made = std::make_unique<VirtualJoystick>("b", h);
  made->visibility_mode = VirtualJoystick::VisibilityMode::ALWAYS;  // set before it enters, as a layout does
  auto* always = static_cast<VirtualJoystick*>(f.layer->addChild(std::move(made)));
  f.frame();
  EXPECT_FALSE(onlyTouch->isVisible());
  EXPECT_TRUE(always->isVisible());
}
