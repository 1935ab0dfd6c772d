/*
 * Supplies projectiles and tile paint with what they need from the running App and counts what
 * gets made. The projectile hooks look up world, clock and scene on each call, so a world that
 * appears or changes later is used without registering again. They capture the App and its Globals
 * by reference, and the paint hook captures the ShotScenes, so these must outlive the hooks.
 */
#include "game/app/ShotWiring.h"

#include "engine/core/SceneTree.h"
#include "game/app/App.h"
#include "game/content/ProjectileData.h"
#include "game/entities/Paint.h"
#include "game/entities/Projectile.h"
#include "game/session/AudioClipGroup.h"
#include "game/session/Globals.h"
#include "game/world/TileMaps.h"

namespace game {

engine::Json ShotScenes::report() const {
  engine::Json j = engine::Json::object();
  j["projectiles"] = budget ? budget->made() : 0;
  j["refused"] = budget ? budget->refused() : 0;
  j["flying"] = budget ? budget->live() : 0;
  j["paints"] = paintsMade;
  return j;
}

void registerShotScenes(App& app, ShotScenes& shots) {
  // A budget that is already set is kept, so registering again goes on with the same counts.
  if (!shots.budget) shots.budget = std::make_shared<ProjectileBudget>();
  Projectile::Services s;
  Globals& g = app.globals();
  // Null while there is no tile world; the hooks below then answer with no physics world or water
  // 0.
  auto world = [&g] { return dynamic_cast<TileMaps*>(g.tilemaps.get()); };
  s.now = [&g] { return g.timeSinceStart; };
  s.physicsWorld = [world]() -> engine::PhysicsWorld* {
    TileMaps* w = world();
    return w ? w->physicsWorld() : nullptr;
  };
  s.waterAt = [world](engine::Vec2 p) {
    TileMaps* w = world();
    return w ? w->getWaterAtLocation(p) : 0.0;
  };
  s.tileWorld = [world]() -> engine::Node* { return world(); };
  s.playSound = [&app](const Record* sound, engine::Vec2 at) { app.audioClipGroup().playSound(sound, at); };
  s.sceneRoot = [&app] { return app.tree().currentScene(); };
  s.budget = shots.budget;
  app.tree().registerScene(std::string(ProjectileData::kPrefab), [s] { return std::make_unique<Projectile>(s); });
}

void wireTilePaint(TileMaps& maps, ShotScenes& shots) {
  maps.makePaint = [&shots]() -> std::unique_ptr<engine::Node> {
    ++shots.paintsMade;
    return std::make_unique<Paint>();
  };
}

}  // namespace game
