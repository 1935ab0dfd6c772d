/*
 * Drives a SceneTree and its nodes through their life and checks what comes out: the order of
 * enter, ready and exit callbacks, work put off to the end of the frame, pausing, scene changes,
 * names and paths, and drawing. The usual pattern is to build nodes under root(), act on them, run
 * processFrame() when the effect is a delayed one, and compare a log or a Ref with what is
 * expected. Nodes share a log by raw pointer, so it is declared before the tree and destroyed
 * after it.
 */
#include "engine/core/SceneTree.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/render/Canvas.h"

using namespace engine;

namespace {
struct Recorder : Node {
  std::vector<std::string>* log;
  Recorder(std::string n, std::vector<std::string>* l) : Node(std::move(n)), log(l) {}
  void enterTree() override { log->push_back("enter " + name()); }
  void ready() override { log->push_back("ready " + name()); }
  void exitTree() override { log->push_back("exit " + name()); }
  void process(double) override { log->push_back("process " + name()); }
};
}  // namespace

TEST(SceneTree, EnterIsTopDownReadyIsBottomUpExitIsBottomUp) {
  std::vector<std::string> log;  // outlives the tree, whose exit callbacks write to it
  SceneTree tree;
  auto a = std::make_unique<Recorder>("a", &log);
  // b is attached while a is still outside the tree, so nothing is logged yet and both enter in
  // one walk: parents first on the way down, then ready from the leaves up, so a parent's ready()
  // finds its children ready.
  a->makeChild<Recorder>("b", &log);
  Node* an = tree.root()->addChild(std::move(a));
  EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter b", "ready b", "ready a"}));
  log.clear();
  // Holding the returned pointer keeps a and b alive; dropping it would destroy them.
  auto kept = tree.root()->removeChild(an);
  EXPECT_EQ(log, (std::vector<std::string>{"exit b", "exit a"}));
  log.clear();
  tree.root()->addChild(std::move(kept));  // re-attached, not rebuilt: ready stays done
  EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter b"}));
}

TEST(SceneTree, QueueFreeHappensAtEndOfFrame) {
  std::vector<std::string> log;  // outlives the tree, whose exit callbacks write to it
  SceneTree tree;
  auto* a = tree.root()->makeChild<Recorder>("a", &log);
  Ref<Node> r(a);
  a->queueFree();
  EXPECT_TRUE(r.valid());
  tree.processFrame(0.016);
  EXPECT_FALSE(r.valid());
}

TEST(SceneTree, DeferredCallsRunAtEndOfFrameIncludingOnesQueuedWhileFlushing) {
  SceneTree tree;
  std::vector<int> order;
  tree.callDeferred([&] {
    order.push_back(1);
    // This goes behind 2, which is already queued, and still runs in the same flush, hence 1, 2,
    // 3.
    tree.callDeferred([&] { order.push_back(3); });
  });
  tree.callDeferred([&] { order.push_back(2); });
  EXPECT_TRUE(order.empty());
  tree.processFrame(0.016);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(SceneTree, PausedTreeRunsOnlyAlwaysNodes) {
  std::vector<std::string> log;  // outlives the tree, whose exit callbacks write to it
  SceneTree tree;
  tree.root()->makeChild<Recorder>("p", &log);
  auto* al = tree.root()->makeChild<Recorder>("al", &log);
  al->setProcessMode(ProcessMode::Always);
  // With no mode of its own it follows its parent, so it runs while paused; p follows root and
  // stops.
  auto* child = al->makeChild<Recorder>("inherits", &log);
  (void)child;
  log.clear();
  tree.setPaused(true);
  tree.processFrame(0.016);
  EXPECT_EQ(log, (std::vector<std::string>{"process al", "process inherits"}));
}

TEST(SceneTree, SceneChangeAppliesAtEndOfFrameAndKeepsOtherRootChildren) {
  SceneTree tree;
  Node* singleton = tree.root()->makeChild<Node>("Globals");
  tree.registerScene("menu", [] { return std::make_unique<Node>("Menu"); });
  tree.registerScene("game", [] { return std::make_unique<Node>("Game"); });
  EXPECT_FALSE(tree.changeScene("nope"));
  ASSERT_TRUE(tree.changeScene("menu"));
  // changeScene has accepted the name, but the scene is not current until the frame ends.
  EXPECT_EQ(tree.currentScene(), nullptr);
  tree.processFrame(0.016);
  ASSERT_NE(tree.currentScene(), nullptr);
  Ref<Node> menu(tree.currentScene());
  tree.changeScene("game");
  tree.processFrame(0.016);
  EXPECT_FALSE(menu.valid());
  EXPECT_EQ(tree.currentScene()->name(), "Game");
  // Globals sits beside the scene under root, and a change replaces just the scene.
  EXPECT_EQ(tree.root()->getNode("Globals"), singleton);
}

TEST(Node, PathsResolveRelativeAndAbsolute) {
  SceneTree tree;
  auto* a = tree.root()->makeChild<Node>("A");
  auto* b = a->makeChild<Node>("B");
  auto* c = a->makeChild<Node>("C");
  EXPECT_EQ(tree.root()->getNode("A/B"), b);
  EXPECT_EQ(b->getNode("../C"), c);
  EXPECT_EQ(c->getNode("/root/A/B"), b);
  EXPECT_EQ(a->getNode("X"), nullptr);
  EXPECT_EQ(b->path(), "/root/A/B");
  // Siblings cannot share a name, or a path could mean two nodes, so the second B is renamed.
  auto* dup = a->makeChild<Node>("B");
  EXPECT_NE(dup->name(), "B");
}

TEST(Node2D, ReparentKeepsGlobalTransform) {
  SceneTree tree;
  auto* p1 = tree.root()->makeChild<Node2D>("p1");
  p1->setPosition({100, 50});
  auto* p2 = tree.root()->makeChild<Node2D>("p2");
  p2->setPosition({-20, 10});
  p2->setScale({2, 2});
  auto* n = p1->makeChild<Node2D>("n");
  n->setPosition({5, 5});
  Vec2 before = n->globalPosition();
  // n starts at (100+5, 50+5) = (105, 55). Under p2, at (-20, 10) with scale 2, its local position
  // has to become (62.5, 22.5) to stay there.
  n->reparent(p2);
  EXPECT_EQ(n->parent(), p2);
  EXPECT_NEAR(n->globalPosition().x, before.x, 1e-4);
  EXPECT_NEAR(n->globalPosition().y, before.y, 1e-4);
}

TEST(Node, SiblingNamesTakeTheLowestFreeNumber) {
  Node parent("P");
  auto add = [&](const char* name) { return parent.addChild(std::make_unique<Node>(name)); };
  std::vector<Node*> e;
  for (int i = 0; i < 5; ++i) e.push_back(add("E"));
  EXPECT_EQ(e[0]->name(), "E");
  EXPECT_EQ(e[1]->name(), "E2");
  EXPECT_EQ(e[4]->name(), "E5");
  // Freed numbers are handed out again, lowest first; the plain name before any number.
  parent.removeChild(e[3]);  // E4
  parent.removeChild(e[1]);  // E2
  parent.removeChild(e[0]);  // E
  EXPECT_EQ(add("E")->name(), "E");
  EXPECT_EQ(add("E")->name(), "E2");
  EXPECT_EQ(add("E")->name(), "E4");
  // E3 and E5 were never removed, so once E, E2 and E4 are used up again the next free number is
  // 6.
  EXPECT_EQ(add("E")->name(), "E6");
  // A number taken by a name given outright is skipped; a base ending in digits counts on.
  add("E7");
  EXPECT_EQ(add("E")->name(), "E8");
  EXPECT_EQ(add("L1")->name(), "L1");
  // The number is appended to the whole name, so L1 plus 2 is L12, and L2 is still free further
  // down.
  EXPECT_EQ(add("L1")->name(), "L12");
  EXPECT_EQ(add("L")->name(), "L");
  EXPECT_EQ(add("L")->name(), "L2");
}

TEST(Node, RenamedChildIsFoundByItsNewNameAndFreesTheOld) {
  Node parent("P");
  Node* a = parent.addChild(std::make_unique<Node>("A"));
  Node* a2 = parent.addChild(std::make_unique<Node>("A"));
  ASSERT_EQ(a2->name(), "A2");
  a2->setName("B");
  EXPECT_EQ(parent.getNode("B"), a2);
  EXPECT_EQ(parent.getNode("A2"), nullptr);
  EXPECT_EQ(parent.addChild(std::make_unique<Node>("A"))->name(), "A2");
  a->setName("B");  // taken by a sibling
  // a2 holds B by now, so a gets the first free number after it.
  EXPECT_EQ(a->name(), "B2");
  EXPECT_EQ(parent.findChild("B2"), a);
  EXPECT_EQ(parent.findChild("A"), nullptr);
  // A node's own name must not count as taken, or setting it again would renumber the node.
  a->setName("B2");  // its own name stays
  EXPECT_EQ(a->name(), "B2");
  std::unique_ptr<Node> out = parent.removeChild(a2);
  EXPECT_EQ(parent.getNode("B"), nullptr);
  EXPECT_EQ(out->name(), "B");
}

namespace {
// Writes down where and how the tree's renderer asked it to draw.
struct DrawProbe : Node2D {
  std::vector<std::string>* log;
  DrawProbe(std::string n, std::vector<std::string>* l) : Node2D(std::move(n)), log(l) {}
  void draw(engine::Canvas& canvas) override {
    const Vec2 o = canvas.transform().origin;
    // Adding 0.5 before the cast rounds the percentage, since int() alone cuts downwards and 49.99
    // would show as 49.
    log->push_back(name() + " at " + std::to_string(int(o.x)) + "," + std::to_string(int(o.y)) + " alpha " +
                   std::to_string(int(canvas.modulate().a * 100 + 0.5f)));
  }
};
}  // namespace

// Canvas items draw by layer, then z, then tree order, with their parents' transforms and
// modulation; a plain node between them passes its parent's on, a canvas layer gives its
// own, and a hidden item or layer draws nothing below it.
TEST(SceneTree, RenderDrawsItemsByLayerZAndTreeOrderWithTheirTransforms) {
  std::vector<std::string> log;
  SceneTree tree;
  Transform2D world;
  world.origin = {100, 0};
  // Items outside a canvas layer start from this: a lands at 100+10 = 110, a1 at 110+1 = 111, and
  // the probe under plain at 110+2 = 112 with a's alpha of 0.5.
  tree.setCanvasTransform(world);
  auto* a = tree.root()->makeChild<DrawProbe>("a", &log);
  a->setPosition({10, 0});
  a->setModulate({1, 1, 1, 0.5f});
  a->makeChild<DrawProbe>("a1", &log)->setPosition({1, 0});
  auto* plain = a->makeChild<Node>("plain");
  plain->makeChild<DrawProbe>("under plain", &log)->setPosition({2, 0});
  auto* front = tree.root()->makeChild<DrawProbe>("front", &log);
  front->setZIndex(1);
  front->makeChild<DrawProbe>("front child", &log)->setZIndex(-1);  // relative: z 0, after a's items
  auto* hud = tree.root()->makeChild<CanvasLayer>("hud", 1);
  // The layer does not add the canvas transform, so its probe lands at (3, 0+50) and not at x 103.
  hud->setOffset({0, 50});
  hud->makeChild<DrawProbe>("on hud", &log)->setPosition({3, 0});
  auto* hidden = tree.root()->makeChild<DrawProbe>("hidden", &log);
  hidden->hide();
  hidden->makeChild<DrawProbe>("under hidden", &log);
  auto* hiddenLayer = tree.root()->makeChild<CanvasLayer>("hidden layer", 2);
  hiddenLayer->setVisible(false);
  hiddenLayer->makeChild<DrawProbe>("on hidden layer", &log);
  Canvas canvas;
  tree.render(canvas);
  EXPECT_EQ(log, (std::vector<std::string>{"a at 110,0 alpha 50", "a1 at 111,0 alpha 50",
                                           "under plain at 112,0 alpha 50", "front child at 100,0 alpha 100",
                                           "front at 100,0 alpha 100", "on hud at 3,50 alpha 100"}));
}
