/*
 * Plays sounds through SDL_mixer and maps voice ids to its channels. play() starts a cached chunk
 * on a free channel and notes the new id in m_channelVoice; the calls that take an id find the
 * channel again through channelOf(). Reusing a channel overwrites its entry, so the id of a
 * finished sound does not reach the one that replaced it.
 */
#include "engine/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {

MixerAudioBackend::~MixerAudioBackend() { close(); }

bool MixerAudioBackend::open(int channels) {
  if (m_open) return true;
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Log::warn(std::string("No audio output: ") + Mix_GetError());
    return false;
  }
  int n = Mix_AllocateChannels(std::max(1, channels));
  // Sized by what SDL_mixer really allocated, not by the request; play() checks channel numbers
  // against it.
  m_channelVoice.assign(size_t(n), 0);
  m_open = true;
  return true;
}

void MixerAudioBackend::close() {
  if (!m_open) return;
  // Playback must stop before the chunks are freed, and the chunks must be freed while the mixer
  // is still open.
  Mix_HaltChannel(-1);
  for (auto& [name, c] : m_chunks)
    if (c) Mix_FreeChunk(c);
  m_chunks.clear();
  m_peaks.clear();
  Mix_CloseAudio();
  m_open = false;
}

Mix_Chunk* MixerAudioBackend::chunk(const std::string& file) {
  auto it = m_chunks.find(file);
  if (it != m_chunks.end()) return it->second;
  Mix_Chunk* c = Mix_LoadWAV(file.c_str());
  if (!c) Log::warn("Could not load sound " + file + ": " + Mix_GetError());
  m_chunks[file] = c;
  return c;
}

int MixerAudioBackend::channelOf(VoiceId id) const {
  if (!id) return -1;
  for (size_t i = 0; i < m_channelVoice.size(); ++i)
    if (m_channelVoice[i] == id) return Mix_Playing(int(i)) ? int(i) : -1;
  return -1;
}

VoiceId MixerAudioBackend::play(const VoiceParams& p) {
  if (!m_open || p.file.empty()) return 0;
  Mix_Chunk* c = chunk(p.file);
  if (!c) return 0;
  int loops = p.loop ? -1 : 0;
  // 0.25 s becomes 250 ms; anything under half a millisecond rounds to 0 and starts without a
  // fade.
  int ms = int(std::lround(std::max(0.0, p.fadeIn) * 1000));
  int ch = ms > 0 ? Mix_FadeInChannel(-1, c, loops, ms) : Mix_PlayChannel(-1, c, loops);
  if (ch < 0 || size_t(ch) >= m_channelVoice.size()) return 0;
  VoiceId id = m_next++;
  // After the counter wraps, 0 is skipped because it stands for no voice.
  if (m_next == 0) m_next = 1;
  m_channelVoice[size_t(ch)] = id;
  // The channel keeps the volume of its previous sound, so it is set anew. The id must be in the
  // table by now, since both setters look it up.
  setGain(id, p.gain);
  setPan(id, p.pan);
  return id;
}

void MixerAudioBackend::stop(VoiceId id, double fadeOut) {
  int ch = channelOf(id);
  if (ch < 0) return;
  int ms = int(std::lround(std::max(0.0, fadeOut) * 1000));
  if (ms > 0) Mix_FadeOutChannel(ch, ms);
  else Mix_HaltChannel(ch);
}

void MixerAudioBackend::stopAll() {
  if (m_open) Mix_HaltChannel(-1);
}

void MixerAudioBackend::setGain(VoiceId id, float gain) {
  int ch = channelOf(id);
  if (ch >= 0) Mix_Volume(ch, int(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

void MixerAudioBackend::setPan(VoiceId id, float pan) {
  int ch = channelOf(id);
  if (ch < 0) return;
  float l = 1, r = 1;
  panGains(pan, l, r);
  // Pan 0.5 gives gains 0.5 and 1, hence 128 on the left and 255 on the right.
  Mix_SetPanning(ch, Uint8(std::lround(255 * l)), Uint8(std::lround(255 * r)));
}

void MixerAudioBackend::setPaused(VoiceId id, bool paused) {
  int ch = channelOf(id);
  if (ch < 0) return;
  if (paused) Mix_Pause(ch);
  else Mix_Resume(ch);
}

bool MixerAudioBackend::isPlaying(VoiceId id) const { return channelOf(id) >= 0; }

double MixerAudioBackend::length(const std::string& file) {
  if (!m_open) return 0;
  Mix_Chunk* c = chunk(file);
  int freq = 0, channels = 0;
  Uint16 format = 0;
  if (!c || !Mix_QuerySpec(&freq, &format, &channels) || freq <= 0 || channels <= 0) return 0;
  int bytes = SDL_AUDIO_BITSIZE(format) / 8;
  // Bytes over bytes per second: at 44100 Hz, stereo, 16-bit, a chunk of 176400 bytes lasts one
  // second.
  return bytes > 0 ? double(c->alen) / (double(freq) * channels * bytes) : 0;
}

float MixerAudioBackend::peak(const std::string& file) {
  if (auto it = m_peaks.find(file); it != m_peaks.end()) return it->second;
  Mix_Chunk* c = m_open ? chunk(file) : nullptr;
  int freq = 0, channels = 0;
  Uint16 format = 0;
  if (!c || !Mix_QuerySpec(&freq, &format, &channels)) return 1;
  float p = 1;
  // Chunks are held in the device format; the default one is signed 16-bit.
  if (format == AUDIO_S16SYS) {
    int m = 0;
    const auto* s = reinterpret_cast<const Sint16*>(c->abuf);
    // Widening to int before abs() lets -32768 become 32768, which is exactly full scale.
    for (Uint32 i = 0; i < c->alen / 2; ++i) m = std::max(m, std::abs(int(s[i])));
    p = float(m) / 32768.0f;
  }
  m_peaks[file] = p;
  return p;
}

}  // namespace engine
