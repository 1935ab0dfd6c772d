#pragma once
// The heads-up display layer that the start sequence adds to the game root. Its panels
// come with the heads-up display; for now it is the empty screen-space layer they go in.
#include "engine/core/CanvasItem.h"

namespace game {

class HudLayer : public engine::CanvasLayer {
 public:
  HudLayer() : engine::CanvasLayer("HudLayer", 10) {}
};

}  // namespace game
