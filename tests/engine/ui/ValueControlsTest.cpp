/*
 * Checks how controls that hold a value or a selection react to set values and to synthetic input.
 * Each test builds its controls in a fresh fixture, or uses a bare slider for the value table,
 * then compares the control's state and the signals it sent. Signals are connected after the
 * setup, so the counts cover only what the input caused.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ItemList.h"
#include "engine/ui/Popup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SpinBox.h"
#include "engine/ui/TextEdit.h"

using namespace engine;
using namespace uitest;

TEST(RangeValues, ClampAndSnapAsTable) {
  struct Case {
    double min, max, step, in, out;
  } cases[] = {
      {0, 1, 0.1, 0.34, 0.3}, {0, 1, 0.1, 0.36, 0.4}, {-0.05, 1, 0.05, -0.1, -0.05}, {1, 20, 1, 25, 20},
      {0, 100, 5, 42, 40},    {0, 10, 0, 3.3, 3.3},   {0, 10, 1, std::nan(""), 0},
  };
  for (auto& c : cases) {
    // No tree is needed, since range and value work on a lone control. With step 5, 42 is 8.4
    // steps and snaps to 40; step 0 turns snapping off, so 3.3 stays; NaN ends at the minimum.
    Slider s;
    s.setRange(c.min, c.max, c.step);
    s.setValue(c.in);
    EXPECT_DOUBLE_EQ(s.value(), c.out) << c.in;
  }
}

TEST(SpinBoxInput, TypedGarbageKeepsTheValue) {
  UiFixture f;
  auto* sb = f.layer->makeChild<SpinBox>();
  sb->setRange(0, 10, 1);
  sb->setValueNoSignal(4);
  f.frame();
  int changes = 0;
  sb->onValueChanged.connect([&](double) { ++changes; });
  sb->lineEdit()->setText("1-2");
  sb->applyText();
  EXPECT_EQ(sb->value(), 4);
  // The rejected text is replaced by the kept value, so the field never goes on showing something
  // that is not the value.
  EXPECT_EQ(sb->lineEdit()->text(), "4");
  sb->lineEdit()->grabFocus();
  f.padButton(15);  // the d-pad's right steps the number
  EXPECT_EQ(sb->value(), 5);
  // One change in total: the rejected text sent no signal, and the pad step from 4 to 5 sent one.
  EXPECT_EQ(changes, 1);
}

TEST(SliderInput, FocusedSliderStepsWithLeftAndRight) {
  UiFixture f;
  auto* s = f.layer->makeChild<Slider>();
  s->setRange(0, 1, 0.1);
  s->setValueNoSignal(0.5);
  s->setSize({60, 12});
  f.frame();
  s->grabFocus();
  f.action("ui_right");
  // No release comes between the two presses, yet both count: 0.5 becomes 0.6, then 0.7.
  f.action("ui_right");
  EXPECT_DOUBLE_EQ(s->value(), 0.7);
  f.tap(SDLK_LEFT);
  EXPECT_DOUBLE_EQ(s->value(), 0.6);
}

TEST(ItemListInput, SelectMoveAndActivate) {
  UiFixture f;
  auto* l = f.layer->makeChild<ItemList>();
  l->setRect({0, 0, 100, 60});
  for (const char* n : {"alpha", "beta", "gamma"}) l->addItem(n);
  l->setItemMetadata(1, Json{{"save", "b"}});
  l->setItemTooltip(2, "third");
  f.frame();
  std::vector<int> selected, activated;
  l->onItemSelected.connect([&](int i) { selected.push_back(i); });
  l->onItemActivated.connect([&](int i) { activated.push_back(i); });
  float rh = l->rowHeight();
  // One and a half row heights below the 2 pixel inset is the middle of row 1. The click also
  // gives the list the focus, which the key taps below rely on.
  f.click({10, 2 + rh * 1.5f});
  EXPECT_EQ(l->selected(), 1);
  EXPECT_EQ(l->item(1)->metadata, (Json{{"save", "b"}}));
  f.tap(SDLK_DOWN);
  f.tap(SDLK_RETURN);
  EXPECT_EQ(selected, (std::vector<int>{1, 2}));
  // The braces make a list holding the single index 2. The mouse click on row 1 selected it
  // without activating it.
  EXPECT_EQ(activated, std::vector<int>{2});
  EXPECT_EQ(l->tooltipAt({10, 2 + rh * 2.5f}), "third");
}

TEST(PopupModal, InputOutsideStopsAndCancelCloses) {
  UiFixture f;
  auto* spy = f.tree.root()->makeChild<GameInputSpy>();
  auto* behind = f.layer->makeChild<Button>("Behind");
  behind->setRect({0, 0, 320, 180});
  auto* p = f.layer->makeChild<Popup>();
  p->setExclusive(true);
  auto* inner = p->makeChild<Button>("Inner");
  inner->setCustomMinimumSize({40, 20});
  f.frame();
  p->popupCentered({60, 40});
  f.frame();
  int behindPressed = 0;
  behind->onPressed.connect([&] { ++behindPressed; });
  // The centred 60 x 40 popup covers x 130 to 190 and y 70 to 110, so this point hits only the
  // button that fills the screen behind it.
  f.click({5, 5});
  f.tap(SDLK_w);
  EXPECT_EQ(behindPressed, 0);
  EXPECT_TRUE(spy->seen.empty());
  EXPECT_TRUE(p->isOpen());
  inner->grabFocus();
  f.key(SDLK_ESCAPE);
  EXPECT_FALSE(p->isOpen());
  f.click({5, 5});
  EXPECT_EQ(behindPressed, 1);
}

TEST(TextEditInput, EnterMakesLinesAndArrowsStayInside) {
  UiFixture f;
  auto* box = f.layer->makeChild<VBox>();
  auto* te = box->makeChild<TextEdit>();
  box->makeChild<Button>("Below")->setCustomMinimumSize({20, 10});
  f.frame();
  te->grabFocus();
  f.text("ab");
  f.tap(SDLK_RETURN);
  f.text("c");
  // The caret stands after "c", at column 1 of the second line. Up keeps the column, so the X
  // lands between "a" and "b".
  f.tap(SDLK_UP);
  f.text("X");
  EXPECT_EQ(te->text(), "aXb\nc");
  EXPECT_EQ(f.ui->focusOwner(), te);
}
