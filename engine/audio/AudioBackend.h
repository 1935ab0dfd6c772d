#pragma once
// The sound output the game's sound player drives. Voices are numbered; 0 is "nothing".
// Gains are linear (1 = as recorded); pan runs from -1 (left) to 1 (right).
#include <cstdint>
#include <string>

namespace engine {

using VoiceId = uint32_t;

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
  virtual void update(double delta) {}
};

}  // namespace engine
