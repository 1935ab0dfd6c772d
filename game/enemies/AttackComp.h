#pragma once
// One attack of a creature, from start to end: backing away from the target position,
// launching at it, executing once (projectiles, an explosion, a beam, touch damage),
// recovering, ended. The target position is fixed when the attack starts.
//
// Animation ends drive two of the steps; a creature without sprites gets no such ends,
// so the steps that wait for one then go on at once.
#include <functional>
#include <random>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/core/Object.h"
#include "game/content/EnemyData.h"
#include "game/enemies/Behavior.h"

namespace game {

class Enemy;
struct BeamNode;

class AttackComp : public engine::Node2D, public Behavior {
 public:
  enum State { BACKING = 0, LAUNCH = 1, EXECUTE = 2, RECOVER = 3, ENDED = 4 };
  static constexpr float BACKING_ACCELERATION = 20;
  static constexpr float BRAKE = 20;
  static constexpr float STOP_SQUARED = 0.2f;
  static constexpr double BEAM_TICK = 0.2;

  AttackComp() : Node2D("AttackComp") {}

  int attackState = ENDED;
  const EnemyData::enemyAttackData* attackData = nullptr;
  engine::Vec2 targetPos;
  engine::Vec2 startPos;
  engine::Vec2 motion;
  bool readyToAttack = false;
  double beamTimeout = 0;
  engine::Ref<engine::Node> beam;
  int executions = 0;  // strikes of this attack; one at most

  // Hooks the creature fills (tests fill fakes).
  Enemy* enemy = nullptr;
  std::function<void(std::string_view anim, std::function<void()> end)> setAnimation;
  std::function<void(bool)> flip;
  // Whether animation ends will come (the creature has sprites).
  std::function<bool()> hasSprites;
  std::function<void(const Record* sound, engine::Vec2 at)> playSound;
  std::function<engine::Node*()> sceneRoot;
  // Builds a beam scene; null when there is none.
  std::function<std::unique_ptr<engine::Node>()> makeBeam;
  std::function<double()> randomUnit;  // in [0, 1)

  void Start(engine::Vec2 position, const EnemyData::enemyAttackData& attack, engine::Vec2 targetPosition);
  engine::Vec2 UpdateMovement(double delta, engine::Vec2 position) override;
  void AreaOverlap(const std::vector<engine::Node*>& bodies);
  bool isEnded() const { return attackState > RECOVER; }
  void attackAnimEnd();
  void attackAnimRecoveryEnd();

 private:
  void execute(engine::Node* touched);
  void animate(std::string_view anim, std::function<void()> end);
  engine::Vec2 enemyPosition() const;
  bool ownPart(engine::Node* n) const;
  engine::Node* enemyNode() const;
  engine::Vec2 m_position;
};

}  // namespace game
