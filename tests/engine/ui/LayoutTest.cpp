/*
 * Builds small trees of containers and controls, runs a frame and compares the resulting
 * rectangles with sums worked out by hand. Rects are relative to the parent, while screenRect() is
 * in screen coordinates, and the fixture's viewport starts at 320 x 180. Changes to offsets,
 * visibility or viewport are followed by another frame() before positions are read; minimumSize()
 * and screenRect() are also read without one. The last test leaves layout aside and holds kindCast
 * to the answers of dynamic_cast.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/MarginContainer.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/SplitContainer.h"

using namespace engine;
using namespace uitest;

namespace {
// Makes a leaf whose minimum size is fixed by hand, so the expected numbers depend on the
// container alone. The parent owns the control; the returned pointer is for setting it up and
// checking it.
Control* block(Node* parent, const std::string& name, Vec2 min, int flagsH = SizeFill, int flagsV = SizeFill) {
  auto* c = parent->makeChild<Control>(name);
  c->setCustomMinimumSize(min);
  c->setSizeFlagsH(flagsH);
  c->setSizeFlagsV(flagsV);
  return c;
}
}  // namespace

TEST(ContainerLayout, FixtureTreeGetsExpectedRects) {
  UiFixture f;
  // Margin(5) > VBox(sep 4) { Top 0x10; HBox(sep 2) { L 20x20 ; Mid expand ; R 10x8 shrink-centre } ; Hidden ; Bottom expand }
  auto* margin = f.layer->makeChild<MarginContainer>("Margin", 5);
  margin->setAnchorsPreset(AnchorPreset::FullRect);
  auto* vbox = margin->makeChild<VBox>("V");
  vbox->setSeparation(4);
  Control* top = block(vbox, "Top", {0, 10});
  auto* hbox = vbox->makeChild<HBox>("H");
  hbox->setSeparation(2);
  Control* l = block(hbox, "L", {20, 20});
  Control* mid = block(hbox, "Mid", {0, 0}, SizeExpandFill);
  Control* r = block(hbox, "R", {10, 8}, SizeFill, SizeShrinkCenter);
  Control* hidden = block(vbox, "Hidden", {50, 50});
  hidden->hide();
  Control* bottom = block(vbox, "Bottom", {0, 0}, SizeFill, SizeExpandFill);
  f.frame();

  // The margin of 5 on every side leaves 310 x 170 for the VBox. H starts at 10 + 4 = 14 and is as
  // tall as L, 20. Mid takes what L, R and two gaps leave: 310 - 20 - 10 - 4 = 276. R keeps its
  // height of 8, centred at (20 - 8) / 2 = 6. Bottom starts at 14 + 20 + 4 = 38 and fills the
  // remaining 132.
  struct Row {
    Control* c;
    Rect2 expect;
  } rows[] = {
      {margin, {0, 0, 320, 180}},
      {vbox, {5, 5, 310, 170}},
      {top, {0, 0, 310, 10}},
      {hbox, {0, 14, 310, 20}},
      {l, {0, 0, 20, 20}},
      {mid, {22, 0, 276, 20}},
      {r, {300, 6, 10, 8}},
      // hidden children take no space: Bottom follows H directly
      {bottom, {0, 38, 310, 132}},
  };
  for (auto& row : rows) EXPECT_EQ(row.c->rect(), row.expect) << row.c->name();
}

TEST(ContainerLayout, MinimumSizeSumsVisibleChildren) {
  UiFixture f;
  auto* v = f.layer->makeChild<VBox>("V");
  v->setSeparation(3);
  block(v, "A", {10, 10});
  Control* b = block(v, "B", {30, 5});
  block(v, "C", {20, 7});
  // The width is that of the widest child, 30, and the height is 10 + 5 + 7 plus two gaps of 3.
  // Hiding B takes away its height and one gap as well: 10 + 7 + 3 = 20. No frame runs in between,
  // so the minimum must follow visibility at once.
  EXPECT_EQ(v->minimumSize(), Vec2(30, 28));
  b->hide();
  EXPECT_EQ(v->minimumSize(), Vec2(20, 20));
}

TEST(ContainerLayout, ExpandSharesByStretchRatio) {
  UiFixture f;
  auto* h = f.layer->makeChild<HBox>("H");
  h->setSeparation(0);
  h->setSize({90, 10});
  Control* a = block(h, "A", {0, 0}, SizeExpandFill);
  Control* b = block(h, "B", {0, 0}, SizeExpandFill);
  // The other child keeps the default ratio of 1, so 90 is shared as 1 to 2. Both minimums and the
  // separation are zero, so the whole width is there to share.
  b->setStretchRatio(2);
  f.frame();
  EXPECT_EQ(a->size().x, 30);
  EXPECT_EQ(b->size().x, 60);
  EXPECT_EQ(b->position().x, 30);
}

TEST(ContainerLayout, GridColumnsTakeTheWidestCell) {
  UiFixture f;
  auto* g = f.layer->makeChild<GridContainer>("G", 2);
  g->setSeparation(1, 2);
  Control* a = block(g, "A", {10, 5});
  Control* b = block(g, "B", {4, 9});
  Control* c = block(g, "C", {12, 3});
  f.frame();
  // Cells fill row by row: A and B, then C. Column widths are max(10, 12) = 12 and 4, row heights
  // max(5, 9) = 9 and 3, with gaps of 1 across and 2 down. The grid was given no size, so it takes
  // its minimum, and A is stretched to its full 12 x 9 cell.
  EXPECT_EQ(g->size(), Vec2(12 + 1 + 4, 9 + 2 + 3));
  EXPECT_EQ(a->rect(), Rect2(0, 0, 12, 9));
  EXPECT_EQ(b->rect(), Rect2(13, 0, 4, 9));
  EXPECT_EQ(c->rect(), Rect2(0, 11, 12, 3));
}

TEST(ContainerLayout, AnchorsFollowTheViewport) {
  UiFixture f;
  auto* c = f.layer->makeChild<Control>("C");
  c->setSize({40, 20});
  c->setAnchorsPreset(AnchorPreset::BottomRight, 4);
  f.frame();
  EXPECT_EQ(c->rect(), Rect2(320 - 44, 180 - 24, 40, 20));
  f.tree.setViewportSize({640, 360});
  f.frame();
  EXPECT_EQ(c->rect(), Rect2(640 - 44, 360 - 24, 40, 20));
}

TEST(ContainerLayout, AControlPinnedToAnEdgeGrowsAwayFromItWhenItsContentIsWider) {
  UiFixture f;
  auto* right = f.layer->makeChild<Control>("Right");
  right->setAnchorsPreset(AnchorPreset::BottomRight, 4);
  // These offsets describe a 40 x 20 box, smaller than the 60 x 30 minimum, so the control has to
  // grow beyond them and the direction of growth becomes visible.
  right->setOffsets(-44, -24, -4, -4);
  right->setCustomMinimumSize({60, 30});
  auto* centred = f.layer->makeChild<Control>("Centred");
  // Both horizontal anchors sit at the middle, x = 160, and the offsets span 20 pixels around it.
  // The missing 20 are split evenly, giving 140 to 180.
  centred->setAnchors(0.5f, 0, 0.5f, 0);
  centred->setOffsets(-10, 0, 10, 10);
  centred->setCustomMinimumSize({40, 10});
  f.frame();
  // Still ends 4 px from the right and bottom edges, wider and taller to the left and up.
  EXPECT_EQ(right->rect(), Rect2(320 - 4 - 60, 180 - 4 - 30, 60, 30));
  EXPECT_EQ(centred->rect(), Rect2(160 - 20, 0, 40, 10));
  // Told to grow towards the right and bottom, both keep their top-left corner.
  right->setGrow(Grow::End, Grow::End);
  centred->setGrow(Grow::End, Grow::End);
  f.frame();
  // The left edge stays at 276, so the control now ends at 336, past the 320 wide viewport: the
  // minimum size is kept and the rect is not pushed back inside.
  EXPECT_EQ(right->rect(), Rect2(320 - 44, 180 - 24, 60, 30));
  EXPECT_EQ(centred->rect(), Rect2(160 - 10, 0, 40, 10));
}

TEST(ContainerLayout, AScaledControlKeepsItsPivotInPlace) {
  UiFixture f;
  auto* c = f.layer->makeChild<Control>("C");
  c->setRect({{256, 158}, {60, 20}});
  c->setScale({1.5f, 1.5f});
  EXPECT_EQ(c->screenRect(), Rect2(256, 158, 90, 30));  // grows right and down past the edge
  // The pivot is a fraction of the unscaled size, so {1, 1} is the corner at 316, 178. That point
  // stays put while the size becomes 90 x 30. For {0.5, 0.5} the fixed point is the middle, 286,
  // 168.
  c->setScalePivot({1, 1});
  EXPECT_EQ(c->screenRect(), Rect2(316 - 90, 178 - 30, 90, 30));  // grows from its bottom-right corner
  c->setScalePivot({0.5f, 0.5f});
  EXPECT_EQ(c->screenRect(), Rect2(286 - 45, 168 - 15, 90, 30));
  c->setScale({1, 1});
  EXPECT_EQ(c->screenRect(), Rect2(256, 158, 60, 20));
}

TEST(ContainerLayout, SplitKeepsBothMinimums) {
  UiFixture f;
  auto* s = f.layer->makeChild<SplitContainer>("S");
  s->setSize({100, 20});
  Control* a = block(s, "A", {30, 0});
  Control* b = block(s, "B", {40, 0});
  s->setSplitOffset(80);
  f.frame();
  // An offset of 80 would leave B just 14 of the 100 once the 6 pixel divider is taken, so A is
  // held at 54 and B keeps its 40. At the other end, an offset of 0 still leaves A its minimum of
  // 30.
  EXPECT_EQ(a->size().x, 100 - 6 - 40);
  EXPECT_EQ(b->position().x, 100 - 40);
  s->setSplitOffset(0);
  f.frame();
  EXPECT_EQ(a->size().x, 30);
}

// Closed panels are not laid out while hidden; a panel shown is laid out on that frame, for
// the viewport of the moment, and so is a hidden child of a shown panel once it shows.
TEST(ContainerLayout, AShownPanelIsLaidOutOnTheFrameItShows) {
  UiFixture f;
  auto* panel = f.layer->makeChild<VBox>("Panel");
  block(panel, "A", {30, 10});
  Control* b = block(panel, "B", {30, 5});
  Control* c = block(panel, "C", {30, 7});
  c->hide();
  panel->setAnchorsPreset(AnchorPreset::BottomRight, 4);
  panel->hide();
  f.frame();
  // The viewport changes while the panel is hidden, so a layout kept from before hiding would put
  // it in the wrong corner.
  f.tree.setViewportSize({640, 360});
  f.frame();
  panel->show();
  f.frame();
  const Vec2 mn = panel->minimumSize();
  EXPECT_EQ(panel->rect(), Rect2(640 - 4 - mn.x, 360 - 4 - mn.y, mn.x, mn.y));
  EXPECT_EQ(b->size(), Vec2(30, 5));
  // The box's separation is left at its default, so the checks ask for a position at or below the
  // end of the control above instead of an exact one; 0.01 allows for float rounding.
  EXPECT_GT(b->position().y, 10 - 0.01f);

  c->show();
  f.frame();
  EXPECT_EQ(c->size(), Vec2(30, 7));
  EXPECT_GT(c->position().y, b->position().y + 5 - 0.01f);
}

TEST(NodeKinds, TheKindCastAnswersAsADynamicCastForEveryKindOfNode) {
  std::vector<std::unique_ptr<Node>> nodes;
  nodes.push_back(std::make_unique<Node>());
  nodes.push_back(std::make_unique<Node2D>("N2"));
  nodes.push_back(std::make_unique<CanvasLayer>());
  nodes.push_back(std::make_unique<Control>());
  nodes.push_back(std::make_unique<VBox>("Box"));
  nodes.push_back(std::make_unique<PanelContainer>("Panel"));
  nodes.push_back(std::make_unique<UiRoot>());
  // Both casts must agree on a match and on a null, for four target types, one pair through const
  // pointers. A kind of node is covered here only if it is in the list above.
  for (const auto& n : nodes) {
    Node* p = n.get();
    const Node* c = p;
    EXPECT_EQ(kindCast<CanvasItem>(p), dynamic_cast<CanvasItem*>(p)) << p->name();
    EXPECT_EQ(kindCast<const CanvasLayer>(c), dynamic_cast<const CanvasLayer*>(c)) << p->name();
    EXPECT_EQ(kindCast<Control>(p), dynamic_cast<Control*>(p)) << p->name();
    EXPECT_EQ(kindCast<UiRoot>(p), dynamic_cast<UiRoot*>(p)) << p->name();
  }
  // A bare nullptr has no node type to cast from, so it is given one first.
  EXPECT_EQ(kindCast<Control>(static_cast<Node*>(nullptr)), nullptr);
}
