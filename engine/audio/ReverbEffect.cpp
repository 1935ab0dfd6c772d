/*
 * Tests for finiteness before clamping, because std::clamp would hand a NaN straight through to
 * the setting.
 */
#include "engine/audio/ReverbEffect.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ReverbEffect::setWet(float wet) {
  if (std::isfinite(wet)) m_wet = std::clamp(wet, 0.0f, 1.0f);
}

void ReverbEffect::setRoomSize(float size) {
  if (std::isfinite(size)) m_roomSize = std::clamp(size, 0.0f, 1.0f);
}

}  // namespace engine
