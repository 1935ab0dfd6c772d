#pragma once
// What the player body asks of the game around it: the tile world (chunk readiness,
// water, blocks, lying debris), sounds, force feedback, settings, the camera and the
// scene that receives effects and bags. Every hook may be unset: what needs it is
// skipped (a body in a test without sounds plays nothing, without a world every chunk
// is ready and there is no water). The App fills them from its singletons.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "game/entities/ExplosionTarget.h"

namespace engine {
class PhysicsWorld;
}

namespace game {

struct BlockData;
class Record;

struct BodyServices {
  // --- the tile world
  // The space the body moves in, asked for until the body has one.
  std::function<engine::PhysicsWorld*()> physicsWorld;
  // Whether the chunk under a world position is generated and active.
  std::function<bool(engine::Vec2 worldpos)> chunkReady;
  // Water at a position; nullopt while a worker holds that chunk's water.
  std::function<std::optional<double>(engine::Vec2 worldpos)> waterAt;
  std::function<void(engine::Vec2 worldpos)> pushWater;
  std::function<const BlockData*(engine::Vec2 worldpos)> blockAt;
  std::function<std::vector<const BlockData*>(engine::Vec2 worldpos, int size)> blocksAround;
  // Lying debris fragments within `radius` (Debris nodes).
  std::function<std::vector<engine::Node2D*>(engine::Vec2 worldpos, float radius)> debrisInRadius;
  // One fragment worth 1 of `block` from `from`, pulled to `target` at once.
  std::function<void(engine::Vec2 from, const BlockData* block, engine::Node2D* target)> sendDebris;
  // An explosion record going off at a world position.
  std::function<void(const Record& explosion, engine::Vec2 worldpos)> explode;

  // --- sound (names of "Sound" records; a missing record plays nothing)
  std::function<void(std::string_view name, std::optional<engine::Vec2> at, float volumeDb)> playSound;
  // A record a record links to (a jetpack's fire sound, a block's special sound).
  std::function<void(const Record* sound, std::optional<engine::Vec2> at)> playRecord;
  // Plays a record as a loop that follows `owner`; 0 when nothing plays.
  std::function<uint32_t(const Record* sound, engine::Node* owner, double fadeIn)> startLoop;
  std::function<uint32_t(std::string_view name, engine::Node* owner, double fadeIn)> startNamedLoop;
  std::function<void(uint32_t loop, double fadeOut)> stopLoop;
  // The weapon's spray loop: played at `volumeDb`, its speed following the charge.
  std::function<uint32_t(const Record* sound, engine::Node* owner, double fadeIn, float volumeDb)> startLoopAt;
  std::function<void(uint32_t loop, float factor)> setLoopSpeed;
  std::function<void(double depth)> updateReverb;

  // --- feel, settings, camera
  std::function<void(float weak, float strong, double seconds)> vibrate;
  std::function<engine::Json(std::string_view name)> setting;
  std::function<bool(std::string_view name)> mediaCapture;
  std::function<void(float amount)> cameraShake;
  std::function<void(engine::Vec2 offset)> setCameraOffset;
  std::function<void(const std::string& text, double seconds)> debugText;

  // --- scene
  // Where bags and one-shot effects go (the game scene's root).
  std::function<engine::Node*()> sceneRoot;
  // A collector drone for `owner` with index `nr`, made in the game scene and handed its
  // owner; null when there is no scene.
  std::function<engine::Node*(engine::Node2D* owner, int nr)> spawnDrone;
  // A picture by file name under the built-in images; null when it is missing.
  std::function<engine::TexturePtr(std::string_view file)> picture;
};

}  // namespace game

namespace engine {
class Node;
}

namespace game {

// Offered by what a player can ride (the landing craft, vehicles): where the rider sits.
// A body whose resistance gas wears down (the player's).
struct ResistDrainable {
  virtual ~ResistDrainable() = default;
  virtual void decreaseResist(double amount) = 0;
  virtual bool isAlive() const = 0;
};

struct SeatProvider {
  virtual ~SeatProvider() = default;
  virtual engine::Vec2 getPlayerPosition() const = 0;
};

// Offered by machines a player can stand in.
struct MachineEntrance {
  virtual ~MachineEntrance() = default;
  virtual void playerEnter(engine::Node* body) = 0;  // null: the player left
  // Each physics frame the body stands in it while playing: the interact flag.
  virtual void interact(bool pressed, double delta, engine::Node* body) {}
};

}  // namespace game
