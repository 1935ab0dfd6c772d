#pragma once
// The hand tool of one player body: it turns to the aim, keeps the fire rate, charges and
// overheats charging beams, burns fuel per shot, launches projectiles or drives the beam,
// plays the spray loop and the fire sound, flashes the muzzle and returns the recoil push
// the body adds to its motion.
//
// Every body runs it, local or remote: a remote body's flags come from its received state,
// so each machine fires every player's shots itself. The weapon's nodes (the held sprite,
// the muzzle and its flash) are children of the body; the beam object lives under the
// game scene root, because it is placed in world space by hand on every shot.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/CanvasItem.h"
#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/player/Equipment.h"

namespace engine {
class Particles;
class Sprite;
}  // namespace engine

namespace game {

class Player;
class PlayerStateComp;
struct BeamNode;

class WeaponComp {
 public:
  static constexpr float HAND_Y = -2;         // the weapon's pivot below the body's origin
  static constexpr float MUZZLE_LENGTH = 9;   // pivot to muzzle along the aim
  static constexpr float UNDERWATER_THRUST = 0.3f;
  static constexpr double LOOP_VOLUME_DB = -2;
  static constexpr double STOP_FADE = 0.4;
  static constexpr double DEATH_FADE = 0.3;

  explicit WeaponComp(Player& body) : m_body(body) {}

  double shootTime = 0;
  double charge = 0;
  bool overheated = false;
  uint32_t sprayLoop = 0;
  // The tool seen in the last frame (its slot and value), to notice a change of tool.
  std::optional<Equipment> previousWeapon;
  int previousSlot = -1;
  // The held sprite's charge tint: the colour and its alpha (alpha 0: none).
  engine::Color chargeTint{1, 1, 1, 0};
  double lastChargeSize = 1;

  // The body makes the nodes once, in its constructor.
  void attach();
  // When the body enters the game: the beam object goes under the scene root, hidden.
  void start();

  // One physics frame; the push to add to the movement's motion (zero between shots).
  engine::Vec2 updateGun(double delta, bool facingRight, PlayerStateComp& state);
  void stopShoot();
  // One white muzzle flash (the build tool placing something).
  void flashOnce();
  void onDeath();
  void changeWeapon(const Equipment* tool);
  void onSettingChanged(const std::string& name, const engine::Json& value);

  // 0.3 to 1 while a charging beam charges; 1 for every other tool.
  double chargeSize(const Equipment& tool) const;
  engine::Vec2 muzzlePosition() const;
  double muzzleAngle() const;
  engine::Vec2 pivotPosition() const;
  BeamNode* beam() const;
  engine::Node* beamNode() const { return m_beam.get(); }
  engine::Sprite* sprite() const { return m_sprite; }
  bool flashShown() const { return m_flashShown; }
  engine::Color flashColor() const { return m_flashColor; }
  int flashes = 0;  // muzzle flashes fired (the burst restarts each shot)

 private:
  engine::Vec2 shoot(double delta, const Equipment& tool, double size, PlayerStateComp& state);
  void vibrate(float weak, float strong, double seconds, const PlayerStateComp& state) const;
  bool onPad(const PlayerStateComp& state) const;
  void ensureBeam();

  Player& m_body;
  engine::Node2D* m_pivot = nullptr;
  engine::Sprite* m_sprite = nullptr;
  engine::Node2D* m_muzzle = nullptr;
  engine::Particles* m_flash = nullptr;
  engine::Ref<engine::Node> m_beam;
  bool m_flashShown = true;
  engine::Color m_flashColor{1, 1, 1, 1};
};

}  // namespace game
