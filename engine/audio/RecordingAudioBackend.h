#pragma once
// Mixes every voice into a stereo recording in memory instead of a device, with the same
// gain and pan law as the SDL_mixer output but without its saturation, so a test can read
// the true peak of the mix and the level of each channel. Files are decoded with SDL's WAV
// reader to mono at `RATE`; time advances only through update().
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class RecordingAudioBackend : public AudioBackend {
 public:
  static constexpr int RATE = 22050;

  VoiceId play(const VoiceParams& p) override;
  void stop(VoiceId id, double fadeOut = 0) override;
  void stopAll() override;
  void setGain(VoiceId id, float gain) override;
  void setPan(VoiceId id, float pan) override;
  void setSpeed(VoiceId id, float speed) override;
  void setPaused(VoiceId id, bool paused) override;
  bool isPlaying(VoiceId id) const override;
  double length(const std::string& file) override;
  float peak(const std::string& file) override;
  // Mixes the next `delta` seconds onto the recording.
  void update(double delta) override;

  const std::vector<float>& left() const { return m_left; }
  const std::vector<float>& right() const { return m_right; }
  // Largest absolute sample of either channel so far; 1 is full scale.
  float recordedPeak() const;
  // Root mean square of one channel (0 left, 1 right) so far.
  double rms(int channel) const;
  void clearRecording();

 private:
  struct Samples {
    std::vector<float> data;  // empty: the file could not be read
    float peak = 0;
  };
  struct Voice {
    const Samples* samples = nullptr;
    double pos = 0;
    float gain = 1, pan = 0, speed = 1;
    bool loop = false, paused = false;
    double fadeIn = 0, fadeInDone = 0;
    double fadeOut = -1, fadeOutLeft = 0;  // fadeOut -1: not stopping
  };
  const Samples& load(const std::string& file);
  void mixFrame(Voice& v, float& l, float& r, bool& ended);

  std::map<std::string, Samples> m_files;
  std::map<VoiceId, Voice> m_voices;
  VoiceId m_next = 1;
  double m_carry = 0;  // fraction of a frame not yet mixed
  std::vector<float> m_left, m_right;
};

}  // namespace engine
