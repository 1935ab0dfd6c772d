// Device detection, prompt icons, binding names and the prepared touch actions.
#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/input/SdlNumbering.h"
#include "game/session/PromptIcons.h"
#include "game/session/SettingsTestSupport.h"
#include "support/InputEvents.h"

using namespace game;
using namespace settings_test;
using engine::Binding;
using engine::InputEvent;
using engine::InputEventType;
using engine::Rect2i;

namespace {
InputEvent keyEvent(int code) { return testinput::key(code); }
InputEvent padButton(int b, int device = 0) { return testinput::padButton(b, true, device); }
using testinput::padAxis;
// The movement is not zero, so it stands for a pointer that really moved.
InputEvent motion() {
  InputEvent e;
  e.type = InputEventType::MouseMotion;
  e.relative = {1, 0};
  return e;
}

// Gives each test a started Settings. The rig is declared first and so is destroyed last, after
// the Settings that uses it. Counting of switches begins, and the cursor list is emptied, after
// start(), so tests see just what they cause themselves.
struct Started : ::testing::Test {
  Rig rig;
  std::unique_ptr<Settings> s;
  int switches = 0;
  void SetUp() override {
    s = std::make_unique<Settings>(rig.options());
    s->start();
    s->onSwitchInput.connect([this] { ++switches; });
    rig.window.cursors.clear();
  }
};
}  // namespace

// Switches are counted by change of device kind, not by event: pad 1, key 2, pad 3, mouse 4. The
// events in between come from the kind already in use and add nothing.
TEST_F(Started, DeviceSwitchEmitsOncePerSwitchAndMovesThePointer) {
  s->onInputEvent(padButton(0, 2));
  EXPECT_TRUE(s->lastInputController);
  EXPECT_EQ(s->lastControllerDevice, 2);
  EXPECT_EQ(switches, 1);
  EXPECT_EQ(rig.window.cursors, (std::vector<std::string>{""}));  // hidden: the black pixel
  s->onInputEvent(padAxis(0, 0.9f, 2));
  s->onInputEvent(padButton(1, 2));
  EXPECT_EQ(switches, 1);
  s->onInputEvent(keyEvent(SDLK_a));
  EXPECT_FALSE(s->lastInputController);
  EXPECT_EQ(switches, 2);
  EXPECT_EQ(rig.window.cursors.back(), s->cursorImage);
  s->onInputEvent(keyEvent(SDLK_b));
  s->onInputEvent(motion());
  EXPECT_EQ(switches, 2);
  s->onInputEvent(padButton(0));
  s->onInputEvent(motion());  // a mere mouse movement switches back too
  EXPECT_EQ(switches, 4);
  // The mouse took over last, but the number of the last pad is kept; it was 2 and became 0 with
  // the latest button press.
  EXPECT_EQ(s->lastControllerDevice, 0);
}

TEST_F(Started, StickDriftDoesNotTakeTheDeviceAway) {
  // Deflections up to 0.29 are ignored in both directions, while 0.9 in the test above counts.
  // They must not change the remembered pad either, so it stays 0 and does not become 3.
  for (float drift : {0.05f, -0.12f, 0.2f, 0.29f}) s->onInputEvent(padAxis(1, drift, 3));
  EXPECT_FALSE(s->lastInputController);
  EXPECT_EQ(s->lastControllerDevice, 0);
  EXPECT_EQ(switches, 0);
  InputEvent text;
  text.type = InputEventType::Text;
  text.text = "a";
  s->onInputEvent(padButton(0));
  s->onInputEvent(text);  // typed text follows its key event; it decides nothing
  EXPECT_TRUE(s->lastInputController);
}

// Two conditions decide about the pointer: the device in use and the mouse_visible field.
// Returning to the keyboard meets the first one, but the pointer comes back only if the field
// permits it.
TEST_F(Started, BackToKeyboardKeepsAHiddenPointerHidden) {
  s->mediaCaptureData.setValue("mouse_visible", false);
  EXPECT_EQ(rig.window.cursors.back(), "");
  s->onInputEvent(padButton(0));
  s->onInputEvent(keyEvent(SDLK_a));
  EXPECT_EQ(rig.window.cursors.back(), "");
  EXPECT_FALSE(s->cursorVisible());
}

TEST(PromptIcons, CellsFromTheFourMaps) {
  using engine::Vec2i;
  auto key = [](const char* name) { return Binding::key(engine::sdlnum::keycodeFromName(name)); };
  // Cells are column and row. Both directions of an axis share one cell, as axis 0 shows, and
  // inputs without a picture give no value. A modifier changes the result: plain A is at 0,5 but
  // Shift+A at 15,7.
  struct Case { const char* what; Binding b; std::optional<Vec2i> cell; } cases[] = {
      {"pad 0", Binding::padButton(0), Vec2i{0, 0}},     {"pad 4", Binding::padButton(4), Vec2i{12, 0}},
      {"pad 8", Binding::padButton(8), Vec2i{10, 0}},    {"pad 10", Binding::padButton(10), Vec2i{12, 1}},
      {"pad 11", Binding::padButton(11), Vec2i{13, 1}},  {"pad 12", Binding::padButton(12), Vec2i{7, 0}},
      {"pad 13", Binding::padButton(13), Vec2i{9, 0}},   {"pad 14", Binding::padButton(14), Vec2i{6, 0}},
      {"pad 15", Binding::padButton(15), Vec2i{8, 0}},   {"pad 16", Binding::padButton(16), std::nullopt},
      {"axis 0-", Binding::padAxis(0, -1), Vec2i{4, 1}}, {"axis 0+", Binding::padAxis(0, 1), Vec2i{4, 1}},
      {"axis 1", Binding::padAxis(1, 1), Vec2i{5, 0}},   {"axis 3", Binding::padAxis(3, -1), Vec2i{5, 0}},
      {"axis 6", Binding::padAxis(6, 1), Vec2i{14, 0}},  {"axis 7", Binding::padAxis(7, 1), Vec2i{15, 0}},
      {"axis 4", Binding::padAxis(4, 1), std::nullopt},  {"mouse 1", Binding::mouseButton(1), Vec2i{11, 4}},
      {"mouse 5", Binding::mouseButton(5), Vec2i{15, 4}}, {"mouse 8", Binding::mouseButton(8), Vec2i{14, 7}},
      {"F1", key("F1"), Vec2i{0, 2}},                    {"F12", key("F12"), Vec2i{11, 2}},
      {"End", key("End"), Vec2i{15, 2}},                 {"0", key("0"), Vec2i{9, 3}},
      {"/", key("/"), Vec2i{14, 3}},                     {"Space", key("Space"), Vec2i{0, 4}},
      {"Right Control", key("Right Control"), Vec2i{10, 4}}, {"A", key("A"), Vec2i{0, 5}},
      {"P", key("P"), Vec2i{15, 5}},                     {"Q", key("Q"), Vec2i{0, 6}},
      {",", key(","), Vec2i{11, 6}},                     {"Left", key("Left"), Vec2i{3, 7}},
      {"'", key("'"), Vec2i{9, 7}},                      {"PageUp", key("PageUp"), Vec2i{15, 7}},
      {"Shift+A", Binding::key(SDLK_a, KMOD_LSHIFT), Vec2i{15, 7}},
  };
  for (const auto& c : cases) {
    auto got = PromptIcons::cellOf(c.b);
    // Stops the test if just one side has a cell. After that both are present or both are missing,
    // and the comparison below may read them.
    ASSERT_EQ(got.has_value(), c.cell.has_value()) << c.what;
    if (got) {
      EXPECT_EQ(*got, *c.cell) << c.what;
    }
  }
}

// A cell is 16 pixels wide, but each row takes 32 pixels in height, the normal picture above the
// pressed one. Cell 4,1 thus starts at 64,32, and its pressed picture 16 pixels lower at 64,48.
TEST_F(Started, EventAtlasCutsNormalAndPressedPictures) {
  EXPECT_EQ(s->get_InputEvent_atlas(Binding::padAxis(0, -1), false), Rect2i(64, 32, 16, 16));
  EXPECT_EQ(s->get_InputEvent_atlas(Binding::padAxis(0, 1), true), Rect2i(64, 48, 16, 16));
  EXPECT_EQ(s->get_InputEvent_atlas(Binding::mouseButton(2), false), Rect2i(192, 128, 16, 16));
  EXPECT_EQ(s->get_InputEvent_atlas(Binding::key(SDLK_z), true), Rect2i(144, 208, 16, 16));
  EXPECT_FALSE(s->get_InputEvent_atlas(Binding::padButton(20), false));
}

TEST_F(Started, ActionAtlasFollowsTheLastDevice) {
  // JUMP: Space, pad 0.
  EXPECT_EQ(s->get_action_atlas("JUMP", false), Rect2i(0, 128, 16, 16));
  s->onInputEvent(padButton(0));
  EXPECT_EQ(s->get_action_atlas("JUMP", false), Rect2i(0, 0, 16, 16));
  // PRIMARY on a pad: the fixed icon of button 9.
  EXPECT_EQ(s->get_action_atlas("PRIMARY", true), Rect2i(176, 16, 16, 16));
  // No pad binding: the first binding, whatever its kind.
  EXPECT_EQ(s->get_action_atlas("SCREENSHOT", false), Rect2i(176, 64, 16, 16));
  EXPECT_FALSE(s->get_action_atlas("NO_SUCH_ACTION", false));
  // Loops over a copy, because each removal changes the list in actionControls. The action still
  // exists afterwards but has no binding, and gives no picture, just like an unknown name.
  for (auto b : std::vector<engine::BindingRef>(s->actionControls["TAKE"])) s->removeActionBinding("TAKE", b);
  EXPECT_FALSE(s->get_action_atlas("TAKE", false));
  s->onInputEvent(keyEvent(SDLK_a));
  // Keyboard: the first key or mouse binding even when a pad binding comes first.
  s->removeActionBinding("INTERACT", s->actionControls["INTERACT"].front());
  s->addActionBinding("INTERACT", Binding::key(SDLK_f));
  // F lies five columns after A in row 5, so cell 5,5 gives 80,160.
  EXPECT_EQ(s->get_action_atlas("INTERACT", false), Rect2i(80, 160, 16, 16));
}

// Names of pad buttons and axes need a pad the system knows. Otherwise the plain numbers appear,
// as they do for axis 12, which has no name even on a known pad. Keys and mouse buttons don't
// depend on the pad.
TEST_F(Started, BindingNamesForKnownAndUnknownPads) {
  struct Case { const char* what; Binding b; bool known; const char* name; } cases[] = {
      {"key", Binding::key(SDLK_e), true, "Keyboard: E"},
      {"key with modifier", Binding::key(SDLK_e, KMOD_LCTRL), true, "Keyboard: Control+E"},
      {"button known", Binding::padButton(0), true, "Gamepad: Face Button Bottom"},
      {"button unknown", Binding::padButton(0), false, "Gamepad: Btn. 0"},
      {"stick x right", Binding::padAxis(0, 1), true, "Gamepad: Left Stick X Right"},
      {"stick x left", Binding::padAxis(2, -1), true, "Gamepad: Right Stick X Left"},
      {"stick y down", Binding::padAxis(1, 1), true, "Gamepad: Left Stick Y Down"},
      {"stick y up", Binding::padAxis(3, -1), true, "Gamepad: Right Stick Y Up"},
      {"trigger", Binding::padAxis(7, 1), true, "Gamepad: R2 Down"},
      {"axis unknown pad", Binding::padAxis(1, -1), false, "Gamepad: Axis: 1 -1"},
      {"axis without name", Binding::padAxis(12, 1), true, "Gamepad: Axis: 12 1"},
      {"mouse", Binding::mouseButton(4), true, "Mouse: Wheel up"},
      {"mouse other", Binding::mouseButton(9), true, "Mouse: 9"},
  };
  for (const auto& c : cases) {
    // Set before each call on the same Settings, so the answer must come from the current state of
    // the pad and not from one remembered earlier.
    rig.pads.known = c.known;
    EXPECT_EQ(s->get_InputEvent_name(c.b), c.name) << c.what;
  }
  // An event that can't be bound, such as a mouse movement, has an empty name.
  EXPECT_EQ(s->get_InputEvent_name(motion()), "");
  EXPECT_EQ(s->get_InputEvent_name(keyEvent(SDLK_SPACE)), "Keyboard: Space");
}

TEST_F(Started, PreparedActionsPressAndReleaseLikeADevice) {
  // Callers address these actions by index, so their order is part of the contract: 2 is INVENTORY
  // and 9 is OPENMENU.
  ASSERT_EQ(s->my_actions.size(), 11u);
  EXPECT_EQ(s->my_actions[0].action, "INTERACT");
  EXPECT_EQ(s->my_actions[9].action, "OPENMENU");
  EXPECT_EQ(s->my_actions[10].action, "ui_accept");
  for (const auto& e : s->my_actions) EXPECT_FALSE(e.pressed);
  // Makes the pad the device in use first, so that the touch press below has something to switch
  // away from. nextFrame() then starts a new frame, and "just pressed" can only come from the
  // injected action.
  s->onInputEvent(padButton(0));
  s->input().nextFrame();
  s->injectMyAction(2, true);
  EXPECT_TRUE(s->my_actions[2].pressed);
  EXPECT_TRUE(s->input().isActionJustPressed("INVENTORY"));
  EXPECT_FALSE(s->lastInputController);  // touch counts as "not a pad"
  s->injectMyAction(2, false);
  EXPECT_FALSE(s->input().isActionPressed("INVENTORY"));
  std::vector<std::string> routed;
  // Once injectEvent is set, a press is handed to it as an event that carries the action's name.
  s->injectEvent = [&](const InputEvent& e) { routed.push_back(e.action); };
  s->injectMyAction(9, true);
  EXPECT_EQ(routed, (std::vector<std::string>{"OPENMENU"}));
  engine::LogCapture log;
  // There are 11 entries, so 11 is the first index past the end. It is refused with a log line.
  s->injectMyAction(11, true);
  EXPECT_EQ(log.lines().size(), 1u);
}

// The order of the list is checked too. Actions outside it, such as OPENMENU and the ui_ ones, do
// have bindings, but addActionBinding refuses them.
TEST_F(Started, ActionsListAndDefaultsCoverEveryRebindableAction) {
  const std::vector<std::string> want = {"LEFT",   "RIGHT",      "UP",         "DOWN",   "JUMP",   "PRIMARY",  "SECONDARY",
                                         "INTERACT", "INVENTORY", "PLACE",      "REMOVE", "SCREENSHOT", "FULLSCREEN",
                                         "TAKE",   "LAUNCH",     "NEXT",       "PREVIOUS", "NEXT2",  "PREVIOUS2"};
  EXPECT_EQ(Settings::actions(), want);
  for (const auto& a : want) {
    EXPECT_FALSE(s->defaultActionControls[a].empty()) << a;
    EXPECT_EQ(s->actionControls[a], s->defaultActionControls[a]) << a;
  }
  for (const char* fixed : {"JUMP2", "OPENMENU", "OPEN_MEDIA_CAPTURE", "R_JOY_L", "R_JOY_R", "R_JOY_T", "R_JOY_B",
                            "controller_L3", "controller_R3", "ui_accept", "ui_cancel", "ui_unselect", "ui_up",
                            "ui_down", "ui_left", "ui_right", "ui_pan_left", "ui_pan_right", "ui_pan_up",
                            "ui_pan_down"}) {
    EXPECT_FALSE(s->inputMap().bindings(fixed).empty()) << fixed;
    EXPECT_FALSE(Settings::isRebindable(fixed));
  }
  EXPECT_FALSE(s->addActionBinding("OPENMENU", Binding::key(SDLK_p)));
  // The refused call above left nothing behind: with the bindings at their defaults there is
  // nothing to store.
  EXPECT_TRUE(s->get_input_data().empty());
}

TEST_F(Started, FedEventsDriveActionsThroughTheBindings) {
  s->input().nextFrame();
  s->feedInput(padAxis(0, -0.8f));
  EXPECT_TRUE(s->input().isActionPressed("LEFT"));
  EXPECT_TRUE(s->lastInputController);
  // Centres the stick again, so the LEFT action seen below comes from the new key J and not from
  // the stick still being held.
  s->feedInput(padAxis(0, 0.0f));
  auto k = s->addActionBinding("LEFT", Binding::key(SDLK_j));
  s->feedInput(keyEvent(SDLK_j));
  EXPECT_TRUE(s->input().isActionPressed("LEFT"));
  // One action now differs from its defaults. Removing the same binding again makes the list match
  // them, and the data to store is empty once more.
  EXPECT_EQ(s->get_input_data().size(), 1u);
  EXPECT_TRUE(s->removeActionBinding("LEFT", k));
  EXPECT_TRUE(s->get_input_data().empty());
}
