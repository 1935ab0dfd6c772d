/*
 * Runs the body's death cycle once per update: running out of fuel drains health, no health means
 * Dead, and after DEATH_SECONDS the body respawns and the state returns to Alive. deathTime counts
 * up while dead and down while respawning, and is sent out through onDeathState.
 */
#include "game/player/HealthComp.h"

#include "game/player/Player.h"
#include "game/player/PlayerStateComp.h"
#include "game/session/Globals.h"

namespace game {

std::string HealthComp::updateHealth(double delta, const std::string& animation, PlayerStateComp& state) {
  std::string anim = animation;
  const stateData* healthStat = m_body.healthStat;
  const double health = healthStat ? state.getStat(healthStat) : 1;
  const double fuel = m_body.fuelStat ? state.getStat(m_body.fuelStat) : 1;
  // Only the owner's machine takes its hit points away.
  if (m_body.isLocalPlayer() && fuel <= 0 && health > 0 && deathState == Alive) {
    healthRemoveTime += delta;
    if (healthRemoveTime > FUEL_OUT_PERIOD) {
      healthRemoveTime = 0;
      state.setStat(healthStat, -1, true);
    }
  }
  // Reads the stat again because the drain above may just have taken the last point.
  if (healthStat && state.getStat(healthStat) <= 0 && deathState == Alive) {
    deathState = Dead;
    m_body.onDeath();
  }
  if (deathState == Dead) {
    anim = "Death";
    if (deathTime > DEATH_SECONDS) {
      onRespawn();
    } else {
      deathTime += delta;
      state.onDeathState.emit(0, deathTime);
    }
  } else if (deathState == Respawning) {
    // onRespawn() sets the time to 1 and it falls at double speed, so this phase lasts about half
    // a second.
    deathTime -= 2 * delta;
    anim = "Death";
    if (deathTime < 0) {
      deathState = Alive;
      deathTime = 0;
      state.onDeathState.emit(1, 0);
    } else {
      state.onDeathState.emit(0, deathTime);
    }
  }
  return anim;
}

void HealthComp::onDeath() {}

void HealthComp::onRespawn() {
  deathState = Respawning;
  deathTime = 1;
  m_body.respawn();
}

void HealthComp::onUpdateStat(const stateData* stat, double value, double oldValue) {
  // Only a real loss of the local player's health passes; healing and unchanged values end here.
  if (!m_body.isLocalPlayer() || !stat || stat != m_body.healthStat || !(value < oldValue)) return;
  BodyServices& s = m_body.services();
  if (s.cameraShake) s.cameraShake(1.0f);
  if (s.playSound) s.playSound("punch", m_body.globalPosition(), 0);
}

}  // namespace game
