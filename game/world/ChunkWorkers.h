#pragma once
// The chunk world's worker pool, shared by generation and water tasks, and the rule for
// what workers hand back: a hand-back runs on the main thread at the end of the frame
// (drain), and one that is drained while the pool shuts down applies nothing, because
// what it would change is being torn down or regenerated.
#include <memory>
#include <utility>

#include "engine/core/ThreadPool.h"

namespace game {

class ChunkWorkers {
 public:
  // threads = 0 runs every task at submit (tests, for a fixed order).
  explicit ChunkWorkers(int threads);

  engine::ThreadPool& pool() { return *m_pool; }

  template <class F>
  void submit(F task) {
    m_pool->submit(std::move(task));
  }
  // From a worker: `onMainThread` runs at the next drain unless the pool shuts down first.
  template <class F>
  void handBack(F onMainThread) {
    m_pool->post([this, f = std::move(onMainThread)]() mutable {
      if (!m_shuttingDown) f();
    });
  }
  // Runs the hand-backs waiting; the tree's end of frame does this.
  int drain() { return m_pool->drain(); }
  // Blocks until no task runs (generation reads the generator's layout, say).
  void waitIdle() { m_pool->waitIdle(); }
  // Waits for running and queued tasks and drops the hand-backs not yet drained.
  void shutdown();

 private:
  std::unique_ptr<engine::ThreadPool> m_pool;
  bool m_shuttingDown = false;
};

}  // namespace game
