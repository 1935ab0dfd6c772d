// Timers and tweens on a stepped clock.
#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"
#include "engine/core/Timer.h"
#include "engine/core/Tween.h"

using namespace engine;

namespace {
// Steps the tree n times by a fixed dt, so elapsed time is n * dt apart from rounding and no real
// clock is involved.
void frames(SceneTree& tree, int n, double dt) {
  for (int i = 0; i < n; ++i) tree.processFrame(dt);
}
}  // namespace

TEST(Timer, OneShotFiresOnceAndRepeatingKeepsTheRemainder) {
  SceneTree tree;
  auto* once = tree.root()->makeChild<Timer>("once");
  once->setWaitTime(0.5);
  once->setOneShot(true);
  auto* rep = tree.root()->makeChild<Timer>("rep");
  rep->setWaitTime(0.3);
  int a = 0, b = 0;
  once->onTimeout.connect([&] { ++a; });
  rep->onTimeout.connect([&] { ++b; });
  once->start();
  rep->start();
  frames(tree, 10, 0.1);  // one second
  EXPECT_EQ(a, 1);
  EXPECT_TRUE(once->isStopped());
  EXPECT_EQ(b, 3);  // 0.3, 0.6, 0.9
  // The 0.1 s left after the third firing at 0.9 already counts towards the fourth, so 0.3 - 0.1 =
  // 0.2 remains. Restarting from a full wait at a late frame would lose such remainders.
  EXPECT_NEAR(rep->timeLeft(), 0.2, 1e-6);
}

TEST(Timer, AutostartAndWaitTimeChangeApplyAtTheNextStart) {
  SceneTree tree;
  auto t = std::make_unique<Timer>("t");
  t->setAutostart(true);
  t->setWaitTime(1.0);
  // Autostart acts when the node enters the tree, so the timer is set up before this call.
  // Ownership moves to the tree here, which is why the test goes on with the returned pointer.
  auto* timer = static_cast<Timer*>(tree.root()->addChild(std::move(t)));
  EXPECT_FALSE(timer->isStopped());
  frames(tree, 5, 0.1);
  // A new wait time leaves the running countdown alone: 1.0 - 0.5 still gives 0.5. The 0.2 takes
  // effect after that countdown fires, as the last check shows.
  timer->setWaitTime(0.2);
  EXPECT_NEAR(timer->timeLeft(), 0.5, 1e-6);
  int fired = 0;
  timer->onTimeout.connect([&] { ++fired; });
  frames(tree, 5, 0.1);
  EXPECT_EQ(fired, 1);
  EXPECT_NEAR(timer->timeLeft(), 0.2, 1e-6);
}

TEST(Timer, StopsWithThePausedGameUnlessAlways) {
  SceneTree tree;
  auto* pausable = tree.root()->makeChild<Timer>("p");
  auto* always = tree.root()->makeChild<Timer>("a");
  always->setProcessMode(ProcessMode::Always);
  pausable->start(1.0);
  always->start(1.0);
  tree.setPaused(true);
  frames(tree, 5, 0.1);
  EXPECT_NEAR(pausable->timeLeft(), 1.0, 1e-9);
  EXPECT_NEAR(always->timeLeft(), 0.5, 1e-6);
  // A timer's own pause is separate from the tree's. Resuming the tree therefore does not restart
  // this one, and it stays at 1.0 for two more frames.
  pausable->setPaused(true);
  tree.setPaused(false);
  frames(tree, 2, 0.1);
  EXPECT_NEAR(pausable->timeLeft(), 1.0, 1e-9);
}

TEST(Timer, PhysicsCallbackCountsPhysicsFramesOnly) {
  SceneTree tree;
  auto* t = tree.root()->makeChild<Timer>("t");
  t->setProcessCallback(Timer::Callback::Physics);
  t->start(1.0);
  // A timer set to the physics callback ignores this half second; the physics step below is what
  // takes 1.0 down to 0.75.
  tree.processFrame(0.5);
  EXPECT_NEAR(t->timeLeft(), 1.0, 1e-9);
  tree.physicsFrame(0.25);
  EXPECT_NEAR(t->timeLeft(), 0.75, 1e-9);
}

TEST(Easing, CurvesMeetTheirEndsAndShape) {
  // Expected values follow from the In curve. Out mirrors it, so Quad at 0.5 is 1 - 0.25 = 0.75.
  // InOut squeezes both into halves: Quad at 0.25 is half of 0.25, or 0.125, and Cubic at 0.75 is
  // 1 - 0.125 / 2 = 0.9375.
  struct Case {
    Trans trans;
    Ease ease;
    double at, expect;
  } cases[] = {
      {Trans::Linear, Ease::In, 0.25, 0.25},      {Trans::Quad, Ease::In, 0.5, 0.25},
      {Trans::Quad, Ease::Out, 0.5, 0.75},        {Trans::Quad, Ease::InOut, 0.25, 0.125},
      {Trans::Cubic, Ease::In, 0.5, 0.125},       {Trans::Cubic, Ease::InOut, 0.75, 0.9375},
      {Trans::Sine, Ease::In, 1.0 / 3, 1 - std::cos(3.14159265358979 / 6)},
      {Trans::Sine, Ease::InOut, 0.5, 0.5},       {Trans::Back, Ease::In, 0.5, 0.125 * 2.70158 - 0.25 * 1.70158},
  };
  for (auto& c : cases) EXPECT_NEAR(easeValue(c.trans, c.ease, c.at), c.expect, 1e-9);
  // Each curve must start at 0 and end at 1 with each ease, so even Back, which leaves that range
  // midway, lands on the tween's exact end value.
  for (Trans t : {Trans::Linear, Trans::Sine, Trans::Quad, Trans::Cubic, Trans::Back})
    for (Ease e : {Ease::In, Ease::Out, Ease::InOut}) {
      EXPECT_NEAR(easeValue(t, e, 0), 0, 1e-9);
      EXPECT_NEAR(easeValue(t, e, 1), 1, 1e-9);
    }
  EXPECT_LT(easeValue(Trans::Back, Ease::In, 0.2), 0);   // pulls back first
  EXPECT_GT(easeValue(Trans::Back, Ease::Out, 0.8), 1);  // overshoots
}

TEST(Tween, SequenceOfPropertyIntervalAndCallback) {
  SceneTree tree;
  float alpha = -1;
  std::vector<std::string> log;
  Tween& t = tree.createTween();
  t.tweenProperty<float>([&](float v) { alpha = v; }, 1.0f, 0.0f, 0.5);
  t.tweenInterval(0.25);
  t.tweenCallback([&] { log.push_back("called"); });
  t.onFinished.connect([&] { log.push_back("finished"); });
  frames(tree, 1, 0.25);
  EXPECT_NEAR(alpha, 0.5f, 1e-6);
  frames(tree, 1, 0.25);
  EXPECT_FLOAT_EQ(alpha, 0.0f);
  EXPECT_TRUE(log.empty());
  frames(tree, 1, 0.25);
  // A callback step takes no time, so it runs in the same frame that uses up the interval,
  // followed by onFinished. The finished tween is then no longer counted by the tree.
  EXPECT_EQ(log, (std::vector<std::string>{"called", "finished"}));
  EXPECT_EQ(tree.tweenCount(), 0u);
}

TEST(Tween, ParallelStepsAndGetterStartValue) {
  SceneTree tree;
  Vec2 pos{10, 10};
  Color col{1, 1, 1, 1};
  Tween& t = tree.createTween();
  // With a getter in place of a start value, the tween begins from the current pos: halfway from
  // (10, 10) to (20, 30) is (15, 20).
  t.tweenProperty<Vec2>([&] { return pos; }, [&](Vec2 v) { pos = v; }, Vec2{20, 30}, 1.0);
  // parallel() makes this tweener share the step with the one above instead of following it. It
  // ends at 0.5 while the position runs on to 1.0.
  t.parallel().tweenProperty<Color>([&](Color c) { col = c; }, Color{1, 1, 1, 1}, Color{0, 0, 0, 0}, 0.5);
  frames(tree, 1, 0.5);
  EXPECT_NEAR(pos.x, 15, 1e-5);
  EXPECT_NEAR(pos.y, 20, 1e-5);
  EXPECT_FLOAT_EQ(col.a, 0.0f);
  frames(tree, 1, 0.5);
  EXPECT_NEAR(pos.y, 30, 1e-5);
}

TEST(Tween, LeftoverTimeCarriesIntoTheNextStepAndLoops) {
  SceneTree tree;
  double v = 0;
  int loops = 0;
  Tween& t = tree.createTween();
  t.setLoops(2);
  t.tweenProperty<double>([&](double x) { v = x; }, 0.0, 1.0, 1.0);
  t.onLoopFinished.connect([&](int) { ++loops; });
  // One long frame finishes the first pass at 1.0 and spends the remaining 0.25 in the second, so
  // v is 0.25 and not 0.
  frames(tree, 1, 1.25);
  EXPECT_EQ(loops, 1);
  EXPECT_NEAR(v, 0.25, 1e-9);
  // The second pass needs just 0.75 of this frame. It was the last loop, so the surplus is dropped
  // and v stays at the end value.
  frames(tree, 1, 1.0);
  EXPECT_NEAR(v, 1.0, 1e-9);
  EXPECT_EQ(tree.tweenCount(), 0u);
}

TEST(Tween, BoundTweenWaitsOutsideTheTreeAndDiesWithItsNode) {
  SceneTree tree;
  auto* n = tree.root()->makeChild<Node>("n");
  double v = 0;
  Tween* t = n->createTween();
  ASSERT_NE(t, nullptr);
  t->tweenProperty<double>([&](double x) { v = x; }, 0.0, 10.0, 1.0);
  // The handle can be asked later whether the tween still exists, which the raw pointer cannot
  // tell.
  Ref<Tween> handle(t);
  // Keeping the returned owner leaves the node alive outside the tree. Its tween survives but does
  // not advance until the node is added back.
  auto detached = tree.root()->removeChild(n);
  frames(tree, 3, 0.25);
  EXPECT_EQ(v, 0);
  Node* back = tree.root()->addChild(std::move(detached));
  frames(tree, 1, 0.25);
  EXPECT_NEAR(v, 2.5, 1e-9);
  tree.setPaused(true);
  frames(tree, 1, 0.25);
  EXPECT_NEAR(v, 2.5, 1e-9);
  tree.setPaused(false);
  // Resetting the returned owner destroys the node. The next frame must discard the tween without
  // calling its setter, so v keeps 2.5.
  tree.root()->removeChild(back).reset();
  frames(tree, 1, 0.25);
  EXPECT_FALSE(handle.valid());
  EXPECT_NEAR(v, 2.5, 1e-9);
}

TEST(Tween, StopRewindsKillEndsAndEndlessEmptyLoopIsStopped) {
  SceneTree tree;
  double v = 0;
  Tween& t = tree.createTween();
  t.tweenProperty<double>([&](double x) { v = x; }, 0.0, 1.0, 1.0);
  frames(tree, 1, 0.5);
  // stop() rewinds the tween's position but does not write the start value back, so v stays 0.5.
  // After play() a quarter second gives 0.25, not 0.75.
  t.stop();
  frames(tree, 1, 0.5);
  EXPECT_NEAR(v, 0.5, 1e-9);
  t.play();
  frames(tree, 1, 0.25);
  EXPECT_NEAR(v, 0.25, 1e-9);
  t.kill();
  frames(tree, 1, 0.25);
  EXPECT_EQ(tree.tweenCount(), 0u);

  int calls = 0;
  // Zero loops means endless, and a callback uses no time, so such a loop could spin forever
  // inside one frame. The tree has to end it after fewer than three calls.
  tree.createTween().setLoops(0).tweenCallback([&] { ++calls; });
  frames(tree, 1, 0.1);
  EXPECT_EQ(tree.tweenCount(), 0u);
  EXPECT_LT(calls, 3);
}

TEST(Tween, TweenTransAndEaseApplyToItsPropertyTweeners) {
  SceneTree tree;
  double v = 0;
  tree.createTween().tweenProperty<double>([&](double x) { v = x; }, 0.0, 1.0, 1.0).setTrans(Trans::Quad).setEase(Ease::In);
  frames(tree, 1, 0.5);
  EXPECT_NEAR(v, 0.25, 1e-9);
  double w = 0;
  Tween& t = tree.createTween();
  t.tweenProperty<double>([&](double x) { w = x; }, 0.0, 1.0, 1.0);
  // Set on the tween after the tweener was made, these still reach it, as it has no curve of its
  // own: 1 - 0.5^3 = 0.875.
  t.setTrans(Trans::Cubic).setEase(Ease::Out);
  frames(tree, 1, 0.5);
  EXPECT_NEAR(w, 0.875, 1e-9);
}
