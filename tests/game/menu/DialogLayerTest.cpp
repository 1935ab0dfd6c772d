/*
 * Opens confirm and input dialogs through a DialogSlot, answers them by key or button, and checks
 * which method of the asking node is called and with which arguments. A slot holds one dialog at a
 * time: an answer calls the named method and closes the slot at once, while the dialog node lives
 * on until its hide animation ends. Tests therefore look at the slot right after an answer and run
 * more frames before they expect the node to be gone. The same frames and keys also show where
 * focus goes and that input does not reach the game.
 */
#include "game/menu/DialogLayer.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/AnimatedPanel.h"
#include "engine/ui/Button.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiTestSupport.h"

using namespace engine;
using namespace game;
using namespace uitest;

namespace {
// Stands in for a node that opens dialogs. Each of its four methods only notes its name and
// arguments, so a test can check both the choice and the number of calls. The name is captured by
// value because the loop variable is gone by the time of the call.
struct Asker : Node, DialogMethods {
  std::vector<std::pair<std::string, Json>> calls;
  Asker() : Node("Asker") {
    for (const char* m : {"onYes", "onNo", "onSubmit", "onCancel"}) {
      std::string name = m;
      defineDialogMethod(name, [this, name](const Json& args) { calls.emplace_back(name, args); });
    }
  }
};

struct DialogFixture : UiFixture {
  Node* scene;
  Asker* asker;
  DialogSlot slot;
  Button* opener;
  DialogFixture() {
    scene = tree.root()->makeChild<Node>("Scene");
    asker = scene->makeChild<Asker>();
    opener = layer->makeChild<Button>("Opener");
    opener->setRect({0, 0, 40, 16});
    frame();
    // The opener holds focus before any dialog appears, which gives the dialog something to return
    // focus to.
    opener->grabFocus();
  }
  void settle() {
    // 30 frames of 0.02 make 0.6 seconds, enough for a show or hide animation to finish.
    for (int i = 0; i < 30; ++i) frame(0.02);
  }
};
}  // namespace

TEST(DialogLayerAnswers, ConfirmCallsTheNamedMethodWithItsArguments) {
  DialogFixture f;
  DialogLayer* d = f.slot.showConfirmDialog(f.scene, "Sure?", f.asker, "onYes", "onNo", Json::array({"save1", 3}));
  ASSERT_NE(d, nullptr);
  f.frame();
  EXPECT_EQ(f.ui->focusOwner(), d->yesBtn);
  EXPECT_FALSE(d->lineEdit->isVisible());
  f.key(SDLK_RETURN);
  ASSERT_EQ(f.asker->calls.size(), 1u);
  EXPECT_EQ(f.asker->calls[0].first, "onYes");
  EXPECT_EQ(f.asker->calls[0].second, Json::array({"save1", 3}));
  EXPECT_FALSE(f.slot.isOpen());
  // The reference is taken while the node still exists; the slot is already closed, but the dialog
  // is still hiding.
  Ref<DialogLayer> ref(d);
  f.settle();
  EXPECT_FALSE(ref.valid());  // freed after the hide animation
}

TEST(DialogLayerAnswers, NoWithFocusAndEscapeAnswerNegatively) {
  DialogFixture f;
  // The last argument, false, puts the first focus on No instead of Yes. The extra argument 1
  // belongs to the positive answer, so onNo gets an empty array.
  DialogLayer* d = f.slot.showConfirmDialog(f.scene, "Sure?", f.asker, "onYes", "onNo", Json::array({1}), false);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(f.ui->focusOwner(), d->noBtn);
  f.key(SDLK_ESCAPE);
  ASSERT_EQ(f.asker->calls.size(), 1u);
  EXPECT_EQ(f.asker->calls[0].first, "onNo");
  EXPECT_EQ(f.asker->calls[0].second, Json::array());
}

TEST(DialogLayerAnswers, SecondRequestWhileOpenIsIgnored) {
  DialogFixture f;
  DialogLayer* first = f.slot.showConfirmDialog(f.scene, "First", f.asker, "onYes");
  DialogLayer* second = f.slot.showConfirmDialog(f.scene, "Second", f.asker, "onNo");
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(f.slot.dialog(), first);
  first->yesBtn->press();
  EXPECT_EQ(f.asker->calls.size(), 1u);
  EXPECT_EQ(f.asker->calls[0].first, "onYes");
}

TEST(DialogLayerAnswers, RequestFromWithinAnAnswerIsNotOpened) {
  DialogFixture f;
  // Starts as a non-null marker that is never dereferenced. Only a handler that really ran and got
  // null back can make the check below pass.
  DialogLayer* nested = reinterpret_cast<DialogLayer*>(1);
  f.asker->defineDialogMethod("again", [&](const Json&) {
    nested = f.slot.showConfirmDialog(f.scene, "Again?", f.asker, "onYes");
  });
  DialogLayer* d = f.slot.showConfirmDialog(f.scene, "Q", f.asker, "again");
  d->yesBtn->press();
  EXPECT_EQ(nested, nullptr);
  EXPECT_FALSE(f.slot.isOpen());
}

TEST(DialogLayerAnswers, EmptySubmitPassesAnEmptyText) {
  DialogFixture f;
  // The text goes after the caller's own arguments, so "lobby7" and an empty field become
  // ["lobby7", ""], not a shorter array.
  DialogLayer* d = f.slot.showInputDialog(f.scene, "Password?", f.asker, "onSubmit", "onCancel", Json::array({"lobby7"}));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(f.ui->focusOwner(), d->lineEdit);
  f.key(SDLK_RETURN);
  ASSERT_EQ(f.asker->calls.size(), 1u);
  EXPECT_EQ(f.asker->calls[0].first, "onSubmit");
  EXPECT_EQ(f.asker->calls[0].second, Json::array({"lobby7", ""}));
}

TEST(DialogLayerAnswers, TypedTextIsAppendedAndCancelNeverPassesIt) {
  struct Case {
    bool submit;
    const char* method;
    Json args;
  } cases[] = {{true, "onSubmit", Json::array({"x", "hunter2"})}, {false, "onCancel", Json::array()}};
  for (auto& c : cases) {
    DialogFixture f;
    DialogLayer* d = f.slot.showInputDialog(f.scene, "Password?", f.asker, "onSubmit", "onCancel", Json::array({"x"}));
    f.text("hunter2");
    (c.submit ? d->yesBtn : d->noBtn)->press();
    ASSERT_EQ(f.asker->calls.size(), 1u);
    EXPECT_EQ(f.asker->calls[0].first, c.method);
    EXPECT_EQ(f.asker->calls[0].second, c.args);
  }
}

TEST(DialogLayerAnswers, FocusReturnsToTheControlThatHadIt) {
  DialogFixture f;
  DialogLayer* d = f.slot.showConfirmDialog(f.scene, "Q", f.asker, "onYes");
  EXPECT_NE(f.ui->focusOwner(), f.opener);
  d->noBtn->press();
  EXPECT_EQ(f.ui->focusOwner(), f.opener);
}

TEST(DialogLayerAnswers, FreedCallerOrMissingMethodClosesWithoutACall) {
  DialogFixture f;
  LogCapture cap;
  DialogLayer* d = f.slot.showConfirmDialog(f.scene, "Q", f.asker, "noSuchMethod");
  d->yesBtn->press();
  EXPECT_TRUE(f.asker->calls.empty());
  EXPECT_TRUE(cap.contains("noSuchMethod"));
  EXPECT_FALSE(f.slot.isOpen());
  f.settle();

  auto* gone = f.scene->makeChild<Asker>();
  DialogLayer* d2 = f.slot.showConfirmDialog(f.scene, "Q", gone, "onYes");
  ASSERT_NE(d2, nullptr);
  gone->queueFree();
  // The frame carries out the queued free, so the caller is gone while its dialog is still open.
  f.frame();
  d2->yesBtn->press();  // must not touch the freed node
  EXPECT_FALSE(f.slot.isOpen());
}

TEST(DialogLayerAnswers, AnsweredOnceAndInputStopsInTheDialog) {
  DialogFixture f;
  // The spy sits outside the dialog and records input that gets past it; a key and a click must
  // both leave it empty.
  auto* spy = f.tree.root()->makeChild<GameInputSpy>();
  DialogLayer* d = f.slot.showConfirmDialog(f.scene, "Q", f.asker, "onYes", "onNo");
  f.tap(SDLK_w);
  f.mouseButton({300, 170}, true);
  EXPECT_TRUE(spy->seen.empty());
  d->yesBtn->press();
  d->noBtn->press();  // during the hide animation
  EXPECT_EQ(f.asker->calls.size(), 1u);
}

TEST(DialogLayerAnswers, ShowsAndHidesInAPausedGame) {
  DialogFixture f;
  // The animations have to run although the tree is paused: the backdrop must reach full opacity,
  // and the answered dialog must still be freed.
  f.tree.setPaused(true);
  DialogLayer* d = f.slot.showConfirmDialog(f.scene, "Leave?", f.asker, "onYes");
  ASSERT_NE(d, nullptr);
  f.settle();
  EXPECT_FLOAT_EQ(d->backdrop->modulate().a, 1.0f);
  Ref<DialogLayer> ref(d);
  d->yesBtn->press();
  f.settle();
  EXPECT_FALSE(ref.valid());
}
