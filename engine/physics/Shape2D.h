#pragma once
// A collision shape as a rounded box: an axis-aligned core rectangle grown by a radius.
// Rectangles have no radius, circles no core, and an upright capsule a core of zero width.
// Two such shapes overlap exactly when a point lies inside their Minkowski sum, which is
// again a rounded box, so one narrow phase serves every pair of shapes.
// Shapes do not turn or scale with their node: bodies in this game stay upright.
#include "engine/core/Math.h"

namespace engine {

enum class ShapeKind { Rectangle, Circle, Capsule };

struct Shape2D {
  ShapeKind kind = ShapeKind::Rectangle;
  Vec2 half;        // half extents of the core
  float radius = 0;
  Vec2 offset;      // centre relative to the owner's origin

  static Shape2D rectangle(Vec2 size, Vec2 offset = {}) {
    Shape2D s;
    s.kind = ShapeKind::Rectangle;
    s.half = {std::max(0.f, size.x) * 0.5f, std::max(0.f, size.y) * 0.5f};
    s.offset = offset;
    return s;
  }
  static Shape2D circle(float radius, Vec2 offset = {}) {
    Shape2D s;
    s.kind = ShapeKind::Circle;
    s.radius = std::max(0.f, radius);
    s.offset = offset;
    return s;
  }
  // Upright; `height` is the full height, caps included. Shorter than 2 x radius is a circle.
  static Shape2D capsule(float radius, float height, Vec2 offset = {}) {
    Shape2D s;
    s.kind = ShapeKind::Capsule;
    s.radius = std::max(0.f, radius);
    s.half = {0, std::max(0.f, height * 0.5f - s.radius)};
    s.offset = offset;
    return s;
  }

  Vec2 extents() const { return {half.x + radius, half.y + radius}; }
  Rect2 bounds(Vec2 origin) const {
    Vec2 e = extents();
    return {origin + offset - e, e * 2};
  }
};

}  // namespace engine
