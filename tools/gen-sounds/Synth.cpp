/*
 * Whole-buffer steps that turn raw synthesised samples into finished files: room echo, mixing,
 * levelling, loop folding and WAV output. Samples stay floats and may pass full scale while sounds
 * are summed; only writeWav clips them, so levelling has to come before it. No state is kept
 * between calls.
 */
#include "Synth.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/audio/Wav.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace snd {

// The result is as long as `in`, so the ringing is cut there unless the caller pads the input with
// silence. Keep `room` below 1 and `damp` within 0 to 1, or the comb feedback stops dying away.
Buffer reverb(const Buffer& in, float room, float damp) {
  const int combLen[4] = {1116 / 2, 1188 / 2, 1277 / 2, 1356 / 2};
  const int apLen[2] = {556 / 2, 441 / 2};
  Buffer out(in.size(), 0.0f);
  for (int c = 0; c < 4; ++c) {
    std::vector<float> line(size_t(combLen[c] * 2), 0.0f);
    size_t n = line.size(), pos = 0;
    float filt = 0;
    for (size_t i = 0; i < in.size(); ++i) {
      float y = line[pos];
      // Low-passing the feedback makes high tones fade sooner than low ones on each trip round the
      // line.
      filt = y * (1 - damp) + filt * damp;
      line[pos] = in[i] + filt * room;
      pos = (pos + 1) % n;
      out[i] += y * 0.25f;
    }
  }
  for (int a = 0; a < 2; ++a) {
    std::vector<float> line(size_t(apLen[a] * 2), 0.0f);
    size_t n = line.size(), pos = 0;
    for (float& s : out) {
      float b = line[pos];
      float y = -s + b;
      line[pos] = s + b * 0.5f;
      pos = (pos + 1) % n;
      s = y;
    }
  }
  return out;
}

void mixInto(Buffer& dst, const Buffer& src, int offset, float gain, int wrapLength) {
  for (size_t i = 0; i < src.size(); ++i) {
    long long k = (long long)offset + (long long)i;
    // The remainder keeps its sign, so samples before a negative offset's zero point are dropped,
    // not wrapped to the end.
    if (wrapLength > 0) k %= wrapLength;
    if (k < 0 || k >= (long long)dst.size()) continue;
    dst[size_t(k)] += src[i] * gain;
  }
}

void normalize(Buffer& b, float peak) {
  float m = 0;
  for (float s : b) m = std::max(m, std::fabs(s));
  // Silence has no peak to scale from; dividing by it would fill the buffer with NaN.
  if (m <= 0) return;
  float g = peak / m;
  for (float& s : b) s *= g;
}

Buffer foldLoop(const Buffer& b, int length) {
  Buffer out(b.begin(), b.begin() + std::min<size_t>(b.size(), size_t(length)));
  out.resize(size_t(length), 0.0f);
  int tail = int(b.size()) - length;
  for (int i = 0; i < tail && i < length; ++i) {
    // The tail rings on past the loop point; fade the start in under it.
    float t = float(i) / float(tail);
    // With 55125 samples folded to 44100, the tail is 11025 long. Output 0 is then purely
    // b[44100], the sample that followed the loop's last one, so the jump back is continuous.
    out[size_t(i)] = out[size_t(i)] * t + b[size_t(length + i)] * (1 - t);
  }
  return out;
}

bool writeWav(const std::string& path, const Buffer& b) {
  std::vector<int16_t> pcm(b.size());
  // Clamping comes before the cast because a louder sample would not fit 16 bits; 1.0 becomes
  // 32767 and -1.0 becomes -32767.
  for (size_t i = 0; i < b.size(); ++i) pcm[i] = int16_t(std::lround(std::clamp(b[i], -1.0f, 1.0f) * 32767.0f));
  if (!engine::files::writeAtomic(path, engine::encodeMonoWav16(kRate, pcm))) {
    engine::Log::error("gen-sounds: cannot write " + path);
    return false;
  }
  return true;
}

}  // namespace snd
