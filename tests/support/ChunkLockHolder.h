/*
 * Constructor and destructor talk to the helper thread through two flags guarded by m: locked
 * reports that the chunk's lock is held, release lets it go.
 */
#pragma once
// Holds a chunk's water lock on another thread until destroyed, as a busy worker would.
#include <condition_variable>
#include <mutex>
#include <thread>

#include "game/world/chunkData.h"

struct ChunkLockHolder {
  std::mutex m;
  std::condition_variable cv;
  bool locked = false, release = false;
  std::thread t;
  explicit ChunkLockHolder(game::chunkData& c) {
    t = std::thread([this, &c] {
      std::lock_guard hold(c.water_mutex);
      std::unique_lock l(m);
      locked = true;
      cv.notify_all();
      // Waiting gives up m but keeps the water lock.
      cv.wait(l, [this] { return release; });
    });
    std::unique_lock l(m);
    cv.wait(l, [this] { return locked; });
  }
  ~ChunkLockHolder() {
    {
      std::lock_guard l(m);
      release = true;
    }
    cv.notify_all();
    // After the join the water lock is free again.
    t.join();
  }
  ChunkLockHolder(const ChunkLockHolder&) = delete;
  ChunkLockHolder& operator=(const ChunkLockHolder&) = delete;
};
