/*
 * Turns hits on one tile into a mark that runs on a clock and can set off the explosion of the
 * record that struck last. start() takes a hit and sets grade, colour, place and turn;
 * updateTime() then derives the flash and the shake from the same `ttl`. The type of the record in
 * `data` decides at each step whether that clock runs down (projectile) or up (beam).
 */
#include "game/entities/Paint.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Canvas.h"
#include "game/content/BeamData.h"
#include "game/content/ExplosionData.h"
#include "game/content/ProjectileData.h"

namespace game {

using engine::Vec2;

namespace {
constexpr double PI = 3.14159265358979323846;
}

Paint::Paint() : engine::Node2D("Paint"), m_rng(uint64_t(instanceId()) * 0x9E3779B97F4A7C15ull + 7) {}

bool Paint::isBeamHeat() const { return dynamic_cast<const BeamData*>(data) != nullptr; }

// The dominant axis wins: (3, -1) gives 1.5 pi. The tests are strict, so an exact diagonal such as
// (4, 4), and also (0, 0), falls through to pi.
double Paint::orientationFor(Vec2 d) {
  if (d.y > 0 && d.y > d.x && d.y > -d.x) return 0;
  if (d.x > 0 && d.x > d.y && d.x > -d.y) return 1.5 * PI;
  if (d.x < 0 && d.x < d.y && d.x < -d.y) return 0.5 * PI;
  return PI;
}

void Paint::start(engine::Vec2i tile, Vec2 direction, const Record* record, double charge) {
  data = record;
  engine::Color tint{1, 1, 1, 1};
  if (const auto* p = dynamic_cast<const ProjectileData*>(record)) {
    // A full mark keeps its colour and turn, but `data` is already the new record, so explode()
    // uses that one.
    if (amountValue >= 3) return;
    amountValue += 1;
    plain = true;
    tint = p->decal_color;
  } else if (const auto* b = dynamic_cast<const BeamData*>(record)) {
    amountValue = 2;
    ttl -= charge;
    plain = false;
    tint = b->decal_color;
  }
  color = tint;
  setModulate(tint);
  startPosition = {float(tile.x * TILE + TILE / 2), float(tile.y * TILE + TILE / 2)};
  setGlobalPosition(startPosition);
  frame = std::clamp(int(amountValue), 0, 3);
  setRotation(float(orientationFor(direction)));
}

float Paint::random3() {
  m_rng ^= m_rng << 13;
  m_rng ^= m_rng >> 7;
  m_rng ^= m_rng << 17;
  return float(double(m_rng >> 11) / double(uint64_t(1) << 53)) * SHAKE;
}

bool Paint::updateTime(double delta) {
  const bool heat = isBeamHeat();
  ttl += heat ? delta : -delta;
  // No flash while `ttl` is 1 or more; at 0.25 the flash is 0.75 and the shake stays under 2.25
  // pixels.
  const float flash = float(std::max(0.0, 1 - ttl));
  engine::Color c = color.lerp({1, 1, 1, color.a}, flash);
  if (heat) c.a = float(1 - ttl / MAXTTL);
  setModulate(c);
  const float sx = random3() * flash, sy = random3() * flash;
  setGlobalPosition(startPosition + Vec2{sx, sy});
  return ttl > 0;
}

bool Paint::setReadyToExplode(double time) {
  if (isBeamHeat()) return true;
  if (ttl > time) ttl = time + 0.0001;
  return false;
}

void Paint::explode() {
  const ExplosionData* blast = nullptr;
  if (const auto* b = dynamic_cast<const BeamData*>(data)) {
    blast = b->explosion.data;
  } else if (const auto* p = dynamic_cast<const ProjectileData*>(data)) {
    blast = amountValue >= 3 ? p->explosion.data : amountValue >= 2 ? p->explosion2.data : p->explosion3.data;
  }
  engine::Node* root = parent();
  if (blast && root) blast->explode(root, startPosition, cause.get());
}

void Paint::draw(engine::Canvas& canvas) {
  // Frame `frame` of the strip: a coat on the struck face that thickens with the grade.
  const float h = TILE * 0.5f;
  const float depth = 1.5f + frame;
  const engine::Color white{1, 1, 1, 1};
  if (!plain) canvas.fillRect({{-h, -h}, {float(TILE), float(TILE)}}, engine::Color{1, 1, 1, 0.35f});
  canvas.fillRect({{-h, -h - 1}, {float(TILE), depth}}, white);
  for (int i = 0; i <= frame; ++i) {
    const float x = -h + 1 + float((i * 5) % 7);
    canvas.fillRect({{x, -h - 1 + depth}, {1, 1.f + float(i % 2)}}, white);
  }
}

}  // namespace game
