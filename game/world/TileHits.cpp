/*
 * Carries a hit or blast through to its consequences for the tiles. hit finds the tile and starts
 * or renews a paint node on it; the per-frame updates count the paint down until it explodes.
 * Broken tiles go through destroyTile, which spawns drops and may queue a timed special, and
 * runSpecials may break further tiles in turn. Because these paths call back into one another, the
 * loops over paintedTiles and specialQueue work on copied tile lists and look their entries up
 * again.
 */
#include "game/world/TileHits.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "game/content/ProcGen.h"
#include "game/world/TilePaint.h"

namespace game {

using engine::Vec2;
using engine::Vec2i;

namespace {
constexpr int TILE = 8;
// Tile 2 spans pixels 16 to 23, so its centre is 2 * 8 + 4 = 20.
Vec2 tileCentre(Vec2i t) { return {float(t.x * TILE + TILE / 2), float(t.y * TILE + TILE / 2)}; }
Vec2 tileCorner(Vec2i t) { return {float(t.x * TILE), float(t.y * TILE)}; }
}  // namespace

TileHits::TileHits(TileGrid& grid, TileContent content, Hooks hooks)
    : m_grid(grid), m_content(std::move(content)), m_hooks(std::move(hooks)) {}

// The bounds are tested before the cast, since converting a NaN or an oversized float to int is
// undefined.
std::optional<Vec2i> TileHits::tileAt(Vec2 p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > MAX_COORD || std::fabs(p.y) > MAX_COORD)
    return std::nullopt;
  // floor keeps negative positions right: pixel -1 belongs to tile -1, where plain truncation
  // would give tile 0.
  return Vec2i{int(std::floor(p.x / TILE)), int(std::floor(p.y / TILE))};
}

// Hardness above the strength shrinks the circle. With radius 5, hardness 13 and strength 10, d is
// 3 and the limit is 25 - 9 = 16, so the block breaks up to 4 tiles from the centre. Hardness at
// or below the strength leaves the full circle.
bool TileHits::blastBreaks(int x, int y, int radius, int hardness, int strength) {
  if (radius < 0) return false;
  const int64_t r2 = int64_t(radius) * radius;
  const int64_t d2 = int64_t(x) * x + int64_t(y) * y;
  const int64_t d = std::max<int64_t>(int64_t(hardness) - strength, 0);
  // Beyond the radius the square alone exceeds r²; this also keeps d² from overflowing.
  if (d > radius) return false;
  return d2 <= r2 - d * d;
}

// --- hits and paint

std::optional<Vec2i> TileHits::probeHit(Vec2 p, Vec2 velocity) const {
  Vec2 dir = velocity.normalized();
  // With no usable direction both probe points are `p`, and the search goes around its own tile.
  if (!std::isfinite(dir.x) || !std::isfinite(dir.y)) dir = {};
  auto t = tileAt(p);
  auto t2 = tileAt(p + dir);
  if (!t || !t2) return std::nullopt;
  // The hit point often sits on a tile's edge: look one pixel further along the motion
  // first, then around it, favouring the left and lower neighbours as the tiles are laid out.
  const Vec2i probes[] = {*t2, *t, *t2 + Vec2i{-1, 0}, *t2 + Vec2i{-2, 0}, *t2 + Vec2i{0, 1},
                          *t2 + Vec2i{-1, 1}, *t2 + Vec2i{1, 0}, *t2 + Vec2i{1, 1}};
  for (const Vec2i& c : probes)
    if (m_content.isSolid(m_grid.getTileData(c))) return c;
  return std::nullopt;
}

engine::Node* TileHits::paintAt(Vec2i tile) const {
  for (const auto& [t, ref] : paintedTiles)
    if (t == tile) return ref.get();
  return nullptr;
}

void TileHits::forgetPaint(Vec2i tile, bool freeIt) {
  for (auto it = paintedTiles.begin(); it != paintedTiles.end(); ++it) {
    if (it->first != tile) continue;
    // The node is fetched first because erase invalidates `it`.
    engine::Node* n = it->second.get();
    paintedTiles.erase(it);
    if (freeIt && n && !n->isQueuedForDeletion()) n->queueFree();
    return;
  }
}

// Reuses the tile's paint or makes a new one, then restarts it with the hitter's data. A hit by
// something that is not a TileHitter leaves no paint, and every path returns false.
bool TileHits::hit(Vec2 p, Vec2 velocity, engine::Node* by, double charge) {
  auto tile = probeHit(p, velocity);
  if (!tile) return false;
  auto* hitter = dynamic_cast<TileHitter*>(by);
  if (!hitter) return false;
  engine::Node* paintNode = paintAt(*tile);
  // A node that is about to be freed, or that offers no TilePaint, cannot be restarted; its entry
  // goes and a new paint is made below.
  if (paintNode && (paintNode->isQueuedForDeletion() || !dynamic_cast<TilePaint*>(paintNode))) {
    forgetPaint(*tile, true);
    paintNode = nullptr;
  }
  if (!paintNode) {
    engine::Node* parent = m_hooks.paintParent ? m_hooks.paintParent() : nullptr;
    std::unique_ptr<engine::Node> made = m_hooks.makePaint ? m_hooks.makePaint() : nullptr;
    // A node made without a TilePaint is destroyed with `made` on return, before it enters the
    // tree or the list.
    if (!parent || !made || !dynamic_cast<TilePaint*>(made.get())) return false;
    paintNode = parent->addChild(std::move(made));
    paintedTiles.emplace_back(*tile, engine::Ref<engine::Node>(paintNode));
  }
  // Points from the hit position to the tile's centre: a hit at (17, 4) on tile (2, 0) gives (3,
  // 0).
  const Vec2 direction = tileCentre(*tile) - p;
  auto* paint = dynamic_cast<TilePaint*>(paintNode);
  paint->start(*tile, direction, hitter->hitData(), charge);
  paint->setCause(hitter->hitCause());
  // A step of no time lets a paint whose updateTime already returns false go off now instead of
  // next frame.
  updatePaintedTile(*tile, 0.0);
  return false;
}

void TileHits::updatePaintedTiles(double delta) {
  // Updating one paint can erase several entries of paintedTiles, so the tiles are copied first;
  // one that has lost its entry by its turn is ignored by updatePaintedTile.
  std::vector<Vec2i> tiles;
  tiles.reserve(paintedTiles.size());
  for (const auto& e : paintedTiles) tiles.push_back(e.first);
  for (const Vec2i& t : tiles) updatePaintedTile(t, delta);
}

void TileHits::updatePaintedTile(Vec2i tile, double delta) {
  auto it = std::find_if(paintedTiles.begin(), paintedTiles.end(), [&](const auto& e) { return e.first == tile; });
  if (it == paintedTiles.end()) return;
  engine::Node* n = it->second.get();
  auto* paint = n ? dynamic_cast<TilePaint*>(n) : nullptr;
  // Missing, dying, foreign and expired paints are dropped here without an explosion.
  if (!n || n->isQueuedForDeletion() || !paint || paint->isExpired()) {
    forgetPaint(tile, true);
    return;
  }
  if (paint->updateTime(delta)) return;
  // Time ran out: the weaker paints around it go up in this one's explosion.
  const double amount = paint->amount();
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) {
      if (dx == 0 && dy == 0) continue;
      const Vec2i nt = tile + Vec2i{dx, dy};
      engine::Node* other = paintAt(nt);
      auto* op = other ? dynamic_cast<TilePaint*>(other) : nullptr;
      // Equal amounts count as weaker, so of two equal neighbours the first to run out absorbs the
      // other.
      if (op && op->amount() <= amount) forgetPaint(nt, true);
    }
  // Forgotten before it explodes: the blast may break this very tile.
  engine::Ref<engine::Node> self(n);
  forgetPaint(tile, false);
  paint->explode();
  // Read back through the Ref, in case explode() already did away with the node.
  if (engine::Node* still = self.get())
    if (!still->isQueuedForDeletion()) still->queueFree();
}

// --- blasts

int TileHits::destroyTiles(Vec2i center, int radius, int strength) {
  if (radius < 0) return 0;
  if (radius > MAX_BLAST_RADIUS) {
    engine::Log::warn("Blast radius " + std::to_string(radius) + " cut to " + std::to_string(MAX_BLAST_RADIUS));
    radius = MAX_BLAST_RADIUS;
  }
  // Strength 99 still drops debris, strength 100 does not.
  const bool drop = strength < NO_DROP_STRENGTH;
  const int64_t r2 = int64_t(radius) * radius;
  int count = 0;
  for (int x = -radius; x <= radius; ++x)
    for (int y = -radius; y <= radius; ++y) {
      if (int64_t(x) * x + int64_t(y) * y > r2) continue;
      const Vec2i t = center + Vec2i{x, y};
      // Looked up afresh for each tile, since breaking an earlier one may already have changed
      // this one.
      if (const BlockData* b = blockAt(t)) {
        if (blastBreaks(x, y, radius, b->hardness, strength)) {
          destroyTile(t, drop);
          ++count;
        }
      }
      // The topmost tile of the column inside the circle: loose growth on top of it
      // (grass, plants) goes too, even though it lies outside.
      if (int64_t(x) * x + int64_t(y - 1) * (y - 1) > r2) {
        const Vec2i above = t + Vec2i{0, -1};
        if (const BlockData* a = blockAt(above); a && !a->collider) destroyTile(above, drop);
      }
    }
  if (count > 0 && blocksDestroyedData && m_hooks.addBlocksDestroyed) m_hooks.addBlocksDestroyed(count);
  return count;
}

// Breaks the block, if there is one, and then settles the paint on the tile, which may exist
// without a block.
void TileHits::destroyTile(Vec2i tile, bool drop) {
  const int id = m_grid.getTileData(tile);
  if (const BlockData* b = id >= 0 ? m_content.block(id) : nullptr) {
    if (drop) spawnDebris(tile, b);
    // Passing the old block as `removed` lets setTile put its broken variant there instead of
    // clearing the tile.
    m_grid.setTile(tile, nullptr, b, 0);
  }
  auto it = std::find_if(paintedTiles.begin(), paintedTiles.end(), [&](const auto& e) { return e.first == tile; });
  if (it == paintedTiles.end()) return;
  engine::Node* n = it->second.get();
  // A paint already queued for deletion is treated as missing and only its entry is removed.
  auto* paint = n && !n->isQueuedForDeletion() ? dynamic_cast<TilePaint*>(n) : nullptr;
  if (!paint) {
    forgetPaint(tile, true);
    return;
  }
  // Beam heat just vanishes with its tile; projectile paint still goes off shortly.
  if (paint->setReadyToExplode(0.5)) forgetPaint(tile, true);
}

void TileHits::queueSpecial(Vec2i tile, SpecialEvent event) {
  for (auto& [t, e] : specialQueue)
    if (t == tile) {
      // The replaced event keeps its place in the queue but takes the new time, so queueing again
      // can postpone it.
      e = std::move(event);
      return;
    }
  specialQueue.emplace_back(tile, std::move(event));
}

// The pointer leads into specialQueue and is valid only until the queue is next changed.
const TileHits::SpecialEvent* TileHits::specialAt(Vec2i tile) const {
  for (const auto& [t, e] : specialQueue)
    if (t == tile) return &e;
  return nullptr;
}

void TileHits::spawnDebris(Vec2i tile, const BlockData* block) {
  if (!block) return;
  if (block->special == "explode") {
    // The explosion takes the place of every other consequence.
    queueSpecial(tile, {now() + SPECIAL_DELAY, "explode", block->pan});
    return;
  }
  // Network clients do not make the creature themselves; only the host or a single player does.
  if (block->special == "spawn" && block->special_enemy.data && (!isNetworkGame() || isHost()) && m_hooks.spawnEnemy)
    m_hooks.spawnEnemy(*block->special_enemy.data, tileCorner(tile));
  const int r = ProcGen::getRandom(m_hooks.seed ? m_hooks.seed() : 0, int64_t(tile.x), int64_t(tile.y));
  const Vec2i above = tile + Vec2i{0, -1};
  if (const BlockData* a = blockAt(above); a && a->special == "fall")
    queueSpecial(above, {now() + SPECIAL_DELAY + double(r % 11) * 0.02, "fall", {}});
  // The delay for a falling block above is 0.1 s plus a share from `r`: 25 % 11 = 3 adds 0.06 s.
  // The same `r` goes on to the drops.
  if ((!block->small_icons.empty() || !block->drop_table.empty()) && m_hooks.spawnDebris)
    m_hooks.spawnDebris(tileCentre(tile), r, *block, block->drop_table);
}

void TileHits::runSpecials() {
  if (specialQueue.empty()) return;
  const double t = now();
  // Due tiles are listed first, since running an event can break tiles and queue new events. An
  // event whose time equals the present waits for a later call.
  std::vector<Vec2i> due;
  for (const auto& [tile, e] : specialQueue)
    if (e.time < t) due.push_back(tile);
  for (const Vec2i& tile : due) {
    auto it = std::find_if(specialQueue.begin(), specialQueue.end(), [&](const auto& e) { return e.first == tile; });
    // Replaced by a later event since the list was taken.
    if (it == specialQueue.end() || !(it->second.time < t)) continue;
    // Taken out of the queue before it runs, so that whatever it triggers can change the queue or
    // add a new event for this tile.
    SpecialEvent e = std::move(it->second);
    specialQueue.erase(it);
    if (e.special == "explode") {
      // Looked up only now by name; a block that no longer exists, or has no explosion, lets the
      // event lapse.
      const BlockData* b = m_content.blockNamed(e.block);
      if (b && b->special_explosion.data && m_hooks.explode) m_hooks.explode(*b->special_explosion.data, tileCorner(tile));
    } else if (e.special == "fall") {
      // Breaking this tile runs spawnDebris again, which queues the next "fall" block above, so a
      // column comes down tile by tile.
      destroyTile(tile, true);
    }
  }
}

// --- debris landing

void TileHits::collideDebris(Vec2 pos, const BlockData* block, int, bool) {
  if (isNetworkGame()) {
    // The host decides where debris lands; clients wait for its message.
    if (!isHost()) return;
    collideDebrisInternal(pos, block);
    // Sent even if the fragment placed nothing here; each client runs the same placement test on
    // its own tiles.
    if (block && std::isfinite(pos.x) && std::isfinite(pos.y))
      collidingDebris.push_back(engine::Json::array({engine::Json::array({pos.x, pos.y}), block->pan}));
    return;
  }
  collideDebrisInternal(pos, block);
}

bool TileHits::collideDebrisInternal(Vec2 pos, const BlockData* block) {
  auto tile = tileAt(pos);
  if (!tile) return false;
  // A fragment inside a solid tile comes to rest one tile higher: at pixel (20, 17) in solid tile
  // (2, 2) it tries (2, 1). If that is solid too, nothing is placed.
  if (m_content.isSolid(m_grid.getTileData(*tile))) tile->y -= 1;
  if (!m_content.isSolid(m_grid.getTileData(*tile)) && block && block->broken.data)
    m_grid.setTile(*tile, block->broken.data, nullptr, 0);
  return false;
}

void TileHits::flushCollidingDebris() {
  if (collidingDebris.empty()) return;
  engine::Json list = std::move(collidingDebris);
  // The moved-from value is replaced by a new empty array before the hook runs, so later landings
  // have a list to go into.
  collidingDebris = engine::Json::array();
  if (m_hooks.sendDebrisCollision) m_hooks.sendDebrisCollision(list);
}

void TileHits::receiveDebrisCollision(const engine::Json& landings, bool fromHost) {
  if (!fromHost) {
    engine::Log::warn("Debris landings from a peer that is not the host; ignored");
    return;
  }
  if (!landings.is_array()) {
    engine::Log::warn("Debris landings message is not a list; ignored");
    return;
  }
  if (!engine::json::withinDepth(landings)) {
    engine::Log::warn("Debris landings message is nested deeper than " + std::to_string(engine::json::kMaxDepth) +
                      " levels; ignored");
    return;
  }
  if (landings.size() > MAX_DEBRIS_PER_MESSAGE)
    engine::Log::warn("Debris landings message holds " + std::to_string(landings.size()) + " entries; only the first " +
                      std::to_string(MAX_DEBRIS_PER_MESSAGE) + " are placed");
  size_t skipped = 0;
  const size_t n = std::min(landings.size(), MAX_DEBRIS_PER_MESSAGE);
  for (size_t i = 0; i < n; ++i) {
    const engine::Json& e = landings[i];
    // Stands in for a missing position, as the reference below needs an object that outlives the
    // expression.
    static const engine::Json none;
    const engine::Json& pos = e.is_array() && e.size() == 2 ? e[0] : none;
    // Missing or mistyped coordinates become NaN, which tileAt refuses, so they need no test of
    // their own.
    auto x = engine::json::at<double>(pos, 0, NAN), y = engine::json::at<double>(pos, 1, NAN);
    auto pan = engine::json::at<std::string>(e, 1, "");
    const BlockData* block = m_content.blockNamed(pan);
    if (!pos.is_array() || pos.size() != 2 || !tileAt({float(x), float(y)}) || !block) {
      ++skipped;
      continue;
    }
    collideDebrisInternal({float(x), float(y)}, block);
  }
  // One warning sums up the message, so a long broken list does not flood the log.
  if (skipped) engine::Log::warn("Debris landings: " + std::to_string(skipped) + " broken or unknown entries skipped");
}

}  // namespace game
