#pragma once
// A full blast (the scene "explosion"): breaks the tiles in a circle, pushes and hurts the
// bodies within its radius, lights the world, wakes lying debris, throws fragments, and
// shows an animation, a flash, a shockwave ring and up to two particle bursts.
//
// An explosion record sets it off (ExplosionData::explode): it is added under its parent,
// placed, prepared (setData: the visuals and the sound, which always start) and carried
// out (explode). A blast more than CULL_CLEARANCE pixels beyond every player's view does
// nothing more and frees itself. In a network game only the host breaks tiles and tells
// the other players; every participant pushes bodies, wakes debris and throws fragments
// from its own simulation. The tool bonus of the destroyed circle comes from the body
// that caused the blast (ExplosionCause), so a blast fired by one player is never widened
// by another player's tool; a blast with no cause has no bonus.
//
// The looks a shader would give elsewhere are made of additive sprites: the flash is a
// glow at twice its size that shrinks and dims to nothing in 0.25 s, the shockwave a ring
// that widens and fades. The object frees itself when its lifetime runs out (stop()
// keeps it, for the warm-up copy that Collections holds out of sight).
#include <cstdint>
#include <functional>
#include <random>
#include <string_view>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"
#include "game/content/ShotNodes.h"

namespace engine {
class Particles;
class PhysicsWorld;
class Sprite;
}  // namespace engine

namespace game {

class ExplosionSprite;
class Globals;
class Record;
class Visibility;

// What a blast needs of the game around it; the wiring fills it from the App and the tile
// world. Any part may be unset: what needs it is skipped.
struct ExplosionServices {
  // --- the tile world
  std::function<void(engine::Vec2i tilepos, int radius, int strength)> destroyTiles;
  // A light of `color` and `radius` pixels at `pos` for `seconds`, in any free slot.
  std::function<void(engine::Vec2 pos, engine::Color color, float radius, float seconds)> lightPulse;
  // Lying debris fragments (Debris nodes) within `radius`.
  std::function<std::vector<engine::Node2D*>(engine::Vec2 pos, float radius)> debrisInRadius;
  std::function<engine::PhysicsWorld*()> physicsWorld;
  // --- sound and settings
  // The blast's own sound record at a position (the explosions' bus).
  std::function<void(const Record* sound, engine::Vec2 at)> playBlast;
  // A "Sound" record by name at a position.
  std::function<void(std::string_view name, engine::Vec2 at)> playSound;
  std::function<engine::Json(std::string_view name)> setting;
  // Where thrown fragments go (the game scene's root); unset: beside the blast.
  std::function<engine::Node*()> sceneRoot;
  // --- looks (unset: made when needed)
  engine::TexturePtr flashPicture, ringPicture;
  // Seconds the object lives: past the 0.25 s flash and the longest explosion animation.
  double lifetime = 3.0;
};

class Explosion : public engine::Node2D, public ExplosionNode {
 public:
  static constexpr float CULL_CLEARANCE = 500;  // pixels beyond every player's view
  static constexpr float ROCK_SOUND_CLEARANCE = 5;
  static constexpr float JITTER = 8;            // pixels, each axis
  static constexpr float TILESIZE = 8;
  static constexpr float DEBRIS_WAKE_FACTOR = 1.5f;
  static constexpr float FLASH_ALPHA = 0.15f;
  static constexpr double FLASH_TIME = 0.25;
  static constexpr float LIGHT_SECONDS = 0.5f;

  Explosion(Globals& globals, Visibility& visibility, ExplosionServices services,
            uint32_t seed = std::random_device{}());

  void setData(const ExplosionData& data, bool inWorld) override;
  void explode(engine::Vec2 worldpos, engine::Node* cause) override;
  // Keeps the object until its owner frees it.
  void stop() { m_timed = false; }

  const ExplosionData* data() const { return m_data; }
  double startTime() const { return m_startTime; }
  // What explode() did (for the run log and tests): whether it was dropped off screen, the
  // tile radius it destroyed with (after the bonus; -1 when it broke none here), the
  // bodies it hit, the debris it woke within which radius, the fragments it threw.
  struct Outcome {
    bool culled = false;
    engine::Vec2 position;
    int tileRadius = -1;
    int bodiesHit = 0;
    float wakeRadius = 0;
    int debrisWoken = 0;
    int fragments = 0;
  };
  const Outcome& outcome() const { return m_outcome; }

  // The parts, for the looks and their tests.
  ExplosionSprite* animation() const { return m_animation.get(); }
  engine::Sprite* flash() const { return m_flash; }
  engine::Sprite* shockwave() const { return m_shockwave; }
  engine::Particles* particles(int i) const { return i == 0 ? m_particles[0] : m_particles[1]; }

  void enterTree() override;
  void process(double delta) override;

  static engine::TexturePtr makeFlashPicture(int diameter = 96);
  static engine::TexturePtr makeRingPicture(int diameter = 64);

 private:
  bool settingFlag(std::string_view name, bool fallback) const;
  int settingInt(std::string_view name, int fallback) const;
  void updateLooks();

  Globals& m_globals;
  Visibility& m_visibility;
  ExplosionServices m_services;
  std::mt19937 m_rng;
  const ExplosionData* m_data = nullptr;
  double m_startTime = 0;
  double m_age = 0;
  bool m_timed = true;
  bool m_flashShown = false, m_shockShown = false;
  Outcome m_outcome;
  // Frees itself when its animation ends (or at once without a picture).
  engine::Ref<ExplosionSprite> m_animation;
  engine::Sprite* m_flash = nullptr;
  engine::Sprite* m_shockwave = nullptr;
  engine::Particles* m_particles[2] = {nullptr, nullptr};
};

}  // namespace game
