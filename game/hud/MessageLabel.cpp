/*
 * Takes the alpha straight from the seconds left, so 0.4 s left shows at 0.4.
 */
#include "game/hud/MessageLabel.h"

#include <algorithm>

namespace game {

void MessageLabel::process(double delta) {
  engine::Color c = modulate();
  c.a = float(std::clamp(ttl, 0.0, 1.0));
  setModulate(c);
  ttl -= delta;
  if (ttl <= 0) queueFree();
}

}  // namespace game
