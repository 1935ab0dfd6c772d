#pragma once
// The life cycle of one player body: Alive -> Dead (health reached 0) -> Respawning (3 s
// later, moved home) -> Alive (0.5 s later). Running out of fuel costs a hit point every
// 0.5 s of time without fuel, but only for a body this machine owns (the local one): a
// remote body's health is its owner's to change, so a remote player never dies on one
// machine only.
#include <string>

namespace game {

class Player;
class PlayerStateComp;
struct stateData;

class HealthComp {
 public:
  enum DEATH_STATE { Alive = 0, Dead = 1, Respawning = 2 };
  static constexpr double FUEL_OUT_PERIOD = 0.5;  // seconds without fuel per hit point
  static constexpr double DEATH_SECONDS = 3;
  static constexpr double DEATH_MUSIC_PAUSE = 10;

  explicit HealthComp(Player& body) : m_body(body) {}

  DEATH_STATE deathState = Alive;
  double deathTime = 0;
  double healthRemoveTime = 0;

  bool isAlive() const { return deathState == Alive; }
  std::string updateHealth(double delta, const std::string& animation, PlayerStateComp& state);
  void onDeath();
  void onRespawn();
  // Connected to the player state's onUpdateStat.
  void onUpdateStat(const stateData* stat, double value, double oldValue);

 private:
  Player& m_body;
};

}  // namespace game
