/*
 * Builds one unquoted CSV row from stored names, linked or not.
 */
#include "game/content/ProjectileData.h"

namespace game {

std::string ProjectileData::getCSV() {
  return pan + "," + bounce_projectile.name + "," + explosion.name + "," + explosion2.name;
}

}  // namespace game
