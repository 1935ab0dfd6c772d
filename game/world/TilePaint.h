#pragma once
// What the tile layers need of the paint a projectile or beam leaves on the tile it hit,
// and of the things that paint. The paint itself (its look, timing and explosion) belongs
// to the projectiles; the tile layers only keep one paint per tile and run its clock.
#include "engine/core/Math.h"

namespace engine {
class Node;
}

namespace game {

class Record;

struct TilePaint {
  virtual ~TilePaint() = default;
  // `direction` points from the hit point to the tile's centre; `data` is the hitter's record.
  virtual void start(engine::Vec2i tile, engine::Vec2 direction, const Record* data, double charge) = 0;
  // Advances the paint's clock; false once its time ran out (it should explode now).
  virtual bool updateTime(double delta) = 0;
  virtual bool isExpired() const = 0;
  virtual double amount() const = 0;
  // The painted tile broke: true means the paint just vanishes (beam heat), false that it
  // explodes within `time` seconds (projectile paint).
  virtual bool setReadyToExplode(double time) = 0;
  virtual void explode() = 0;
  // The body whose shot made the latest hit (its tool adds its radius bonus to the blast).
  virtual void setCause(engine::Node* cause) {}
};

// Projectiles and beams: a hit by one of these paints the tile.
struct TileHitter {
  virtual ~TileHitter() = default;
  virtual const Record* hitData() const = 0;
  // Who fired it (a player body or creature), or null.
  virtual engine::Node* hitCause() const { return nullptr; }
};

}  // namespace game
