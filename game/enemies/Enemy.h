#pragma once
// A creature of the world, built from one EnemyData record. It is a kinematic body whose
// position is set directly each frame; what it does is done by its children: QueryComp
// (perception), one movement (WalkingComp with legs, else FlyingComp), the attack, and
// the sprites (body, attachments, tail, health bar).
//
// The host (or the single player) decides: it chooses targets on its tick every 1.3 to
// 1.7 s, changes health, replaces blocks and removes the creature; clients follow the
// five-element state it sends: [position, behaviour flag, target direction, target
// position or null, health]. A state from outside is applied only when it has that form
// with finite numbers and a health within 0..the record's health.
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/KinematicBody2D.h"
#include "game/entities/ExplosionTarget.h"
#include "game/entities/MapIcon.h"
#include "game/enemies/EnemyServices.h"
#include "game/session/Entity.h"
#include "game/world/Hittable.h"

namespace engine {
class Area2D;
}

namespace game {

struct Behavior;
class EnemyAttachment;
class EnemyDisplay;
class EnemyTail;
class FlyingComp;
class Leg;
class QueryComp;
class WalkingComp;
class AttackComp;

class Enemy : public engine::KinematicBody2D,
              public Entity,
              public StatefulEntity,
              public RemoveAware,
              public HealthHolder,
              public Hittable,
              public DebrisCollider,
              public ExplosionTarget,
              public MapIcon {
 public:
  static constexpr int LAYER = 3;  // collision layer number of creature bodies
  static constexpr size_t STATE_SIZE = 5;
  static constexpr double FIRST_TICK = 1.0;
  static constexpr double TICK_MIN = 1.3, TICK_MAX = 1.7;
  static constexpr double UPDATE_TICK = 0.3;
  static constexpr double WATER_RECHECK = 0.4;
  static constexpr float CORRECTION_SPEED = 18;  // px/s of a flyer's drift to the host's position
  static constexpr float ATTACK_REACH = 3;  // px of the attack area beyond the capsule

  explicit Enemy(EnemyServices services);
  ~Enemy() override;

  const EnemyData* record = nullptr;
  std::vector<Leg*> legs;
  std::vector<EnemyTail*> tails;
  std::vector<EnemyAttachment*> attachments;
  EnemyAttachment* body = nullptr;
  engine::Ref<engine::Node> target;
  double blinkAmount = 0;
  engine::Vec2 networkPositionOffset;
  engine::Vec2 lastGlobalPos;
  double nextUpdateTime = 0;
  double last_water_check_time = 0;
  uint32_t move_sound_stream = 0;

  QueryComp* query() const { return m_query; }
  Behavior* movementComp() const { return m_movement; }
  Behavior* behaviorComp() const { return m_behavior; }
  WalkingComp* walking() const { return m_walking; }
  FlyingComp* flying() const { return m_flying; }
  AttackComp* attack() const { return m_attack; }
  EnemyDisplay* display() const { return m_display; }
  bool attacking() const;

  // --- entity
  void setData(Record* record, bool placedInWorld, int wantedOid = -1) override;
  engine::Json getState() override;
  // A state from a save or a peer: checked, then applied.
  void setState(const engine::Json& state) override;
  bool hostOwnedState() const override { return true; }
  static bool validState(const engine::Json& state, int maxHealth);
  void onRemove() override;
  double health() const override { return m_health; }
  int getTargetPriority() const { return 0; }
  engine::Vec2 getIconCoords() const override;
  std::string describe() const;

  // --- damage
  bool hit(engine::Vec2 pos, engine::Vec2 velocity, engine::Node* by, double charge = 1.0) override;
  void on_explosion(const Record* explosion, engine::Vec2 pos, float radius) override;
  void collideDebris(engine::Vec2 pos, const BlockData* block, int count, bool share) override;
  void setHealth(int value);

  // --- for the components
  void flip(bool value);
  void setCenterPosition(engine::Vec2 pos);
  void setAnimation(std::string_view name, std::function<void()> endCallback = nullptr);

  // --- the frame and the ticks
  void process(double delta) override;
  void networkTick();
  void updateTick();
  // The best target among the latest ray hits: highest priority, then nearest.
  engine::Node* chooseTarget() const;
  // Bodies in the attack area this frame (the wiring's or a test's answer).
  std::function<std::vector<engine::Node*>()> attackAreaBodies;

  double clock() const { return m_clock; }
  std::mt19937& random() { return m_random; }
  const EnemyServices& services() const { return m_services; }

 private:
  void applyState(const engine::Json& state);
  bool authority() const { return !m_services.authority || m_services.authority(); }
  void sendState();
  std::optional<int> priorityOf(engine::Node* n) const;
  void explodeAt(engine::Vec2 pos);

  EnemyServices m_services;
  int m_health = 8;
  double m_clock = 0;
  double m_tickWait = FIRST_TICK;
  bool m_removed = false;
  QueryComp* m_query = nullptr;
  WalkingComp* m_walking = nullptr;
  FlyingComp* m_flying = nullptr;
  AttackComp* m_attack = nullptr;
  EnemyDisplay* m_display = nullptr;
  engine::Ref<engine::Area2D> m_attackArea;
  Behavior* m_movement = nullptr;
  Behavior* m_behavior = nullptr;
  std::mt19937 m_random;
};

}  // namespace game
