/*
 * Keeps a list of voice records in place of sound: play() appends one, the setters edit its copy
 * of the parameters, and ending a voice only clears its playing flag. Records are not erased, so
 * an id still resolves after its voice has ended.
 */
#include "engine/audio/SilentAudioBackend.h"

namespace engine {

VoiceId SilentAudioBackend::play(const VoiceParams& p) {
  Voice v;
  v.id = m_next++;
  v.params = p;
  // Growing the vector may move the records, so a pointer from voice() holds only until the next
  // play().
  m_voices.push_back(v);
  return v.id;
}

SilentAudioBackend::Voice* SilentAudioBackend::find(VoiceId id) {
  for (auto& v : m_voices)
    if (v.id == id) return &v;
  return nullptr;
}

const SilentAudioBackend::Voice* SilentAudioBackend::voice(VoiceId id) const {
  for (auto& v : m_voices)
    if (v.id == id) return &v;
  return nullptr;
}

void SilentAudioBackend::stop(VoiceId id, double fadeOut) {
  // A voice that has already ended keeps its first fadeOut; a one-shot ended by update() keeps -1.
  if (Voice* v = find(id); v && v->playing) {
    v->playing = false;
    v->fadeOut = fadeOut;
  }
}

void SilentAudioBackend::stopAll() {
  for (auto& v : m_voices)
    if (v.playing) {
      v.playing = false;
      v.fadeOut = 0;
    }
}

void SilentAudioBackend::setGain(VoiceId id, float gain) {
  if (Voice* v = find(id)) v->params.gain = gain;
}
void SilentAudioBackend::setPan(VoiceId id, float pan) {
  if (Voice* v = find(id)) v->params.pan = pan;
}
void SilentAudioBackend::setSpeed(VoiceId id, float speed) {
  if (Voice* v = find(id)) v->params.speed = speed;
}
void SilentAudioBackend::setPaused(VoiceId id, bool paused) {
  if (Voice* v = find(id)) v->paused = paused;
}

bool SilentAudioBackend::isPlaying(VoiceId id) const {
  const Voice* v = voice(id);
  return v && v->playing;
}

double SilentAudioBackend::length(const std::string& file) {
  auto it = lengths.find(file);
  return it == lengths.end() ? 0 : it->second;
}

// Elapsed time is ignored, so even a paused one-shot ends here.
void SilentAudioBackend::update(double) {
  for (auto& v : m_voices)
    if (v.playing && !v.params.loop) v.playing = false;
}

size_t SilentAudioBackend::playingCount() const {
  size_t n = 0;
  for (auto& v : m_voices) n += v.playing ? 1 : 0;
  return n;
}

}  // namespace engine
