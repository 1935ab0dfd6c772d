// The sounds of blasts and beams: a small and a big blast, the fizzing corrosive blast, the
// crack of a beam weapon's shot, its humming loop and the sizzle of a heated tile bursting.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

#include "Sounds.h"

namespace snd {
namespace {

Buffer render(double seconds, const std::function<float(float t, int i)>& f) {
  Buffer b(size_t(samples(seconds)));
  for (size_t i = 0; i < b.size(); ++i) b[i] = f(float(i) / kRate, int(i));
  return b;
}

// Noise rumble under a sinking boom, with a crack on top; `size` stretches every part.
Buffer blast(float seconds, float size, uint32_t seed) {
  Svf rumbleF, crackF;
  Osc boom;
  return render(seconds, [&](float t, int i) {
    const float n = noise(uint32_t(i), seed);
    const float crack = crackF.bp(n, 2800 / size, 0.7f) * std::exp(-t * 30 / size);
    const float rumble = rumbleF.lp(n, 150 + 2200 * std::exp(-t * 5 / size), 1.1f);
    const float low = boom.next(38 + 70 * std::exp(-t * 7 / size), 0) * std::exp(-t * 3 / size);
    return (rumble * 1.5f + crack * 0.9f + low * 1.1f) * envAD(t, 0.002f, seconds * 0.4f);
  });
}

}  // namespace

std::vector<Sound> makeBlastSounds() {
  std::vector<Sound> s;
  auto add = [&](const char* name, Buffer b, float peak) {
    normalize(b, peak);
    if (!std::string_view(name).ends_with("_loop")) {
      const size_t fade = std::min<size_t>(b.size(), size_t(samples(0.006)));
      for (size_t i = 0; i < fade; ++i) b[b.size() - 1 - i] *= float(i) / float(fade);
    }
    s.push_back({name, std::move(b)});
  };
  add("explosion_small", blast(0.7f, 0.6f, 301), 0.8f);
  add("explosion_big", blast(1.8f, 1.4f, 302), 0.95f);
  {
    // Corrosive: a softer blast that fizzes away in bubbling hiss.
    Buffer b = blast(0.9f, 0.8f, 303);
    Svf hiss;
    Osc wobble;
    Buffer fizz = render(1.4, [&](float t, int i) {
      const float m = 0.5f + 0.5f * wobble.next(9 + 5 * t, 0);
      return hiss.bp(noise(uint32_t(i), 304), 4200 + 1800 * m, 1.2f) * m * envAR(t, 0.05f, 1.4f, 0.9f);
    });
    mixInto(b, fizz, samples(0.05), 0.7f);
    add("explosion_corrosive", b, 0.85f);
  }
  {
    // A beam shot: a bright falling zap over a short burst of noise.
    Osc o, sub;
    Svf f;
    Buffer b = render(0.18, [&](float t, int i) {
      const float hz = 1800 * std::exp(-t * 14) + 300;
      const float zap = o.next(hz, 2) * 0.6f + sub.next(hz * 0.5f, 3, 0.3f) * 0.3f;
      return (zap + f.bp(noise(uint32_t(i), 305), 5000, 1.0f) * 0.4f) * envAD(t, 0.001f, 0.05f);
    });
    add("beam_fire", b, 0.6f);
  }
  {
    // The humming beam: two detuned saws through a wobbling filter, folded into a loop.
    const int len = samples(1.0);
    Osc a, c, lfo;
    Svf f;
    Buffer b = render(1.3, [&](float, int) {
      const float m = lfo.next(3, 0);
      const float x = a.next(110, 2) * 0.5f + c.next(111.5f, 2) * 0.5f;
      return f.lp(x, 900 + 500 * m, 1.5f);
    });
    add("beam_loop", foldLoop(b, len), 0.45f);
  }
  {
    // A heated tile bursting: a sizzle ending in a small pop.
    Svf f;
    Buffer b = render(0.35, [&](float t, int i) {
      return f.bp(noise(uint32_t(i), 306), 6000 - 4000 * t, 1.4f) * envAD(t, 0.01f, 0.08f);
    });
    mixInto(b, blast(0.3f, 0.4f, 307), samples(0.08), 0.8f);
    add("heat_pop", b, 0.7f);
  }
  return s;
}

}  // namespace snd
