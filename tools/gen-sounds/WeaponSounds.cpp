// The weapon sounds: gel sprayers (a wet pop per shot, a bubbling spray loop and a splat on
// impact), the bomb launcher's thump and the bomb's clink, the rocket's hiss and two blasts.
#include <functional>
#include <string_view>

#include "Sounds.h"

namespace snd {
namespace {

Buffer make(double seconds, const std::function<float(float t, int i)>& f) {
  Buffer b(size_t(samples(seconds)));
  for (size_t i = 0; i < b.size(); ++i) b[i] = f(float(i) / kRate, int(i));
  return b;
}

// A wet pop: a falling sine chirp under a short band of noise.
Buffer pop(float hz, float seconds, uint32_t seed) {
  Osc o;
  Svf f;
  return make(seconds, [&](float t, int i) {
    float chirp = o.next(hz * (0.5f + 1.5f * std::exp(-t * 40)), 0);
    float wet = f.bp(noise(uint32_t(i), seed), 1800, 1.5f);
    return (chirp * 0.8f + wet * 0.5f) * envAD(t, 0.002f, seconds * 0.3f);
  });
}

Buffer blast(float seconds, float crackHz, uint32_t seed) {
  Svf f, g;
  Osc o;
  return make(seconds, [&](float t, int i) {
    float n = noise(uint32_t(i), seed);
    float crack = g.bp(n, crackHz, 0.8f) * std::exp(-t * 30);
    float rumble = f.lp(n, 300 + 2200 * std::exp(-t * 6), 1.1f);
    float boom = o.next(55 + 70 * std::exp(-t * 10), 0) * std::exp(-t * 5);
    return (rumble * 1.4f + crack + boom * 0.9f) * envAD(t, 0.002f, seconds * 0.3f);
  });
}

}  // namespace

std::vector<Sound> makeWeaponSounds() {
  std::vector<Sound> s;
  auto add = [&](const char* name, Buffer b, float peak) {
    normalize(b, peak);
    if (!std::string_view(name).ends_with("_loop")) {
      size_t fade = std::min<size_t>(b.size(), size_t(samples(0.006)));
      for (size_t i = 0; i < fade; ++i) b[b.size() - 1 - i] *= float(i) / float(fade);
    }
    s.push_back({name, std::move(b)});
  };
  add("gel_fire", pop(900, 0.12f, 201), 0.55f);
  {
    // The spray: hissing noise with bubbles popping at random, folded into a loop.
    Svf hiss;
    Osc bub;
    Buffer b = make(2.5, [&](float t, int i) {
      float h = hiss.bp(noise(uint32_t(i), 202), 2600, 0.7f) * 0.35f;
      const int beat = int(t * 14);
      float local = t * 14 - float(beat);
      float hz = 300 + 500 * rnd(uint32_t(beat), 203);
      float b2 = bub.next(hz * (1 + 2 * std::exp(-local * 12)), 0) * std::exp(-local * 9) * 0.6f;
      return h + b2;
    });
    add("gel_loop", foldLoop(b, samples(2.0)), 0.45f);
  }
  add("gel_hit", pop(420, 0.16f, 204), 0.5f);
  {
    Buffer b = pop(140, 0.25f, 205);
    mixInto(b, blast(0.2f, 900, 206), 0, 0.3f);
    add("bomb_fire", b, 0.7f);
  }
  {
    // A metal clink: two inharmonic partials.
    Osc a, c;
    add("bomb_bounce", make(0.2, [&](float t, int) {
      return (a.next(2100, 0) * 0.6f + c.next(3370, 0) * 0.4f) * envAD(t, 0.001f, 0.05f);
    }), 0.4f);
  }
  {
    Svf f;
    add("rocket_fire", make(0.5, [&](float t, int i) {
      return f.bp(noise(uint32_t(i), 207), 1200 + 2500 * t, 0.9f) * envAD(t, 0.01f, 0.2f);
    }), 0.7f);
  }
  add("blast_small", blast(0.45f, 2800, 208), 0.7f);
  add("blast_big", blast(1.1f, 1800, 209), 0.85f);
  return s;
}

}  // namespace snd
