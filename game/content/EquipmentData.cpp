#include "game/content/EquipmentData.h"

#include "game/content/BeamData.h"
#include "game/content/Collections.h"
#include "game/content/ImageData.h"
#include "game/content/ProjectileData.h"
#include "game/content/SoundData.h"
#include "game/content/TradeData.h"

namespace game {

void EquipmentData::connectWith(const RecordLookup& find) {
  auto get = [&](std::string_view sys, const std::string& n) { return linked(find, sys, n); };
  trade_datas.clear();
  for (const std::string& t : trades)
    if (auto* d = dynamic_cast<TradeData*>(get("Trade", t))) trade_datas.push_back(d);
  projectile_data = dynamic_cast<ProjectileData*>(get("Projectile", projectile));
  beam_data = dynamic_cast<BeamData*>(get("Beam", beam));
  image_data = dynamic_cast<ImageData*>(get("Image", image));
  fire_sound_data = dynamic_cast<SoundData*>(get("Sound", fire_sound));
  loop_sound_data = dynamic_cast<SoundData*>(get("Sound", loop_sound));
}

void EquipmentData::connectData(Collections& c) {
  connectWith(lookupIn(c, *this));
}

Json EquipmentData::get_tooltips() {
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
