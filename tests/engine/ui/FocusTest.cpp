/*
 * Checks how focus moves between buttons for keys, actions, pad buttons and the stick, and what
 * becomes of it when buttons are hidden, disabled or freed. The fixture lays out two rows of three
 * buttons above a wide one, and a table of moves runs against that layout once for each kind of
 * input. The remaining tests cover fixed neighbours, signal order, and which events reach the
 * game.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridContainer.h"

using namespace engine;
using namespace uitest;

namespace {

// A B C
// D E F
// Wide------
struct FocusLayout : UiFixture {
  // Plain pointers to buttons owned by the tree; an entry is no longer valid once its button has
  // been freed.
  std::map<std::string, Button*> b;
  FocusLayout() {
    auto* box = layer->makeChild<VBox>("Box");
    box->setPosition({10, 10});
    auto* grid = box->makeChild<GridContainer>("Grid", 3);
    for (const char* n : {"A", "B", "C", "D", "E", "F"}) {
      b[n] = grid->makeChild<Button>(n);
      b[n]->setCustomMinimumSize({40, 20});
    }
    b["Wide"] = box->makeChild<Button>("Wide");
    // No width of its own: the box stretches it across the grid.
    b["Wide"]->setCustomMinimumSize({0, 20});
    frame();
  }
  std::string focused() const {
    Control* f = ui->focusOwner();
    return f ? f->name() : "";
  }
};

enum class Via { Key, Action, PadButton, PadStick };

struct NavCase {
  const char* from;
  const char* dir;  // up down left right
  const char* to;
};

// Where nothing lies in a direction the focus stays put, as with C to the right. Going up from
// Wide gives E, the button over its middle.
const NavCase kCases[] = {
    {"A", "right", "B"}, {"B", "right", "C"}, {"C", "right", "C"},  {"A", "down", "D"},
    {"D", "down", "Wide"}, {"Wide", "up", "E"}, {"E", "up", "B"},   {"F", "left", "E"},
    {"C", "down", "F"},  {"A", "up", "A"},    {"A", "left", "A"},   {"Wide", "down", "Wide"},
};

// Sends one complete step, press and release, so that each kind of input should move the focus
// exactly once.
void press(FocusLayout& f, Via via, const std::string& dir) {
  int key = dir == "up" ? SDLK_UP : dir == "down" ? SDLK_DOWN : dir == "left" ? SDLK_LEFT : SDLK_RIGHT;
  // The d-pad in engine/input's numbering: 12 up, 13 down, 14 left, 15 right.
  int pad = dir == "up" ? 12 : dir == "down" ? 13 : dir == "left" ? 14 : 15;
  switch (via) {
    case Via::Key: f.tap(key); break;
    case Via::Action: f.action("ui_" + dir); f.action("ui_" + dir, false); break;
    case Via::PadButton: f.padButton(pad); f.padButton(pad, false); break;
    case Via::PadStick: {
      int axis = (dir == "left" || dir == "right") ? 0 : 1;
      // Positive values point right on axis 0 and down on axis 1.
      float v = (dir == "right" || dir == "down") ? 1.f : -1.f;
      f.padAxis(axis, v * 0.8f);
      f.padAxis(axis, v * 0.9f);  // still held: no second step
      // Back to the centre, which ends the push.
      f.padAxis(axis, 0);
      break;
    }
  }
}

}  // namespace

class FocusNavigation : public ::testing::TestWithParam<Via> {};

TEST_P(FocusNavigation, MovesToTheNearestNeighbourInThePressedDirection) {
  for (const NavCase& c : kCases) {
    // A new layout for each move, so no focus or held input carries over.
    FocusLayout f;
    f.b[c.from]->grabFocus();
    press(f, GetParam(), c.dir);
    EXPECT_EQ(f.focused(), c.to) << c.from << " " << c.dir;
  }
}

INSTANTIATE_TEST_SUITE_P(AllInputs, FocusNavigation,
                         ::testing::Values(Via::Key, Via::Action, Via::PadButton, Via::PadStick));

TEST(Focus, SkipsHiddenAndDisabledControls) {
  FocusLayout f;
  f.b["B"]->hide();
  f.b["E"]->setDisabled(true);
  f.frame();
  f.b["A"]->grabFocus();
  f.tap(SDLK_RIGHT);
  // With B hidden, C is the next button in the row.
  EXPECT_EQ(f.focused(), "C");
  f.b["B"]->show();
  f.frame();
  f.b["B"]->grabFocus();
  f.tap(SDLK_DOWN);
  // Only E is ruled out; which of the others takes the focus is left open.
  EXPECT_NE(f.focused(), "E");
}

TEST(Focus, ExplicitNeighbourWins) {
  FocusLayout f;
  // F is in the other row, and without this setting the nearest button to the right would be B.
  f.b["A"]->setFocusNeighbour(Side::Right, f.b["F"]);
  f.b["A"]->grabFocus();
  f.tap(SDLK_RIGHT);
  EXPECT_EQ(f.focused(), "F");
}

TEST(Focus, SignalsOnGrabAndRelease) {
  FocusLayout f;
  std::vector<std::string> log;
  for (const char* n : {"A", "B"}) {
    std::string s = n;
    f.b[n]->onFocusEntered.connect([&log, s] { log.push_back("in " + s); });
    f.b[n]->onFocusExited.connect([&log, s] { log.push_back("out " + s); });
  }
  f.b["A"]->grabFocus();
  f.b["B"]->grabFocus();
  f.b["B"]->releaseFocus();
  // The old owner's exit is reported before the new owner's enter.
  EXPECT_EQ(log, (std::vector<std::string>{"in A", "out A", "in B", "out B"}));
  EXPECT_EQ(f.ui->focusOwner(), nullptr);
}

TEST(Focus, NavigationKeysReachTheGameWhenNothingHasFocus) {
  FocusLayout f;
  auto* spy = f.tree.root()->makeChild<GameInputSpy>();
  f.tap(SDLK_RIGHT);
  EXPECT_EQ(spy->seen.size(), 2u);
  f.b["A"]->grabFocus();
  spy->seen.clear();
  f.key(SDLK_RIGHT);
  // A focused button keeps the navigation key from the game.
  EXPECT_TRUE(spy->seen.empty());
}

TEST(Focus, AcceptPressesTheFocusedButtonOnce) {
  FocusLayout f;
  int pressed = 0;
  f.b["E"]->onPressed.connect([&] { ++pressed; });
  f.b["E"]->grabFocus();
  f.key(SDLK_RETURN);
  // The press alone triggers the button, without waiting for the key to come up.
  EXPECT_EQ(pressed, 1);
  f.action("ui_accept");
  EXPECT_EQ(pressed, 2);
  f.padButton(0);
  EXPECT_EQ(pressed, 3);
}

TEST(Focus, FreedFocusOwnerLeavesNoDanglingFocus) {
  FocusLayout f;
  f.b["A"]->grabFocus();
  f.b["A"]->queueFree();
  // queueFree defers the deletion, so a frame has to run before the button is gone.
  f.frame();
  EXPECT_EQ(f.ui->focusOwner(), nullptr);
  f.tap(SDLK_RIGHT);  // must not touch the freed button
}
