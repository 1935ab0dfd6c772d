#include "game/entities/ExplosionSprite.h"

#include <memory>

#include "game/content/ExplosionData.h"
#include "game/content/ImageData.h"

namespace game {

ExplosionSprite::ExplosionSprite(uint32_t seed) : engine::AnimatedSprite("ExplosionSprite"), m_rng(seed) {
  onAnimationFinished.connect(this, [this] { queueFree(); });
}

void ExplosionSprite::setData(const ExplosionData& data, bool) {
  m_data = &data;
  const ImageData* image = data.image.data;
  auto frames = std::make_shared<engine::SpriteFrames>();
  if (image) image->addSpriteFrames(*frames);
  const std::string anim = image ? image->animationName() : std::string();
  if (!image || frames->getFrameCount(anim) == 0 || !frames->getFrame(anim, 0).texture) {
    // Nothing to play would mean nothing ever ends it.
    hide();
    queueFree();
    return;
  }
  // A looping picture would never end by itself; a blast plays it once.
  frames->setAnimationLoop(anim, false);
  setSpriteFrames(std::move(frames));
  play(anim);
  setRotation(std::uniform_real_distribution<float>(0.f, 6.2831853f)(m_rng));
}

void ExplosionSprite::explode(engine::Vec2 worldpos, engine::Node*) { setGlobalPosition(worldpos); }

}  // namespace game
