#pragma once
// The shot scenes of the running game: the "projectile" scene every projectile record
// builds (with the budget all projectiles share) and the paint the tile layers put on hit
// tiles. The explosion and beam scenes come from their own wiring; until one is
// registered, explosions and beams log and do nothing.
#include <cstdint>
#include <memory>

#include "engine/core/Json.h"

namespace game {

class App;
class ProjectileBudget;
class TileMaps;

struct ShotScenes {
  std::shared_ptr<ProjectileBudget> budget;
  int64_t paintsMade = 0;
  // The run report's "shots": projectiles made, refused and flying, paints made.
  engine::Json report() const;
};

// Registers "projectile" with the App's tree.
void registerShotScenes(App& app, ShotScenes& shots);
// Gives the tile layers their paint.
void wireTilePaint(TileMaps& maps, ShotScenes& shots);

}  // namespace game
