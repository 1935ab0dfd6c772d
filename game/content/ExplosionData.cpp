#include "game/content/ExplosionData.h"

#include "game/content/Collections.h"
#include "game/content/ImageData.h"
#include "game/content/ProjectileData.h"
#include "game/content/SoundData.h"

namespace game {

void ExplosionData::postLoad() {
  const bool animationOnly = sound.empty() && shockwave_scale < 0.1 && radius < 1 && tile_radius < 1 && light_color.a < 0.01f;
  prefab = std::string(animationOnly ? kAnimationPrefab : kFullPrefab);
}

void ExplosionData::connectWith(const RecordLookup& find) {
  auto get = [&](std::string_view sys, const std::string& n) { return linked(find, sys, n); };
  sound_data = dynamic_cast<SoundData*>(get("Sound", sound));
  image_data = dynamic_cast<ImageData*>(get("Image", image));
  projectile_data = dynamic_cast<ProjectileData*>(get("Projectile", projectile));
}

void ExplosionData::connectData(Collections& c) {
  m_collections = &c;
  connectWith(lookupIn(c, *this));
}

}  // namespace game
