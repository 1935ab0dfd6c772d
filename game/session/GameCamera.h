#pragma once
// The game scene's camera: sits on the local player, leads ahead of it by a smoothed
// offset toward Visibility's cameraOffset, and shakes right and down on impacts.
#include <cstdint>

#include "game/session/CameraRig.h"

namespace game {

class Globals;
class Visibility;

class GameCamera : public CameraRig {
 public:
  static constexpr float SHAKEPOWER = 20;  // pixels of shake at amount 1
  static constexpr double MAX_SHAKE = 0.5;

  GameCamera(Globals& globals, Visibility& visibility);

  void onCameraShake(float amount);
  double shakeAmount() const { return m_shake; }
  engine::Vec2 lead() const { return m_lead; }

  void enterTree() override;
  void process(double delta) override;

 private:
  double random01();
  Globals& m_globals;
  Visibility& m_visibility;
  engine::Vec2 m_lead;
  double m_shake = 0;
  uint64_t m_rng = 0x9E3779B97F4A7C15ull;
};

}  // namespace game
