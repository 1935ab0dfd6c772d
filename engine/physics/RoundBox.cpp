/*
 * Measures points and segments against a rounded box. signedDistance works from the distance to
 * the core rectangle and takes the radius off. segmentEntry asks it first whether the start is
 * already inside, then keeps the earliest hit among simpler pieces that together cover the shape,
 * leaving its outputs untouched on a miss.
 */
#include "engine/physics/RoundBox.h"

#include <limits>

namespace engine {

namespace {

float signOr(float v, float whenZero) { return v > 0 ? 1.f : v < 0 ? -1.f : whenZero; }

// Slab test against [lo, hi]; only an entry from outside counts.
bool segmentAabb(Vec2 p, Vec2 d, Vec2 lo, Vec2 hi, bool closed, float& tOut, Vec2& nOut) {
  float tEnter = -std::numeric_limits<float>::infinity();
  float tExit = std::numeric_limits<float>::infinity();
  Vec2 n;
  const float pa[2] = {p.x, p.y}, da[2] = {d.x, d.y}, la[2] = {lo.x, lo.y}, ha[2] = {hi.x, hi.y};
  for (int a = 0; a < 2; ++a) {
    // Parallel to this slab there is nothing to divide by: the segment stays between the two faces
    // for its whole length or misses the box.
    if (da[a] == 0) {
      if (closed ? (pa[a] < la[a] || pa[a] > ha[a]) : (pa[a] <= la[a] || pa[a] >= ha[a])) return false;
      continue;
    }
    float inv = 1.f / da[a];
    float t0 = (la[a] - pa[a]) * inv, t1 = (ha[a] - pa[a]) * inv;
    float side = -1;
    // Going the negative way meets the high face first. From 10 with d = -10 against [0, 4], t0 =
    // 1 and t1 = 0.6 swap, giving entry at 0.6 with normal +1.
    if (t0 > t1) { std::swap(t0, t1); side = 1; }
    if (t0 > tEnter) {
      tEnter = t0;
      n = a == 0 ? Vec2{side, 0} : Vec2{0, side};
    }
    tExit = std::min(tExit, t1);
  }
  // A negative tEnter means the start is already past the entry face; it also catches d = 0, where
  // tEnter is still minus infinity.
  if (tEnter < 0 || tEnter > 1 || (closed ? tEnter > tExit : tEnter >= tExit)) return false;
  tOut = tEnter;
  nOut = n;
  return true;
}

bool segmentCircle(Vec2 p, Vec2 d, Vec2 c, float r, float& tOut, Vec2& nOut) {
  Vec2 m = p - c;
  float a = d.dot(d);
  if (a == 0) return false;
  float b = m.dot(d);
  float cc = m.dot(m) - r * r;
  if (cc < 0 || b >= 0) return false;  // inside, or heading away
  float disc = b * b - a * cc;
  if (disc < 0) return false;
  float t = (-b - std::sqrt(disc)) / a;
  if (t < 0 || t > 1) return false;
  tOut = t;
  nOut = (m + d * t).normalized();
  return true;
}

}  // namespace

float RoundBox::signedDistance(Vec2 p, Vec2* normal) const {
  Vec2 rel = p - center;
  Vec2 q{std::fabs(rel.x) - half.x, std::fabs(rel.y) - half.y};
  // Outside the core at least one part of q is positive, so out is not zero. With half (4, 2),
  // radius 1 and rel (7, -6), q is (3, 4): distance 5 - 1 = 4, normal (0.6, -0.8).
  if (q.x > 0 || q.y > 0) {
    Vec2 out{std::max(q.x, 0.f) * signOr(rel.x, 1), std::max(q.y, 0.f) * signOr(rel.y, -1)};
    float len = out.length();
    if (normal) *normal = out / len;
    return len - radius;
  }
  // Inside the core: leave through the nearer face; ties go up, then right.
  if (normal) *normal = q.y >= q.x ? Vec2{0, signOr(rel.y, -1)} : Vec2{signOr(rel.x, 1), 0};
  // Neither part is positive here, so the larger one is the shallower depth.
  return std::max(q.x, q.y) - radius;
}

bool RoundBox::segmentEntry(Vec2 p, Vec2 d, float& tOut, Vec2& nOut, bool closed) const {
  float start = signedDistance(p);
  if (closed ? start < 0 : start <= 0) return false;
  // Beyond the valid range of t, so it stands for no hit yet.
  float best = 2;
  Vec2 bestN;
  float t;
  Vec2 n;
  auto take = [&](bool hit) {
    if (hit && t < best) { best = t; bestN = n; }
  };
  if (radius <= 0) {
    take(segmentAabb(p, d, center - half, center + half, closed, t, n));
  } else {
    // Two boxes, each grown along one axis, and a circle at each core corner make up the rounded
    // shape. The start is outside them all, so the earliest entry into one is the entry into the
    // whole.
    Vec2 wide{half.x + radius, half.y}, tall{half.x, half.y + radius};
    take(segmentAabb(p, d, center - wide, center + wide, closed, t, n));
    take(segmentAabb(p, d, center - tall, center + tall, closed, t, n));
    const Vec2 corners[4] = {{-half.x, -half.y}, {half.x, -half.y}, {-half.x, half.y}, {half.x, half.y}};
    for (const Vec2& c : corners) take(segmentCircle(p, d, center + c, radius, t, n));
  }
  if (best > 1) return false;
  tOut = best;
  nOut = bestN;
  return true;
}

}  // namespace engine
