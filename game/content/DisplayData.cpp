#include "game/content/DisplayData.h"

namespace game {

displayElementData::Kind displayElementData::kind() const {
  // An image name that resolves to nothing shows no picture; the text then stands in.
  if (image.data) return Kind::Image;
  if (!text.empty()) return Kind::Text;
  if (min_size != Vec2{}) return Kind::Box;
  return Kind::None;
}

const DisplayData* DisplayData::pick(const std::vector<const DisplayData*>& displays, const TaskData* current) {
  for (const DisplayData* d : displays)
    if (d && d->showsWith(current)) return d;
  return nullptr;
}

}  // namespace game
