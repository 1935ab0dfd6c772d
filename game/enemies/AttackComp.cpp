/*
 * Runs one attack as a state machine, advanced once per frame. Start fixes the target and enters
 * BACKING; UpdateMovement then goes through LAUNCH, EXECUTE and RECOVER to ENDED and returns the
 * new position. Distances, speed or the animation ends reported to attackAnimEnd and
 * attackAnimRecoveryEnd decide when a state changes. The strike comes from the EXECUTE step or
 * earlier from AreaOverlap, and readyToAttack lets only the first of them through.
 */
#include "game/enemies/AttackComp.h"

#include <cmath>

#include "game/content/BeamData.h"
#include "game/content/ExplosionData.h"
#include "game/content/ProjectileData.h"
#include "game/content/ShotNodes.h"
#include "game/content/SoundData.h"
#include "game/enemies/Enemy.h"
#include "game/session/Entity.h"
#include "game/world/Hittable.h"

namespace game {

using engine::Vec2;

// Keeps a pointer to the attack data, so that data must outlive the attack. The beam node is built
// by the first attack that needs one, hidden until a strike, and reused later.
void AttackComp::Start(Vec2 position, const EnemyData::enemyAttackData& attack, Vec2 targetPosition) {
  m_position = position;
  targetPos = targetPosition;
  attackState = BACKING;
  attackData = &attack;
  motion = {};
  readyToAttack = false;
  beamTimeout = 0;
  executions = 0;
  setPosition(attack.offset);
  if (attack.beam.data && !beam.get() && makeBeam) {
    if (auto made = makeBeam()) {
      if (auto* b = dynamic_cast<BeamNode*>(made.get())) {
        b->setData(attack.beam.data);
        b->hideBeam();
      }
      beam = addChild(std::move(made));
    }
  }
}

Vec2 AttackComp::enemyPosition() const { return m_position; }

engine::Node* AttackComp::enemyNode() const { return enemy; }

void AttackComp::animate(std::string_view anim, std::function<void()> end) {
  const bool sprites = hasSprites ? hasSprites() : bool(setAnimation);
  if (sprites && setAnimation) setAnimation(anim, std::move(end));
  else if (end) end();  // no sprite will ever report an end
}

void AttackComp::attackAnimEnd() {
  // A late or repeated end is ignored because the state must still be LAUNCH. A rush leaves LAUNCH
  // by distance covered, so its animation end must not cut it short.
  if (attackState == LAUNCH && attackData && !attackData->rushes()) attackState = EXECUTE;
}

void AttackComp::attackAnimRecoveryEnd() {
  if (attackState == EXECUTE) attackState = RECOVER;
}

Vec2 AttackComp::UpdateMovement(double delta, Vec2 position) {
  m_position = position;
  if (!attackData) {
    attackState = ENDED;
    return position;
  }
  const float d = float(delta);
  if (attackState == BACKING) {
    motion += (position - targetPos).normalized() * BACKING_ACCELERATION * d;
    if (position.distanceTo(targetPos) > attackData->backing_distance) {
      if (playSound) playSound(attackData->sound.data, targetPos);
      startPos = position;
      attackState = LAUNCH;
      motion = {};
      // The strike is armed only here, so touching something while backing away does nothing.
      // LAUNCH begins in this same call, as its test is a separate if.
      readyToAttack = true;
    } else {
      if (flip) flip(motion.x < 0);
      animate("backing", nullptr);
    }
  }
  if (attackState == LAUNCH) {
    if (attackData->rushes()) {
      motion += (targetPos - position).normalized() * float(attackData->launch_speed) * d;
      // Distance is measured from the start: with the target 100 away, the rush ends once more
      // than 100 is covered, even if it passes beside the target point.
      if (position.distanceTo(startPos) > targetPos.distanceTo(startPos)) attackState = EXECUTE;
    }
    {
      if (flip) flip(motion.x > 0);
      const char* anim = motion.y > std::fabs(motion.x)    ? "attack_down"
                         : motion.y < -std::fabs(motion.x) ? "attack_up"
                                                           : "attack";
      animate(anim, [r = engine::Ref<engine::Node>(this), this] {
        if (r.get()) attackAnimEnd();
      });
    }
  } else if (attackState == EXECUTE) {
    // Without sprites this sets RECOVER at once, before execute runs; execute depends on
    // readyToAttack and not on the state, so the strike still happens.
    animate("attack_recover", [r = engine::Ref<engine::Node>(this), this] {
      if (r.get()) attackAnimRecoveryEnd();
    });
    execute(nullptr);
  } else if (attackState == RECOVER) {
    const float len = motion.length();
    // Braking takes BRAKE times delta off the speed, floored at zero so the motion cannot reverse:
    // at delta 0.05, a speed of 3 drops to 2.
    motion = len > 0 ? motion * (std::max(0.f, len - BRAKE * d) / len) : Vec2();
    if (beamTimeout > 0) {
      auto* b = dynamic_cast<BeamNode*>(beam.get());
      beamTimeout -= delta;
      const double duration = attackData->duration > 0 ? attackData->duration : 1;
      const double charge = std::max(0.0, beamTimeout / duration);
      const double angle = (targetPos - position).angle();
      if (auto* n = dynamic_cast<engine::Node2D*>(beam.get())) {
        n->setVisible(true);
        n->setGlobalPosition(globalPosition());
        n->setRotation(float(angle));
      }
      if (b) {
        b->updateBeam(delta, charge);
        b->spawnBeam(delta, enemy, BEAM_TICK, charge, globalPosition(), angle);
      }
      if (beamTimeout <= 0) {
        beamTimeout = 0;
        if (b) b->hideBeam();
      }
    } else if (motion.lengthSquared() < STOP_SQUARED) {
      attackState = ENDED;
      animate("idle", nullptr);
    }
  }
  return position + motion;
}

bool AttackComp::ownPart(engine::Node* n) const {
  for (; n; n = n->parent())
    if (n == static_cast<const engine::Node*>(this) || n == enemyNode() || n == parent())
      return true;
  return false;
}

void AttackComp::AreaOverlap(const std::vector<engine::Node*>& bodies) {
  if (!attackData || !attackData->attack_on_touch) return;
  // The area always holds the creature's own body; a touch is anything else in it.
  for (engine::Node* b : bodies)
    if (b && !ownPart(b)) {
      execute(b);
      return;
    }
}

void AttackComp::execute(engine::Node* touched) {
  if (!readyToAttack || !attackData) return;
  readyToAttack = false;
  ++executions;
  const Vec2 at = globalPosition();
  // Points from the target back to the start; the M_PI added for each shot turns it round. Start
  // (0,0) and target (100,0) give pi, then 2 pi, which is towards the target.
  double base = (startPos - targetPos).angle();
  if (attackData->attack_towards_offset) base = (m_position - at).angle();
  engine::Node* root = sceneRoot ? sceneRoot() : nullptr;

  if (const ProjectileData* p = attackData->projectile.data; p && root) {
    const int n = attackData->projectilesPerStrike();
    const double spread = attackData->spread_degrees * M_PI / 180.0;
    for (int i = 0; i < n; ++i) {
      const double u = randomUnit ? randomUnit() : 0.5;
      // A random value of 0.5 is the centre line: with spread_degrees 30, a 0 gives 15 degrees to
      // one side and values near 1 almost 15 to the other.
      const double angle = base + (u - 0.5) * spread + M_PI;
      const Vec2 from = at + Vec2(float(EnemyData::enemyAttackData::LAUNCH_DISTANCE), 0).rotated(float(angle));
      p->spawn(root, from, angle, enemy);
    }
  }
  if (const ExplosionData* e = attackData->explosion.data; e && root) e->explode(root, at, nullptr);
  if (attackData->beam.data) beamTimeout = std::max(0.0, attackData->duration);
  if (attackData->touch_damage > 0 && touched) {
    // Never the creature's own body or a part of it.
    if (!ownPart(touched)) {
      if (auto* h = findOperationUp<Hittable>(touched)) {
        // Shoved away from the creature, as a shot would.
        Vec2 shove;
        if (auto* t = dynamic_cast<engine::Node2D*>(touched)) shove = (t->globalPosition() - m_position).normalized();
        h->hit({0, 0}, shove, this, attackData->touchCharge());
      }
    }
  }
}

}  // namespace game
