/*
 * Provides plain value types for vectors, rectangles, colours and 2D transforms, nearly all of
 * whose operations return new values. The integer vector adds division and remainder that round
 * down, so cells stay evenly sized across zero, and its hash lets it key unordered containers.
 * Rectangles are an origin plus a size, with the far edges excluded from point tests. Transforms
 * are built on the vector type and combine right to left, the way matrices do.
 */
#pragma once
// Small value types shared by every layer. Positions and sizes are floats (pixels);
// grid work uses the integer forms.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace engine {

constexpr double PI = 3.14159265358979323846;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
  constexpr Vec2 operator/(Vec2 o) const { return {x / o.x, y / o.y}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Exact comparison, with no tolerance: results reached by different roundings can differ.
  constexpr bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
  constexpr float lengthSquared() const { return x * x + y * y; }
  // A zero vector gives zero rather than a division by zero, so callers can't assume the result
  // has length 1.
  Vec2 normalized() const { float l = length(); return l > 0 ? Vec2{x / l, y / l} : Vec2{}; }
  constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
  // Positive when o lies on the side that a positive angle turns towards: (1,0) cross (0,1) is 1.
  // Transform2D::getScale uses the sign to detect mirroring.
  constexpr float cross(Vec2 o) const { return x * o.y - y * o.x; }
  float distanceTo(Vec2 o) const { return (*this - o).length(); }
  constexpr float distanceSquaredTo(Vec2 o) const { return (*this - o).lengthSquared(); }
  float angle() const { return std::atan2(y, x); }
  // Angles are in radians, and positive ones turn x towards y: (1,0) turned by PI/2 is about
  // (0,1).
  Vec2 rotated(float a) const { float c = std::cos(a), s = std::sin(a); return {x * c - y * s, x * s + y * c}; }
  Vec2 floor() const { return {std::floor(x), std::floor(y)}; }
  Vec2 round() const { return {std::round(x), std::round(y)}; }
  Vec2 abs() const { return {std::fabs(x), std::fabs(y)}; }
  // t is not clamped, so values outside 0 to 1 extrapolate beyond the end points.
  Vec2 lerp(Vec2 to, float t) const { return {x + (to.x - x) * t, y + (to.y - y) * t}; }
  static Vec2 fromAngle(float a) { return {std::cos(a), std::sin(a)}; }
};
constexpr Vec2 operator*(float s, Vec2 v) { return {v.x * s, v.y * s}; }

// Floor division for grid coordinates: -1 / 16 is -1, not 0.
constexpr int floorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
// The remainder that pairs with floorDiv: it takes the sign of b, so floorMod(-1, 16) is 15, and
// floorDiv(a, b) * b + floorMod(a, b) gives back a. b must not be 0.
constexpr int floorMod(int a, int b) { int m = a % b; return (m != 0 && ((m < 0) != (b < 0))) ? m + b : m; }

struct Vec2i {
  int x = 0, y = 0;
  constexpr Vec2i() = default;
  constexpr Vec2i(int x_, int y_) : x(x_), y(y_) {}
  constexpr Vec2i operator+(Vec2i o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2i operator-(Vec2i o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2i operator*(int s) const { return {x * s, y * s}; }
  Vec2i& operator+=(Vec2i o) { x += o.x; y += o.y; return *this; }
  constexpr bool operator==(const Vec2i&) const = default;
  // Orders by x, then by y, which lets the type key a std::map or be sorted.
  constexpr auto operator<=>(const Vec2i&) const = default;
  // The engine:: qualifier is needed: inside the struct the member of the same name hides the free
  // function.
  constexpr Vec2i floorDiv(int d) const { return {engine::floorDiv(x, d), engine::floorDiv(y, d)}; }
  constexpr Vec2i floorMod(int d) const { return {engine::floorMod(x, d), engine::floorMod(y, d)}; }
  constexpr Vec2 toVec2() const { return {float(x), float(y)}; }
  // Floors before the cast because a cast alone rounds towards zero: -0.5 belongs to cell -1, not
  // 0.
  static Vec2i floorOf(Vec2 v) { return {int(std::floor(v.x)), int(std::floor(v.y))}; }
};

struct Rect2 {
  Vec2 position, size;
  constexpr Rect2() = default;
  constexpr Rect2(Vec2 p, Vec2 s) : position(p), size(s) {}
  constexpr Rect2(float x, float y, float w, float h) : position(x, y), size(w, h) {}
  constexpr Vec2 end() const { return position + size; }
  constexpr Vec2 center() const { return position + size * 0.5f; }
  // Left and top edges are inside, right and bottom are not, so a point on the border of two
  // adjacent rectangles belongs to just one. A zero or negative size contains nothing.
  constexpr bool hasPoint(Vec2 p) const {
    return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
  }
  // Strict comparisons mean that merely touching does not count: spans 0 to 10 and 10 to 20 do not
  // intersect.
  constexpr bool intersects(const Rect2& o) const {
    return position.x < o.position.x + o.size.x && o.position.x < position.x + size.x &&
           position.y < o.position.y + o.size.y && o.position.y < position.y + size.y;
  }
  // Moves every edge outwards by `by`, so the centre stays put and each size gains twice that. A
  // negative value shrinks, and can take the size below zero.
  constexpr Rect2 grow(float by) const { return {position - Vec2{by, by}, size + Vec2{2 * by, 2 * by}}; }
  constexpr bool operator==(const Rect2&) const = default;
};

struct Rect2i {
  Vec2i position, size;
  constexpr Rect2i() = default;
  constexpr Rect2i(Vec2i p, Vec2i s) : position(p), size(s) {}
  constexpr Rect2i(int x, int y, int w, int h) : position(x, y), size(w, h) {}
  constexpr Vec2i end() const { return position + size; }
  constexpr bool hasPoint(Vec2i p) const {
    return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
  }
  constexpr bool operator==(const Rect2i&) const = default;
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  // Divides without clamping, so channels outside 0 to 255 give components outside 0 to 1.
  static constexpr Color rgba8(int r, int g, int b, int a = 255) { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr bool operator==(const Color&) const = default;
  Color lerp(const Color& to, float t) const { return {r + (to.r - r) * t, g + (to.g - g) * t, b + (to.b - b) * t, a + (to.a - a) * t}; }
  // Clamps, then adds a half so the cast rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
  static uint8_t to8(float v) { return uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }
  // Red lands in the highest byte and alpha in the lowest, whatever the machine's byte order:
  // opaque red is 0xff0000ff.
  uint32_t toRGBA32() const { return uint32_t(to8(r)) << 24 | uint32_t(to8(g)) << 16 | uint32_t(to8(b)) << 8 | to8(a); }
};

// 2D affine transform: columns x, y (basis) and origin.
struct Transform2D {
  Vec2 x{1, 0}, y{0, 1}, origin{0, 0};
  // Scales first, then rotates, then moves: each basis vector is a rotated axis multiplied by its
  // own scale factor.
  static Transform2D make(Vec2 pos, float rot, Vec2 scale) {
    float c = std::cos(rot), s = std::sin(rot);
    Transform2D t;
    t.x = Vec2{c, s} * scale.x;
    t.y = Vec2{-s, c} * scale.y;
    t.origin = pos;
    return t;
  }
  Vec2 xform(Vec2 v) const { return {x.x * v.x + y.x * v.y + origin.x, x.y * v.x + y.y * v.y + origin.y}; }
  // Leaves the origin out, for directions and sizes that must not move with the position.
  Vec2 basisXform(Vec2 v) const { return {x.x * v.x + y.x * v.y, x.y * v.x + y.y * v.y}; }
  // The result applies o first and then this one, so parent * child maps child coordinates into
  // the parent's space. Swapping the operands generally gives a different transform.
  Transform2D operator*(const Transform2D& o) const {
    Transform2D r;
    r.x = basisXform(o.x);
    r.y = basisXform(o.y);
    r.origin = xform(o.origin);
    return r;
  }
  Transform2D affineInverse() const {
    float det = x.x * y.y - y.x * x.y;
    // A transform flattened to a line or point has no inverse; the zero factor then yields one
    // that sends everything to (0,0) instead of infinities.
    float idet = det != 0 ? 1.f / det : 0.f;
    Transform2D r;
    r.x = Vec2{y.y, -x.y} * idet;
    r.y = Vec2{-y.x, x.x} * idet;
    // Needs r's basis already set. With scale 2 and origin (10,0), the basis becomes 0.5 and the
    // origin -5, so 14 maps back to 2.
    r.origin = r.basisXform(-origin);
    return r;
  }
  // Mirroring is always reported on y, since the basis can't tell which axis was flipped: scale
  // (-1,1) without rotation reads back as (1,-1) with a half turn from getRotation.
  Vec2 getScale() const { return {x.length(), (x.cross(y) < 0 ? -1.f : 1.f) * y.length()}; }
  float getRotation() const { return std::atan2(x.y, x.x); }
  bool operator==(const Transform2D&) const = default;
};

}  // namespace engine

template <> struct std::hash<engine::Vec2i> {
  size_t operator()(const engine::Vec2i& v) const noexcept {
    // Going through uint32_t keeps a negative y from sign-extending over the half that holds x, so
    // each pair packs into a distinct 64-bit value.
    return std::hash<uint64_t>()((uint64_t(uint32_t(v.x)) << 32) | uint32_t(v.y));
  }
};
