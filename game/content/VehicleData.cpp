/*
 * Turns a vehicle's stored links into record pointers: connectData builds a lookup over the
 * collections, connectWith applies it to image and legs.
 */
#include "game/content/VehicleData.h"

#include "game/content/Collections.h"
#include "game/content/ImageData.h"

namespace game {

void VehicleData::connectWith(const RecordLookup& find) {
  image_vehicle_data = dynamic_cast<ImageData*>(linked(find, "Image", image_vehicle));
  for (auto& leg : legs) leg.connectWith(find);
}

void VehicleData::connectData(Collections& c) { connectWith(lookupIn(c, *this)); }

}  // namespace game
