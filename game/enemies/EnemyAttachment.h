#pragma once
// An animated part of a creature (its body and further attachments): plays the phase
// animations of its record part, reports the end of each to the callback of the last
// request, flashes white when hit, and with `rotate_towards_movement` turns its down
// axis along the way it moves.
#include <functional>
#include <optional>
#include <string>

#include "engine/render/AnimatedSprite.h"
#include "game/content/EnemyData.h"

namespace game {

class EnemyAttachment : public engine::AnimatedSprite {
 public:
  EnemyAttachment() : AnimatedSprite("EnemyAttachment") {}

  const EnemyData::enemyAttachmentData* data = nullptr;
  std::function<void()> endCallback;
  std::optional<engine::Vec2> lastPosition;

  void setData(const EnemyData::enemyAttachmentData& part);
  // "idle", "backing", "attack", "attack_up", "attack_down", "attack_recover". A phase
  // with no picture ends at once (recover) or keeps what plays.
  void setAnimation(std::string_view phase, std::function<void()> callback = nullptr);
  void animationFinished();
  void updateBlink(double amount);
  void setPartPosition(engine::Vec2 pos);
  void process(double delta) override;

 private:
  std::string m_playing;
};

}  // namespace game
