// The frame's order of work: process, tweens, end of frame (thread posts, drains,
// deferred calls, frees, scene change), and the tree callbacks around adding and removing.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/SceneTree.h"
#include "engine/core/ThreadPool.h"
#include "engine/input/InputEvent.h"

using namespace engine;

namespace {
struct Logged : Node {
  std::vector<std::string>* log;
  Logged(std::string n, std::vector<std::string>* l) : Node(std::move(n)), log(l) {}
  void enterTree() override { log->push_back("enter " + name()); }
  void exitTree() override { log->push_back("exit " + name()); }
};

// Adds a child from its own enterTree, as scenes that build themselves do.
struct SelfBuilding : Logged {
  using Logged::Logged;
  // The part made here can be reached twice, by being added under a node that is entering and by
  // the walk down from scene. The findChild guard stops a second part being built if scene enters
  // again.
  void enterTree() override {
    Logged::enterTree();
    if (!findChild("part")) makeChild<Logged>("part", log);
  }
};

// Removes its sibling when it leaves.
struct SiblingRemover : Logged {
  using Logged::Logged;
  void exitTree() override {
    Logged::exitTree();
    // reset() destroys the sibling on the spot, while the holder is still taking its children out,
    // so that walk must cope with its list shrinking.
    if (Node* s = parent() ? parent()->findChild("first") : nullptr) parent()->removeChild(s).reset();
  }
};

struct InputSink : Node {
  std::vector<std::string>* log;
  bool consume;
  InputSink(std::string n, std::vector<std::string>* l, bool c) : Node(std::move(n)), log(l), consume(c) {}
  void input(const InputEvent&) override {
    log->push_back("input " + name());
    if (consume) tree()->setInputAsHandled();
  }
  void unhandledInput(const InputEvent&) override { log->push_back("unhandled " + name()); }
};
}  // namespace

TEST(SceneTreeCallbacks, ChildAddedDuringEnterTreeEntersOnce) {
  std::vector<std::string> log;  // outlives the tree, whose exit callbacks write to it
  SceneTree tree;
  tree.root()->addChild(std::make_unique<SelfBuilding>("scene", &log));
  EXPECT_EQ(log, (std::vector<std::string>{"enter scene", "enter part"}));
}

TEST(SceneTreeCallbacks, SiblingRemovedDuringExitExitsOnce) {
  std::vector<std::string> log;  // outlives the tree, whose exit callbacks write to it
  SceneTree tree;
  auto* holder = tree.root()->makeChild<Node>("holder");
  holder->makeChild<Logged>("first", &log);
  // Children leave last first, so second exits while first is still attached, and removing first
  // makes it log its own exit. If the walk then went on to first, a third line would appear.
  holder->makeChild<SiblingRemover>("second", &log);
  log.clear();
  tree.root()->removeChild(holder).reset();
  EXPECT_EQ(log, (std::vector<std::string>{"exit second", "exit first"}));
}

TEST(SceneTreeEndOfFrame, FreesParentAndChildQueuedTogether) {
  std::vector<std::string> log;  // outlives the tree, whose exit callbacks write to it
  SceneTree tree;
  auto* p = tree.root()->makeChild<Logged>("p", &log);
  auto* c = p->makeChild<Logged>("c", &log);
  // Freeing p destroys c as well, so c is due to die by two routes, and is queued first. The Refs
  // watch both nodes without owning them.
  Ref<Node> rp(p), rc(c);
  c->queueFree();
  p->queueFree();
  p->queueFree();  // twice is once
  tree.processFrame(0.016);
  EXPECT_FALSE(rp.valid());
  EXPECT_FALSE(rc.valid());
  EXPECT_EQ(std::count(log.begin(), log.end(), "exit c"), 1);
}

TEST(SceneTreeEndOfFrame, NodeQueuedInADetachedSubtreeLivesUntilItEntersATreeAgain) {
  SceneTree tree;
  auto* holder = tree.root()->makeChild<Node>("holder");
  auto* child = holder->makeChild<Node>("child");
  Ref<Node> rc(child);
  // removeChild hands over ownership, so holder and child live on outside the tree. queueFree then
  // just marks child, and the first frame below has nothing to free.
  std::unique_ptr<Node> detached = tree.root()->removeChild(holder);
  child->queueFree();
  EXPECT_TRUE(rc.valid());  // the caller may still use it
  EXPECT_TRUE(child->isQueuedForDeletion());
  EXPECT_EQ(child->name(), "child");
  tree.processFrame(0.016);
  EXPECT_TRUE(rc.valid());
  // Entering again puts the marked child up for freeing, but that still waits for the end of the
  // next frame. holder was not marked, so it survives with no children.
  tree.root()->addChild(std::move(detached));
  EXPECT_TRUE(rc.valid());
  tree.processFrame(0.016);
  EXPECT_FALSE(rc.valid());
  EXPECT_EQ(holder->childCount(), 0u);
}

TEST(SceneTreeEndOfFrame, NodeQueuedInADetachedSubtreeDiesWithItsOwner) {
  SceneTree tree;
  auto* holder = tree.root()->makeChild<Node>("holder");
  Ref<Node> rc(holder->makeChild<Node>("child"));
  std::unique_ptr<Node> detached = tree.root()->removeChild(holder);
  rc.get()->queueFree();
  detached.reset();
  EXPECT_FALSE(rc.valid());
}

TEST(SceneTreeEndOfFrame, QueuedNodeIsNotProcessedAgainNorGivenInput) {
  std::vector<std::string> log;  // outlives the tree, whose exit callbacks write to it
  SceneTree tree;
  auto* n = tree.root()->makeChild<InputSink>("n", &log, false);
  // No frame runs here, so n is still in the tree and the mark alone keeps input away. Unmarked,
  // it would log both input n and unhandled n.
  n->queueFree();
  tree.pushInput(InputEvent{});
  EXPECT_TRUE(log.empty());
}

TEST(SceneTreeEndOfFrame, OrderIsThreadPostsDrainsDeferredFreesSceneChange) {
  std::vector<std::string> order;
  SceneTree tree;
  // The steps are set up in a different order from the one expected, so the log shows the frame's
  // own order. The factory logs when it runs, which shows that changeScene just records the
  // request.
  tree.registerScene("next", [&] {
    order.push_back("scene built");
    return std::make_unique<Node>("Next");
  });
  auto* doomed = tree.root()->makeChild<Node>("doomed");
  doomed->onTreeExiting.connect([&] { order.push_back("freed"); });
  doomed->queueFree();
  tree.changeScene("next");
  tree.callDeferred([&] { order.push_back("deferred"); });
  tree.onFlush.connect([&] { order.push_back("drain"); });
  // join() makes sure the post has arrived before the frame starts. It lands behind the deferred
  // call queued earlier, so posted follows deferred.
  std::thread([&] { tree.postFromThread([&] { order.push_back("posted"); }); }).join();
  tree.onFrameEnd.connect([&] { order.push_back("frame end"); });
  tree.processFrame(0.016);
  EXPECT_EQ(order, (std::vector<std::string>{"drain", "deferred", "posted", "freed", "scene built", "frame end"}));
}

TEST(SceneTreeEndOfFrame, DeferredCallOfAFreedOwnerIsSkipped) {
  SceneTree tree;
  auto* n = tree.root()->makeChild<Node>("n");
  int calls = 0;
  // The lambda does not touch n; passing n as the owner is what drops the call once n is freed.
  tree.callDeferred(n, [&] { ++calls; });
  tree.root()->removeChild(n).reset();
  tree.processFrame(0.016);
  EXPECT_EQ(calls, 0);
}

TEST(SceneTreeEndOfFrame, PoolResultsDrainedInTheFlushRunOnTheMainThread) {
  SceneTree tree;
  ThreadPool pool(2);
  tree.onFlush.connect([&] { pool.drain(); });
  const auto mainId = std::this_thread::get_id();
  std::vector<int> got;
  bool onMain = true;
  for (int i = 0; i < 8; ++i)
    pool.submit([&, i] {
      // i is copied because the loop has moved on by the time this runs. got and onMain need no
      // lock: posted functions wait until drain() runs them on the thread that calls it.
      pool.post([&, i] {
        onMain = onMain && std::this_thread::get_id() == mainId;
        got.push_back(i);
        // A result may free what it replaces; that happens in the same flush.
        tree.callDeferred([&] {});
      });
    });
  pool.waitIdle();
  EXPECT_TRUE(got.empty());
  tree.processFrame(0.016);
  EXPECT_EQ(got.size(), 8u);
  EXPECT_TRUE(onMain);
}

TEST(SceneTreeInput, HookFirstThenFrontMostNodesUntilHandled) {
  struct Case {
    bool hookConsumes, frontConsumes;
    std::vector<std::string> expect;
  } cases[] = {
      {true, false, {"hook"}},
      {false, true, {"hook", "input front"}},
      {false, false, {"hook", "input front", "input back", "unhandled front", "unhandled back"}},
  };
  for (auto& c : cases) {
    std::vector<std::string> log;
    SceneTree tree;
    tree.root()->makeChild<InputSink>("back", &log, false);
    // Added after back, so it gets input first. If it handles the event, back sees nothing and the
    // unhandled pass is skipped; otherwise the whole input pass ends before the first unhandled
    // call.
    tree.root()->makeChild<InputSink>("front", &log, c.frontConsumes);
    tree.guiInputHook = [&](const InputEvent&) {
      log.push_back("hook");
      if (c.hookConsumes) tree.setInputAsHandled();
    };
    tree.pushInput(InputEvent{});
    EXPECT_EQ(log, c.expect);
  }
}

TEST(SceneTreePause, WhenPausedNodesRunOnlyWhilePausedAndDisabledNever) {
  SceneTree tree;
  struct Counter : Node {
    int n = 0;
    using Node::Node;
    void process(double) override { ++n; }
  };
  auto* normal = tree.root()->makeChild<Counter>("normal");
  auto* whenPaused = tree.root()->makeChild<Counter>("menu");
  whenPaused->setProcessMode(ProcessMode::WhenPaused);
  auto* off = tree.root()->makeChild<Counter>("off");
  off->setProcessMode(ProcessMode::Disabled);
  // One frame runs before the pause and two during it, giving normal 1, menu 2 and off 0.
  tree.processFrame(0.016);
  tree.setPaused(true);
  tree.processFrame(0.016);
  tree.processFrame(0.016);
  EXPECT_EQ(normal->n, 1);
  EXPECT_EQ(whenPaused->n, 2);
  EXPECT_EQ(off->n, 0);
}

TEST(SceneTreeScenes, CurrentSceneTakenOutByOtherCodeIsNoLongerCurrent) {
  SceneTree tree;
  tree.setCurrentScene(std::make_unique<Node>("A"), "a");
  // Ownership moves to taken, so the tree must forget its current scene here, or the next
  // setCurrentScene would replace a scene that taken.reset() has already destroyed.
  auto taken = tree.root()->removeChild(tree.currentScene());
  EXPECT_EQ(tree.currentScene(), nullptr);
  taken.reset();
  tree.setCurrentScene(std::make_unique<Node>("B"), "b");  // no stale pointer freed twice
  EXPECT_EQ(tree.currentScene()->name(), "B");
}
