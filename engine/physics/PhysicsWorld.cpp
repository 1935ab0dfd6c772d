/*
 * Answers ray, sweep and overlap queries by reducing each to a point against a target grown by the
 * moving shape. Objects are scanned in registration order, while tiles are reached from a bucket
 * of grid keys to the grid, then to its cells and their cached rectangles. Grids and buckets must
 * change together, which addTileGrid and removeTileGrid see to; the tile cache and the overall
 * tile bounds are rebuilt on demand inside const queries. Area updates work on a snapshot, since
 * their signals can change the object list.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Area2D.h"
#include "engine/physics/CollisionObject2D.h"

namespace engine {

namespace {

// The cache is a vector indexed by tile id, so this bound keeps one huge id from growing it
// without limit.
constexpr int kMaxCachedTileId = 1 << 16;
// Long motions and rays are walked in pieces so each piece looks at few cells.
constexpr float kPiece = 32;
// Closer than this counts as touching.
constexpr float kContact = 0.02f;
// Caps the work of one cast. Past 16384 x 32 = 524288 pixels of walked length the pieces get
// longer; the walk does not end early.
constexpr int kMaxPieces = 1 << 14;

std::string keyText(Vec2i k) { return "(" + std::to_string(k.x) + ", " + std::to_string(k.y) + ")"; }

Rect2 mergeRects(const Rect2& a, const Rect2& b) {
  Vec2 lo{std::min(a.position.x, b.position.x), std::min(a.position.y, b.position.y)};
  Vec2 hi{std::max(a.end().x, b.end().x), std::max(a.end().y, b.end().y)};
  return {lo, hi - lo};
}

}  // namespace

PhysicsWorld::PhysicsWorld() = default;
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setTileSet(TileSetPtr tiles) {
  m_tileSet = std::move(tiles);
  m_cachedSet = nullptr;
}

void PhysicsWorld::refreshTileCache() const {
  const TileSet* ts = m_tileSet.get();
  // Pointer and version together tell whether the cache is current, so an edit that raises the
  // set's version is picked up by the next tile query.
  if (ts == m_cachedSet && (!ts || ts->version() == m_cachedVersion)) return;
  m_cachedSet = ts;
  m_cachedVersion = ts ? ts->version() : 0;
  m_tileRects.clear();
  if (!ts) return;
  for (const auto& [id, def] : ts->tiles()) {
    if (id < 0 || id >= kMaxCachedTileId) continue;  // looked up directly
    if (size_t(id) >= m_tileRects.size()) m_tileRects.resize(size_t(id) + 1);
    m_tileRects[size_t(id)] = def.collision;
  }
}

// Needs refreshTileCache to have run first, as forEachTileRect does. An id without a definition
// gives the shared empty list, so its cell has no collision.
const std::vector<Rect2>& PhysicsWorld::rectsOf(int tileId) const {
  static const std::vector<Rect2> kNone;
  if (tileId < 0) return kNone;
  if (tileId < int(m_tileRects.size())) return m_tileRects[size_t(tileId)];
  if (tileId >= kMaxCachedTileId && m_tileSet)
    if (const TileDef* d = m_tileSet->tile(tileId)) return d->collision;
  return kNone;
}

Vec2i PhysicsWorld::bucketOf(Vec2 p) const {
  // floor, not a plain cast, which would round toward zero and put x = -10 in the same bucket as x
  // = 10; here it lands in bucket -1.
  return {int(std::floor(p.x / kBucket)), int(std::floor(p.y / kBucket))};
}

// Both ends are inclusive, so a 256-pixel grid at the origin is listed in buckets 0 and 1 on each
// axis, four in all. Removal finds its entries again only because a stored grid's origin, size and
// cell size stay fixed; setTile changes ids alone.
void PhysicsWorld::indexGrid(const TileGrid& g, bool add) {
  Rect2 b = g.bounds();
  Vec2i lo = bucketOf(b.position), hi = bucketOf(b.end());
  for (int by = lo.y; by <= hi.y; ++by)
    for (int bx = lo.x; bx <= hi.x; ++bx) {
      auto& list = m_buckets[{bx, by}];
      if (add) {
        list.push_back(g.key);
      } else {
        list.erase(std::remove(list.begin(), list.end(), g.key), list.end());
        // `list` refers into the map and must not be used after this erase.
        if (list.empty()) m_buckets.erase({bx, by});
      }
    }
}

bool PhysicsWorld::addTileGrid(Vec2i chunkKey, Vec2 origin, int cellSize, Vec2i size, std::vector<int> cells,
                               uint32_t layer) {
  if (cellSize <= 0 || size.x <= 0 || size.y <= 0 || size.x > kMaxGridSide || size.y > kMaxGridSide ||
      !std::isfinite(origin.x) || !std::isfinite(origin.y)) {
    Log::warn("Physics: tile grid " + keyText(chunkKey) + " has a bad size, cell size or origin; skipped");
    return false;
  }
  if (cells.size() != size_t(size.x) * size_t(size.y)) {
    Log::warn("Physics: tile grid " + keyText(chunkKey) + " has " + std::to_string(cells.size()) +
              " cells for a " + std::to_string(size.x) + " x " + std::to_string(size.y) + " grid; skipped");
    return false;
  }
  // The old grid has to go first: its keys sit in buckets computed from its own bounds, which may
  // differ from the new ones, and emplace below does not overwrite an existing key.
  removeTileGrid(chunkKey);
  TileGrid g;
  g.key = chunkKey;
  g.origin = origin;
  g.cellSize = cellSize;
  g.size = size;
  g.layer = layer;
  g.cells = std::move(cells);
  indexGrid(g, true);
  // Grows but is not lowered on removal. A value larger than needed just widens the span tileSpan
  // keeps.
  m_maxCellSize = std::max(m_maxCellSize, cellSize);
  // tileBounds() is called while the new grid is still outside the map, and it first repairs
  // bounds left dirty by a removal. That is why the flag can be cleared on the next line.
  m_tileBounds = m_grids.empty() ? g.bounds() : mergeRects(tileBounds(), g.bounds());
  m_tileBoundsDirty = false;
  m_grids.emplace(chunkKey, std::move(g));
  return true;
}

bool PhysicsWorld::removeTileGrid(Vec2i chunkKey) {
  auto it = m_grids.find(chunkKey);
  if (it == m_grids.end()) return false;
  indexGrid(it->second, false);
  m_grids.erase(it);
  // Bounds cannot be shrunk from the removed grid alone, so the next reader recomputes them from
  // those that remain.
  m_tileBoundsDirty = true;
  return true;
}

bool PhysicsWorld::setTile(Vec2i chunkKey, Vec2i cell, int tileId) {
  auto it = m_grids.find(chunkKey);
  if (it == m_grids.end()) return false;
  TileGrid& g = it->second;
  if (cell.x < 0 || cell.y < 0 || cell.x >= g.size.x || cell.y >= g.size.y) return false;
  // Row by row: in a grid 16 cells wide, cell (3, 2) is index 2 * 16 + 3 = 35.
  g.cells[size_t(cell.y) * size_t(g.size.x) + size_t(cell.x)] = tileId;
  return true;
}

int PhysicsWorld::tileAt(Vec2i chunkKey, Vec2i cell) const {
  auto it = m_grids.find(chunkKey);
  if (it == m_grids.end()) return -1;
  const TileGrid& g = it->second;
  if (cell.x < 0 || cell.y < 0 || cell.x >= g.size.x || cell.y >= g.size.y) return -1;
  return g.cells[size_t(cell.y) * size_t(g.size.x) + size_t(cell.x)];
}

const Rect2& PhysicsWorld::tileBounds() const {
  if (m_tileBoundsDirty) {
    m_tileBoundsDirty = false;
    m_tileBounds = {};
    bool first = true;
    for (const auto& [key, g] : m_grids) {
      m_tileBounds = first ? g.bounds() : mergeRects(m_tileBounds, g.bounds());
      first = false;
    }
  }
  return m_tileBounds;
}

bool PhysicsWorld::tileSpan(const RoundBox& moving, Vec2 motion, float& tA, float& tB) const {
  if (m_grids.empty()) return false;
  // Widened by the shape's own extent, by one cell because collision rectangles may reach past
  // theirs, and by the contact slack, so that clipping does not cut off a possible hit.
  Vec2 e = moving.half + Vec2{moving.radius, moving.radius} + Vec2{1, 1} * (float(m_maxCellSize) + 4 * kContact);
  Rect2 b = tileBounds();
  Vec2 lo = b.position - e, hi = b.end() + e;
  tA = 0;
  tB = 1;
  const float p[2] = {moving.center.x, moving.center.y}, d[2] = {motion.x, motion.y};
  const float l[2] = {lo.x, lo.y}, h[2] = {hi.x, hi.y};
  for (int a = 0; a < 2; ++a) {
    // No motion on this axis would mean dividing by zero. The position alone decides: outside the
    // range nothing can be reached, inside it the axis sets no limit.
    if (d[a] == 0) {
      if (p[a] < l[a] || p[a] > h[a]) return false;
      continue;
    }
    float t0 = (l[a] - p[a]) / d[a], t1 = (h[a] - p[a]) / d[a];
    if (t0 > t1) std::swap(t0, t1);
    // Keeps the overlap of both axes' intervals. From x = -1000 with motion 4000 and widened
    // bounds -20 to 276, the axis allows 980 / 4000 = 0.245 to 1276 / 4000 = 0.319.
    tA = std::max(tA, t0);
    tB = std::min(tB, t1);
  }
  return tA <= tB;
}

template <class Fn>
void PhysicsWorld::forEachTileRect(const Rect2& box, uint32_t mask, Fn&& fn) const {
  // Callers pass a zero mask to leave tiles out of a query.
  if (m_grids.empty() || mask == 0) return;
  refreshTileCache();
  Vec2i lo = bucketOf(box.position), hi = bucketOf(box.end());
  for (int by = lo.y; by <= hi.y; ++by)
    for (int bx = lo.x; bx <= hi.x; ++bx) {
      auto bit = m_buckets.find({bx, by});
      if (bit == m_buckets.end()) continue;
      for (const Vec2i& key : bit->second) {
        const TileGrid& g = m_grids.find(key)->second;
        if (!(g.layer & mask)) continue;
        // A grid spanning several buckets is visited in the first one both share.
        Rect2 gb = g.bounds();
        Vec2i first = bucketOf(gb.position);
        // With a grid starting in bucket 0 and a box starting in bucket 1, the larger value wins
        // and the grid is handled in bucket 1; without this its cells would be reported once per
        // shared bucket.
        if (bx != std::max(first.x, lo.x) || by != std::max(first.y, lo.y)) continue;
        // One cell of slack: collision rectangles may reach past their cell.
        float cs = float(g.cellSize);
        int x0 = std::max(0, int(std::floor((box.position.x - g.origin.x) / cs)) - 1);
        int y0 = std::max(0, int(std::floor((box.position.y - g.origin.y) / cs)) - 1);
        int x1 = std::min(g.size.x - 1, int(std::floor((box.end().x - g.origin.x) / cs)) + 1);
        int y1 = std::min(g.size.y - 1, int(std::floor((box.end().y - g.origin.y) / cs)) + 1);
        for (int cy = y0; cy <= y1; ++cy)
          for (int cx = x0; cx <= x1; ++cx) {
            int id = g.cells[size_t(cy) * size_t(g.size.x) + size_t(cx)];
            if (id < 0) continue;
            const auto& rects = rectsOf(id);
            if (rects.empty()) continue;
            Vec2 cellOrigin = g.origin + Vec2{float(cx) * cs, float(cy) * cs};
            for (const Rect2& r : rects)
              if (!fn(g, Vec2i{cx, cy}, id, Rect2{cellOrigin + r.position, r.size})) return;
          }
      }
    }
}

bool PhysicsWorld::passes(const CollisionObject2D* o, const QueryFilter& f) const {
  // The test is one-way: the object's layer against the query's mask. The object's own mask plays
  // no part.
  if (o->isDisabled() || !o->hasShape() || !(o->collisionLayer() & f.mask)) return false;
  if (o->isArea() ? !f.areas : !f.bodies) return false;
  if (o->isArea() && !static_cast<const Area2D*>(o)->isMonitorable()) return false;
  return std::find(f.exclude.begin(), f.exclude.end(), static_cast<const Object*>(o)) == f.exclude.end();
}

// Each target is grown by the moving shape, so the sweep becomes the path of its centre point.
// Objects are tested first and tiles after, both through `consider`, which keeps the smallest
// entry fraction. Input that is not finite gives no hit.
PhysicsHit PhysicsWorld::castSegment(const RoundBox& moving, Vec2 motion, const QueryFilter& f, bool isRay,
                                     bool fromInside) const {
  PhysicsHit best;
  float len = motion.length();
  if (!std::isfinite(len) || !std::isfinite(moving.center.x) || !std::isfinite(moving.center.y)) return best;
  // Beyond any real fraction, so the first contact is accepted.
  float bestT = 2;
  auto consider = [&](const RoundBox& target, auto&& fill) {
    RoundBox sum = target.expandedBy(moving);
    Vec2 n;
    float d = sum.signedDistance(moving.center, &n);
    float t;
    if (isRay ? d < 0 : d <= kContact) {
      // A ray starting inside reports it only when asked; a shape in contact is stopped
      // only by a motion further in.
      if (isRay ? !fromInside : !(motion.dot(n) < 0)) return;
      t = 0;
    } else if (len == 0 || !sum.segmentEntry(moving.center, motion, t, n, isRay)) {
      return;
    }
    // Strictly less: on equal fractions the earlier candidate stays, which favours objects over
    // tiles and keeps results repeatable.
    if (t < bestT) {
      bestT = t;
      best = PhysicsHit{};
      best.hit = true;
      best.normal = n;
      best.fraction = t;
      // The moving shape's extreme point toward the collider.
      float reach = std::fabs(n.x) * moving.half.x + std::fabs(n.y) * moving.half.y + moving.radius;
      best.position = moving.center + motion * t - n * reach;
      fill(best);
    }
  };
  // Objects: few, tested once over the whole sweep.
  Rect2 sweep = mergeRects(moving.bounds(), Rect2{moving.bounds().position + motion, moving.bounds().size});
  for (CollisionObject2D* o : m_objects) {
    if (!passes(o, f)) continue;
    RoundBox ob = o->worldShape();
    if (!ob.bounds().grow(kContact * 2).intersects(sweep)) continue;
    consider(ob, [&](PhysicsHit& h) { h.collider = o; });
  }
  // Only the part of the sweep that can reach a grid is walked, so a far-flung ray costs
  // no more than one across the loaded world.
  float tA = 0, tB = 1;
  int pieces = 0;
  // Only the clipped part is divided: a length of 4000 with a span of 0.245 to 0.319 covers 296
  // pixels, and 296 / 32 rounds up to 10 pieces.
  if ((f.bodies && f.tiles) && f.mask && tileSpan(moving, motion, tA, tB))
    pieces = std::clamp(int(std::ceil(len * (tB - tA) / kPiece)), 1, kMaxPieces);
  for (int i = 0; i < pieces; ++i) {
    float t0 = tA + (tB - tA) * float(i) / float(pieces), t1 = tA + (tB - tA) * float(i + 1) / float(pieces);
    // What was found already lies before this piece, so nothing in it can be nearer.
    if (bestT <= t0) break;
    Rect2 a = moving.bounds();
    a.position += motion * t0;
    Rect2 b = moving.bounds();
    b.position += motion * t1;
    forEachTileRect(mergeRects(a, b).grow(kContact * 2), (f.bodies && f.tiles) ? f.mask : 0u,
                    [&](const TileGrid& g, Vec2i cell, int id, const Rect2& r) {
                      consider(RoundBox::ofRect(r), [&](PhysicsHit& h) {
                        h.isTile = true;
                        h.chunk = g.key;
                        h.cell = cell;
                        h.tileId = id;
                      });
                      return true;
                    });
    // `consider` tests the whole motion, so a piece can yield a hit past its own end. The walk
    // stops only when the best hit is within the piece, as a later one might still hold something
    // nearer.
    if (bestT <= t1) break;
  }
  if (best.hit && !isRay && len > 0) {
    // Backs off along the motion far enough to leave the margin measured along the normal. A
    // 10-pixel move straight into a wall at 0.5 gives 0.05 / 10 = 0.005 and ends at 0.495. Shallow
    // angles need a longer way back, and the 0.05 floor limits that to 1 pixel. The contact
    // position keeps the unreduced fraction.
    float along = -motion.dot(best.normal) / len;
    float back = kSafeMargin / std::max(along, 0.05f);
    best.fraction = std::max(0.f, best.fraction - back / len);
  }
  return best;
}

PhysicsHit PhysicsWorld::intersectRay(const RayQuery& q) const {
  return castSegment(RoundBox{q.from, {}, 0}, q.to - q.from, q.filter, true, q.hitFromInside);
}

PhysicsHit PhysicsWorld::intersectRay(Vec2 from, Vec2 to, uint32_t mask, const std::vector<const Object*>& exclude) const {
  RayQuery q;
  q.from = from;
  q.to = to;
  q.filter.mask = mask;
  q.filter.exclude = exclude;
  return intersectRay(q);
}

PhysicsHit PhysicsWorld::castMotion(const Shape2D& shape, Vec2 origin, Vec2 motion, const QueryFilter& f) const {
  return castSegment(RoundBox::of(shape, origin), motion, f, false, false);
}

std::vector<PhysicsHit> PhysicsWorld::intersectShape(const Shape2D& shape, Vec2 origin, const QueryFilter& f,
                                                     int maxResults) const {
  std::vector<PhysicsHit> out;
  // The tile callback checks the count only after adding, so a limit of zero would otherwise still
  // return one tile.
  if (maxResults <= 0) return out;
  RoundBox me = RoundBox::of(shape, origin);
  Rect2 box = me.bounds();
  // Strict overlap: shapes that only touch do not count.
  auto overlaps = [&](const RoundBox& other) { return other.expandedBy(me).signedDistance(me.center) < 0; };
  // Tiles fill the list first and objects take what room is left. The rectangles of one cell
  // arrive in succession, so comparing with the last result is enough to drop repeats.
  forEachTileRect(box, (f.bodies && f.tiles) ? f.mask : 0u, [&](const TileGrid& g, Vec2i cell, int id, const Rect2& r) {
    if (!overlaps(RoundBox::ofRect(r))) return true;
    // One result per cell, whatever its rectangle count.
    if (!out.empty() && out.back().isTile && out.back().chunk == g.key && out.back().cell == cell) return true;
    PhysicsHit h;
    h.hit = true;
    h.isTile = true;
    h.chunk = g.key;
    h.cell = cell;
    h.tileId = id;
    h.position = r.center();
    out.push_back(h);
    return int(out.size()) < maxResults;
  });
  for (CollisionObject2D* o : m_objects) {
    if (int(out.size()) >= maxResults) break;
    if (!passes(o, f)) continue;
    RoundBox ob = o->worldShape();
    if (!ob.bounds().intersects(box) || !overlaps(ob)) continue;
    PhysicsHit h;
    h.hit = true;
    h.collider = o;
    h.position = ob.center;
    out.push_back(h);
  }
  return out;
}

std::vector<PhysicsHit> PhysicsWorld::intersectPoint(Vec2 point, const QueryFilter& f, int maxResults) const {
  // A point is a tiny circle, so a point on a shared edge still finds its tile.
  return intersectShape(Shape2D::circle(0.001f), point, f, maxResults);
}

std::vector<PhysicsHit> PhysicsWorld::intersectCircle(Vec2 center, float radius, const QueryFilter& f,
                                                      int maxResults) const {
  return intersectShape(Shape2D::circle(radius), center, f, maxResults);
}

// Leaves `push` untouched when it returns false. Only the deepest collider counts, so after
// applying the push the caller has to ask again for others.
bool PhysicsWorld::penetration(const Shape2D& shape, Vec2 origin, const QueryFilter& f, Vec2& push) const {
  RoundBox me = RoundBox::of(shape, origin);
  float deepest = 0;
  bool found = false;
  auto test = [&](const RoundBox& other) {
    Vec2 n;
    float d = other.expandedBy(me).signedDistance(me.center, &n);
    // Overlaps up to the contact distance are ignored, so a body at rest is not nudged. At a depth
    // of 3 the push is 3 + 0.05 pixels along the normal, which restores the gap a cast leaves.
    if (d < -kContact && d < deepest) {
      deepest = d;
      push = n * (-d + kSafeMargin);
      found = true;
    }
  };
  forEachTileRect(me.bounds(), (f.bodies && f.tiles) ? f.mask : 0u, [&](const TileGrid&, Vec2i, int, const Rect2& r) {
    test(RoundBox::ofRect(r));
    return true;
  });
  for (CollisionObject2D* o : m_objects)
    if (passes(o, f)) test(o->worldShape());
  return found;
}

void PhysicsWorld::registerObject(CollisionObject2D* o) {
  // A second entry would make overlap queries report the object twice.
  if (std::find(m_objects.begin(), m_objects.end(), o) == m_objects.end()) m_objects.push_back(o);
}

void PhysicsWorld::unregisterObject(CollisionObject2D* o) {
  // Keeps the order of the rest, on which the order of results depends. Nothing is owned here, so
  // an object has to be taken out before it is destroyed.
  m_objects.erase(std::remove(m_objects.begin(), m_objects.end(), o), m_objects.end());
  if (o->isArea()) static_cast<Area2D*>(o)->forgetOverlaps();
}

void PhysicsWorld::updateAreas() {
  // Collected before any signal is sent, because registering or removing an object would
  // invalidate iteration over m_objects. The world check below also skips an area that an earlier
  // receiver moved to another world; one added meanwhile waits for the next call.
  std::vector<Ref<Area2D>> areas;
  for (CollisionObject2D* o : m_objects)
    if (o->isArea()) areas.emplace_back(static_cast<Area2D*>(o));
  // Receivers may add, move or free objects; each area checks it is still here.
  for (auto& a : areas)
    if (Area2D* area = a.get(); area && area->physicsWorld() == this) area->refreshOverlaps(*this);
}

}  // namespace engine
