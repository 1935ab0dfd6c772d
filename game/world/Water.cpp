#include "game/world/Water.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "game/world/ChunkCoords.h"
#include "game/world/WaterMesh.h"
#include "game/world/chunkData.h"

namespace game {

using engine::Vec2;
using engine::Vec2i;
namespace cc = chunkcoords;

namespace {

// A neighbour's lock for one sub-step. Holds nothing when the neighbour is the stepping
// chunk (its lock is the caller's) or a chunk this sub-step already holds.
class NeighbourLock {
 public:
  NeighbourLock() = default;
  bool held() const { return m_held; }
  // Waiting: only ever used for the chunk below.
  void wait(chunkData& c, const chunkData& self) {
    m_held = true;
    if (&c != &self) m_lock = std::unique_lock(c.water_mutex);
  }
  // One try; `shared` is a chunk already locked by the caller.
  void tryOnce(chunkData& c, const chunkData& self, const chunkData* shared = nullptr) {
    if (&c == &self || &c == shared) {
      m_held = true;
      return;
    }
    m_lock = std::unique_lock(c.water_mutex, std::try_to_lock);
    m_held = m_lock.owns_lock();
  }
  // A side neighbour: a second try after 1 ms when `patient`. Columns side by side step in
  // different ticks, so a busy side is rare and short.
  void trySide(chunkData& c, const chunkData& self, bool patient) {
    tryOnce(c, self);
    if (m_held || !patient) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    tryOnce(c, self);
  }

 private:
  std::unique_lock<std::mutex> m_lock;
  bool m_held = false;
};

class Step {
 public:
  Step(chunkData& self, const ChunkNeighbours& around, int64_t timestamp, int firstSolid)
      : m_self(self), m_around(around), m_firstSolid(firstSolid), m_even((timestamp & 1) == 0) {}

  void run() {
    // Cells woken during this step wait for the next one.
    const std::vector<Vec2i> keys = m_self.active_cells.keys();
    uint32_t rows = 0;  // the chunk rows that had awake cells
    for (Vec2i p : keys) {
      stepCell(p);
      rows |= 1u << cc::localTile(p).y;
    }
    for (int y = 0; y < cc::CHUNKSIZE; ++y)
      if (rows & (1u << y)) levelSurfaceRow(cc::firstTile(m_self.coord).y + y);
  }

 private:
  chunkData* holder(Vec2i tile) const {
    const Vec2i c = cc::chunkOfTile(tile);
    return c == m_self.coord ? &m_self : m_around.at(c);
  }
  static double amountIn(const chunkData& c, Vec2i t, double none) {
    const WaterCell* w = c.cells.find(t);
    return w ? w->amount : none;
  }
  bool solid(const chunkData& c, Vec2i t) const {
    auto it = c.blocks.find(t);
    return it != c.blocks.end() && it->second >= 0 && it->second >= m_firstSolid;
  }
  static bool fellAt(const chunkData& c, Vec2i t) {
    const WaterCell* w = c.cells.find(t);
    return w && w->fell;
  }
  static void wake(chunkData& c, Vec2i t) { c.active_cells.set(t, 1); }
  void sleep(Vec2i p) { m_self.active_cells.erase(p); }
  // Puts a cell that has stepped to sleep. Less than the minimum would go at the cell's
  // next step, which a sleeping cell never gets: it would hang on as a thin line of water
  // in the air, so it goes now.
  void rest(Vec2i p, double a) {
    if (a < Water::MIN_AMOUNT) m_self.cells.erase(p);
    sleep(p);
  }

  // Before water moves sideways it pours into the partly filled cell below where it goes:
  // below the side neighbour (spreadOne) or below the cell three to the side (levelThree).
  // `shared` is the side chunk this sub-step holds.
  void topUp(Vec2i t, const chunkData* shared, double& a, bool& changed) {
    chunkData* g = holder(t);
    if (!g) return;
    NeighbourLock lock;
    lock.tryOnce(*g, m_self, shared);
    if (!lock.held()) return;
    const double rd = amountIn(*g, t, -1);
    if (!(rd > 0 && rd < Water::FULL)) return;
    double f = std::min(1 - rd, a);
    if (rd + f > Water::SNAP) f = 1 - rd;
    g->cells.set(t, WaterCell{rd + f, false, 0});
    if (f > Water::WAKE_FLOW) {
      wake(*g, t);
      changed = true;
    }
    a = a - f;
  }

  // Spreads into the side neighbour at `dir` (+1 right, -1 left) when it is open and holds
  // less: after the top-up below it, half the difference moves over. stepCell runs it for
  // the right, then for the left, each followed by levelThree. False when the neighbour
  // chunk is missing (the cell goes to sleep).
  bool spreadOne(Vec2i p, int dir, WaterCell& cell, double& a, bool& changed, bool& restricted) {
    const Vec2i n = p + Vec2i{dir, 0};
    chunkData* side = holder(n);
    if (!side) return false;
    NeighbourLock lock;
    lock.trySide(*side, m_self, dir > 0 ? m_even : !m_even);
    if (!lock.held()) {
      restricted = true;
      return true;
    }
    const double r = amountIn(*side, n, 0);
    if (!(r < a) || solid(*side, n)) return true;
    topUp(n + Vec2i{0, 1}, side, a, changed);
    // The top-up may have taken all there was (its snap even a little more): moving half
    // of a negative difference would make a cell of negative water.
    if (!(a > r)) {
      cell.amount = a;
      return true;
    }
    double f = (a - r) * 0.5;
    if (r + f > Water::SNAP) f = 1 - r;
    // A new cell below the minimum would only be deleted at its next step, and the source
    // would spread again: a thin front would drain a pool away step by step.
    if (r <= 0 && f < Water::MIN_AMOUNT) return true;
    side->cells.set(n, WaterCell{r + f, fellAt(*side, n), dir * f});
    // A new cell always gets a step of its own, so a thin film never stays hanging.
    if (f > Water::WAKE_FLOW || r <= 0) {
      wake(*side, n);
      changed = true;
    }
    a = a - f;
    cell.amount = a;
    cell.flow = dir * f;
    return true;
  }

  // Levels toward side `dir` when the neighbour there is open and holds less: after the
  // top-up below the cell three to that side, this cell, the neighbour and that far cell
  // share their water equally, when the far cell lies in this chunk and holds water
  // without being full. False when the far cell's chunk is missing.
  bool levelThree(Vec2i p, Vec2i local, int dir, WaterCell& cell, double& a, bool& changed) {
    const Vec2i far = p + Vec2i{3 * dir, 0};
    chunkData* farChunk = holder(far);
    if (!farChunk) return false;
    NeighbourLock lock;
    lock.trySide(*farChunk, m_self, dir > 0 ? m_even : !m_even);
    if (!lock.held()) return true;
    // The near cell lies in this chunk or in the far one, which this sub-step holds.
    const Vec2i n = p + Vec2i{dir, 0};
    chunkData* nearChunk = holder(n);
    if (!nearChunk) return true;
    const double r = amountIn(*nearChunk, n, 0);
    if (!(r < a) || solid(*nearChunk, n)) return true;
    topUp(far + Vec2i{0, 1}, farChunk, a, changed);
    // What was poured below leaves this cell even when no levelling follows.
    cell.amount = a;
    const bool inside = dir > 0 ? local.x < cc::CHUNKSIZE - 3 : local.x > 2;
    if (!inside) return true;
    const double rr = amountIn(m_self, far, -1);
    if (!(rr >= 0 && rr < Water::FULL) || !(a > r)) return true;
    double h = (a + r + rr) / 3;
    if (h > Water::SNAP) h = 1;
    if (r <= 0 && h < Water::MIN_AMOUNT) return true;
    m_self.cells.set(n, WaterCell{h, fellAt(m_self, n), 0});
    m_self.cells.set(far, WaterCell{h, fellAt(m_self, far), 0});
    // The left side wakes only on bigger changes, so levelling does not ping-pong.
    const double wakeAbove = dir > 0 ? 0.01 : 0.05;
    if (std::abs(a - h) > wakeAbove) {
      wake(m_self, n);
      wake(m_self, far);
      changed = true;
    }
    cell.amount = h;
    cell.flow = dir > 0 ? a - h : h - a;
    a = h;
    return true;
  }

  // A cell that lies on the surface and rests: water in it, nothing above it, and solid
  // ground or a full cell below it (in this chunk or the one below, whose lock the step
  // may wait for).
  bool restsAtSurface(Vec2i t) const {
    const WaterCell* w = m_self.cells.find(t);
    if (!w || !(w->amount > 0) || solid(m_self, t)) return false;
    const Vec2i up = t + Vec2i{0, -1};
    if (const chunkData* c = holder(up); c == &m_self && amountIn(m_self, up, 0) >= Water::MIN_AMOUNT) return false;
    const Vec2i down = t + Vec2i{0, 1};
    if (cc::chunkOfTile(down) == m_self.coord) return solid(m_self, down) || amountIn(m_self, down, 0) >= Water::FULL;
    chunkData* below = holder(down);
    if (!below) return false;
    NeighbourLock lock;
    lock.tryOnce(*below, m_self);
    return lock.held() && (solid(*below, down) || amountIn(*below, down, 0) >= Water::FULL);
  }

  // Settled water lies level: spreading by halves goes to sleep once neighbours differ by
  // less than what wakes them, and those small steps add up along a lake to a slope of
  // several pixels. So once a run of resting surface cells of a row that was awake has
  // gone to sleep whole, it shares its water equally (the total is kept). A run ends at a
  // wall, a gap, a cell that does not rest, or the chunk's edge; at the edge the spreading
  // across leaves at most what wakes a cell.
  void levelSurfaceRow(int y) {
    const int x0 = cc::firstTile(m_self.coord).x, x1 = x0 + cc::CHUNKSIZE;
    for (int x = x0; x < x1;) {
      if (!restsAtSurface({x, y})) {
        ++x;
        continue;
      }
      int end = x;
      double sum = 0, lo = 2, hi = -1;
      bool asleep = true;
      for (; end < x1 && restsAtSurface({end, y}); ++end) {
        const double a = m_self.cells.find({end, y})->amount;
        sum += a;
        lo = std::min(lo, a);
        hi = std::max(hi, a);
        asleep = asleep && !m_self.active_cells.contains({end, y});
      }
      const int n = end - x;
      if (asleep && n > 1 && hi - lo > LEVEL_EPSILON) {
        const double h = sum / n;
        for (int k = x; k < end; ++k) {
          WaterCell* w = m_self.cells.find({k, y});
          w->amount = h;
          w->flow = 0;
          w->fell = false;
        }
      }
      x = end;
    }
  }
  static constexpr double LEVEL_EPSILON = 1e-6;

  void wakeIfFuller(Vec2i t, double than, bool onlyPositive) {
    chunkData* c = holder(t);
    if (!c) return;
    NeighbourLock lock;
    lock.tryOnce(*c, m_self);
    if (!lock.held()) return;
    const WaterCell* w = c->cells.find(t);
    if (!w || !(w->amount > 0)) return;
    if (!onlyPositive && !(w->amount > than)) return;
    wake(*c, t);
  }

  void stepCell(Vec2i p) {
    WaterCell* cellp = m_self.cells.find(p);
    if (!cellp) {
      // A key whose cell went elsewhere would keep the chunk awake for good.
      sleep(p);
      return;
    }
    // List nodes stay put while other cells are added, so the reference stays valid
    // until this cell itself is erased below.
    WaterCell& cell = *cellp;
    double a = cell.amount;
    if (a < Water::MIN_AMOUNT) {
      m_self.cells.erase(p);
      m_self.active_cells.erase(p);
      return;
    }
    const Vec2i local = cc::localTile(p);
    bool changed = false, restricted = false;

    // Down.
    {
      const Vec2i b = p + Vec2i{0, 1};
      chunkData* below = holder(b);
      if (!below) {
        sleep(p);
        return;
      }
      NeighbourLock lock;
      lock.wait(*below, m_self);
      const double d = amountIn(*below, b, 0);
      if (a > 0 && d < Water::FULL && !solid(*below, b)) {
        double f = std::min(1 - d, a);
        if (d + f > Water::SNAP) f = 1 - d;
        below->cells.set(b, WaterCell{d + f, true, 0});
        if (f > Water::WAKE_FLOW) {
          wake(*below, b);
          changed = true;
        }
        a = a - f;
        cell.amount = a;
      }
    }
    // Sideways, the right first.
    if (!spreadOne(p, 1, cell, a, changed, restricted) || !levelThree(p, local, 1, cell, a, changed) ||
        !spreadOne(p, -1, cell, a, changed, restricted) || !levelThree(p, local, -1, cell, a, changed)) {
      rest(p, a);
      return;
    }
    if (changed) {
      wakeIfFuller(p + Vec2i{1, 0}, a, false);
      wakeIfFuller(p + Vec2i{-1, 0}, a, false);
      wakeIfFuller(p + Vec2i{0, -1}, a, true);
    }
    if (solid(m_self, p)) {
      m_self.cells.erase(p);
      m_self.active_cells.erase(p);
    } else if (!changed && !restricted) {
      rest(p, a);
    }
  }

  chunkData& m_self;
  const ChunkNeighbours& m_around;
  int m_firstSolid;
  bool m_even;
};

}  // namespace

void Water::updateChunkWater(chunkData& chunk, const ChunkNeighbours& around, int64_t timestamp,
                             int firstSolidTileId) {
  Step(chunk, around, timestamp, firstSolidTileId).run();
}

ChunkWaterMesh Water::generateChunkWater(chunkData& chunk) {
  ChunkWaterMesh m;
  const size_t n = chunk.cells.size();
  m.vertices.reserve(4 * n);
  m.uvs.reserve(4 * n);
  m.indices.reserve(6 * n);
  const Vec2i first = cc::firstTile(chunk.coord);
  int k = 0;
  for (auto& [p, cell] : chunk.cells) {
    // A cell emptied by its last step (it goes at its next one) would be drawn as a quad of
    // no height with a surface line on it: a thin line of water hanging where water was.
    if (!cell.fell && !(cell.amount >= Water::MIN_AMOUNT)) {
      cell.flow = 0;
      continue;
    }
    double s = 0, t = 0;
    if (cell.fell) {
      cell.fell = false;
    } else {
      s = 8 - 8 * cell.amount;
      t = 4 * cell.flow;
    }
    cell.flow = 0;
    const Vec2i local = p - first;
    const double ox = 8.0 * local.x, oy = 8.0 * local.y;
    // Overfilled or broken cells must not throw spikes across the chunk.
    auto top = [oy](double y) { return float(std::isfinite(y) ? std::clamp(y, oy - 8, oy + 8) : oy); };
    m.vertices.push_back({float(ox), top(oy + s - t)});
    m.vertices.push_back({float(ox + 8), top(oy + s + t)});
    m.vertices.push_back({float(ox), float(oy + 8)});
    m.vertices.push_back({float(ox + 8), float(oy + 8)});
    for (Vec2 uv : {Vec2{0, 0}, Vec2{1, 0}, Vec2{0, 1}, Vec2{1, 1}}) m.uvs.push_back(uv);
    for (int i : {0, 1, 2, 3, 2, 1}) m.indices.push_back(4 * k + i);
    ++k;
  }
  return m;
}

std::unique_ptr<engine::Node2D> Water::makeWaterMesh(const ChunkWaterMesh& mesh) const {
  return std::make_unique<WaterMesh>(mesh, bodyTop, bodyBottom, surface);
}

}  // namespace game
