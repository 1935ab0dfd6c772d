#pragma once
// The sound output the game's sound player drives. Voices are numbered; 0 is "nothing".
// Gains are linear (1 = as recorded); pan runs from -1 (left) to 1 (right).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioEffect.h"

namespace engine {

using VoiceId = uint32_t;

// The pan law of every output: the far side fades out, the near side stays at full gain.
inline void panGains(float pan, float& left, float& right) {
  const float p = pan < -1 ? -1 : (pan > 1 ? 1 : pan);
  left = p > 0 ? 1 - p : 1;
  right = p < 0 ? 1 + p : 1;
}

struct VoiceParams {
  std::string file;
  float gain = 1;
  float speed = 1;  // playback speed factor; backends that cannot change it play at 1
  float pan = 0;
  bool loop = false;
  double fadeIn = 0;
  std::string bus;  // for diagnostics; mixing per bus is done by the caller
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual VoiceId play(const VoiceParams& p) = 0;
  virtual void stop(VoiceId id, double fadeOut = 0) = 0;
  virtual void stopAll() = 0;
  virtual void setGain(VoiceId id, float gain) = 0;
  virtual void setPan(VoiceId id, float pan) = 0;
  virtual void setSpeed(VoiceId id, float speed) = 0;
  virtual void setPaused(VoiceId id, bool paused) = 0;
  virtual bool isPlaying(VoiceId id) const = 0;
  // Length of a sound file in seconds; 0 when unknown.
  virtual double length(const std::string& file) = 0;
  // Largest absolute sample of a sound file, 1 being full scale; 1 when unknown, so that a
  // gain budget built on it errs on the safe side.
  virtual float peak(const std::string& file) { return 1; }
  virtual void update(double delta) {}

  // Effect chains of buses, in order. The backend owns them so they live as long as the
  // output that may apply them.
  void addBusEffect(const std::string& bus, std::unique_ptr<AudioEffect> effect) {
    if (effect) m_busEffects[bus].push_back(std::move(effect));
  }
  // Null when the bus has no effect at that place.
  AudioEffect* busEffect(std::string_view bus, size_t index) const {
    auto it = m_busEffects.find(bus);
    if (it == m_busEffects.end() || index >= it->second.size()) return nullptr;
    return it->second[index].get();
  }

 private:
  std::map<std::string, std::vector<std::unique_ptr<AudioEffect>>, std::less<>> m_busEffects;
};

}  // namespace engine
