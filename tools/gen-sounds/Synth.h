#pragma once
// The sound generator's own small synthesiser: oscillators, envelopes, noise, filters and a
// room reverb, all on mono float buffers. Noise comes from an integer hash, so every run
// writes the same bytes.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace snd {

constexpr int kRate = 22050;
constexpr float kTau = 6.28318530718f;

using Buffer = std::vector<float>;

inline int samples(double seconds) { return int(seconds * kRate + 0.5); }

inline uint32_t hash(uint32_t x, uint32_t seed) {
  uint32_t h = x * 0x9E3779B1u ^ seed * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}
// Uniform in [-1, 1).
inline float noise(uint32_t i, uint32_t seed) { return float(hash(i, seed) >> 8) / 8388608.0f - 1.0f; }
inline float rnd(uint32_t i, uint32_t seed) { return float(hash(i, seed) >> 8) / 16777216.0f; }

inline float midiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// Phase-accumulating oscillator; shapes 0 sine, 1 triangle, 2 saw, 3 square (duty `pw`).
struct Osc {
  float phase = 0;
  float next(float hz, int shape, float pw = 0.5f) {
    phase += hz / kRate;
    phase -= std::floor(phase);
    switch (shape) {
      case 0: return std::sin(kTau * phase);
      case 1: return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
      case 2: return 2.0f * phase - 1.0f;
      default: return phase < pw ? 1.0f : -1.0f;
    }
  }
};

struct OnePole {
  float z = 0;
  float lp(float x, float hz) {
    float a = 1.0f - std::exp(-kTau * hz / kRate);
    z += a * (x - z);
    return z;
  }
  float hp(float x, float hz) { return x - lp(x, hz); }
};

// Trapezoidal state-variable filter: low and band outputs, stable up to the Nyquist limit.
struct Svf {
  float ic1 = 0, ic2 = 0, low = 0, band = 0;
  float lp(float x, float hz, float q = 0.7f) {
    step(x, hz, q);
    return low;
  }
  float bp(float x, float hz, float q = 0.7f) {
    step(x, hz, q);
    return band;
  }
  void step(float x, float hz, float q) {
    float g = std::tan(3.14159265f * std::fmin(hz, kRate * 0.45f) / kRate);
    float k = 1.0f / q;
    float a1 = 1.0f / (1.0f + g * (g + k)), a2 = g * a1, a3 = g * a2;
    float v3 = x - ic2;
    float v1 = a1 * ic1 + a2 * v3;
    float v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    low = v2;
    band = v1;
  }
};

inline float envAD(float t, float attack, float decay) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// Attack, hold at full, release to silence at `len`.
inline float envAR(float t, float attack, float len, float release) {
  if (t < 0 || t > len) return 0;
  float a = attack > 0 ? std::fmin(1.0f, t / attack) : 1.0f;
  float r = release > 0 ? std::fmin(1.0f, (len - t) / release) : 1.0f;
  return a * r;
}

// Schroeder room: four combs and two all-passes. Returns the wet signal only.
Buffer reverb(const Buffer& in, float room, float damp);

// Adds `src` into `dst` at `offset` samples; with `wrapLength` > 0 the part beyond it wraps
// to the start, so loops stay seamless.
void mixInto(Buffer& dst, const Buffer& src, int offset, float gain, int wrapLength = 0);

// Scales to the given peak.
void normalize(Buffer& b, float peak);

// Makes a loop of `length` samples from a longer buffer by folding the tail over the start
// with a cross-fade.
Buffer foldLoop(const Buffer& b, int length);

// Writes a 22050 Hz 16-bit mono WAV (atomically); false on failure.
bool writeWav(const std::string& path, const Buffer& b);

}  // namespace snd
