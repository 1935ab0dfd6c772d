/*
 * Holds the help texts for the beam's fields.
 */
#include "game/content/BeamData.h"

namespace game {

// The keys are the names that BeamData::fields passes to the visitor. A field renamed there needs
// the same change here, or its text no longer goes with it; a new field needs an entry of its own.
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
