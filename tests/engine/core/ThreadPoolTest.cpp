/*
 * Exercises the pool's two paths: submit() hands work to a worker, and post() queues a result that
 * drain() runs on the calling thread. Tests of a live pool call waitIdle() before they read what
 * its tasks changed.
 */
#include "engine/core/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace engine;

TEST(ThreadPool, ResultsRunOnTheMainThreadOnlyWhenDrained) {
  ThreadPool pool(4);
  const auto mainId = std::this_thread::get_id();
  std::atomic<int> offMain{0};
  int results = 0;
  bool allOnMain = true;
  for (int i = 0; i < 100; ++i)
    pool.submit([&, i] {
      if (std::this_thread::get_id() != mainId) ++offMain;
      pool.post([&, i] {
        ++results;
        if (std::this_thread::get_id() != mainId) allOnMain = false;
      });
    });
  pool.waitIdle();
  // waitIdle() covers tasks but not posted results, so results is still 0; the plain int works
  // because drain() touches it on this thread.
  EXPECT_EQ(results, 0);
  EXPECT_EQ(pool.drain(), 100);
  EXPECT_EQ(results, 100);
  EXPECT_TRUE(allOnMain);
  EXPECT_EQ(offMain, 100);
  EXPECT_EQ(pool.drain(), 0);
}

TEST(ThreadPool, SynchronousModeRunsTasksAtSubmit) {
  // Zero workers means submit() runs the task before returning, while post() still waits for
  // drain().
  ThreadPool pool(0);
  int ran = 0;
  pool.submit([&] { ++ran; });
  EXPECT_EQ(ran, 1);
  pool.post([&] { ran += 10; });
  EXPECT_EQ(ran, 1);
  pool.drain();
  EXPECT_EQ(ran, 11);
}

TEST(ThreadPool, AThrowingTaskDoesNotStopTheWorkers) {
  ThreadPool pool(1);
  std::atomic<int> ran{0};
  // The sole worker must survive this exception to reach the next task.
  pool.submit([] { throw std::runtime_error("boom"); });
  pool.submit([&] { ++ran; });
  pool.waitIdle();
  EXPECT_EQ(ran, 1);
}

TEST(ThreadPool, DestructorFinishesQueuedTasks) {
  std::atomic<int> ran{0};
  {
    ThreadPool pool(2);
    for (int i = 0; i < 50; ++i) pool.submit([&] { ++ran; });
  }
  EXPECT_EQ(ran, 50);
}

TEST(ThreadPool, AcceptsMoveOnlyTasks) {
  ThreadPool pool(1);
  auto value = std::make_unique<int>(41);
  std::atomic<int> got{0};
  pool.submit([v = std::move(value), &got] { got = *v + 1; });
  pool.waitIdle();
  EXPECT_EQ(got, 42);
}
