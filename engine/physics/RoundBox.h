#pragma once
// Narrow phase on rounded boxes (see Shape2D.h): signed distance, penetration and the
// entry of a segment. Shape against shape reduces to a point against the sum of both.
#include "engine/core/Math.h"
#include "engine/physics/Shape2D.h"

namespace engine {

struct RoundBox {
  Vec2 center;
  Vec2 half;
  float radius = 0;

  static RoundBox of(const Shape2D& s, Vec2 origin) { return {origin + s.offset, s.half, s.radius}; }
  static RoundBox ofRect(const Rect2& r) { return {r.center(), r.size * 0.5f, 0}; }
  // Where the centre of `moving` may not go: the sum of both shapes around this one's centre.
  RoundBox expandedBy(const RoundBox& moving) const { return {center, half + moving.half, radius + moving.radius}; }
  Rect2 bounds() const { return {center - half - Vec2{radius, radius}, (half + Vec2{radius, radius}) * 2}; }

  // Negative inside. `normal` points out of the box, toward the nearest way out.
  float signedDistance(Vec2 p, Vec2* normal = nullptr) const;
  // First entry of the segment p + d * t, t in [0, 1], starting outside. False when it
  // misses or starts inside. Open: running exactly along a face is no entry, so moving
  // shapes glide past flush edges. Closed: the boundary counts, so a ray along a seam
  // between two cells still meets what lies ahead.
  bool segmentEntry(Vec2 p, Vec2 d, float& t, Vec2& normal, bool closed = false) const;
};

}  // namespace engine
