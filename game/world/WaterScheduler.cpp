#include "game/world/WaterScheduler.h"

#include <cmath>
#include <mutex>
#include <vector>

#include "game/world/ChunkCoords.h"
#include "game/world/ChunkLayers.h"
#include "game/world/ChunkPool.h"
#include "game/world/ChunkWindows.h"
#include "game/world/ChunkWorkers.h"

namespace game {

using engine::Node;
using engine::Node2D;
namespace cc = chunkcoords;

void WaterScheduler::update(double clock) {
  if (!(clock > m_nextTickTime)) return;
  m_nextTickTime = clock + 1.0 / 60.0;
  ++m_tickNr;
  if (!m_rule) return;
  // Steps: the newest enabled chunk first, each column in its own tick of four.
  const std::vector<Vec2i> keys = m_chunks.active().keys();
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
    const std::shared_ptr<chunkData>* sp = m_chunks.active().find(*it);
    if (!sp) continue;
    chunkData& rec = **sp;
    if (rec.water_state != WaterState::IDLE || (int64_t(it->x) + m_tickNr) % 4 != 2) continue;
    // A neighbour's step may hold the lock for a moment; this chunk waits for a later tick.
    std::unique_lock lock(rec.water_mutex, std::try_to_lock);
    if (!lock.owns_lock() || rec.cells.empty()) continue;
    if (!rec.active_cells.empty()) rec.updatewater = true;
    lock.unlock();
    rec.water_state = WaterState::STEPPING;
    updateWater(*sp, clock);
  }
  if (!m_build || !m_makeMesh) return;
  // Meshes: only chunks in the local view, two ticks after their step at the earliest.
  const ChunkWindows::Window view = m_windows.getScreenChunkRect(nullptr);
  for (auto& [c, sp] : m_chunks.active()) {
    chunkData& rec = *sp;
    if (!view.contains(c) || rec.water_state != WaterState::STEPPED || (int64_t(c.x) + m_tickNr) % 4 != 0) continue;
    std::unique_lock lock(rec.water_mutex, std::try_to_lock);
    if (!lock.owns_lock()) continue;
    const bool settled = rec.active_cells.empty() && rec.watermesh.valid() && !rec.updatewater;
    lock.unlock();
    if (settled) continue;
    rec.water_state = WaterState::MESHING;
    generateWater(sp);
  }
}

ChunkNeighbours WaterScheduler::neighboursOf(Vec2i coord) const {
  ChunkNeighbours n;
  n.centre = coord;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const std::shared_ptr<chunkData>* sp = m_chunks.findShared(coord + Vec2i{dx, dy});
      if (sp && (*sp)->state == ChunkState::GENERATED) n.around[size_t((dy + 1) * 3 + (dx + 1))] = *sp;
    }
  return n;
}

void WaterScheduler::updateWater(const std::shared_ptr<chunkData>& chunk, double clock) {
  // The worker gets the records it may touch now; it never reads the chunk table.
  ChunkNeighbours around = neighboursOf(chunk->coord);
  if (!around.at(chunk->coord)) around.around[4] = chunk;
  const int64_t timestamp = int64_t(std::floor(15.0 * clock));
  Rule rule = m_rule;
  ChunkWorkers* workers = &m_workers;
  m_workers.submit([this, workers, chunk, around = std::move(around), timestamp, rule] {
    {
      std::lock_guard lock(chunk->water_mutex);
      if (rule) rule(*chunk, around, timestamp);
    }
    workers->handBack([this, chunk] { updateWaterFinished(*chunk); });
  });
}

void WaterScheduler::updateWaterFinished(chunkData& chunk) { chunk.water_state = WaterState::STEPPED; }

void WaterScheduler::generateWater(const std::shared_ptr<chunkData>& chunk) {
  MeshBuilder build = m_build;
  ChunkWorkers* workers = &m_workers;
  m_workers.submit([this, workers, chunk, build] {
    std::unique_lock lock(chunk->water_mutex, std::try_to_lock);
    if (!lock.owns_lock()) {
      // Busy: back to STEPPED so that a later tick tries the build again, instead of
      // leaving the chunk MESHING for good.
      workers->handBack([chunk] {
        if (chunk->water_state == WaterState::MESHING) chunk->water_state = WaterState::STEPPED;
      });
      return;
    }
    auto mesh = std::make_shared<ChunkWaterMesh>();
    if (!chunk->cells.empty() && build) *mesh = build(*chunk);
    lock.unlock();
    workers->handBack([this, chunk, mesh] { generateWaterFinished(*chunk, *mesh); });
  });
}

void WaterScheduler::generateWaterFinished(chunkData& chunk, const ChunkWaterMesh& mesh) {
  std::unique_lock lock(chunk.water_mutex, std::try_to_lock);
  if (!lock.owns_lock()) {
    // The new mesh is dropped and the old one stays until the next build.
    chunk.water_state = WaterState::IDLE;
    return;
  }
  Node2D* old = chunk.watermesh.get();
  if (chunk.cells.empty()) {
    chunk.watermesh.reset();
    lock.unlock();
    chunk.freeNode(old);
    chunk.water_state = WaterState::IDLE;
    return;
  }
  std::unique_ptr<Node2D> node = m_makeMesh ? m_makeMesh(mesh) : nullptr;
  Node2D* made = node.get();
  if (made) {
    made->setPosition(cc::chunkOrigin(chunk.coord));
    chunk.watermesh = made;
  }
  const bool asleep = chunk.active_cells.empty();
  lock.unlock();
  if (old && old != made) chunk.freeNode(old);
  if (asleep) chunk.updatewater = false;
  if (made) {
    Node* layer = m_layers.water.get();
    if (chunk.active && layer) layer->addChild(std::move(node));
    else chunk.detached.push_back({std::move(node), m_layers.water});
  }
  chunk.water_state = WaterState::IDLE;
}

void WaterScheduler::wakeWater(Vec2i tile) {
  chunkData* rec = m_chunks.find(cc::chunkOfTile(tile));
  if (!rec) return;
  std::lock_guard lock(rec->water_mutex);
  if (rec->cells.contains(tile)) rec->active_cells.set(tile, 1);
}

void WaterScheduler::wakeBorderWater(Vec2i coord) {
  struct Side {
    Vec2i offset;
    bool row;  // a row (fixed local y) or a column (fixed local x)
    int fixed;
  };
  for (const Side& s : {Side{{0, -1}, true, cc::CHUNKSIZE - 1}, Side{{-1, 0}, false, cc::CHUNKSIZE - 1},
                        Side{{1, 0}, false, 0}}) {
    chunkData* n = m_chunks.find(coord + s.offset);
    if (!n) continue;
    std::lock_guard lock(n->water_mutex);
    if (n->cells.empty()) continue;
    const Vec2i base = cc::firstTile(n->coord);
    for (int i = 0; i < cc::CHUNKSIZE; ++i) {
      const Vec2i t = base + (s.row ? Vec2i{i, s.fixed} : Vec2i{s.fixed, i});
      if (n->cells.contains(t)) n->active_cells.set(t, 1);
    }
  }
}

}  // namespace game
