#pragma once
// A flying shot made from a projectile record: weapons fire it, blasts throw it as
// fragments, creatures shoot it. Each physics frame it may end (its time ran out, maybe
// exploding), sink towards water, spin, fall under gravity, leave a trail of small blasts,
// and move with move-and-collide; on a collision it paints what it hit (calls `hit` up the
// struck node's parent chain), explodes, bounces (becoming the bounce type, with
// duplicates) or ends. It passes through its own shooter.
//
// Live projectiles are counted by a budget the builder shares with every one of them: a
// record that bounces into copies of itself would otherwise double the count at each
// bounce. Beyond the budget a new projectile is not made (it frees itself unseen), with
// one log line per burst.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/KinematicBody2D.h"
#include "game/content/ShotNodes.h"
#include "game/world/TilePaint.h"

namespace engine {
class PhysicsWorld;
class Sprite;
}  // namespace engine

namespace game {

class Record;

// Shared by every projectile of one game: how many fly, and the cap on them.
class ProjectileBudget {
 public:
  static constexpr int DEFAULT_CAP = 500;
  explicit ProjectileBudget(int cap = DEFAULT_CAP) : m_cap(cap) {}
  // A slot for one more; false (logged once per burst) when the cap is reached.
  bool take();
  void release();
  int live() const { return m_live; }
  int cap() const { return m_cap; }
  int64_t made() const { return m_made; }       // slots ever granted
  int64_t refused() const { return m_refused; }

 private:
  int m_cap;
  int m_live = 0;
  int64_t m_made = 0;
  int64_t m_refused = 0;
  bool m_warned = false;
};

class Projectile : public engine::KinematicBody2D, public ProjectileNode, public TileHitter {
 public:
  static constexpr float RADIUS = 2;
  static constexpr uint32_t MASK = 1;         // tiles and solid bodies
  // Also players (layer 2) and creatures (layer 3, Enemy::LAYER).
  static constexpr uint32_t ACTOR_MASK = 1 | 2 | 4;
  static constexpr double TRAIL_INTERVAL = 0.02;
  static constexpr float TRAIL_BACK = 5;
  static constexpr double WATER_SKIP = 0.2;
  static constexpr float WATER_PROBE = 3;
  static constexpr float SINK_STEP = 2;
  static constexpr float GLOW_ALPHA = 0.4f;

  // What a projectile needs of the game; any hook may be unset (then that part is skipped).
  struct Services {
    std::function<double()> now;  // game time, seconds
    std::function<engine::PhysicsWorld*()> physicsWorld;
    std::function<double(engine::Vec2 worldpos)> waterAt;
    // The node a tile collision strikes (the tile layers, which offer `hit`).
    std::function<engine::Node*()> tileWorld;
    std::function<void(const Record* sound, engine::Vec2 at)> playSound;
    // Where explosions go; unset: the projectile's parent.
    std::function<engine::Node*()> sceneRoot;
    std::shared_ptr<ProjectileBudget> budget;
  };

  explicit Projectile(Services services);
  ~Projectile() override;

  const ProjectileData* data = nullptr;
  bool inWorld = false;
  engine::Vec2 velocity;
  double removeTime = 0;
  engine::Ref<engine::Node> instigator;
  double lastTrailTime = 0;
  double last_water_check_time = 0;
  // Glows added so far (diameter in pixels, colour): a bounce keeps the earlier ones.
  std::vector<std::pair<float, engine::Color>> glows;

  void setData(const ProjectileData& record, bool inWorldFlag) override;
  void start(engine::Vec2 worldpos, double angle, engine::Node* shooter) override;
  const Record* hitData() const override;
  engine::Node* hitCause() const override { return instigator.get(); }

  bool ended() const { return m_ended; }
  // False when the budget had no room: the projectile does nothing and frees itself.
  bool counted() const { return m_counted; }
  engine::Sprite* sprite() const { return m_sprite; }
  const Services& services() const { return m_services; }

  void physicsProcess(double delta) override;
  void draw(engine::Canvas& canvas) override;

 private:
  double now() const { return m_services.now ? m_services.now() : 0.0; }
  engine::Node* blastParent() const;
  void explodeWith(const ExplosionData* blast, engine::Vec2 at);
  void end();
  void collide(const engine::SlideCollision& hit);
  void bounce(engine::Vec2 normal);
  double randomTurn(double spread);

  Services m_services;
  engine::Sprite* m_sprite = nullptr;
  bool m_ended = false;
  bool m_counted = false;
  bool m_started = false;
  uint64_t m_rng = 0;
};

}  // namespace game
