#pragma once
// A debris fragment: a small sprite carrying `count` units of one block. It falls under
// gravity, tests the shared debris shape against the bodies and tiles of collision layers 1
// and 2, and where it meets a tile layer or a platform it is laid down and listed in the
// chunk under it (the chunk saves it and brings it back lying). A fragment of a block with a
// broken form is a falling rock: it hands itself to whatever it strikes (the tile layers turn
// it into the broken tile) and is gone. Any other body on those layers swallows it.
//
// States: falling (physics on, no target), pulled (physics on, target set), lying (physics
// off, listed in its chunk), carried (physics off, not listed, moved by a drone), gone.
// Fragments are made only by Factory::spawnDebris. Main thread only.
//
// The pull toward a collector is generic: any node offering DebrisCollider can be a target
// and receives the fragment when it is reached. Who sets a target (the player body picking
// up nearby fragments) and the shared hand-over to other players belong to the player.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/physics/Shape2D.h"
#include "engine/render/Sprite.h"
#include "game/world/ChunkDebris.h"

namespace game {

class Globals;
class TileMaps;
struct BlockData;

// Offered by platforms: falling debris that touches one lands on it instead of vanishing.
struct DebrisSurface {
  virtual ~DebrisSurface() = default;
  virtual void ignore_debris() {}
};

// Offered by players: a falling resource that touches one is pulled to it when it takes
// falling debris now (alive), and passes by otherwise; it is never swallowed.
struct DebrisCatcher {
  virtual ~DebrisCatcher() = default;
  virtual bool takesFallingDebris() const = 0;
};

class Debris : public engine::Sprite, public ChunkDebris {
 public:
  // How fragments make themselves heard; shared by every fragment of one factory. Either
  // part may be unset (tests, tools): then nothing plays.
  struct Sounds {
    // Sound name, world position, volume in decibels.
    std::function<void(std::string_view name, engine::Vec2 at, float volumeDb)> play;
    // Whether a world position lies within `clearance` pixels of the screen.
    std::function<bool(engine::Vec2 at, float clearance)> inScreen;
  };
  static constexpr float STONE_CLEARANCE = 100;

  static constexpr float GRAVITY = 10;         // added to the downward speed per 1/60 s
  static constexpr double FLIGHT_LIMIT = 10;   // seconds a falling fragment may fly
  static constexpr float PULL_START = 10;      // pixels per second
  static constexpr float PULL_GROWTH = 1500;   // pixels per second, per second
  static constexpr float BACK_OFF = 4;         // pixels, against the travel, on landing
  static constexpr int MAX_OVERLAPS = 8;
  static constexpr uint32_t COLLISION_MASK = 3;  // layers 1 and 2
  static constexpr int ICON_SIZE = 8;            // one cell of the block's sheet
  // The overlap test runs every STEP pixels of a frame's travel, so a fast fragment cannot
  // pass through a tile between two frames.
  static constexpr float STEP = 2;
  static constexpr int MAX_STEPS = 64;

  // The shape every fragment tests with, centred on its position.
  static const engine::Shape2D& shape();

  explicit Debris(Globals& globals, std::shared_ptr<const Sounds> sounds = nullptr);

  // Sets the fragment up where `position` is (in its parent, the game root at the world
  // origin). `direction` turns the picture; `velocity` adds to the fragment's own launch.
  // `noiseSeed` feeds the choices that need no agreement between machines (icon, spin).
  void start(engine::Vec2 position, float direction, engine::Vec2 velocity, const BlockData* block, int count,
             bool grounded, engine::Node2D* target, uint32_t noiseSeed);

  void setTarget(engine::Node2D* collector);
  void setGrounded(bool grounded);
  void setCarried(bool carried);
  // Takes the fragment out of its chunk and frees it at the end of the frame.
  void destroy();

  const BlockData* debrisBlock() const override { return block; }
  void physicsProcess(double delta) override;

  bool grounded() const { return m_grounded; }
  bool physicsOn() const { return isPhysicsProcessing(); }
  bool hasTarget() const { return m_pulled; }
  // What start() was given as the extra velocity (before the fragment's own launch).
  engine::Vec2 launchVelocity() const { return m_launch; }
  // The sheet cell of the small icon it shows.
  engine::Vec2i iconCell() const { return m_iconCell; }

  const BlockData* block = nullptr;
  int count = 1;
  engine::Ref<engine::Node2D> target;
  bool share = true;
  engine::Vec2 motion;
  float rotationMotion = 0;
  float pullforce = PULL_START;
  double removeTime = 0;
  engine::Ref<engine::Node> drone;
  bool carried = false;

 private:
  void fall(double delta);
  void pull(double delta);
  // One overlap test where the fragment is now; true when it ended the flight.
  bool touch();
  double now() const;
  TileMaps* world() const;

  void play(std::string_view name, float volumeDb) const;

  Globals& m_globals;
  std::shared_ptr<const Sounds> m_sounds;
  std::mt19937 m_noise;
  engine::Vec2 m_launch;
  engine::Vec2i m_iconCell;
  bool m_grounded = false;
  bool m_pulled = false;
  bool m_gone = false;
};

}  // namespace game
