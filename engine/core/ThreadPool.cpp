/*
 * Tasks go through one queue to the workers, and closures meant for the main thread come back
 * through a second queue with its own mutex. submit() ends in enqueue(), a worker picks the task
 * up in workerLoop(), and whatever the task hands to post() waits there for drain().
 */
#include "engine/core/ThreadPool.h"

#include <exception>

#include "engine/core/Log.h"

namespace engine {

ThreadPool::ThreadPool(int threads) {
  for (int i = 0; i < threads; ++i) m_workers.emplace_back([this] { workerLoop(); });
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  // Queued tasks still run: they may hold the only copy of work a caller waits for.
  for (auto& t : m_workers) t.join();
}

// An exception that left a worker's thread function would end the whole program, so it is logged
// here instead.
static void runGuarded(const std::function<void()>& fn, const char* where) {
  try {
    fn();
  } catch (const std::exception& e) {
    Log::error(std::string(where) + " threw: " + e.what());
  } catch (...) {
    Log::error(std::string(where) + " threw");
  }
}

void ThreadPool::enqueue(std::function<void()> task) {
  if (m_workers.empty()) {
    runGuarded(task, "Task");
    return;
  }
  {
    std::lock_guard lock(m_mutex);
    m_tasks.push_back(std::move(task));
  }
  m_wake.notify_one();
}

void ThreadPool::workerLoop() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(m_mutex);
      m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
      // The queue can be empty here only when stopping, so a worker leaves after the backlog is
      // done.
      if (m_tasks.empty()) return;
      task = std::move(m_tasks.front());
      m_tasks.pop_front();
      // Counted under the same lock as the pop; otherwise waitIdle() could see an empty queue and
      // miss this task.
      ++m_running;
    }
    runGuarded(task, "Task");
    {
      std::lock_guard lock(m_mutex);
      --m_running;
      if (m_running == 0 && m_tasks.empty()) m_idle.notify_all();
    }
  }
}

void ThreadPool::post(std::function<void()> onMainThread) {
  std::lock_guard lock(m_resultMutex);
  m_results.push_back(std::move(onMainThread));
}

int ThreadPool::drain() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(m_resultMutex);
    // Taking the batch out lets closures run without the lock, so one may call post() itself.
    batch.swap(m_results);
  }
  for (auto& fn : batch) runGuarded(fn, "Posted result");
  return int(batch.size());
}

void ThreadPool::waitIdle() {
  if (m_workers.empty()) return;
  std::unique_lock lock(m_mutex);
  m_idle.wait(lock, [this] { return m_running == 0 && m_tasks.empty(); });
}

size_t ThreadPool::pendingResults() const {
  std::lock_guard lock(m_resultMutex);
  return m_results.size();
}

}  // namespace engine
