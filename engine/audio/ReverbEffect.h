#pragma once
// Reverb settings of a bus. SDL_mixer has no per-bus reverb, so these are parameters a
// backend may apply; the mixer backend keeps them without changing the sound.
#include "engine/audio/AudioEffect.h"

namespace engine {

class ReverbEffect : public AudioEffect {
 public:
  // Both in 0..1; other values are clamped, a non-finite one is ignored.
  void setWet(float wet);
  void setRoomSize(float size);
  float wet() const { return m_wet; }
  float roomSize() const { return m_roomSize; }

 private:
  float m_wet = 0;
  float m_roomSize = 0.1f;
};

}  // namespace engine
