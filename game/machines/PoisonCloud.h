#pragma once
// A cloud of gas, a biome hazard: every player inside loses resistance at 0.5 a second, and
// the gas loop plays while the local player is inside. A corrosive blast dissolves it: the
// host removes it (the clients follow its removal), and it fades out over 0.4 s.
#include <functional>

#include "engine/core/CanvasItem.h"
#include "engine/core/Object.h"
#include "game/entities/ExplosionTarget.h"
#include "game/session/AudioClipGroup.h"
#include "game/session/Entity.h"

namespace engine {
class Area2D;
class PhysicsWorld;
class Sprite;
}  // namespace engine

namespace game {

class Globals;

struct PoisonCloudServices {
  // Starts the record "gas_loop" at the cloud on the bus "Sounds", fading in over `fade`.
  std::function<LoopHandle(engine::Node* owner, double fade)> startLoop;
  std::function<void(LoopHandle loop, double fade)> stopLoop;
  std::function<engine::PhysicsWorld*()> physics;
};

class PoisonCloud : public engine::Node2D, public Entity, public RemoveAware, public ExplosionTarget {
 public:
  static constexpr double RESIST_PER_SECOND = 0.5;
  static constexpr double SOUND_FADE = 0.2;
  static constexpr double REMOVAL_SECONDS = 0.4;
  static constexpr float FIRE_AMOUNT = 1.2f;
  static constexpr float RADIUS = 16;

  PoisonCloud(Globals& globals, PoisonCloudServices services);
  ~PoisonCloud() override;

  double exploding = -1.0;
  bool removing = false;
  LoopHandle soundLoop;
  float fireAmount = FIRE_AMOUNT;  // the dissolve, from 1.2 to 0 (0 is gone)

  void setData(Record* record, bool placedInWorld, int wantedOid = -1) override;
  void on_explosion(const Record* explosion, engine::Vec2 pos, float radius) override;
  void onRemove() override;

  engine::Area2D* area() const { return m_area; }
  engine::Sprite* sprite() const { return m_sprite; }
  bool localInside() const { return m_localInside; }

  void physicsProcess(double delta) override;
  void process(double delta) override;
  void exitTree() override;

 private:
  void stopSound();

  Globals& m_globals;
  PoisonCloudServices m_services;
  engine::Area2D* m_area = nullptr;
  engine::Sprite* m_sprite = nullptr;
  bool m_localInside = false;
};

}  // namespace game
