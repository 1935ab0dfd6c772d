// Sound effects, each made from oscillators, noise, envelopes and filters.
#include <functional>
#include <map>
#include <string_view>

#include "Sounds.h"

namespace snd {
namespace {

// Calls f once per sample in rising order. The callers rely on this: their lambdas hold
// oscillators and filters by reference, and these advance by one sample with each call.
Buffer render(double seconds, const std::function<float(float t, int i)>& f) {
  Buffer b(size_t(samples(seconds)));
  for (size_t i = 0; i < b.size(); ++i) b[i] = f(float(i) / kRate, int(i));
  return b;
}

// A short tone with a pitch glide, for chimes and beeps.
Buffer tone(float seconds, float hz0, float hz1, int shape, float attack, float decay, float pw = 0.5f) {
  Osc o;
  return render(seconds, [&](float t, int) {
    // The pitch glides in a straight line and is held at hz1 from the end on. For "pickup", 880 to
    // 1480 Hz over 0.12 s, it is 1180 Hz after 0.06 s.
    float hz = hz0 + (hz1 - hz0) * std::fmin(1.0f, t / seconds);
    return o.next(hz, shape, pw) * envAD(t, attack, decay);
  });
}

// A rising chime of notes (MIDI numbers) spaced `step` seconds apart.
Buffer chime(const std::vector<float>& notes, float step, float decay, int shape, float tail = 0.6f) {
  // Each note adds one step and the tail follows: three notes at 0.06 s with a 0.25 s tail make
  // 0.43 s.
  float len = step * float(notes.size()) + tail;
  Buffer out(size_t(samples(len)), 0.0f);
  for (size_t k = 0; k < notes.size(); ++k) {
    Osc a, b;
    float hz = midiToHz(notes[k]);
    // A note is rendered only as long as the room left after its start, so it ends with the
    // buffer. In that example the third note starts at 0.12 s and gets 0.31 s. Earlier notes ring
    // on under later ones.
    Buffer n = render(len - step * float(k), [&](float t, int) {
      return (a.next(hz, shape) * 0.7f + b.next(hz * 2.0f, 0) * 0.3f) * envAD(t, 0.004f, decay);
    });
    mixInto(out, n, samples(step * float(k)), 0.6f);
  }
  return out;
}

// Filtered noise burst: the thud and crunch of rock and earth.
Buffer thud(float seconds, float lowHz, float decay, uint32_t seed, float body = 70.0f) {
  Svf f;
  Osc o;
  return render(seconds, [&](float t, int i) {
    // The cutoff starts at lowHz and sinks towards 40 percent of it, for example from 700 to 280
    // Hz for "land", so the bright part of the hit dies first.
    float n = f.lp(noise(uint32_t(i), seed), lowHz * (0.4f + 0.6f * std::exp(-t * 12)), 0.9f);
    // The body tone starts at 2.5 times its pitch and drops quickly, from 175 to 70 Hz with the
    // default, which gives the knock.
    float b = o.next(body * (1.0f + 1.5f * std::exp(-t * 30)), 0) * std::exp(-t * 18);
    return (n * 1.2f + b * 0.8f) * envAD(t, 0.002f, decay);
  });
}

// One noise value per sample feeds both filters, so crack and rumble belong to the same burst.
// They need separate filter objects because each carries its own state.
Buffer explosion(float seconds, uint32_t seed) {
  Svf f, g;
  Osc o;
  return render(seconds, [&](float t, int i) {
    float n = noise(uint32_t(i), seed);
    float crack = g.bp(n, 2400, 0.8f) * std::exp(-t * 25);
    // The rumble closes from 2000 Hz towards 200 Hz, while the boom below sinks from 105 Hz
    // towards 45 Hz.
    float rumble = f.lp(n, 200 + 1800 * std::exp(-t * 4), 1.2f);
    float boom = o.next(45 + 60 * std::exp(-t * 8), 0) * std::exp(-t * 3.5f);
    return (rumble * 1.6f + crack * 0.8f + boom) * envAD(t, 0.003f, seconds * 0.35f);
  });
}

Buffer water(float seconds, bool enter, uint32_t seed) {
  Buffer out(size_t(samples(seconds)), 0.0f);
  Svf f;
  Buffer splash = render(seconds, [&](float t, int i) {
    // Entering sweeps the splash down from 2600 to 600 Hz, leaving sweeps it up from 600 to 2600
    // Hz.
    float sweep = enter ? 2600 - 2000 * std::fmin(1.0f, t / seconds) : 600 + 2000 * std::fmin(1.0f, t / seconds);
    return f.bp(noise(uint32_t(i), seed), sweep, 1.5f) * envAD(t, 0.01f, seconds * 0.3f);
  });
  mixInto(out, splash, 0, 1.0f);
  for (int k = 0; k < 7; ++k) {  // bubbles
    // Start and pitch draw on different seeds, so they do not follow each other. Seeds are fixed
    // by the caller, so the bubbles are the same on each run.
    float start = rnd(uint32_t(k), seed + 1) * seconds * 0.6f;
    float hz = 500 + rnd(uint32_t(k), seed + 2) * 900;
    Osc o;
    // The pitch rises as the bubble fades, reaching 1.64 times its start after 0.08 s.
    Buffer b = render(0.08, [&](float t, int) { return o.next(hz * (1 + t * 8), 0) * envAD(t, 0.003f, 0.02f); });
    mixInto(out, b, samples(start), 0.35f);
  }
  return out;
}

// Returns exactly one beat, so playing it end to end gives the asked rate: 1 s at 60 bpm, about
// 0.46 s at 130. The second thump ends at 0.34 s, so rates above about 176 bpm would leave it no
// room.
Buffer heartBeat(float bpm) {
  float beat = 60.0f / bpm;
  Buffer out(size_t(samples(beat)), 0.0f);
  for (int k = 0; k < 2; ++k) {
    Osc o;
    Buffer b = render(0.18, [&](float t, int) { return o.next(55 + 40 * std::exp(-t * 40), 0) * envAD(t, 0.004f, 0.05f); });
    mixInto(out, b, samples(k * 0.16), k ? 0.7f : 1.0f);
  }
  return out;
}

Buffer rocket(float seconds, bool launch, uint32_t seed) {
  Svf f;
  Osc o;
  return render(seconds, [&](float t, int i) {
    float p = t / seconds;
    // A launch fades in over 0.6 s and stays loud until late, still at 0.875 halfway through. A
    // landing fades in over 0.3 s and falls away early, to 0.25 halfway. Both reach zero at the
    // end.
    float env = launch ? std::fmin(1.0f, t / 0.6f) * (1.0f - std::pow(p, 3.0f)) : std::fmin(1.0f, t / 0.3f) * (1.0f - p) * (1.0f - p);
    // Filter and hum move together: a launch opens from 400 to 2600 Hz as the hum climbs from 60
    // to 140 Hz, a landing closes from 2400 to 400 Hz as it drops from 140 to 50 Hz.
    float cut = launch ? 400 + 2200 * p : 2400 - 2000 * p;
    float roar = f.lp(noise(uint32_t(i), seed), cut, 1.1f);
    float hum = o.next(launch ? 60 + 80 * p : 140 - 90 * p, 2) * 0.25f;
    return (roar * 1.3f + hum) * env;
  });
}

}  // namespace

std::vector<Sound> makeEffects() {
  std::vector<Sound> s;
  // The name decides the treatment: a sound meant to loop must end in "_loop", or the fade below
  // would put a dip at its seam.
  auto add = [&](const char* name, Buffer b, float peak = 0.8f) {
    normalize(b, peak);
    // One-shots end on silence so they never click; loops were folded seamlessly already.
    if (!std::string_view(name).ends_with("_loop")) {
      // The minimum keeps the index below in range for a buffer shorter than 6 ms.
      size_t fade = std::min<size_t>(b.size(), size_t(samples(0.006)));
      // Runs backwards from the end: i = 0 silences the last sample, and the gain climbs towards 1
      // further in.
      for (size_t i = 0; i < fade; ++i) b[b.size() - 1 - i] *= float(i) / float(fade);
    }
    s.push_back({name, std::move(b)});
  };
  add("trade", chime({72, 76, 79}, 0.06f, 0.12f, 1, 0.25f));
  add("trade_end", chime({79, 84}, 0.08f, 0.2f, 1, 0.4f));
  {
    // Two tones 13 Hz apart beat against each other, which gives the error sound its roughness.
    Buffer e = tone(0.28f, 220, 180, 3, 0.005f, 0.12f, 0.3f);
    Buffer e2 = tone(0.28f, 233, 190, 3, 0.005f, 0.12f, 0.5f);
    mixInto(e, e2, 0, 0.7f);
    // One filter object runs over the finished mix, since its state has to carry from sample to
    // sample.
    OnePole lp;
    for (float& x : e) x = lp.lp(x, 2500);
    add("error", e, 0.6f);
  }
  {
    // A furnace going out: a low whoosh falling away and a few ticks of cooling metal.
    Svf f;
    Buffer b = render(1.2, [&](float t, int i) { return f.lp(noise(uint32_t(i), 31), 900 - 700 * t / 1.2f, 0.8f) * envAD(t, 0.05f, 0.4f); });
    // The ticks fall at 0.5, 0.7 and 0.9 s, starting at 1800, 2100 and 2400 Hz and each gliding to
    // 1700 Hz.
    for (int k = 0; k < 3; ++k) mixInto(b, tone(0.05f, 1800 + 300 * k, 1700, 0, 0.001f, 0.01f), samples(0.5 + 0.2 * k), 0.2f);
    add("furnace_out", b);
  }
  add("rock_explosion", explosion(1.6f, 41), 0.95f);
  add("pickup", tone(0.12f, 880, 1480, 3, 0.003f, 0.05f, 0.25f), 0.5f);
  add("punch", thud(0.18f, 1200, 0.05f, 43, 90));
  {
    // Death: a falling tone sinking into noise.
    Osc o, v;
    Svf f;
    Buffer b = render(1.4, [&](float t, int i) {
      // The factor 0.25 over the full length means two octaves: 440 Hz at the start, 220 at 0.7 s,
      // 110 at the end. A 6 Hz vibrato rides on top.
      float hz = 440 * std::pow(0.25f, t / 1.4f) * (1 + 0.02f * v.next(6, 0));
      return (o.next(hz, 2) * 0.6f + f.lp(noise(uint32_t(i), 44), 600, 0.7f) * 0.4f) * envAR(t, 0.01f, 1.4f, 0.8f);
    });
    OnePole lp;
    for (float& x : b) x = lp.lp(x, 1800);
    add("death", b);
  }
  add("respawn", chime({60, 64, 67, 72, 76}, 0.07f, 0.3f, 0, 0.6f));
  add("pick", thud(0.12f, 3000, 0.03f, 45, 220), 0.6f);
  {
    Buffer b = thud(0.14f, 1600, 0.04f, 46, 130);
    mixInto(b, tone(0.05f, 660, 600, 1, 0.001f, 0.015f), 0, 0.3f);
    add("place", b, 0.6f);
  }
  {
    // Repair: three ratchet clicks and a bright ping.
    Buffer b(size_t(samples(0.6)), 0.0f);
    // Each click has its own seed, so the three are not identical. The last ends at 0.21 s, before
    // the ping enters at 0.26 s.
    for (int k = 0; k < 3; ++k) mixInto(b, thud(0.05f, 5000, 0.01f, 47 + k, 900), samples(0.08 * k), 0.5f);
    mixInto(b, tone(0.35f, 1320, 1320, 0, 0.002f, 0.12f), samples(0.26), 0.4f);
    add("repair", b, 0.6f);
  }
  add("land", thud(0.25f, 700, 0.07f, 48, 60), 0.7f);
  add("step", thud(0.08f, 1400, 0.02f, 49, 110), 0.45f);
  {
    Svf f;
    Buffer b = render(0.22, [&](float t, int i) { return f.bp(noise(uint32_t(i), 50), 500 + 2500 * t / 0.22f, 1.2f) * envAD(t, 0.01f, 0.06f); });
    mixInto(b, tone(0.12f, 180, 320, 1, 0.003f, 0.04f), 0, 0.3f);
    add("jump", b, 0.5f);
  }
  add("water_enter", water(0.6f, true, 51));
  add("water_exit", water(0.5f, false, 52), 0.6f);
  {
    // Underwater: a muffled moving rumble with slow bubbles; folded into a seamless loop.
    int len = samples(6.0);
    Svf f;
    Osc lfo;
    // Rendered one second longer than the loop; foldLoop gets the surplus together with the wanted
    // length. The other loops below do the same.
    Buffer b = render(7.0, [&](float t, int i) {
      // One slow oscillator drives both cutoff and level, so the rumble gets brighter as it gets
      // louder.
      float m = 0.5f + 0.5f * lfo.next(0.25f, 0);
      return f.lp(noise(uint32_t(i), 53), 250 + 150 * m, 0.9f) * (0.6f + 0.4f * m);
    });
    for (int k = 0; k < 10; ++k) {
      Osc o;
      float hz = 300 + rnd(uint32_t(k), 54) * 500;
      Buffer bb = render(0.1, [&](float t, int) { return o.next(hz * (1 + t * 6), 0) * envAD(t, 0.004f, 0.03f); });
      mixInto(b, bb, samples(rnd(uint32_t(k), 55) * 6.0), 0.15f);
    }
    add("underwater_loop", foldLoop(b, len), 0.5f);
  }
  {
    Buffer b = thud(0.3f, 900, 0.09f, 56, 80);
    mixInto(b, thud(0.1f, 4000, 0.02f, 57, 400), samples(0.02), 0.4f);
    add("stone", b, 0.7f);
  }
  {
    Buffer b(size_t(samples(0.5)), 0.0f);
    // Six short thuds with varied cutoffs and start times, each from its own noise seed, scatter
    // into a clatter instead of one hit.
    for (int k = 0; k < 6; ++k)
      mixInto(b, thud(0.08f, 2500 + 800 * rnd(uint32_t(k), 58), 0.02f, 59 + k, 250), samples(rnd(uint32_t(k), 60) * 0.35), 0.5f);
    add("debris", b, 0.6f);
  }
  {
    Buffer b = chime({67, 71, 74, 79}, 0.05f, 0.1f, 3, 0.2f);
    mixInto(b, thud(0.1f, 1200, 0.03f, 61, 120), 0, 0.5f);
    add("bag_pickup", b, 0.6f);
  }
  const float beats[4] = {60, 80, 100, 130};
  const char* beatNames[4] = {"heart_beat_1", "heart_beat_2", "heart_beat_3", "heart_beat_4"};
  // The rates give beats of 1, 0.75, 0.6 and about 0.46 s.
  for (int k = 0; k < 4; ++k) add(beatNames[k], heartBeat(beats[k]), 0.8f);
  {
    // Gas: a hissing, wavering loop.
    int len = samples(4.0);
    Svf f;
    Osc lfo;
    Buffer b = render(5.0, [&](float t, int i) {
      // At 0.5 Hz the waver makes two whole cycles in the 4 s loop, so it is back at the same
      // point when the loop restarts.
      float m = 0.5f + 0.5f * lfo.next(0.5f, 0);
      return f.bp(noise(uint32_t(i), 62), 3000 + 1500 * m, 0.8f) * (0.5f + 0.5f * m);
    });
    add("gas_loop", foldLoop(b, len), 0.4f);
  }
  {
    // A hatch or panel shutting: a clank with a metallic ring.
    Buffer b = thud(0.2f, 2000, 0.05f, 63, 150);
    Osc a, c;
    // The two partials are about 2.5 times apart, not a whole multiple, so they ring like metal
    // rather than as one musical note.
    Buffer ring = render(0.5, [&](float t, int) { return (a.next(523, 0) + c.next(1307, 0) * 0.6f) * envAD(t, 0.001f, 0.12f); });
    mixInto(b, ring, 0, 0.25f);
    add("close_construction", b, 0.7f);
  }
  {
    Buffer b = explosion(0.7f, 64);
    mixInto(b, thud(0.3f, 3000, 0.08f, 65, 300), 0, 0.6f);
    add("destruct", b, 0.8f);
  }
  // The notes fall here, where the other chimes rise.
  add("take", chime({76, 72}, 0.05f, 0.08f, 1, 0.15f), 0.5f);
  add("subtask_complete", chime({72, 79}, 0.09f, 0.25f, 1, 0.5f), 0.6f);
  add("task_complete", chime({67, 72, 76, 79, 84}, 0.1f, 0.35f, 1, 0.9f), 0.7f);
  add("tasklist_start", chime({60, 67, 72}, 0.12f, 0.3f, 0, 0.6f), 0.6f);
  add("rocket_landing", rocket(3.0f, false, 66), 0.85f);
  add("rocket_launch", rocket(4.0f, true, 67), 0.9f);
  {
    Osc o;
    Svf f;
    Buffer b = render(0.4, [&](float t, int i) {
      return (o.next(1200 * std::exp(-t * 6), 2) * 0.5f + f.bp(noise(uint32_t(i), 68), 3000, 2) * 0.5f) * envAD(t, 0.002f, 0.1f);
    });
    add("beam_end_1", b, 0.6f);
  }
  {
    // Jetpack thrust: a steady roar of filtered noise over a low burner hum, with a slow
    // flutter so the loop does not sound frozen; folded into a seamless loop.
    int len = samples(3.0);
    Svf roar, hiss;
    Osc hum, flutter;
    Buffer b = render(4.0, [&](float t, int i) {
      float m = 0.5f + 0.5f * flutter.next(2.5f, 1);
      // Roar and hiss filter the same noise value, the roar keeping the low part and the hiss a
      // band around 3200 Hz.
      float n = noise(uint32_t(i), 69);
      float low = roar.lp(n, 700 + 250 * m, 0.9f);
      float high = hiss.bp(n, 3200, 0.6f) * 0.25f;
      return low * (0.85f + 0.15f * m) + high + hum.next(70 + 3 * m, 2) * 0.12f;
    });
    add("jetpack_loop", foldLoop(b, len), 0.55f);
  }
  {
    // Jetpack boost and dash: a sharp ignition pop and a short rising whoosh.
    Svf f;
    Osc o;
    Buffer b = render(0.45, [&](float t, int i) {
      // The whoosh climbs from 500 to 3500 Hz within 0.2 s and then stays there while it fades.
      float whoosh = f.bp(noise(uint32_t(i), 70), 500 + 3000 * std::fmin(1.0f, t / 0.2f), 0.9f) * envAD(t, 0.01f, 0.12f);
      float pop = o.next(90 + 140 * std::exp(-t * 40), 0) * std::exp(-t * 30);
      return whoosh * 1.3f + pop * 0.7f;
    });
    mixInto(b, thud(0.08f, 4000, 0.015f, 71, 300), 0, 0.35f);
    // The add helper fades only the end, so the start is ramped here, after the thud is mixed in,
    // so that the 2 ms ramp covers both layers.
    for (int i = 0; i < samples(0.002); ++i) b[size_t(i)] *= float(i) / float(samples(0.002));  // no click at the start
    add("jetpack_boost", b, 0.75f);
  }
  add("tool_select", tone(0.08f, 1200, 1600, 3, 0.002f, 0.03f, 0.25f), 0.45f);
  add("tool_select_empty", tone(0.08f, 500, 420, 1, 0.002f, 0.03f), 0.4f);
  return s;
}

}  // namespace snd
