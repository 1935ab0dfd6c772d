#pragma once
// The mark on one tile left by painting projectiles and by beams. Projectile paint is a
// charge: graded 0 to 3 by how often the tile was hit, it counts down from its first hit
// and then explodes with the explosion of its grade. Beam heat builds up with each beam
// hit (each takes the charge size off `ttl`), cools by one per second, explodes when `ttl`
// reaches 0 and is gone once it has cooled past MAXTTL. The tile layers keep one paint
// per tile and drive it each frame (TileHits); the paint is their child's sibling under
// the game scene root, so its explosions go there.
#include <cstdint>

#include "engine/core/CanvasItem.h"
#include "game/world/TilePaint.h"

namespace game {

struct BeamData;
struct ProjectileData;

class Paint : public engine::Node2D, public TilePaint {
 public:
  static constexpr double MAXTTL = 2.0;
  static constexpr int TILE = 8;
  static constexpr float SHAKE = 3;

  Paint();

  double amountValue = -1;  // the grade; -1 until the first hit
  double ttl = MAXTTL;
  engine::Vec2 startPosition;
  const Record* data = nullptr;
  engine::Color color{1, 1, 1, 1};
  int frame = 0;        // the strip frame shown (the grade)
  bool plain = false;   // projectile paint is drawn plainly, beam heat glows

  // --- TilePaint
  void start(engine::Vec2i tile, engine::Vec2 direction, const Record* record, double charge) override;
  bool updateTime(double delta) override;
  bool isExpired() const override { return ttl > MAXTTL; }
  double amount() const override { return amountValue; }
  bool setReadyToExplode(double time) override;
  void explode() override;
  void setCause(engine::Node* by) override { cause = engine::Ref<engine::Node>(by); }
  engine::Ref<engine::Node> cause;  // the shooter of the latest hit; gone when it went

  bool isBeamHeat() const;
  // The angle for a hit along `direction` (hit point to tile centre): 0 from above,
  // 1.5 pi from the left, 0.5 pi from the right, pi from below.
  static double orientationFor(engine::Vec2 direction);

  void draw(engine::Canvas& canvas) override;

 private:
  float random3();
  uint64_t m_rng;
};

}  // namespace game
