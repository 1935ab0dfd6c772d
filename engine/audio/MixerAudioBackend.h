#pragma once
// SDL_mixer output: sound files decoded once and kept, one mixer channel per voice.
// SDL_mixer has no per-channel speed control, so speed changes are not heard.
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

class MixerAudioBackend : public AudioBackend {
 public:
  MixerAudioBackend() = default;
  ~MixerAudioBackend() override;
  // Opens the audio device (SDL's audio subsystem must be initialised); false when no
  // device could be opened, in which case every call does nothing.
  bool open(int channels = 32);
  void close();
  bool isOpen() const { return m_open; }

  VoiceId play(const VoiceParams& p) override;
  void stop(VoiceId id, double fadeOut = 0) override;
  void stopAll() override;
  void setGain(VoiceId id, float gain) override;
  void setPan(VoiceId id, float pan) override;
  void setSpeed(VoiceId, float) override {}
  void setPaused(VoiceId id, bool paused) override;
  bool isPlaying(VoiceId id) const override;
  double length(const std::string& file) override;
  float peak(const std::string& file) override;

 private:
  Mix_Chunk* chunk(const std::string& file);
  int channelOf(VoiceId id) const;

  bool m_open = false;
  std::map<std::string, Mix_Chunk*> m_chunks;  // null: the file failed to load, don't retry
  std::map<std::string, float> m_peaks;
  std::vector<VoiceId> m_channelVoice;
  VoiceId m_next = 1;
};

}  // namespace engine
