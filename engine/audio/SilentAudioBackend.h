#pragma once
// Plays nothing and remembers everything it was asked to play: the backend of headless
// runs and of tests. One-shot voices end at the next update; loops run until stopped.
#include <map>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class SilentAudioBackend : public AudioBackend {
 public:
  struct Voice {
    VoiceId id = 0;
    VoiceParams params;
    bool playing = true;
    bool paused = false;
    double fadeOut = -1;  // -1 while not stopped
  };

  VoiceId play(const VoiceParams& p) override;
  void stop(VoiceId id, double fadeOut = 0) override;
  void stopAll() override;
  void setGain(VoiceId id, float gain) override;
  void setPan(VoiceId id, float pan) override;
  void setSpeed(VoiceId id, float speed) override;
  void setPaused(VoiceId id, bool paused) override;
  bool isPlaying(VoiceId id) const override;
  double length(const std::string& file) override;
  void update(double delta) override;

  // Every voice ever started, in order.
  const std::vector<Voice>& played() const { return m_voices; }
  const Voice* voice(VoiceId id) const;
  size_t playingCount() const;
  // Lengths the tests give to files (seconds).
  std::map<std::string, double> lengths;

 private:
  Voice* find(VoiceId id);
  std::vector<Voice> m_voices;
  VoiceId m_next = 1;
};

}  // namespace engine
