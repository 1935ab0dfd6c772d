#pragma once
// The game's own input map: every action it reads, with its default bindings.
#include "engine/input/InputMap.h"

namespace game {

class DefaultInputMap {
 public:
  // Replaces the map's contents with the defaults (new binding objects each time).
  static void load(engine::InputMap& map);
};

}  // namespace game
