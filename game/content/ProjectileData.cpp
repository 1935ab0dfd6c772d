#include "game/content/ProjectileData.h"

#include "game/content/Collections.h"
#include "game/content/ExplosionData.h"
#include "game/content/ImageData.h"
#include "game/content/SoundData.h"

namespace game {

void ProjectileData::connectWith(const RecordLookup& find) {
  auto get = [&](std::string_view sys, const std::string& n) { return linked(find, sys, n); };
  auto boom = [&](const std::string& n) { return dynamic_cast<ExplosionData*>(get("Explosion", n)); };
  hit_sound_data = dynamic_cast<SoundData*>(get("Sound", hit_sound));
  image_data = dynamic_cast<ImageData*>(get("Image", image));
  bounce_projectile_data = dynamic_cast<const ProjectileData*>(get("Projectile", bounce_projectile));
  explosion_data = boom(explosion);
  explosion2_data = boom(explosion2);
  explosion3_data = boom(explosion3);
  trail_explosion_data = boom(trail_explosion);
}

void ProjectileData::connectData(Collections& c) {
  connectWith(lookupIn(c, *this));
}

std::string ProjectileData::getCSV() { return pan + "," + bounce_projectile + "," + explosion + "," + explosion2; }

}  // namespace game
