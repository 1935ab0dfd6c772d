#pragma once
// The physics space of one scene: static tile grids (one per chunk, cells mapped to the
// collision rectangles of the data tile set), the bodies and areas that registered while
// in the tree, and the queries on them. Collision layers are bit masks: layer n is bit n-1,
// so mask 3 means layers 1 and 2. Tile grids sit on layer 1 unless told otherwise.
// Main thread only. Results come in a fixed order (grids by position, objects by
// registration), so the same world always answers the same.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/RoundBox.h"
#include "engine/physics/Shape2D.h"
#include "engine/render/TileSet.h"

namespace engine {

class CollisionObject2D;

constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr uint32_t layerBit(int layer) { return layer >= 1 && layer <= 32 ? 1u << (layer - 1) : 0u; }

// What a query or a move touched: a collision object or one tile cell.
struct PhysicsHit {
  bool hit = false;
  Vec2 position;              // rays: the hit point; casts: the shape's point nearest the collider
                              // at contact; overlaps: the centre of what overlaps
  Vec2 normal;                // away from the collider
  float fraction = 0;         // along the ray or motion, 0..1
  CollisionObject2D* collider = nullptr;  // null for a tile
  bool isTile = false;
  Vec2i chunk;                // tile hits: the grid's key and the cell inside it
  Vec2i cell;
  int tileId = -1;
  explicit operator bool() const { return hit; }
};

struct QueryFilter {
  uint32_t mask = kAllLayers;
  std::vector<const Object*> exclude;
  bool bodies = true;
  bool areas = false;
  bool tiles = true;           // tile grids, with bodies only
};

struct RayQuery {
  Vec2 from, to;
  QueryFilter filter;
  bool hitFromInside = false;  // a ray starting inside a solid reports it at `from`
};

class PhysicsWorld : public Object {
 public:
  static constexpr int kMaxGridSide = 4096;
  static constexpr int kMaxResultsDefault = 32;

  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The tile set whose per-tile collision rectangles give the cells their shapes.
  void setTileSet(TileSetPtr tiles);
  const TileSetPtr& tileSet() const { return m_tileSet; }

  // Registers (or replaces) the grid of one chunk. `cells` holds size.x * size.y tile ids,
  // row by row; negative ids are empty. False, with a log line, when the input is malformed.
  bool addTileGrid(Vec2i chunkKey, Vec2 origin, int cellSize, Vec2i size, std::vector<int> cells,
                   uint32_t layer = layerBit(1));
  bool removeTileGrid(Vec2i chunkKey);
  bool hasTileGrid(Vec2i chunkKey) const { return m_grids.count(chunkKey) > 0; }
  size_t tileGridCount() const { return m_grids.size(); }
  // One cell changes at once; false when the grid or the cell does not exist.
  bool setTile(Vec2i chunkKey, Vec2i cell, int tileId);
  int tileAt(Vec2i chunkKey, Vec2i cell) const;

  // Nearest hit on the segment.
  PhysicsHit intersectRay(const RayQuery& q) const;
  PhysicsHit intersectRay(Vec2 from, Vec2 to, uint32_t mask = kAllLayers,
                          const std::vector<const Object*>& exclude = {}) const;
  // Everything overlapping the shape placed at `origin`, up to `maxResults`.
  std::vector<PhysicsHit> intersectShape(const Shape2D& shape, Vec2 origin, const QueryFilter& f,
                                         int maxResults = kMaxResultsDefault) const;
  std::vector<PhysicsHit> intersectPoint(Vec2 point, const QueryFilter& f, int maxResults = kMaxResultsDefault) const;
  std::vector<PhysicsHit> intersectCircle(Vec2 center, float radius, const QueryFilter& f,
                                          int maxResults = kMaxResultsDefault) const;
  // Sweeps the shape from `origin` along `motion` against bodies and tiles. On a hit,
  // `fraction` is the safe part of the motion (a small gap stays before the contact).
  // Starting in contact counts only when the motion goes further in.
  PhysicsHit castMotion(const Shape2D& shape, Vec2 origin, Vec2 motion, const QueryFilter& f) const;
  // Deepest overlap of the shape at `origin`: the push that frees it from that collider.
  bool penetration(const Shape2D& shape, Vec2 origin, const QueryFilter& f, Vec2& push) const;

  // Areas compare their overlaps with the last step and emit enter and exit signals.
  // The scene owner calls this once per physics frame (PhysicsWorldNode does).
  void updateAreas();

  // Collision objects call these when they enter and leave the tree.
  void registerObject(CollisionObject2D* o);
  void unregisterObject(CollisionObject2D* o);
  const std::vector<CollisionObject2D*>& objects() const { return m_objects; }

  // Gap kept between a moved shape and what it touched, in pixels.
  static constexpr float kSafeMargin = 0.05f;

 private:
  struct TileGrid {
    Vec2i key;
    Vec2 origin;
    int cellSize = 8;
    Vec2i size;
    uint32_t layer = 1;
    std::vector<int> cells;
    Rect2 bounds() const { return {origin, Vec2(float(size.x), float(size.y)) * float(cellSize)}; }
  };
  static constexpr float kBucket = 256;

  Vec2i bucketOf(Vec2 p) const;
  void indexGrid(const TileGrid& g, bool add);
  const std::vector<Rect2>& rectsOf(int tileId) const;
  void refreshTileCache() const;
  const Rect2& tileBounds() const;
  // The part [tA, tB] of a sweep that comes near any grid; false when none does.
  bool tileSpan(const RoundBox& moving, Vec2 motion, float& tA, float& tB) const;
  bool passes(const CollisionObject2D* o, const QueryFilter& f) const;
  // Calls fn(grid, cell, tileId, worldRect) for tile rectangles near `box`; fn returns
  // false to stop.
  template <class Fn>
  void forEachTileRect(const Rect2& box, uint32_t mask, Fn&& fn) const;
  PhysicsHit castSegment(const RoundBox& moving, Vec2 motion, const QueryFilter& f, bool isRay,
                         bool fromInside) const;

  TileSetPtr m_tileSet;
  mutable uint64_t m_cachedVersion = ~0ull;
  mutable const TileSet* m_cachedSet = nullptr;
  mutable std::vector<std::vector<Rect2>> m_tileRects;
  std::unordered_map<Vec2i, TileGrid> m_grids;
  std::unordered_map<Vec2i, std::vector<Vec2i>> m_buckets;
  std::vector<CollisionObject2D*> m_objects;
  int m_maxCellSize = 0;
  mutable Rect2 m_tileBounds;
  mutable bool m_tileBoundsDirty = false;
};

}  // namespace engine
