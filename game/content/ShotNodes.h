#pragma once
// What the scenes built for the shot records offer. The records set themselves off through
// these (an explosion record's `explode`, a projectile record's `spawn`); the scenes live with
// the entities and register their builders with the scene tree under the records' prefab names.
#include "engine/core/Math.h"

namespace engine {
class Node;
}

namespace game {

struct BeamData;
struct ExplosionData;
struct ProjectileData;

// The blast scene ("explosion" or "explosion_animation").
struct ExplosionNode {
  virtual ~ExplosionNode() = default;
  virtual void setData(const ExplosionData& data, bool inWorld) = 0;
  // Carries the blast out at `worldpos`. `cause` is the body whose tool adds its radius
  // bonus (the player who fired), or null.
  virtual void explode(engine::Vec2 worldpos, engine::Node* cause) = 0;
};

// The flying shot scene ("projectile").
struct ProjectileNode {
  virtual ~ProjectileNode() = default;
  virtual void setData(const ProjectileData& data, bool inWorld) = 0;
  // `shooter` is never collided with (null for fragments).
  virtual void start(engine::Vec2 worldpos, double angle, engine::Node* shooter) = 0;
};

// The beam scene ("beam"): one per weapon or attack, placed by hand every tick.
struct BeamNode {
  virtual ~BeamNode() = default;
  virtual void setData(const BeamData* data) = 0;
  // Fades the beam; `charge` is the weapon's charge size in [0, 1].
  virtual void updateBeam(double delta, double charge) = 0;
  // One beam tick from `worldpos` along `angle`; `tick` is the time between ticks.
  virtual void spawnBeam(double delta, engine::Node* shooter, double tick, double charge, engine::Vec2 worldpos,
                         double angle) = 0;
  virtual void hideBeam() = 0;
};

}  // namespace game
