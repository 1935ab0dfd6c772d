#pragma once
// What a blast asks of the bodies around it. Player bodies, creatures and gas clouds offer
// the first; the body whose tool set a blast off offers the second.
#include "engine/core/Math.h"

namespace game {

class Record;

// Offered by what a blast pushes or hurts: called for every such body within the blast's
// radius, with the blast's record (an ExplosionData), its centre and its radius.
struct ExplosionTarget {
  virtual ~ExplosionTarget() = default;
  virtual void on_explosion(const Record* explosion, engine::Vec2 pos, float radius) = 0;
};

// Offered by a body that fires shots: the tiles its selected tool adds to the destroyed
// circle of the blasts it causes (one per power module; 0 without a tool).
struct ExplosionCause {
  virtual ~ExplosionCause() = default;
  virtual int explosionRadiusBonus() const = 0;
};

}  // namespace game
