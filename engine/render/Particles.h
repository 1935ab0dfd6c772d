#pragma once
// A small CPU particle emitter: particles are born at the emitter at a steady rate (or all
// at once for a one-shot burst), fly with a velocity spread and gravity, fade through a
// colour ramp over their lifetime and are drawn as small quads. Every random choice comes
// from an integer hash of the seed and a running particle count, so the same settings and
// the same frame times give the same particles on every machine.
//
// Particles live in the parent's space (local coordinates off): moving the emitter leaves
// the particles already born where they are, which is what lets a moving emitter leave a
// trail.
#include <cstdint>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas;

class Particles : public Node2D {
 public:
  struct Settings {
    int amount = 16;               // particles alive at most; a one-shot burst emits this many
    double lifetime = 1.0;         // seconds
    bool oneShot = false;
    Vec2 velocityMin{-10, -10};    // per-axis range of the start velocity, pixels per second
    Vec2 velocityMax{10, 10};
    Vec2 gravity{0, 0};            // pixels per second squared
    Vec2 spawnExtent{0, 0};        // particles start up to this far from the emitter on each axis
    float sizeStart = 2, sizeEnd = 2;
    Color colorStart{1, 1, 1, 1};
    Color colorEnd{1, 1, 1, 0};
    uint64_t seed = 0;
  };
  struct Particle {
    Vec2 position;  // in the emitter's parent space (emitter origin at the birth moment)
    Vec2 velocity;
    double age = 0;
  };

  explicit Particles(std::string name = "Particles") : Node2D(std::move(name)) {}

  const Settings& settings() const { return m_settings; }
  // Bad values are clamped: no negative amount (at most MAX_AMOUNT), a lifetime above zero.
  void setSettings(const Settings& s);
  static constexpr int MAX_AMOUNT = 4096;

  bool isEmitting() const { return m_emitting; }
  // Turning emission off lets the living particles finish; on again starts a new burst
  // for a one-shot emitter.
  void setEmitting(bool on);
  // Drops every particle and starts emitting from scratch.
  void restart();
  // Added to every new particle's start velocity (a puff carried along by a push).
  void setBaseVelocity(Vec2 v) { m_baseVelocity = v; }
  Vec2 baseVelocity() const { return m_baseVelocity; }

  const std::vector<Particle>& particles() const { return m_particles; }
  size_t aliveCount() const { return m_particles.size(); }
  uint64_t emittedCount() const { return m_emitted; }
  // The ramp colour and size at a fraction 0..1 of the lifetime.
  Color colorAt(double fraction) const;
  float sizeAt(double fraction) const;

  // Ages, moves and retires particles, then emits; process() calls it.
  void step(double delta);
  void process(double delta) override { step(delta); }
  void draw(Canvas& canvas) override;
  // Draws the particles with the canvas's current transform standing for the parent's
  // space (used by owners that draw the emitter into a picture of their own).
  void drawParticles(Canvas& canvas) const;

 private:
  void emitOne();
  float unit(uint64_t index, uint64_t channel) const;  // 0..1 from the hash

  Settings m_settings;
  std::vector<Particle> m_particles;
  Vec2 m_baseVelocity;
  bool m_emitting = true;
  bool m_burstDone = false;
  double m_carry = 0;  // fraction of a particle owed to the steady rate
  uint64_t m_emitted = 0;
};

}  // namespace engine
