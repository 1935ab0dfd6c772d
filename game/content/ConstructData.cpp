#include "game/content/ConstructData.h"

#include "game/content/Collections.h"
#include "game/content/FactionData.h"
#include "game/content/ImageData.h"
#include "game/content/TaskData.h"

namespace game {

void ConstructData::connectWith(const RecordLookup& find) {
  auto get = [&](std::string_view sys, const std::string& n) { return linked(find, sys, n); };
  image_data = dynamic_cast<ImageData*>(get("Image", image));
  faction_data = dynamic_cast<FactionData*>(get("Faction", faction));
  // Positions matter to the readers of this list, so a missing task keeps its place.
  tasks_data.clear();
  for (const std::string& t : tasks) tasks_data.push_back(dynamic_cast<TaskData*>(get("Task", t)));
}

void ConstructData::connectData(Collections& c) { connectWith(lookupIn(c, *this)); }

engine::TextureRegion ConstructData::getPrevewTexture() const {
  return image_data ? image_data->getPreviewRegion() : engine::TextureRegion{};
}

}  // namespace game
