/*
 * Checks that a signal calls receivers in connection order, copes with being edited or emitted
 * again from inside a receiver, and forgets a receiver whose owner has died; the last test checks
 * that a Ref notices the same kind of death.
 */
#include "engine/core/Signal.h"

#include <gtest/gtest.h>

#include "engine/core/Node.h"

using namespace engine;

TEST(Signal, CallsReceiversInConnectionOrder) {
  Signal<int> s;
  std::vector<int> order;
  s.connect([&](int v) { order.push_back(v * 10 + 1); });
  s.connect([&](int v) { order.push_back(v * 10 + 2); });
  s.emit(3);
  EXPECT_EQ(order, (std::vector<int>{31, 32}));
}

TEST(Signal, EditsDuringEmitTakeEffectSafely) {
  Signal<> s;
  std::vector<std::string> calls;
  // Declared first and captured by reference: the first receiver reads it during emit, after the
  // second connect has filled it in.
  ConnectionId second = 0;
  s.connect([&] {
    calls.push_back("a");
    s.disconnect(second);                          // removed before it runs
    s.connect([&] { calls.push_back("late"); });  // waits for the next emit
  });
  second = s.connect([&] { calls.push_back("b"); });
  s.emit();
  EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
  calls.clear();
  s.emit();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "late"}));
}

TEST(Signal, DropsReceiverWhenOwnerDies) {
  Signal<> s;
  int calls = 0;
  auto owner = std::make_unique<Node>();
  s.connect(owner.get(), [&] { ++calls; });
  s.emit();
  owner.reset();
  // By the end of this emit the dead owner's connection is removed, not just skipped.
  s.emit();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(s.connectionCount(), 0u);
}

TEST(Signal, ConnectOnceRunsOnce) {
  Signal<> s;
  int calls = 0;
  // The connection has to be spent before the call is made, or the inner emit would recurse
  // without end.
  s.connectOnce([&] { ++calls; s.emit(); });  // re-entrant emit must not call it again
  s.emit();
  s.emit();
  EXPECT_EQ(calls, 1);
}

TEST(Ref, TellsWhetherTheObjectStillExists) {
  auto n = std::make_unique<Node>("n");
  Ref<Node> r(n.get());
  EXPECT_TRUE(r.valid());
  EXPECT_EQ(r->name(), "n");
  n.reset();
  EXPECT_FALSE(r.valid());
  EXPECT_EQ(r.get(), nullptr);
}
