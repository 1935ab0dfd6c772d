#pragma once
// The body of one player in the world: a kinematic body (an upright capsule) moved by its
// movement component, with an animated sprite and its components: the player state (a
// child node), movement, jetpack and health. One body per player: the local one
// (`isLocalPlayer`, one per machine) and one per remote player of a network game; every
// body runs the same fixed-order loop each physics frame (see physicsProcess).
//
// It takes hits, blasts, armour wear and falling rocks, pulls lying debris within 50 px
// in, hands shared debris on to players nearby, enters and leaves machines, rides what it
// possesses (hidden, placed at the seat) and, with its health component, dies, leaves a
// bag and respawns at home, at the scenario's start or at (0, -50).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/KinematicBody2D.h"
#include "game/entities/Debris.h"
#include "game/player/BodyServices.h"
#include "game/player/HealthComp.h"
#include "game/player/JetpackComp.h"
#include "game/player/MovementComp.h"
#include "game/player/PlayerServices.h"
#include "game/player/WeaponComp.h"
#include "game/session/Entity.h"
#include "game/world/Hittable.h"

namespace engine {
class Label;
class Particles;
class Sprite;
}  // namespace engine

namespace game {

class BackPack;
class ConstructionComp;
class Globals;
class PlayerStateComp;
struct stateData;

class Player : public engine::KinematicBody2D,
               public PlayerBody,
               public DebrisCollider,
               public DebrisCatcher,
               public Hittable,
               public ExplosionTarget,
               public ExplosionCause,
               public Possessor,
               public ResistDrainable {
 public:
  // The body's shape: a capsule 10 px wide and 22 px tall whose bottom lies 12 px below
  // the origin (the sprite's feet). Its rounded foot lets the step-up climb a full tile.
  static constexpr float RADIUS = 5;
  static constexpr float HEIGHT = 22;
  static constexpr float FEET = 12;  // origin to the bottom of the shape
  static constexpr uint32_t LAYER = 2;     // layer number of player bodies
  static constexpr uint32_t MASK = 1;      // tiles and static bodies
  static constexpr float DEBRIS_REACH = 50;
  static constexpr float SHARE_DISTANCE = 333.3f;
  static constexpr double IMMUNITY = 0.2;
  static constexpr int CHUNK_WAIT_FRAMES = 10;
  static constexpr float CAMERA_LEAD = 20;
  static constexpr float CAMERA_MOTION_LEAD = 100;
  static constexpr float RESIST_RECOVERY = 0.2f;  // per second, times the resist factor
  static constexpr float RESPAWN_LIFT = 50;       // pixels above the home machine
  // The sprite sheet: cells of 16 x 24, one row per animation.
  static constexpr int CELL_W = 16, CELL_H = 24;
  static constexpr const char* PICTURE = "player.png";

  struct Deps {
    Globals& globals;
    PlayerContext context;
    BodyServices services;
    engine::PhysicsWorld* physics = nullptr;
  };

  Player(Deps deps, bool isLocalPlayer);
  ~Player() override;

  // --- members of the body
  bool local = false;
  int64_t id = 1;
  std::string animation = "Idle";
  engine::Ref<engine::Node> enteredMachineRef;
  engine::Ref<engine::Node> possessedEntity;
  double immunityTime = 0;
  int lastFrameGenerated = 0;
  std::vector<engine::Ref<BackPack>> backPacks;
  // The local body's building part (a child), set by the factory; null on remote bodies.
  ConstructionComp* construction = nullptr;
  std::vector<engine::Ref<engine::Node>> drones;  // companions, owned by the game scene
  std::string username;
  // Widths of the lines to the other players this frame (0: hidden), in `players` order.
  std::vector<std::pair<engine::Vec2, float>> connectionLines;

  PlayerStateComp& state() { return *m_state; }
  const PlayerStateComp& state() const { return *m_state; }
  MovementComp movement{*this};
  JetpackComp jetpack{*this};
  HealthComp health{*this};
  WeaponComp weapon{*this};
  Globals& globals() const { return m_globals; }
  BodyServices& services() { return m_services; }
  double now() const;
  engine::Sprite* sprite() const { return m_sprite; }

  // --- interfaces of the body
  bool isAlive() const override { return health.isAlive(); }
  void setId(int64_t newId);
  // Shown above a remote body while the setting "show_player_names" is on.
  void setUsername(const std::string& name);
  bool nameShown() const;
  void remove();
  void possessEntity(engine::Node* entity) override;
  void collideDebris(engine::Vec2 pos, const BlockData* block, int count, bool share) override;
  bool takesFallingDebris() const override;
  bool hit(engine::Vec2 pos, engine::Vec2 velocity, engine::Node* by, double charge = 1.0) override;
  void on_explosion(const Record* explosion, engine::Vec2 pos, float radius) override;
  // The selected tool's radius bonus for the blasts this body's shots set off.
  int explosionRadiusBonus() const override;
  void decreaseResist(double amount) override;
  void _decreaseHealth();
  void onDeath();
  void respawn();
  void spawnBackpack();
  void resetEquipment();
  int getTargetPriority() const { return 1; }
  double healthValue() const;
  // Where the body respawns now: home + (0, -50), else the scenario's start, else (0, -50).
  engine::Vec2 respawnPosition() const;

  // --- PlayerBody
  bool isLocalPlayer() const override { return local; }
  engine::Vec2 bodyPosition() const override { return globalPosition(); }
  void setBodyPosition(engine::Vec2 p) override { setGlobalPosition(p); }
  engine::Vec2 bodyMotion() const override { return movement.motion; }
  void setBodyMotion(engine::Vec2 m) override { movement.motion = m; }
  engine::Node* enteredMachine() const override { return enteredMachineRef.get(); }
  void machineEnter(bool value, engine::Node* machine) override;
  // One collector drone per drone module of the jetpack and of the selected tool.
  void updateDrones() override;
  engine::Vec2 screenToWorld(engine::Vec2 screen) const override;
  engine::Vec2 weaponPosition() const override { return weapon.pivotPosition(); }

  // --- the frame
  void enterTree() override;
  void exitTree() override;
  void physicsProcess(double delta) override;
  void process(double delta) override;
  void draw(engine::Canvas& canvas) override;

  // Stat lookups, once.
  const stateData* healthStat = nullptr;
  const stateData* resistStat = nullptr;
  const stateData* fuelStat = nullptr;

 private:
  void updateInteract(double delta);
  void updateConnectionLines();
  void updateDebrisMagnet();
  void updateCamera();
  void playAnimation(double delta);
  engine::Node* effectsRoot() const;
  void applyShowNames();

  Globals& m_globals;
  BodyServices m_services;
  PlayerStateComp* m_state = nullptr;
  engine::Sprite* m_sprite = nullptr;
  engine::Label* m_label = nullptr;
  engine::Particles* m_dust = nullptr;
  double m_animTime = 0;
  int m_columns = 1;
  std::string m_shownAnimation;
  double m_flashUntil = 0;
  bool m_registered = false;
  bool m_possessing = false;
};

}  // namespace game
