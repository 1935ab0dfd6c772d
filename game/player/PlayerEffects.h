#pragma once
// The one-shot effects of the player body (dust, water splash, jet blast), placed in the
// game scene so they stay where they started, and the "particles" setting they follow.
#include "engine/core/Math.h"

namespace game {

class Player;

enum class Effect { Dust, Splash, Jetblast };

// Nothing without a scene to put it in.
void spawnEffect(Player& body, Effect kind, engine::Vec2 worldpos, engine::Vec2 drift, float rotationDeg);
// The setting "particles": 0 none, 1 some, 2 many (1 when unset).
int particleLevel(const Player& body);

}  // namespace game
