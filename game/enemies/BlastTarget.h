#pragma once
// What a creature offers a blast that reaches it. The same operation the player body
// offers; the two meet in one interface once the blast code lives below both.
#include "engine/core/Math.h"

namespace game {

class Record;

struct CreatureBlastTarget {
  virtual ~CreatureBlastTarget() = default;
  virtual void on_explosion(const Record* explosion, engine::Vec2 pos, float radius) = 0;
};

}  // namespace game
