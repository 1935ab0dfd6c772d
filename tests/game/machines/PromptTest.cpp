// The action prompt against the real settings: which action and icon it shows for the
// device used last, when it reports presses and releases, and how it stands aside for a
// dialog and for a disabled button.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/core/SceneTree.h"
#include "engine/input/InputEvent.h"
#include "engine/ui/Button.h"
#include "game/machines/Prompt.h"
#include "game/session/GameInstance.h"
#include "game/session/Globals.h"
#include "game/session/Settings.h"

namespace {

// Builds a named action event directly, with no key or button behind it. `echo` marks a key
// repeat, which a prompt must tell apart from a fresh press.
engine::InputEvent action(const std::string& name, bool pressed, bool echo = false) {
  engine::InputEvent e;
  e.type = engine::InputEventType::Action;
  e.action = name;
  e.pressed = pressed;
  e.echo = echo;
  return e;
}

// The members depend on their order: `settings` reads `dir`, `globals` needs `tree`, and `game`
// needs both of those. The process id in the directory name keeps test processes that run side by
// side out of each other's files.
class PromptTest : public ::testing::Test {
 public:
  std::string dir = (std::filesystem::temp_directory_path() / ("korvan-prompt-" + std::to_string(::getpid()))).string();
  // The lambda is called on the spot while the fixture is being built, so `dir` has to be declared
  // above it.
  game::Settings settings{[this] {
    game::Settings::Options o;
    o.userDataDir = dir + "/user";
    o.downloadsDir = dir + "/dl";
    o.resDir = std::string(KORVAN_SOURCE_DIR) + "/res";
    return o;
  }()};
  engine::SceneTree tree;
  game::Globals globals{tree};
  game::GameInstance game{globals, tree};
  // Both counts are shared by all prompts that `prompt()` makes, so a test with two prompts sees
  // their sum and has to tell them apart by when a count moves.
  int presses = 0, releases = 0;

  PromptTest() { settings.start(); }
  ~PromptTest() override { std::filesystem::remove_all(dir); }

  game::Prompt* prompt(engine::Node* parent, const std::string& name = "INTERACT") {
    auto* p = parent->makeChild<game::Prompt>(game::PromptContext{&settings, &game}, name);
    p->onJustPressed.connect(p, [this] { ++presses; });
    p->onJustReleased.connect(p, [this] { ++releases; });
    return p;
  }
  // The flag is set before the signal goes out, so that a listener reading the settings already
  // finds the new device.
  void usePad(bool pad) {
    settings.lastInputController = pad;
    settings.onSwitchInput.emit();
  }
};

TEST_F(PromptTest, ShowsTheIconOfTheDeviceUsedLast) {
  game::Prompt* any = prompt(tree.root());
  game::Prompt* padOnly = prompt(tree.root());
  padOnly->ControllerOnly = true;
  // `ControllerOnly` was set after the prompt had been made, so the icon has to be worked out
  // again by hand.
  padOnly->updateActionVisuals();
  EXPECT_TRUE(any->icon()->texture());
  EXPECT_FALSE(padOnly->icon()->texture()) << "no icon while the keyboard was used last";
  // Kept as a copy, since `actionTextureNormal` itself changes with each switch of device. The
  // last check needs the keyboard's region to compare with.
  const engine::Rect2i keyIcon = any->actionTextureNormal.region;
  usePad(true);
  EXPECT_TRUE(padOnly->icon()->texture());
  EXPECT_NE(any->actionTextureNormal.region, keyIcon) << "the pad's button, not the key";
  EXPECT_NE(any->actionTexturePressed.region, any->actionTextureNormal.region);
  usePad(false);
  EXPECT_FALSE(padOnly->icon()->texture());
  EXPECT_EQ(any->actionTextureNormal.region, keyIcon);
}

TEST_F(PromptTest, ReportsOnePressAndOneReleaseOfItsAction) {
  game::Prompt* p = prompt(tree.root());
  // The counts in a step are running totals since the start of the test, not what that one event
  // adds.
  struct Step {
    engine::InputEvent event;
    int presses, releases;
  };
  const std::vector<Step> steps = {
      {action("JUMP", true), 0, 0},        {action("INTERACT", true), 1, 0},
      {action("INTERACT", true, true), 1, 0},  // a key repeat
      {action("INTERACT", true), 1, 0},    // still held
      {action("INTERACT", false), 1, 1},   {action("INTERACT", false), 1, 1},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    p->unhandledInput(steps[i].event);
    EXPECT_EQ(presses, steps[i].presses);
    EXPECT_EQ(releases, steps[i].releases);
  }
  EXPECT_EQ(p->icon()->texture().region, p->actionTextureNormal.region);
}

TEST_F(PromptTest, AHiddenOrInactivePromptCountsNoPressButAReleaseStillResetsIt) {
  game::Prompt* p = prompt(tree.root());
  // An inactive prompt must also not remember the press. Otherwise the press after `active` is
  // restored would look like one still held and go uncounted.
  p->active = false;
  p->unhandledInput(action("INTERACT", true));
  EXPECT_EQ(presses, 0);
  p->active = true;
  p->unhandledInput(action("INTERACT", true));
  ASSERT_EQ(presses, 1);
  EXPECT_EQ(p->icon()->texture().region, p->actionTexturePressed.region);
  p->hide();
  p->unhandledInput(action("INTERACT", false));
  EXPECT_EQ(releases, 0) << "not reported while hidden";
  // The held state is cleared although no release was reported. If it stayed set, the press after
  // `show()` would pass for a held key and `presses` would stay at 1.
  EXPECT_FALSE(p->pressed);
  p->show();
  p->unhandledInput(action("INTERACT", true));
  EXPECT_EQ(presses, 2);
}

TEST_F(PromptTest, ThePadsAlternativeActionCountsWhileThePadIsInUse) {
  game::Prompt* p = prompt(tree.root(), "NEXT");
  p->ControllerAltActionName = "controller_R3";
  p->updateActionVisuals();
  usePad(true);
  // With an alternative set and the pad in use, the main action counts for nothing. The
  // alternative replaces it and is not added to it.
  p->unhandledInput(action("NEXT", true));
  EXPECT_EQ(presses, 0);
  p->unhandledInput(action("controller_R3", true));
  EXPECT_EQ(presses, 1);
  // The release clears the held state, so that the next `controller_R3` press is ignored because
  // of the device and not because the action still seems to be down.
  p->unhandledInput(action("controller_R3", false));
  usePad(false);
  p->unhandledInput(action("controller_R3", true));
  EXPECT_EQ(presses, 1);
  p->unhandledInput(action("NEXT", true));
  EXPECT_EQ(presses, 2);
}

TEST_F(PromptTest, WhileADialogIsOpenOnlyItsOwnPromptsReact) {
  game::Prompt* outside = prompt(tree.root());
  auto* dialog = tree.root()->makeChild<engine::Node>("DialogLayer");
  // The prompt sits two levels below the dialog, so looking at its direct parent alone would not
  // find the dialog.
  game::Prompt* inside = prompt(dialog->makeChild<engine::Node>("Box"));
  game.dialog = engine::Ref<engine::Node>(dialog);
  outside->unhandledInput(action("INTERACT", true));
  EXPECT_EQ(presses, 0);
  inside->unhandledInput(action("INTERACT", true));
  EXPECT_EQ(presses, 1);
  game.dialog = nullptr;
  outside->unhandledInput(action("INTERACT", true));
  EXPECT_EQ(presses, 2);
}

TEST_F(PromptTest, APromptOnADisabledButtonHidesAndComesBackAsItWas) {
  auto* button = tree.root()->makeChild<engine::Button>("Accept");
  game::Prompt* shown = prompt(button);
  auto* other = tree.root()->makeChild<engine::Button>("Other");
  game::Prompt* hidden = prompt(other);
  // This prompt was hidden before its button was disabled, so enabling the button again must not
  // bring it into view.
  hidden->hide();
  button->setDisabled(true);
  other->setDisabled(true);
  shown->updateActionVisuals();
  hidden->updateActionVisuals();
  EXPECT_FALSE(shown->isVisible());
  shown->updateActionVisuals();  // a second update keeps the first visibility put aside
  button->setDisabled(false);
  other->setDisabled(false);
  EXPECT_FALSE(shown->isVisible()) << "back only when the icons are next updated";
  shown->updateActionVisuals();
  hidden->updateActionVisuals();
  EXPECT_TRUE(shown->isVisible());
  EXPECT_FALSE(hidden->isVisible());
  // `button` lies between the two nodes, so the test covers an indirect ancestor. `other` is a
  // sibling branch and must not count.
  EXPECT_TRUE(game::Prompt::isInParent(shown, tree.root()));
  EXPECT_FALSE(game::Prompt::isInParent(shown, other));
}

}  // namespace
