/*
 * Picks the scene a blast is built from once its fields are loaded, and remembers the collections
 * so that preSave can link the record again.
 */
#include "game/content/ExplosionData.h"

namespace game {

void ExplosionData::postLoad() {
  // Both radii are whole numbers, so below 1 means 0 or less; a single failing test selects the
  // full scene.
  const bool animationOnly = sound.name.empty() && shockwave_scale < 0.1 && radius < 1 && tile_radius < 1 && light_color.a < 0.01f;
  prefab = std::string(animationOnly ? kAnimationPrefab : kFullPrefab);
}

void ExplosionData::connectData(Collections& c) {
  m_collections = &c;
  Record::connectData(c);
}

}  // namespace game
