#include "game/world/SpriteParticle.h"

#include "engine/core/Log.h"
#include "game/content/ProcGen.h"

namespace game {

SpriteParticle::SpriteParticle(std::string name) : engine::AnimatedSprite(std::move(name)) {
  onAnimationFinished.connect(this, [this] {
    if (!isQueuedForDeletion()) queueFree();
  });
}

void SpriteParticle::enterTree() {
  if (m_started) return;  // re-entering (a detached chunk coming back) does not replay it
  m_started = true;
  const auto& f = frames();
  if (!f || !f->hasAnimation(ANIMATION) || f->getFrameCount(ANIMATION) == 0) {
    // Without its animation it would never end; drop it rather than leave it forever.
    engine::Log::warn("SpriteParticle '" + name() + "': no \"anim\" animation, effect dropped");
    queueFree();
    return;
  }
  // A looping "anim" would never finish either.
  f->setAnimationLoop(ANIMATION, false);
  setFlipH(ProcGen::getRandom(int64_t(instanceId()), int64_t(0x5f), int64_t(0)) % 2 == 1);
  play(ANIMATION);
}

void SpriteParticle::process(double delta) {
  engine::AnimatedSprite::process(delta);
  translate(m_movement * float(delta));
}

}  // namespace game
