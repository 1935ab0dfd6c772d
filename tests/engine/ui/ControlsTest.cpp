/*
 * Exercises the single controls by feeding input events and frames into a small UI tree and
 * checking signals, text, focus and geometry. A test usually builds its controls, runs a frame so
 * that they get their layout, and then sends input at positions worked out from the rectangles it
 * set. Frames with an explicit time step drive what depends on time, such as tooltips and panel
 * animations. A few tests put a node beside the UI, to see which events get past it or to change a
 * control in the middle of a frame.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/Log.h"
#include "engine/ui/AnimatedPanel.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/OptionButton.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/Theme.h"

using namespace engine;
using namespace uitest;

TEST(LineEditInput, FocusedFieldConsumesKeysThatWouldReachTheGame) {
  UiFixture f;
  auto* spy = f.tree.root()->makeChild<GameInputSpy>();
  auto* le = f.layer->makeChild<LineEdit>();
  le->setSize({100, 16});
  f.frame();
  f.tap(SDLK_w);
  // A tap is two events, key down and key up.
  EXPECT_EQ(spy->seen.size(), 2u);  // nothing focused: the game moves
  spy->seen.clear();
  le->grabFocus();
  f.tap(SDLK_w);
  f.text("w");
  f.action("JUMP");
  EXPECT_TRUE(spy->seen.empty());
  // The key press and the text event for the same letter both arrived, and only the text event
  // inserts it.
  EXPECT_EQ(le->text(), "w");
  f.tap(SDLK_BACKSPACE);
  EXPECT_EQ(le->text(), "");
}

TEST(LineEditInput, MaxLengthFilterAndSubmit) {
  UiFixture f;
  auto* le = f.layer->makeChild<LineEdit>();
  le->setMaxLength(5);
  le->setAllowedCharacters("[A-Za-z0-9_\\-\\(\\)]");
  f.frame();
  le->grabFocus();
  std::vector<std::string> submitted;
  le->onTextSubmitted.connect([&](const std::string& t) { submitted.push_back(t); });
  f.text("a b!c(d)-e_f");
  // The space and '!' are filtered out before the length is counted: of "abc(d)-e_f" the first
  // five characters remain.
  EXPECT_EQ(le->text(), "abc(d");
  f.tap(SDLK_RETURN);
  EXPECT_EQ(submitted, std::vector<std::string>{"abc(d"});
  // Multi-byte text counts code points.
  le->setText("");
  // An empty set switches the filter off; with the one above, the accented letters would be
  // refused.
  le->setAllowedCharacters("");
  f.text("äöüßéx");
  // Five code points that take ten bytes, so a limit counted in bytes would have cut the text
  // earlier.
  EXPECT_EQ(le->text(), "äöüßé");
}

TEST(LineEditInput, UpAndDownStillLeaveTheField) {
  UiFixture f;
  auto* box = f.layer->makeChild<VBox>();
  auto* le = box->makeChild<LineEdit>();
  auto* b = box->makeChild<Button>("Below");
  b->setCustomMinimumSize({40, 16});
  f.frame();
  le->grabFocus();
  f.tap(SDLK_DOWN);
  // A text field must not swallow the vertical navigation keys, or keyboard users could not leave
  // it.
  EXPECT_EQ(f.ui->focusOwner(), b);
}

TEST(MouseFilter, StopPassIgnoreDecideWhoGetsTheClick) {
  struct Case {
    MouseFilter childFilter;
    bool parentGets, childGets, handled;
  } cases[] = {
      {MouseFilter::Stop, false, true, true},
      {MouseFilter::Pass, true, true, true},
      {MouseFilter::Ignore, true, false, true},
  };
  // Counts button presses and returns false, so the probe itself does not claim the click. Who
  // else gets it is then decided by the mouse filters alone.
  struct Probe : Control {
    int* hits;
    Probe(std::string n, int* h) : Control(std::move(n)), hits(h) {}
    bool guiInput(const InputEvent& e) override {
      if (e.type == InputEventType::MouseButton && e.pressed) ++*hits;
      return false;
    }
  };
  // The child covers (15, 15) inside the parent. Stop keeps the click at the child, Pass lets both
  // see it, and Ignore makes the child transparent to it.
  for (auto& c : cases) {
    UiFixture f;
    int parentHits = 0, childHits = 0;
    auto* p = f.layer->makeChild<Probe>("P", &parentHits);
    p->setRect({0, 0, 100, 100});
    auto* ch = p->makeChild<Probe>("C", &childHits);
    ch->setRect({10, 10, 20, 20});
    ch->setMouseFilter(c.childFilter);
    f.frame();
    bool handled = f.mouseButton({15, 15}, true);
    EXPECT_EQ(parentHits > 0, c.parentGets) << int(c.childFilter);
    EXPECT_EQ(childHits > 0, c.childGets) << int(c.childFilter);
    EXPECT_EQ(handled, c.handled);
    EXPECT_FALSE(f.mouseButton({200, 150}, true));  // outside any control: the game's
  }
}

TEST(WorldSpaceControls, ClicksUseTheCanvasTransform) {
  UiFixture f;
  auto* world = f.tree.root()->makeChild<Node2D>("World");
  world->setPosition({100, 50});
  auto* b = world->makeChild<Button>("InWorld");
  b->setRect({0, 0, 20, 10});
  // The camera moved: world x 0 shows at screen x -40, and everything is scaled by 2.
  Transform2D cam = Transform2D::make({-40, -20}, 0, {2, 2});
  f.tree.setCanvasTransform(cam);
  f.frame();
  int pressed = 0;
  b->onPressed.connect([&] { ++pressed; });
  // The button covers world (100, 50) to (120, 60). The point (105, 55) shows at (-40 + 2 * 105,
  // -20 + 2 * 55) = (170, 90), so using screen positions as world positions would miss it.
  Vec2 screen = cam.xform({105, 55});
  f.click(screen);
  EXPECT_EQ(pressed, 1);
  f.click(cam.xform({125, 55}));  // just right of it
  EXPECT_EQ(pressed, 1);
}

TEST(ButtonStates, ToggleFromCodeAndDisabled) {
  UiFixture f;
  auto* b = f.layer->makeChild<Button>("T");
  b->setRect({0, 0, 30, 20});
  b->setToggleMode(true);
  f.frame();
  std::vector<bool> toggles;
  int pressed = 0;
  b->onToggled.connect([&](bool on) { toggles.push_back(on); });
  b->onPressed.connect([&] { ++pressed; });
  b->setPressed(true);
  // Setting the same state again must not report a second toggle.
  b->setPressed(true);
  f.click({5, 5});
  // The click turns the button off again. Only the click counts as a press: setPressed reports the
  // toggle but not onPressed.
  EXPECT_EQ(toggles, (std::vector<bool>{true, false}));
  EXPECT_EQ(pressed, 1);
  b->setDisabled(true);
  f.click({5, 5});
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(b->drawState(), ButtonState::Disabled);
}

TEST(ScrollArea, FocusedChildIsScrolledIntoView) {
  UiFixture f;
  auto* sc = f.layer->makeChild<ScrollContainer>();
  sc->setRect({0, 0, 100, 50});
  auto* list = sc->makeChild<VBox>();
  list->setSeparation(0);
  std::vector<Button*> bs;
  for (int i = 0; i < 10; ++i) {
    bs.push_back(list->makeChild<Button>("B" + std::to_string(i)));
    bs.back()->setCustomMinimumSize({0, 20});
  }
  f.frame();
  // Ten rows of 20 make 200, less the window height of 50.
  EXPECT_EQ(sc->maxScroll().y, 200 - 50);
  bs[5]->grabFocus();
  // Row 5 spans 100 to 120 and lies below the window, so its bottom edge is aligned with the
  // window's. Row 1 spans 20 to 40 and lies above it by then, so its top edge is aligned instead.
  EXPECT_EQ(sc->scroll().y, 120 - 50);
  bs[1]->grabFocus();
  EXPECT_EQ(sc->scroll().y, 20);
  // A clipped-away child gets no click.
  f.frame();
  int pressed = 0;
  bs[0]->onPressed.connect([&] { ++pressed; });
  f.click({10, 5});  // bs[0] lies at y -20..0, above the window
  EXPECT_EQ(pressed, 0);
  f.mouseButton({10, 10}, true, 5);  // wheel down over a button still scrolls
  EXPECT_GT(sc->scroll().y, 20);
}

TEST(AnimatedPanelHide, ReportsTheEndOnceAndKnowsItIsHiding) {
  UiFixture f;
  auto* p = f.layer->makeChild<AnimatedPanel>();
  p->duration = 0.1f;
  int ended = 0;
  p->onHideFinished.connect([&] { ++ended; });
  p->showAnimated();
  // Ten frames of 0.02 s are twice the duration, so the show has finished before the hide begins.
  for (int i = 0; i < 10; ++i) f.frame(0.02);
  EXPECT_FALSE(p->isHiding());
  p->hideAnimated();
  EXPECT_TRUE(p->isHiding());
  f.frame(0.02);
  // The panel stays visible while the hide plays and goes invisible only at its end.
  EXPECT_TRUE(p->isVisible());
  for (int i = 0; i < 20; ++i) f.frame(0.02);
  // The frames ran for 0.4 s, well past the end of the hide, and still gave one report.
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(p->isVisible());
  EXPECT_FALSE(p->isHiding());
  // A show during the hide cancels it: no report.
  p->showAnimated();
  for (int i = 0; i < 10; ++i) f.frame(0.02);
  p->hideAnimated();
  f.frame(0.02);
  p->showAnimated();
  for (int i = 0; i < 20; ++i) f.frame(0.02);
  // Still the one report from the first hide, although enough time passed for the cancelled one to
  // end.
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(p->isVisible());
}

TEST(LabelText, LanguageChangeRetranslatesVisibleLabels) {
  UiFixture f;
  std::string lang = "en";
  // The translator holds lang by reference, so changing the variable later changes what the next
  // lookup returns. Unknown keys come back as they are.
  f.ui->theme().setTranslator([&](std::string_view k) {
    if (k == "YES") return std::string(lang == "en" ? "Yes" : "Ja");
    return std::string(k);
  });
  auto* l = f.layer->makeChild<Label>("L", "YES");
  auto* raw = f.layer->makeChild<Label>("R", "YES");
  raw->setTranslate(false);
  EXPECT_EQ(l->displayedText(), "Yes");
  lang = "de";
  f.ui->theme().languageChanged();
  EXPECT_EQ(l->displayedText(), "Ja");
  // With translation off the text is shown as given, even though it matches a key.
  EXPECT_EQ(raw->displayedText(), "YES");
}

TEST(LabelText, VisibleRatioCountsCodePoints) {
  UiFixture f;
  auto* l = f.layer->makeChild<Label>("L", "héllo world");
  l->setTranslate(false);
  l->setVisibleRatio(0.5f);
  // 11 * 0.5 = 5.5 is rounded down to 5. The text has 12 bytes, so counting bytes would give 6.
  EXPECT_EQ(l->visibleCharacters(), 5u);
  l->setVisibleRatio(2);
  // A ratio above 1 is held to the full length.
  EXPECT_EQ(l->visibleCharacters(), 11u);
}

TEST(Tooltips, ShowAfterTheHoverDelay) {
  UiFixture f;
  auto* b = f.layer->makeChild<Button>("B");
  b->setRect({10, 10, 30, 20});
  b->setTooltip("Drill faster");
  f.frame();
  f.mouseMove({15, 15});
  // The delay lies between the two steps: nothing shows after 0.2 s of hovering, but the tooltip
  // is there after 0.6 s in total.
  f.frame(0.2);
  EXPECT_EQ(f.ui->shownTooltip(), "");
  f.frame(0.4);
  EXPECT_EQ(f.ui->shownTooltip(), "Drill faster");
  f.mouseMove({200, 100});
  f.frame(0.1);
  EXPECT_EQ(f.ui->shownTooltip(), "");
}

TEST(OptionButtonChoice, KeyboardOpensChoosesAndReturnsFocus) {
  UiFixture f;
  auto* ob = f.layer->makeChild<OptionButton>();
  // The ids differ from the positions, so mixing up the two would show: the signal carries the
  // index 2, selectedId() the id 30.
  ob->addOption("Default", 10, false);
  ob->addOption("Center", 20, false);
  ob->addOption("Free fly", 30, false);
  f.frame();
  ob->grabFocus();
  int chosen = -1;
  ob->onItemSelected.connect([&](int i) { chosen = i; });
  f.key(SDLK_RETURN);
  ASSERT_NE(ob->menu(), nullptr);
  f.frame();
  // Two steps down reach the third entry, since the menu opens with the first one current.
  f.tap(SDLK_DOWN);
  f.tap(SDLK_DOWN);
  f.key(SDLK_RETURN);
  EXPECT_EQ(chosen, 2);
  EXPECT_EQ(ob->selectedId(), 30);
  // Focus is back on the button at once, while the menu itself is only gone after the next frame.
  EXPECT_EQ(f.ui->focusOwner(), ob);
  f.frame();
  EXPECT_EQ(ob->menu(), nullptr);
}

TEST(ThemeFonts, MissingOverrideLogsOnceAndStillMeasures) {
  LogCapture cap;
  Theme th;
  th.setFontPath("/nonexistent/font.ttf");
  Font* a = th.font();
  th.font(14);
  EXPECT_NE(a, nullptr);
  EXPECT_EQ(cap.count("font override"), 1u);
}

TEST(PointerHover, EnterAndExitFollowTheTopmostControl) {
  UiFixture f;
  auto* a = f.layer->makeChild<Button>("A");
  a->setRect({0, 0, 40, 40});
  auto* b = f.layer->makeChild<Button>("B");  // drawn over A's right half
  b->setRect({20, 0, 40, 40});
  f.frame();
  std::vector<std::string> log;
  for (Button* x : {a, b}) {
    // The handlers copy the name because n ends with each pass of the loop, while log outlives
    // them by reference.
    std::string n = x->name();
    x->onMouseEntered.connect([&log, n] { log.push_back("enter " + n); });
    x->onMouseExited.connect([&log, n] { log.push_back("exit " + n); });
  }
  f.mouseMove({5, 5});
  f.mouseMove({25, 5});
  f.mouseMove({100, 100});
  // (25, 5) lies in both buttons. B was added later and is on top, so A gets its exit although the
  // pointer is still inside A's rectangle, and the exit comes before B's enter.
  EXPECT_EQ(log, (std::vector<std::string>{"enter A", "exit A", "enter B", "exit B"}));
}

TEST(ScaledLayer, ClicksFollowTheLayerTransform) {
  UiFixture f;
  auto* hud = f.tree.root()->makeChild<CanvasLayer>("Hud", 5);
  hud->setOffset({100, 20});
  hud->setScale({2, 2});
  auto* b = hud->makeChild<Button>("B");
  b->setRect({10, 10, 10, 10});
  f.frame();
  int pressed = 0;
  b->onPressed.connect([&] { ++pressed; });
  // The button covers 10 to 20 in the layer, which is (120, 40) to (140, 60) on screen. This click
  // lands at (130, 50); the next, at (115, 35), falls outside.
  f.click({100 + 2 * 15, 20 + 2 * 15});
  f.click({100 + 15, 20 + 15});  // where it would be without the scale
  EXPECT_EQ(pressed, 1);
}

// Hidden controls are skipped by the per-frame layout; one shown while a frame runs (after
// the UI's own pass) is laid out by the frame's end, before anything draws it.
TEST(HiddenLayout, APanelShownDuringAFrameIsLaidOutBeforeItIsDrawn) {
  UiFixture f;
  auto* box = f.layer->makeChild<VBox>("Box");
  auto* label = box->makeChild<Label>("L", "x");
  label->setTranslate(false);
  box->hide();
  f.frame();
  // Changed while hidden, so the sizes from the earlier frame no longer fit the text and only a
  // new layout can correct them.
  label->setText("a much longer line of text");
  struct Shower : Node {
    Control* panel = nullptr;
    void process(double) override { panel->show(); }
  };
  f.tree.root()->makeChild<Shower>()->panel = box;
  f.frame();
  const float wanted = label->minimumSize().x;
  EXPECT_GT(wanted, 0);
  EXPECT_GE(label->size().x, wanted);
  EXPECT_GE(box->size().x, wanted);
}
