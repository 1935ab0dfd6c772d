/*
 * Builds creatures and their bait and gives each the lambdas through which it acts on the game.
 * The constructor registers two builders with Globals; when one runs, makeEnemy or makeFood
 * assembles fresh services and moves them into the new entity. Authority and the tile world are
 * asked for at each call instead of being stored, so a change of either reaches entities that
 * already exist. describeEnemies reads the entity table on its own and needs no factory.
 */
#include "game/app/EnemyWiring.h"

#include <functional>

#include "engine/core/SceneTree.h"
#include "game/app/App.h"
#include "game/content/Collections.h"
#include "game/content/EnemyData.h"
#include "game/content/stateData.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/Food.h"
#include "game/entities/Factory.h"
#include "game/online/Multiplayer.h"
#include "game/player/Player.h"
#include "game/player/PlayerStateComp.h"
#include "game/session/AudioClipGroup.h"
#include "game/session/Globals.h"
#include "game/world/ChunkCoords.h"
#include "game/world/Dustparticle.h"
#include "game/world/TileMaps.h"

namespace game {

using engine::Vec2;

namespace {

TileMaps* worldOf(Globals& g) { return dynamic_cast<TileMaps*>(g.tilemaps.get()); }

}  // namespace

namespace {

// Whether this game decides what happens to creatures and bait: the host's, or a game alone.
std::function<bool()> decidesHere(App& app) {
  return [&app] {
    const Multiplayer& m = app.multiplayer();
    return !m.isMultiplayerGame() || m.isHost();
  };
}

std::function<engine::PhysicsWorld*()> worldPhysics(Globals& g) {
  return [&g]() -> engine::PhysicsWorld* {
    TileMaps* w = worldOf(g);
    return w ? w->physicsWorld() : nullptr;
  };
}

}  // namespace

EnemyFactory::EnemyFactory(App& app) : m_app(app) {
  // Both lambdas hold this factory's address, so it must stay alive and in place for as long as
  // the builders can be run.
  app.globals().builders.add(std::string(EnemyData::kPrefab), [this] { return makeEnemy(); });
  app.globals().builders.add(Food::SCENE, [this] { return makeFood(); });
}

std::unique_ptr<Food> EnemyFactory::makeFood() {
  App& app = m_app;
  Globals& g = app.globals();
  FoodServices s;
  s.authority = decidesHere(app);
  s.physicsWorld = worldPhysics(g);
  return std::make_unique<Food>(std::move(s));
}

std::unique_ptr<Enemy> EnemyFactory::makeEnemy() { return std::make_unique<Enemy>(services()); }

EnemyServices EnemyFactory::services() {
  App& app = m_app;
  Globals& g = app.globals();
  EnemyServices s;
  s.authority = decidesHere(app);
  s.physicsWorld = worldPhysics(g);
  // The body may be nested below a player, so the search starts at the body itself and climbs to
  // the root. Finding no player gives an empty optional, which is distinct from a priority of 0.
  s.targetPriority = [](engine::Node* body) -> std::optional<int> {
    for (engine::Node* n = body; n; n = n->parent())
      if (auto* p = dynamic_cast<Player*>(n)) return p->getTargetPriority();
    return std::nullopt;
  };
  s.blockAt = [&g](engine::Vec2i tile) -> const BlockData* {
    TileMaps* w = worldOf(g);
    const float half = float(chunkcoords::TILESIZE) / 2;
    // Half a tile is added so that the point lies at the tile's centre and not on its border: with
    // a TILESIZE of 8, tile (2, 3) is read at (20, 28).
    return w ? w->getBlockAtLocation(tile.toVec2() * float(chunkcoords::TILESIZE) + Vec2(half, half)) : nullptr;
  };
  s.setBlocks = [&g](const TileBlocks& blocks) {
    if (TileMaps* w = worldOf(g)) w->setBlocks(blocks, {}, {}, true);
  };
  s.waterAt = [&g](Vec2 p) -> std::optional<double> {
    TileMaps* w = worldOf(g);
    // A missing world reads as 0.0; an empty optional can come only from the world itself, so the
    // two cases stay distinct.
    return w ? w->tryWaterAtLocation(p) : std::optional<double>(0.0);
  };
  s.playSound = [&app](const Record* sound, Vec2 at) {
    if (sound) app.audioClipGroup().playSound(sound, at);
  };
  s.startLoop = [&app](const Record* sound, engine::Node* owner) {
    // An owner that is not a 2D node starts the loop without a position. The returned id is what
    // stopLoop takes to end it.
    auto* n2 = dynamic_cast<engine::Node2D*>(owner);
    return app.audioClipGroup()
        .playSoundLoop(sound, engine::Ref<engine::Node>(owner),
                       n2 ? std::optional<Vec2>(n2->globalPosition()) : std::nullopt, "Sounds", 0, 0, 1, 200)
        .id;
  };
  s.stopLoop = [&app](uint32_t id) { app.audioClipGroup().stopLoop(LoopHandle{id}); };
  s.sceneRoot = [&app]() { return app.tree().currentScene(); };
  s.spawnDebris = [&app](Vec2 at, int rand, const std::vector<BlockData::dropTableData>& drops) {
    app.factory().spawnDebris(at, rand, nullptr, drops);
  };
  s.dust = [&app](Vec2 at, Vec2 motion) {
    engine::Node* root = app.tree().currentScene();
    if (!root) return;
    auto* dust = static_cast<Dustparticle*>(root->addChild(std::make_unique<Dustparticle>()));
    dust->setGlobalPosition(at);
    dust->start(motion);
  };
  // The host's tick: the creature's state to every other player with the buffered updates.
  s.sendUpdate = [&app](int oid, const engine::Json& state) {
    Multiplayer& mp = app.multiplayer();
    if (mp.isMultiplayerGame() && mp.isHost()) mp.sendUpdateEntity(oid, state, false);
  };
  s.creditKill = [&app, &g](const EnemyData& kind) {
    auto* p = dynamic_cast<Player*>(g.localPlayer.get());
    if (!p) return;
    // A missing stat record skips only the count; listeners of onEnemyDeath are still told of the
    // kill.
    if (auto* stat = dynamic_cast<const stateData*>(app.collections().findData("Stat", "aliens_eliminated")))
      p->state().setStat(stat, 1, true);
    p->state().onEnemyDeath.emit(&kind);
  };
  return s;
}

engine::Json describeEnemies(App& app) {
  engine::Json list = engine::Json::array();
  const Globals& g = app.globals();
  for (size_t i = 0; i < g.entities.size(); ++i) {
    auto* e = dynamic_cast<Enemy*>(g.entities[i].get());
    // The table can still hold creatures that are queued for deletion, so they are left out here.
    // Those without a record are skipped too, since the name below is read from it.
    if (!e || e->isQueuedForDeletion() || !e->record) continue;
    const Vec2 p = e->globalPosition();
    list.push_back({{"oid", e->oid},
                    {"name", e->record->pan.empty() ? e->record->name : e->record->pan},
                    {"position", {p.x, p.y}},
                    {"health", e->health()}});
  }
  return list;
}

}  // namespace game
