#pragma once
// The chunk records of the world: one for every chunk coordinate anything has asked about
// (until the chunk is cleared), and the enabled ones in the order they were enabled (the
// water steps walk that order). Main thread only; a worker gets the records it may touch
// handed to it, never this table.
#include <memory>

#include "engine/core/Math.h"
#include "game/world/ChunkOrderedMap.h"
#include "game/world/chunkData.h"

namespace game {

class ChunkPool {
 public:
  using Records = ChunkOrderedMap<std::shared_ptr<chunkData>>;

  // Null when no record exists; never creates one. (Inline: the window and the reveal
  // look up dozens of records a frame.)
  chunkData* find(Vec2i coord) const {
    const std::shared_ptr<chunkData>* rec = m_chunks.find(coord);
    return rec ? rec->get() : nullptr;
  }
  chunkData* findWorldPos(Vec2 pixel) const;
  // The shared record (a task or a deferred call may keep it past a clear); null if none.
  const std::shared_ptr<chunkData>* findShared(Vec2i coord) const { return m_chunks.find(coord); }
  // Never null: the record is created EMPTY when missing.
  chunkData* get(Vec2i coord) {
    if (chunkData* rec = find(coord)) return rec;
    return m_chunks.set(coord, std::make_shared<chunkData>(coord)).get();
  }
  chunkData* getWorldPos(Vec2 pixel);

  const Records& all() const { return m_chunks; }
  const Records& active() const { return m_active; }

  // Marks the record enabled and appends it to the enabled order.
  void activate(const std::shared_ptr<chunkData>& chunk);
  void deactivate(chunkData& chunk);
  // Drops the record of `coord` from both tables (its holders keep their copies).
  void erase(Vec2i coord);
  void clear();

 private:
  Records m_chunks;  // every record that exists
  Records m_active;  // enabled, in order of enabling
};

}  // namespace game
