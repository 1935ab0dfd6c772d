#include "game/content/BeamData.h"

#include "game/content/Collections.h"
#include "game/content/ExplosionData.h"

namespace game {

void BeamData::connectWith(const RecordLookup& find) {
  explosion_data = explosion.empty() || !find ? nullptr : dynamic_cast<ExplosionData*>(find("Explosion", explosion));
}

void BeamData::connectData(Collections& c) {
  connectWith(lookupIn(c, *this));
}

Json BeamData::get_tooltips() {
  return Json{{"light_color", "The light effect when equipment is used."},
              {"decal_color", "The color of the mark decal in the world."},
              {"size", "The size of the effect, width of the beam."},
              {"secondary_size", "The size of the secondary effect, width of the secondary beam."},
              {"length", "The max distance the weapon covers."},
              {"curve_amplitude", "Amplitude of the curve effect."},
              {"curve_frequency", "Frequency of the curve effect."},
              {"curve_speed", "Change speed of the curve."},
              {"secondary_curve_amplitude", "Amplitude of the secondary curve effect."},
              {"charge_time", "Charge up time in seconds."},
              {"explosion", "Explosion prefab."}};
}

}  // namespace game
