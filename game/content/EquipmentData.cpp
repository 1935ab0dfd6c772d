/*
 * Builds the help texts for the fields of a piece of equipment as one JSON object, from field name
 * to sentence.
 */
#include "game/content/EquipmentData.h"

namespace game {

Json EquipmentData::get_tooltips() {
  // Each key repeats a name passed to v.field in fields(), so a field renamed there must be
  // renamed here too. Fields without an entry, such as category or projectile, have no text in
  // this object.
  return Json{{"type", "Type of the equipment."},
              {"thrust", "Thrust that is applied to the player when used, positive direction propells backward."},
              {"special_thrust", "Thrust that is applied to the player when special action is used (jetpack jump)."},
              {"fuel", "Fuel consumption per second when equipment is used."},
              {"special_fuel", "One time fuel consumption when special action is used (jetpack jump)."},
              {"fuel_leak", "Constant fuel consumption while the equipment is equipped (jetpack only)."},
              {"shoot_delay", "The time in seconds between shooting ticks."},
              {"light_color", "The light effect when equipment is used (jetpack and beam weapons only)"},
              {"fire_sound", "Sound that is played when special effect is fired (jeptack jump only)."},
              {"loop_sound", "Sound that is played while the equipment is used."}};
}

}  // namespace game
