#pragma once
// The jetpack of one player body: sustained thrust while the jetpack button is held, a
// launch boost when thrust starts near the ground (or on surfacing), a sideways dash on a
// double tap, the fuel it burns, its light (light slot 3), the flame and the jet particles.
// It returns a push that the body adds to the movement's velocity; it changes none of the
// movement's own values.
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {
class Node2D;
class Particles;
class Sprite;
}  // namespace engine

namespace game {

class Player;
class PlayerStateComp;

class JetpackComp {
 public:
  static constexpr double DASH_WINDOW = 0.1;    // seconds from release to the second press
  static constexpr double LAUNCH_COYOTE = 0.25;
  static constexpr float LIGHT_SIZE = 200;
  static constexpr float LIGHT_TTL = 0.5f;
  static constexpr int LIGHT_SLOT = 3;
  static constexpr float BACK_OFFSET = 5;       // pixels behind the body

  explicit JetpackComp(Player& body) : m_body(body) {}

  uint32_t jetpackLoop = 0;
  bool previousThrust = false;
  int lastSide = 0;
  double lastSideTime = 0;
  double nextBoostTime = 0;
  bool lastInWater = false;
  // Where the jet sits relative to the body (behind it by the facing).
  engine::Vec2 offset{-BACK_OFFSET, 0};
  bool flameShown = false;
  bool emitting = false;

  engine::Vec2 updateJetpack(double delta, engine::Vec2 motion, engine::Vec2 climbmotion, engine::Vec2 motiondiff,
                             double coyotetime, bool flip, PlayerStateComp& state);
  void onDeath();
  void updateFlip(bool flip) { offset.x = flip ? -BACK_OFFSET : BACK_OFFSET; }
  // The flame and emitters, children of the body; the body hands them in once made.
  void attach(engine::Sprite* flame, engine::Particles* jets, engine::Particles* jets2);
  void onSettingChanged(int particles);

 private:
  void setThrustShown(bool on);
  void blast(float rotationDeg);

  Player& m_body;
  engine::Sprite* m_flame = nullptr;
  engine::Particles* m_jets = nullptr;
  engine::Particles* m_jets2 = nullptr;
  int m_particles = 1;
};

}  // namespace game
