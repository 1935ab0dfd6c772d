/*
 * Generates the chunks of a rectangle, as text, on worker threads while the calling thread
 * consumes them strictly in row order. hashArea is one such consumer and feeds each text to a
 * running SHA-256. Workers and caller share only the ring of slots, guarded by one mutex.
 */
#include "game/world/ChunkHash.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/core/Sha256.h"
#include "engine/core/ThreadPool.h"

namespace game {

void forEachChunkText(const MapGenerator& gen, ChunkArea area, int threads,
                      const std::function<void(Vec2i, const std::string&)>& visit) {
  if (area.to.x < area.from.x || area.to.y < area.from.y) return;
  const size_t w = size_t(area.to.x - area.from.x + 1);
  const size_t count = size_t(area.count());
  const engine::Json names = engine::Json::object();
  // Row order: with from (5, 7) and width 3, k = 4 is chunk (6, 8).
  auto at = [&](size_t k) { return Vec2i{area.from.x + int(k % w), area.from.y + int(k / w)}; };
  auto text = [&](size_t k) {
    auto r = gen.generate(at(k), nullptr, names, true);
    return r ? engine::json::dump(r->toJson()) : std::string("none");
  };
  if (threads <= 1) {
    for (size_t k = 0; k < count; ++k) visit(at(k), text(k));
    return;
  }
  // A ring of slots: chunk k goes to slot k % window, and is only submitted once the chunk
  // window places before it has been handed on, so its slot is free.
  const size_t window = size_t(threads) * 16;
  std::vector<std::optional<std::string>> slots(window);
  std::mutex m;
  std::condition_variable filled;
  // Declared after the slots, mutex and condition its tasks use, so it is destroyed before them.
  engine::ThreadPool pool(threads);
  size_t submitted = 0;
  for (size_t next = 0; next < count; ++next) {
    // With 4 threads the window is 64: chunk 64 shares slot 0 with chunk 0, and is submitted only
    // once next reaches 1.
    for (; submitted < count && submitted < next + window; ++submitted)
      pool.submit([&, k = submitted] {
        std::string t = text(k);
        std::lock_guard<std::mutex> lock(m);
        slots[k % window] = std::move(t);
        filled.notify_all();
      });
    std::string t;
    {
      std::unique_lock<std::mutex> lock(m);
      auto& slot = slots[next % window];
      filled.wait(lock, [&] { return slot.has_value(); });
      t = std::move(*slot);
      // A moved-from optional still has a value; without the reset the wait for the chunk one
      // window later would pass at once.
      slot.reset();
    }
    // Called with the mutex released, so workers can store results meanwhile.
    visit(at(next), t);
  }
}

std::string hashArea(const MapGenerator& gen, ChunkArea area, int threads) {
  engine::Sha256 hash;
  forEachChunkText(gen, area, threads, [&hash](Vec2i p, const std::string& text) {
    hash.update(std::to_string(p.x) + "," + std::to_string(p.y) + ":");
    hash.update(text);
    hash.update("\n");
  });
  return hash.hexDigest();
}

}  // namespace game
