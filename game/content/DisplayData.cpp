#include "game/content/DisplayData.h"

#include "game/content/Collections.h"
#include "game/content/ImageData.h"
#include "game/content/SoundData.h"
#include "game/content/TaskData.h"

namespace game {

void displayElementData::connectWith(const RecordLookup& find) {
  image_data = dynamic_cast<ImageData*>(linked(find, "Image", image));
}

void displayElementData::connectData(Collections& c) { connectWith(lookupIn(c)); }

displayElementData::Kind displayElementData::kind() const {
  // An image name that resolves to nothing shows no picture; the text then stands in.
  if (image_data) return Kind::Image;
  if (!text.empty()) return Kind::Text;
  if (min_size != Vec2{}) return Kind::Box;
  return Kind::None;
}

void DisplayData::connectWith(const RecordLookup& find) {
  sound_data = dynamic_cast<SoundData*>(linked(find, "Sound", sound));
  task_data = dynamic_cast<TaskData*>(linked(find, "Task", task));
  for (auto& e : display_elements) e.connectWith(find);
}

void DisplayData::connectData(Collections& c) { connectWith(lookupIn(c, *this)); }

const DisplayData* DisplayData::pick(const std::vector<const DisplayData*>& displays, const TaskData* current) {
  for (const DisplayData* d : displays)
    if (d && d->showsWith(current)) return d;
  return nullptr;
}

}  // namespace game
