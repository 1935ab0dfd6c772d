/*
 * Connects blasts and beams to the running game by filling their service structs with lambdas and
 * registering their scenes with the scene tree. When the tree builds an explosion or a beam, the
 * builder makes a fresh set of services, adds the shared pictures and moves the set into the new
 * node. The lambdas hold references to the App and its Globals, so both must outlive the nodes
 * that use them. The tile world is looked up inside each call, so no lambda keeps a world pointer
 * of its own.
 */
#include "game/app/BlastWiring.h"

#include <memory>

#include "engine/core/SceneTree.h"
#include "game/app/App.h"
#include "game/content/Collections.h"
#include "game/content/ExplosionData.h"
#include "game/content/BeamData.h"
#include "game/entities/Beam.h"
#include "game/entities/Explosion.h"
#include "game/entities/ExplosionSprite.h"
#include "game/session/AudioClipGroup.h"
#include "game/session/Globals.h"
#include "game/session/Settings.h"
#include "game/session/Visibility.h"
#include "game/world/TileMapChunks.h"
#include "game/world/TileMaps.h"

namespace game {

namespace {

// Null both when no tile world is set and when the node there is of another type, so callers test
// one pointer for both cases.
TileMaps* worldOf(Globals& g) { return dynamic_cast<TileMaps*>(g.tilemaps.get()); }

}  // namespace

ExplosionServices explosionServices(App& app) {
  Globals& g = app.globals();
  ExplosionServices s;
  s.destroyTiles = [&g](engine::Vec2i tile, int radius, int strength) {
    if (TileMaps* w = worldOf(g)) w->destroyTiles(tile, radius, strength);
  };
  s.lightPulse = [&g](engine::Vec2 pos, engine::Color c, float radius, float seconds) {
    if (TileMaps* w = worldOf(g)) w->onSetLightSource(pos, c, radius, seconds, -1);
  };
  s.debrisInRadius = [&g](engine::Vec2 pos, float radius) {
    TileMaps* w = worldOf(g);
    // Without a world, or without its chunks, the answer is an empty list, so the caller needs no
    // null check.
    return w && w->tilemapchunks() ? w->tilemapchunks()->getDebrisInRadius(pos, radius)
                                   : std::vector<engine::Node2D*>{};
  };
  s.physicsWorld = [&g]() -> engine::PhysicsWorld* {
    TileMaps* w = worldOf(g);
    return w ? w->physicsWorld() : nullptr;
  };
  s.playBlast = [&app](const Record* sound, engine::Vec2 at) { app.audioClipGroup().playSound(sound, at, "Stereo_0"); };
  s.playSound = [&app](std::string_view name, engine::Vec2 at) { app.collections().playSound(name, at); };
  s.setting = [&app](std::string_view name) { return app.settings().data.get(name); };
  s.sceneRoot = [&app]() { return app.tree().currentScene(); };
  return s;
}

BeamServices beamServices(App& app) {
  Globals& g = app.globals();
  BeamServices s;
  s.physicsWorld = [&g]() -> engine::PhysicsWorld* {
    TileMaps* w = worldOf(g);
    return w ? w->physicsWorld() : nullptr;
  };
  s.tileWorld = [&g]() -> engine::Node* { return g.tilemaps.get(); };
  return s;
}

void registerBlastScenes(App& app) {
  // One set of pictures for every blast and beam of the run.
  auto flash = Explosion::makeFlashPicture();
  auto ring = Explosion::makeRingPicture();
  auto glow = Explosion::makeFlashPicture(24);
  engine::SceneTree& tree = app.tree();
  // The pictures are captured by value because the builder runs after this function's locals are
  // gone.
  tree.registerScene(std::string(ExplosionData::kFullPrefab), [&app, flash, ring] {
    ExplosionServices s = explosionServices(app);
    s.flashPicture = flash;
    s.ringPicture = ring;
    return std::make_unique<Explosion>(app.globals(), app.visibility(), std::move(s));
  });
  tree.registerScene(std::string(ExplosionData::kAnimationPrefab), [] { return std::make_unique<ExplosionSprite>(); });
  tree.registerScene(std::string(BeamData::kPrefab), [&app, glow] {
    BeamServices s = beamServices(app);
    s.glowPicture = glow;
    return std::make_unique<Beam>(app.globals(), std::move(s));
  });
}

void warmUpBlastEffects(App& app) {
  app.collections().warmUpEffectsIn(*app.tree().root(), {std::string(ExplosionData::kFullPrefab)},
                                    [](engine::Node& effect) {
                                      // The callback receives a plain node, so the cast picks out
                                      // the explosion; a node of another type is left as it is.
                                      if (auto* e = dynamic_cast<Explosion*>(&effect)) e->stop();
                                    });
}

}  // namespace game
