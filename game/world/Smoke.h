#pragma once
// The smoke cloud of a landing craft touching down or taking off. The emitter draws into an
// off-screen picture of its own, which this node (the container) puts into the world; the
// container is hidden while no smoke plays. Emitter positions are in picture pixels.
#include "engine/core/CanvasItem.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/RenderSurface.h"

namespace engine {
class Particles;
class Tween;
}  // namespace engine

namespace game {

class Smoke : public engine::Node2D {
 public:
  static constexpr engine::Vec2i PICTURE_SIZE{300, 800};
  // The picture pixel that sits on this node's position (the ground under the craft).
  static constexpr engine::Vec2 PICTURE_ANCHOR{150, 660};

  static constexpr engine::Vec2 LAND_FROM{150, 60}, LAND_TO{150, 650};
  static constexpr double LAND_MOVE = 1.0;
  static constexpr engine::Vec2 LAUNCH_FROM{150, 800}, LAUNCH_TO{150, 660};
  static constexpr double LAUNCH_MOVE = 2.0;
  static constexpr double STOP_EMITTING_AT = 1.2;
  static constexpr double HIDE_AT = 5.0;

  explicit Smoke(std::string name = "Smoke");

  // A continuous smoke is started by either sequence but never moved, stopped or hidden.
  bool continuous = false;

  void playLand();
  void playLaunch();

  engine::Particles* emitter() const { return m_emitter; }

  void draw(engine::Canvas& canvas) override;

 private:
  // Shows the container, restarts the emitter and ends the sequence still running, whose
  // late steps would otherwise stop or hide the new one.
  void begin();
  void stopAndHide();

  engine::Particles* m_emitter = nullptr;  // child "Emitter", drawn only into the picture
  engine::Ref<engine::Tween> m_sequence;
  engine::RenderSurface m_picture;
};

}  // namespace game
