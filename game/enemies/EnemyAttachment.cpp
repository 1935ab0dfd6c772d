/*
 * Plays a creature part's phase animations and reports their end. setData has to run first: it
 * binds the record part and connects the finished signal that leads to the latest callback.
 */
#include "game/enemies/EnemyAttachment.h"

#include <cmath>

#include "game/enemies/HitFlash.h"

namespace game {

void EnemyAttachment::setData(const EnemyData::enemyAttachmentData& part) {
  data = &part;
  if (part.spriteFrames) setSpriteFrames(part.spriteFrames);
  setMaterial(ownFlashMaterial(material()));
  onAnimationFinished.connect(this, [this] { animationFinished(); });
  setPartPosition({});
  setAnimation("idle");
}

void EnemyAttachment::setAnimation(std::string_view phase, std::function<void()> callback) {
  endCallback = std::move(callback);
  const std::string& name = data ? data->animationFor(phase) : std::string();
  if (name.empty()) {
    // A recover phase without a picture ends right here, so a caller waiting for its callback is
    // not left hanging.
    if (phase == "attack_recover") animationFinished();
    return;
  }
  if (name == m_playing && isPlaying()) return;
  m_playing = name;
  play(name);
}

void EnemyAttachment::animationFinished() {
  if (endCallback) {
    // The callback may ask for the next animation and a new callback.
    auto call = endCallback;
    // Run through the copy: a request made inside replaces endCallback, which would otherwise
    // destroy the function while it runs.
    call();
  }
}

void EnemyAttachment::updateBlink(double amount) { setFlash(material().get(), amount); }

void EnemyAttachment::setPartPosition(engine::Vec2 pos) { setPosition(pos + (data ? data->offset : engine::Vec2())); }

void EnemyAttachment::process(double delta) {
  AnimatedSprite::process(delta);
  if (!data || !data->rotate_towards_movement) return;
  const engine::Vec2 now = globalPosition();
  if (lastPosition) {
    const engine::Vec2 d = now - *lastPosition;
    // Moving right, d = (1, 0) gives -pi/2, which turns the down axis to the right. Standing still
    // keeps the last angle.
    if (d.lengthSquared() > 0) setRotation(-std::atan2(d.x, d.y));
    setFlipV(true);
  }
  lastPosition = now;
}

}  // namespace game
