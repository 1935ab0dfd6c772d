/*
 * Simulates and draws a capped set of particles whose start values are hashed from the seed and a
 * running birth index. Each step ages, moves and retires the living first and emits afterwards, so
 * freed slots can be refilled at once and newborns stay put until the next step. Positions are
 * stored in the parent's space, which draw accounts for by undoing the node's own transform.
 */
#include "engine/render/Particles.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Canvas.h"

namespace engine {

namespace {
// splitmix64 finaliser: cheap, well mixed, and the same on every platform.
uint64_t mix(uint64_t z) {
  z += 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}
}  // namespace

void Particles::setSettings(const Settings& s) {
  m_settings = s;
  m_settings.amount = std::clamp(s.amount, 0, MAX_AMOUNT);
  if (!(m_settings.lifetime > 0)) m_settings.lifetime = 0.001;  // also catches NaN
  // New particles are appended and removal keeps their order, so shrinking drops the youngest.
  if (m_particles.size() > size_t(m_settings.amount)) m_particles.resize(size_t(m_settings.amount));
}

void Particles::setEmitting(bool on) {
  if (on && !m_emitting) {
    m_burstDone = false;
    m_carry = 0;
  }
  m_emitting = on;
}

// m_emitted is not reset, so a restarted emitter continues the random sequence instead of
// replaying it.
void Particles::restart() {
  m_particles.clear();
  m_burstDone = false;
  m_carry = 0;
  m_emitting = true;
}

float Particles::unit(uint64_t index, uint64_t channel) const {
  // The channel goes in before the last mix, giving the four values drawn for one particle
  // unrelated results.
  uint64_t h = mix(mix(m_settings.seed ^ mix(index)) + channel);
  return float(double(h >> 11) * (1.0 / 9007199254740992.0));  // 53 bits -> [0, 1)
}

void Particles::emitOne() {
  // A full emitter returns before the counter moves, so a skipped birth uses up no index.
  if (m_particles.size() >= size_t(m_settings.amount)) return;
  const uint64_t i = m_emitted++;
  auto between = [](float a, float b, float t) { return a + (b - a) * t; };
  const Settings& s = m_settings;
  Particle p;
  p.position = position() + Vec2{between(-s.spawnExtent.x, s.spawnExtent.x, unit(i, 0)),
                                 between(-s.spawnExtent.y, s.spawnExtent.y, unit(i, 1))};
  p.velocity = m_baseVelocity + Vec2{between(s.velocityMin.x, s.velocityMax.x, unit(i, 2)),
                                     between(s.velocityMin.y, s.velocityMax.y, unit(i, 3))};
  m_particles.push_back(p);
}

void Particles::step(double delta) {
  if (!(delta > 0)) return;
  const float dt = float(delta);
  const double life = m_settings.lifetime;
  for (Particle& p : m_particles) {
    p.age += delta;
    // Velocity is updated before position, so this step's gravity already affects this step's
    // movement.
    p.velocity += m_settings.gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(m_particles, [life](const Particle& p) { return p.age >= life; });

  if (!m_emitting) return;
  if (m_settings.oneShot) {
    if (!m_burstDone) {
      for (int n = 0; n < m_settings.amount; ++n) emitOne();
      m_burstDone = true;
    } else if (m_particles.empty()) {
      m_emitting = false;  // the burst has played out
    }
    return;
  }
  // A steady stream keeps `amount` particles alive over one lifetime.
  m_carry += delta * double(m_settings.amount) / life;
  const double whole = std::floor(m_carry);
  m_carry -= whole;
  // Capping before the cast keeps a very long delta from overflowing the int.
  for (int n = 0; n < int(std::min(whole, double(m_settings.amount))); ++n) emitOne();
}

Color Particles::colorAt(double fraction) const {
  return m_settings.colorStart.lerp(m_settings.colorEnd, float(std::clamp(fraction, 0.0, 1.0)));
}

float Particles::sizeAt(double fraction) const {
  const float t = float(std::clamp(fraction, 0.0, 1.0));
  return m_settings.sizeStart + (m_settings.sizeEnd - m_settings.sizeStart) * t;
}

void Particles::drawParticles(Canvas& canvas) const {
  for (const Particle& p : m_particles) {
    // May exceed 1 if the lifetime was shortened since the last step; the ramps clamp it.
    const double f = p.age / m_settings.lifetime;
    const float size = sizeAt(f);
    if (size <= 0) continue;
    canvas.fillRect(Rect2{p.position - Vec2{size, size} * 0.5f, Vec2{size, size}}, colorAt(f));
  }
}

void Particles::draw(Canvas& canvas) {
  if (m_particles.empty() || !canvas.hasRenderer()) return;
  // The canvas holds this item's transform; particles are in the parent's space.
  const Transform2D saved = canvas.transform();
  // Parent times local times inverse local leaves just the parent's transform.
  canvas.setTransform(saved * localTransform().affineInverse());
  drawParticles(canvas);
  canvas.setTransform(saved);
}

}  // namespace engine
