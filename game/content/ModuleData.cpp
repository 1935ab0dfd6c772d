/*
 * Resolves a module's two image names to records; an empty name, a missing lookup or a record of
 * another type gives null.
 */
#include "game/content/ModuleData.h"

#include "game/content/Collections.h"
#include "game/content/ImageData.h"

namespace game {

void ModuleData::connectWith(const RecordLookup& find) {
  auto get = [&](const std::string& n) -> ImageData* {
    return n.empty() || !find ? nullptr : dynamic_cast<ImageData*>(find("Image", n));
  };
  image_data = get(image);
  blip_image_data = get(blip_image);
}

void ModuleData::connectData(Collections& c) {
  connectWith(lookupIn(c, *this));
}

}  // namespace game
