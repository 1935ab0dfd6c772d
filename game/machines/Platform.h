#pragma once
// A building platform: a solid deck 64 pixels wide that players stand on, with two legs
// that grow down one tile at a time until they meet the ground (at most 256 pixels, less
// a random 0 to 3 tiles each), and a random ladder, cable and back panel. Machine debris
// is the wreck a removed machine leaves: it sinks to the ground and goes once the local
// player is far away.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/physics/StaticBody2D.h"
#include "game/player/PlayerServices.h"
#include "game/session/Entity.h"

namespace engine {
class PhysicsWorld;
}

namespace game {

class Globals;

struct PlatformServices {
  std::function<engine::PhysicsWorld*()> physics;
  std::function<bool(engine::Vec2 pos, float margin)> isInScreen;
  std::function<void(const std::string& sound, engine::Vec2 pos)> playSound;
};

class Platform : public engine::StaticBody2D,
                 public Entity,
                 public RemoveAware,
                 public DeleteMarkable,
                 public MaterialHighlight {
 public:
  static constexpr float LEG_X[2] = {12, 52};
  static constexpr int MAX_LEG = 256;

  // `random` is the decoration's random draw (any non-negative 32-bit value).
  Platform(PlatformServices services, uint32_t random);

  int height[2] = {0, 0};    // tiles each leg stays short of its longest length
  int increase[2] = {0, 0};  // pixels each leg has grown
  bool ladder[2] = {false, false};
  int cables = 0;            // which of the four cable pictures shows
  bool background = false;
  bool deletePhase = false;
  bool highlighted = false;  // lit by the build cursor
  double timer = 0.1;        // seconds to the next leg test; negative: stopped for good

  int legLength(int i) const { return increase[i]; }
  int longest(int i) const { return MAX_LEG - height[i] * 8; }
  // One firing of the leg timer.
  void growLegs();

  void setData(Record* record, bool placedInWorld, int wantedOid = -1) override;
  void onRemove() override;
  bool setDeletePhase() override;
  // A marked platform keeps its deletion look.
  void setMaterialAll(const std::shared_ptr<engine::SpriteMaterial>&) override { if (!deletePhase) highlighted = true; }
  void setMaterialDefault() override { if (!deletePhase) highlighted = false; }
  void process(double delta) override;
  void draw(engine::Canvas& canvas) override;

 private:
  PlatformServices m_services;
};

class MachineDebris : public engine::Node2D {
 public:
  static constexpr double FAR_SQUARED = 200000;
  static constexpr float FALL_SPEED = 160;

  MachineDebris(Globals& globals, std::function<engine::PhysicsWorld*()> physics, double random);
  int variant = 0;
  void process(double delta) override;
  void draw(engine::Canvas& canvas) override;

 private:
  Globals& m_globals;
  std::function<engine::PhysicsWorld*()> m_physics;
};

}  // namespace game
