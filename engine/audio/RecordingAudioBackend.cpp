/*
 * Mixes voices in software into two growing buffers, m_left and m_right, instead of playing them.
 * load() turns each file into mono float samples at RATE and caches them; a voice holds a pointer
 * to its cached entry, so that entry must stay put while the voice lives. Time moves only in
 * update(), which converts the delta into sample frames and has mixFrame() add every unpaused
 * voice to each one. recordedPeak() and rms() then measure what has piled up.
 */
#include "engine/audio/RecordingAudioBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

const RecordingAudioBackend::Samples& RecordingAudioBackend::load(const std::string& file) {
  auto it = m_files.find(file);
  if (it != m_files.end()) return it->second;
  // The entry is made before loading, so a file that fails stays cached as empty: it is not tried
  // again, and play() answers 0 for it.
  Samples& s = m_files[file];
  SDL_AudioSpec spec;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(file.c_str(), &spec, &buf, &len)) {
    Log::warn("Could not load sound " + file + ": " + SDL_GetError());
    return s;
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, RATE) < 0) {
    Log::warn("Could not convert sound " + file + ": " + SDL_GetError());
    SDL_FreeWAV(buf);
    return s;
  }
  // SDL converts in place and may need len_mult times the source size on the way, so the buffer is
  // sized for that.
  std::vector<Uint8> work(size_t(len) * size_t(std::max(1, cvt.len_mult)));
  std::memcpy(work.data(), buf, len);
  SDL_FreeWAV(buf);
  cvt.buf = work.data();
  cvt.len = int(len);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    Log::warn("Could not convert sound " + file + ": " + SDL_GetError());
    return s;
  }
  // len_cvt is set by the conversion; when none was needed the source length is the right one.
  const size_t bytes = cvt.needed ? size_t(cvt.len_cvt) : size_t(len);
  s.data.resize(bytes / sizeof(float));
  std::memcpy(s.data.data(), work.data(), s.data.size() * sizeof(float));
  for (float x : s.data) s.peak = std::max(s.peak, std::fabs(x));
  return s;
}

VoiceId RecordingAudioBackend::play(const VoiceParams& p) {
  if (p.file.empty()) return 0;
  const Samples& s = load(p.file);
  if (s.data.empty()) return 0;
  Voice v;
  v.samples = &s;
  v.gain = p.gain;
  v.pan = p.pan;
  // A speed of zero or less would never carry the position forward, so it becomes 1 here, while
  // setSpeed() ignores such a value.
  v.speed = p.speed > 0 ? p.speed : 1;
  v.loop = p.loop;
  v.fadeIn = std::max(0.0, p.fadeIn);
  VoiceId id = m_next++;
  m_voices[id] = v;
  return id;
}

void RecordingAudioBackend::stop(VoiceId id, double fadeOut) {
  auto it = m_voices.find(id);
  if (it == m_voices.end()) return;
  if (fadeOut <= 0) {
    m_voices.erase(it);
    return;
  }
  // The voice stays listed, and isPlaying() true, until mixFrame() has run the fade down. A paused
  // voice is not mixed, so its fade waits too.
  it->second.fadeOut = fadeOut;
  it->second.fadeOutLeft = fadeOut;
}

void RecordingAudioBackend::stopAll() { m_voices.clear(); }

void RecordingAudioBackend::setGain(VoiceId id, float gain) {
  if (auto it = m_voices.find(id); it != m_voices.end()) it->second.gain = gain;
}
void RecordingAudioBackend::setPan(VoiceId id, float pan) {
  if (auto it = m_voices.find(id); it != m_voices.end()) it->second.pan = pan;
}
void RecordingAudioBackend::setSpeed(VoiceId id, float speed) {
  if (auto it = m_voices.find(id); it != m_voices.end() && speed > 0) it->second.speed = speed;
}
void RecordingAudioBackend::setPaused(VoiceId id, bool paused) {
  if (auto it = m_voices.find(id); it != m_voices.end()) it->second.paused = paused;
}
bool RecordingAudioBackend::isPlaying(VoiceId id) const { return m_voices.count(id) > 0; }

double RecordingAudioBackend::length(const std::string& file) {
  const Samples& s = load(file);
  return double(s.data.size()) / RATE;
}

float RecordingAudioBackend::peak(const std::string& file) { return load(file).peak; }

void RecordingAudioBackend::mixFrame(Voice& v, float& l, float& r, bool& ended) {
  const auto& d = v.samples->data;
  // The position is fractional and simply truncated: at speed 1.5 the samples read are 0, 1, 3, 4.
  size_t i = size_t(v.pos);
  if (i >= d.size()) {
    if (!v.loop) {
      ended = true;
      return;
    }
    // The remainder keeps the overshoot, so a loop of 100 samples goes on from 100.5 at 0.5. The
    // size is not zero, as play() refuses empty samples.
    v.pos = std::fmod(v.pos, double(d.size()));
    i = size_t(v.pos);
  }
  float env = 1;
  // Linear ramp: 0.125 s into a 0.5 s fade the factor is 0.25. A fade-out multiplies on top, so
  // both can act at once.
  if (v.fadeIn > 0 && v.fadeInDone < v.fadeIn) env *= float(v.fadeInDone / v.fadeIn);
  if (v.fadeOut > 0) env *= float(std::max(0.0, v.fadeOutLeft / v.fadeOut));
  const float g = std::clamp(v.gain, 0.0f, 1.0f) * env;
  float pl = 1, pr = 1;
  panGains(v.pan, pl, pr);
  l += d[i] * g * pl;
  r += d[i] * g * pr;
  v.pos += v.speed;
  // Fades count output time, not file position, so the playback speed does not change how long
  // they last.
  v.fadeInDone += 1.0 / RATE;
  if (v.fadeOut > 0) {
    v.fadeOutLeft -= 1.0 / RATE;
    if (v.fadeOutLeft <= 0) ended = true;
  }
}

void RecordingAudioBackend::update(double delta) {
  if (!(delta > 0)) return;
  // The fraction of a frame is kept for the next call. If each delta is worth 10.4 frames, three
  // calls write 10, 10 and 11.
  m_carry += delta * RATE;
  const auto frames = size_t(m_carry);
  m_carry -= double(frames);
  for (size_t f = 0; f < frames; ++f) {
    float l = 0, r = 0;
    for (auto it = m_voices.begin(); it != m_voices.end();) {
      bool ended = false;
      if (!it->second.paused) mixFrame(it->second, l, r, ended);
      it = ended ? m_voices.erase(it) : std::next(it);
    }
    // Written even when no voice sounds, so silence takes up its time in the recording.
    m_left.push_back(l);
    m_right.push_back(r);
  }
}

// Sums are stored unclamped, so the result can pass 1: two voices reaching 0.75 together give 1.5.
float RecordingAudioBackend::recordedPeak() const {
  float p = 0;
  for (float x : m_left) p = std::max(p, std::fabs(x));
  for (float x : m_right) p = std::max(p, std::fabs(x));
  return p;
}

double RecordingAudioBackend::rms(int channel) const {
  // Channel 0 is the left; any other number reads the right.
  const auto& c = channel == 0 ? m_left : m_right;
  if (c.empty()) return 0;
  double sum = 0;
  for (float x : c) sum += double(x) * x;
  return std::sqrt(sum / double(c.size()));
}

// Voices and the carried fraction stay, so sounds in progress continue into the new recording.
void RecordingAudioBackend::clearRecording() {
  m_left.clear();
  m_right.clear();
}

}  // namespace engine
