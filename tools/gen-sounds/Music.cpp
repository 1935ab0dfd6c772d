// Music: chords on a pad, a bass line, an arpeggio, drums and a melody drawn from a fixed
// seed. Every note and the reverb tail wrap around the loop length, so each track loops
// without a seam.
#include <algorithm>

#include "Sounds.h"

namespace snd {
namespace {

const std::vector<int> kMinor = {0, 2, 3, 5, 7, 8, 10};
const std::vector<int> kDorian = {0, 2, 3, 5, 7, 9, 10};
const std::vector<int> kMajor = {0, 2, 4, 5, 7, 9, 11};
const std::vector<int> kMixolydian = {0, 2, 4, 5, 7, 9, 10};

struct TrackDef {
  const char* name;
  int root;  // MIDI note of the key's tonic in the bass octave
  const std::vector<int>* scale;
  int bpm;   // chosen so that a beat is a whole number of samples
  int bars;  // a multiple of 8
  std::vector<int> progression;  // scale degrees, two bars each
  uint32_t seed;
  bool drums;
  int leadShape;     // oscillator shape of the melody
  float arpDensity;  // 0 none, 1 eighths, 2 sixteenths
};

// MIDI note of scale degree d (may exceed the scale: wraps into higher octaves).
int degreeNote(const TrackDef& tr, int d, int octave) {
  const auto& sc = *tr.scale;
  int n = int(sc.size());
  int o = d >= 0 ? d / n : -((-d + n - 1) / n);
  int k = d - o * n;
  return tr.root + 12 * (octave + o) + sc[size_t(k)];
}

struct Song {
  int spb;  // samples per beat
  int length;
  Buffer dry, wet;  // wet goes through the reverb
};

void note(Song& s, Buffer b, int at, float gain, float send) {
  mixInto(s.dry, b, at, gain, s.length);
  if (send > 0) mixInto(s.wet, b, at, gain * send, s.length);
}

Buffer padNote(int midi, float seconds, float bright) {
  Osc a, b, lfo;
  Svf f;
  float hz = midiToHz(float(midi));
  Buffer out(size_t(samples(seconds + 0.6f)));
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / kRate;
    float cut = 700 + 900 * bright + 300 * lfo.next(0.3f, 0);
    float x = a.next(hz * 1.003f, 2) + b.next(hz * 0.997f, 2);
    out[i] = f.lp(x, cut, 0.8f) * envAR(t, 0.6f, seconds + 0.6f, 1.0f) * 0.5f;
  }
  return out;
}

Buffer bassNote(int midi, float seconds) {
  Osc a, b;
  OnePole lp;
  float hz = midiToHz(float(midi));
  Buffer out(size_t(samples(seconds)));
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / kRate;
    float x = a.next(hz, 1) * 0.8f + b.next(hz, 3, 0.3f) * 0.25f;
    out[i] = lp.lp(x, 600 + 900 * std::exp(-t * 10)) * envAD(t, 0.005f, 0.35f) * envAR(t, 0, seconds, 0.03f);
  }
  return out;
}

Buffer pluck(int midi, float decay, int shape) {
  Osc a, b;
  float hz = midiToHz(float(midi));
  Buffer out(size_t(samples(decay * 4)));
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / kRate;
    out[i] = (a.next(hz, shape) * 0.7f + b.next(hz * 2, 0) * 0.3f) * envAD(t, 0.003f, decay);
  }
  return out;
}

Buffer leadNote(int midi, float seconds, int shape) {
  Osc a, vib;
  OnePole lp;
  float hz = midiToHz(float(midi));
  Buffer out(size_t(samples(seconds + 0.15f)));
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / kRate;
    float v = t > 0.25f ? 0.006f * vib.next(5.5f, 0) : 0.0f;
    out[i] = lp.lp(a.next(hz * (1 + v), shape, 0.35f), 2600) * envAR(t, 0.02f, seconds + 0.15f, 0.18f);
  }
  return out;
}

Buffer kick() {
  Osc o;
  Buffer out(size_t(samples(0.3)));
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / kRate;
    out[i] = o.next(48 + 90 * std::exp(-t * 35), 0) * envAD(t, 0.002f, 0.12f);
  }
  return out;
}

Buffer snare(uint32_t seed) {
  Osc o;
  Svf f;
  Buffer out(size_t(samples(0.25)));
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / kRate;
    out[i] = (f.bp(noise(uint32_t(i), seed), 1800, 0.7f) * 0.9f + o.next(190, 1) * 0.4f * std::exp(-t * 30)) *
             envAD(t, 0.001f, 0.07f);
  }
  return out;
}

Buffer hat(uint32_t seed, float decay) {
  OnePole hp;
  Buffer out(size_t(samples(decay * 5)));
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / kRate;
    out[i] = hp.hp(noise(uint32_t(i), seed), 6000) * envAD(t, 0.001f, decay);
  }
  return out;
}

Buffer finish(Song& s, float room) {
  // Run the reverb over two loop lengths so the tail of the end rings into the start.
  Buffer twice(size_t(s.length) * 2);
  for (size_t i = 0; i < twice.size(); ++i) twice[i] = s.wet[i % size_t(s.length)];
  Buffer r = reverb(twice, room, 0.4f);
  Buffer out(size_t(s.length));
  for (size_t i = 0; i < out.size(); ++i) out[i] = s.dry[i] + r[i + size_t(s.length)] * 0.9f;
  // Gentle soft clip keeps the peaks round.
  for (float& x : out) x = std::tanh(x * 0.9f);
  normalize(out, 0.85f);
  return out;
}

Buffer makeTrack(const TrackDef& tr) {
  Song s;
  s.spb = kRate * 60 / tr.bpm;
  s.length = s.spb * 4 * tr.bars;
  s.dry.assign(size_t(s.length), 0.0f);
  s.wet.assign(size_t(s.length), 0.0f);
  float beat = float(s.spb) / kRate;
  int sections = tr.bars / 8;
  int chords = int(tr.progression.size());

  // Melody motif: sixteen eighth-note slots over two bars, -1 a rest, else a scale step.
  std::vector<int> motif(16, -1);
  {
    int cur = 4;
    for (int k = 0; k < 16; ++k) {
      uint32_t h = hash(uint32_t(k), tr.seed);
      bool strong = k % 4 == 0;
      if (!strong && h % 100 < 38) continue;
      int step = int(h >> 8) % 5 - 2;
      cur = std::clamp(cur + step, 0, 9);
      if (strong) cur = (cur / 2) * 2;  // chord tones on the beat
      motif[size_t(k)] = cur;
    }
    motif[0] = motif[0] < 0 ? 4 : motif[0];
  }

  for (int bar = 0; bar < tr.bars; ++bar) {
    int section = bar / 8;
    int chordIndex = (bar / 2) % chords;
    int deg = tr.progression[size_t(chordIndex)];
    int barStart = bar * 4 * s.spb;
    bool full = section > 0 && section < sections;  // the first section is the sparse intro
    bool lastBar = bar == tr.bars - 1;
    // Pad: the chord held for two bars.
    if (bar % 2 == 0)
      for (int v = 0; v < 3; ++v)
        note(s, padNote(degreeNote(tr, deg + v * 2, 4), beat * 8, full ? 0.6f : 0.3f), barStart, 0.16f, 0.5f);
    // Bass: root on 1 and 3, fifth as a pickup.
    int root = degreeNote(tr, deg, 2);
    note(s, bassNote(root, beat * 1.8f), barStart, 0.5f, 0);
    note(s, bassNote(root, beat * 1.3f), barStart + 2 * s.spb, 0.45f, 0);
    if (full || bar % 2 == 1) note(s, bassNote(degreeNote(tr, deg + 4, 2), beat * 0.45f), barStart + 3 * s.spb + s.spb / 2, 0.35f, 0);
    // Arpeggio.
    if (tr.arpDensity > 0) {
      int per = tr.arpDensity > 1.5f ? 4 : 2;
      for (int k = 0; k < 4 * per; ++k) {
        const int pattern[8] = {0, 2, 4, 7, 4, 2, 0, 4};
        int d = deg + pattern[k % 8];
        float g = (k % per == 0) ? 0.22f : 0.14f;
        note(s, pluck(degreeNote(tr, d, 5), 0.12f, 1), barStart + k * s.spb / per, g * (full ? 1.0f : 0.7f), 0.6f);
      }
    }
    // Drums in the full sections; a lighter pattern in the intro.
    if (tr.drums) {
      for (int b = 0; b < 4; ++b) {
        int at = barStart + b * s.spb;
        if (full) {
          if (b == 0 || b == 2) note(s, kick(), at, 0.55f, 0);
          if (b == 1 || b == 3) note(s, snare(uint32_t(bar * 4 + b)), at, 0.22f, 0.3f);
          note(s, hat(uint32_t(bar * 8 + b * 2), 0.03f), at, 0.08f, 0);
          note(s, hat(uint32_t(bar * 8 + b * 2 + 1), 0.02f), at + s.spb / 2, 0.05f, 0);
        } else if (b == 0) {
          note(s, kick(), at, 0.35f, 0);
        }
      }
    }
    // Melody: the motif over each two-bar chord, varied in later sections.
    if (full && !lastBar) {
      for (int k = 0; k < 8; ++k) {
        int slot = (bar % 2) * 8 + k;
        int m = motif[size_t(slot)];
        if (m < 0) continue;
        if (section % 2 == 0 && hash(uint32_t(slot + bar * 16), tr.seed + 5) % 4 == 0) m += 1;
        int len = 1;
        while (slot + len < 16 && motif[size_t(slot + len)] < 0 && (k + len) < 8) ++len;
        int midi = degreeNote(tr, deg + m, 5);
        note(s, leadNote(midi, beat * 0.5f * float(len) * 0.9f, tr.leadShape), barStart + k * s.spb / 2, 0.2f, 0.45f);
      }
    }
  }
  return finish(s, 0.82f);
}

Buffer makeCave(uint32_t seed) {
  // A low drone, a moving draught of wind and drips in the dark; 64 seconds.
  Song s;
  s.length = samples(64.0);
  s.dry.assign(size_t(s.length), 0.0f);
  s.wet.assign(size_t(s.length), 0.0f);
  float len = 64.0f;
  {
    Osc a, b;
    Svf f;
    for (int i = 0; i < s.length; ++i) {
      float t = float(i) / kRate;
      // Modulation rates are whole cycles per loop, so the loop point is smooth.
      float m = 0.5f + 0.5f * std::sin(kTau * t * 3.0f / len);
      float m2 = 0.5f + 0.5f * std::sin(kTau * t * 5.0f / len + 1.0f);
      float drone = a.next(55.0f, 0) * 0.5f + b.next(82.5f + 0.25f * m, 1) * 0.2f;
      float wind = f.bp(noise(uint32_t(i), seed), 250 + 500 * m2, 0.6f) * (0.3f + 0.5f * m);
      s.dry[size_t(i)] = drone * (0.4f + 0.2f * m2) + wind * 0.5f;
    }
  }
  for (int k = 0; k < 40; ++k) {
    float at = rnd(uint32_t(k), seed + 1) * len;
    float hz = 900 + rnd(uint32_t(k), seed + 2) * 1400;
    Osc o;
    Buffer d(size_t(samples(0.12)));
    for (size_t i = 0; i < d.size(); ++i) {
      float t = float(i) / kRate;
      d[i] = o.next(hz * (1.0f + 2.5f * std::exp(-t * 60)), 0) * envAD(t, 0.001f, 0.025f);
    }
    float g = 0.15f + 0.2f * rnd(uint32_t(k), seed + 3);
    mixInto(s.dry, d, samples(at), g * 0.4f, s.length);
    mixInto(s.wet, d, samples(at), g, s.length);
  }
  for (int k = 0; k < 4; ++k) {  // distant rumbles
    Svf f;
    Buffer r(size_t(samples(4.0)));
    for (size_t i = 0; i < r.size(); ++i) {
      float t = float(i) / kRate;
      r[i] = f.lp(noise(uint32_t(i), seed + 10 + uint32_t(k)), 120, 0.9f) * envAR(t, 1.5f, 4.0f, 2.0f);
    }
    mixInto(s.dry, r, samples(8.0 + 16.0 * k), 0.8f, s.length);
    mixInto(s.wet, r, samples(8.0 + 16.0 * k), 0.3f, s.length);
  }
  return finish(s, 0.88f);
}

}  // namespace

std::vector<Sound> makeMusic() {
  const std::vector<TrackDef> tracks = {
      {"menu", 45, &kDorian, 75, 20, {0, 5, 3, 4}, 1001, false, 1, 1},   // A dorian, slow and wide
      {"game_1", 40, &kMinor, 90, 24, {0, 5, 2, 6}, 1002, true, 3, 1},   // E minor
      {"game_2", 43, &kMajor, 105, 32, {0, 4, 5, 3}, 1003, true, 1, 2},  // G major, bright
      {"game_3", 38, &kDorian, 84, 24, {0, 3, 6, 4}, 1004, true, 3, 1},  // D dorian
      {"game_4", 41, &kMixolydian, 98, 32, {0, 6, 3, 0}, 1005, true, 1, 2},  // F mixolydian
      {"game_5", 36, &kMinor, 70, 20, {0, 3, 5, 4}, 1006, false, 0, 1},  // C minor, deep
  };
  std::vector<Sound> out;
  for (const auto& t : tracks) out.push_back({t.name, makeTrack(t)});
  out.push_back({"cave_ambience", makeCave(2001)});
  return out;
}

}  // namespace snd
