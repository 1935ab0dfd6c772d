#pragma once
// Worker threads plus the queue that carries their results back to the main thread.
// Workers never touch nodes, signals or the renderer; they post a closure instead, and
// the main loop runs the posted closures at the end of the frame (drain()).
// ThreadPool(0) runs each task inline at submit, which keeps tests deterministic.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <type_traits>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class ThreadPool {
 public:
  explicit ThreadPool(int threads);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // Move-only tasks (holding a unique_ptr, say) are fine.
  template <class F>
  void submit(F task) {
    if constexpr (std::is_copy_constructible_v<F>) {
      enqueue(std::function<void()>(std::move(task)));
    } else {
      enqueue([p = std::make_shared<F>(std::move(task))] { (*p)(); });
    }
  }
  // Callable from any thread; the closure runs on the main thread in drain().
  void post(std::function<void()> onMainThread);
  // Runs the posted closures in posting order (including ones posted while draining
  // only on the next drain); returns how many ran. Main thread only.
  int drain();
  // Blocks until every submitted task has finished (posted results may still wait for drain).
  void waitIdle();

  int threadCount() const { return int(m_workers.size()); }
  bool isSynchronous() const { return m_workers.empty(); }
  size_t pendingResults() const;

 private:
  void enqueue(std::function<void()> task);
  void workerLoop();

  std::vector<std::thread> m_workers;
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_idle;
  std::deque<std::function<void()>> m_tasks;
  int m_running = 0;
  bool m_stopping = false;

  mutable std::mutex m_resultMutex;
  std::deque<std::function<void()>> m_results;
};

}  // namespace engine
