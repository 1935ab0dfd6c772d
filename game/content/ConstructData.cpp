/*
 * Gives a construct's preview icon, or an empty region when its image link is unresolved.
 */
#include "game/content/ConstructData.h"

#include "game/content/ImageData.h"

namespace game {

engine::TextureRegion ConstructData::getPrevewTexture() const {
  return image.data ? image.data->getPreviewRegion() : engine::TextureRegion{};
}

}  // namespace game
