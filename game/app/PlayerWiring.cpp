/*
 * Builds players into the current scene and connects them to the App's world, sounds, settings and
 * view through a struct of callbacks. The callbacks that need the world look it up in Globals at
 * each call and cope with there being none. Creating a player follows a fixed order: context,
 * body, scene, construction, state, and last the landing craft, which depends on the mode found in
 * that state. The current players can also be described as JSON.
 */
#include "game/app/PlayerWiring.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Image.h"
#include "game/app/App.h"
#include "game/app/ConstructionWiring.h"
#include "game/app/MachineWiring.h"
#include "game/content/BlockData.h"
#include "game/content/Collections.h"
#include "game/content/stateData.h"
#include "game/entities/Factory.h"
#include "game/player/ConstructionComp.h"
#include "game/player/LandingCraft.h"
#include "game/player/Player.h"
#include "game/player/PlayerStateComp.h"
#include "game/session/AudioClipGroup.h"
#include "game/session/AudioController.h"
#include "game/session/Debug.h"
#include "game/session/Globals.h"
#include "game/session/Settings.h"
#include "game/session/Visibility.h"
#include "game/world/TileMapChunks.h"
#include "game/world/TileMaps.h"
#include "game/world/chunkData.h"

namespace game {

using engine::Vec2;

namespace {

// Null when Globals holds no TileMaps. Callbacks call this each time instead of keeping the
// pointer, so they follow a world that is replaced.
TileMaps* worldOf(Globals& g) { return dynamic_cast<TileMaps*>(g.tilemaps.get()); }

}  // namespace

// The registered builder captures this, so the factory has to live as long as "landing_craft" can
// be built through Globals.
PlayerFactory::PlayerFactory(App& app)
    : m_app(app),
      m_devices(app.settings().input(), app.settings().inputMap()),
      m_content(app.collections(), [&app](std::string_view key) { return std::string(key); }),
      m_world(makePlayerWorld(app)) {
  // Records whose scene is the landing craft build one.
  app.globals().builders.add("landing_craft", [this] { return makeLandingCraft(); });
}

engine::TexturePtr PlayerFactory::picture(std::string_view file) {
  auto it = m_pictures.find(file);
  if (it != m_pictures.end()) return it->second;
  const std::string path = engine::files::join(m_app.options().resDir, "images/" + std::string(file));
  engine::TexturePtr t;
  if (engine::files::exists(path)) {
    engine::Image img = engine::Image::load(path);
    if (!img.empty()) t = engine::Texture::make(std::move(img), path);
  }
  // A null texture is stored too: a missing or unreadable file is tried once, and later calls
  // return the cached null even if the file has appeared since.
  m_pictures.emplace(std::string(file), t);
  return t;
}

// The callbacks hold references to the App and its Globals, and the picture callback holds this
// factory, so the returned struct must not outlive them.
BodyServices PlayerFactory::services() {
  App& app = m_app;
  Globals& g = app.globals();
  BodyServices s;
  s.physicsWorld = [&g]() -> engine::PhysicsWorld* {
    TileMaps* w = worldOf(g);
    return w ? w->physicsWorld() : nullptr;
  };
  // False without a world, where no chunk exists, or while the chunk is inactive or in an earlier
  // state. The comparison depends on the order of ChunkState's values.
  s.chunkReady = [&g](Vec2 p) {
    TileMaps* w = worldOf(g);
    const chunkData* c = w && w->tilemapchunks() ? w->tilemapchunks()->findChunkWorldPos(p) : nullptr;
    return c && c->state >= ChunkState::GENERATED && c->active;
  };
  // No world gives a definite 0; an empty result comes from the world's own lookup.
  s.waterAt = [&g](Vec2 p) -> std::optional<double> {
    TileMaps* w = worldOf(g);
    return w ? w->tryWaterAtLocation(p) : std::optional<double>(0.0);
  };
  s.pushWater = [&g](Vec2 p) {
    if (TileMaps* w = worldOf(g)) w->pushWaterAtLocation(p);
  };
  s.blockAt = [&g](Vec2 p) -> const BlockData* {
    TileMaps* w = worldOf(g);
    return w ? w->getBlockAtLocation(p) : nullptr;
  };
  s.blocksAround = [&g](Vec2 p, int size) {
    TileMaps* w = worldOf(g);
    return w ? w->getBlocksAtArea(p, size) : std::vector<const BlockData*>{};
  };
  s.debrisInRadius = [&g](Vec2 p, float r) {
    TileMaps* w = worldOf(g);
    return w && w->tilemapchunks() ? w->tilemapchunks()->getDebrisInRadius(p, r) : std::vector<engine::Node2D*>{};
  };
  s.sendDebris = [&app](Vec2 from, const BlockData* block, engine::Node2D* target) {
    app.factory().spawnDebris(from, 0, block, {}, false, target, 1);
  };
  // A mine the body touched: the blast has no cause, so no tool widens it.
  s.explode = [&g](const Record& explosion, Vec2 p) {
    if (TileMaps* w = worldOf(g)) w->explode(explosion, p);
  };
  s.playSound = [&app](std::string_view name, std::optional<Vec2> at, float db) {
    app.collections().playSound(name, at, db);
  };
  s.playRecord = [&app](const Record* sound, std::optional<Vec2> at) { app.audioClipGroup().playSound(sound, at); };
  s.startLoop = [&app](const Record* sound, engine::Node* owner, double fadeIn) {
    return app.audioClipGroup().playSoundLoop(sound, engine::Ref<engine::Node>(owner), std::nullopt, "Sounds", fadeIn).id;
  };
  s.startNamedLoop = [&app](std::string_view name, engine::Node* owner, double fadeIn) {
    const Record* sound = app.collections().findData("Sound", name);
    // An unknown name gives id 0 and starts nothing. The explicit uint32_t matches the type of the
    // other return, which the lambda's deduced return type requires.
    if (!sound) return uint32_t(0);
    return app.audioClipGroup().playSoundLoop(sound, engine::Ref<engine::Node>(owner), std::nullopt, "Sounds", fadeIn).id;
  };
  s.stopLoop = [&app](uint32_t id, double fade) { app.audioClipGroup().stopLoop(LoopHandle{id}, {}, fade); };
  s.startLoopAt = [&app](const Record* sound, engine::Node* owner, double fadeIn, float db) {
    return app.audioClipGroup()
        .playSoundLoop(sound, engine::Ref<engine::Node>(owner), std::nullopt, "Sounds", fadeIn, db)
        .id;
  };
  s.setLoopSpeed = [&app](uint32_t id, float factor) { app.audioClipGroup().setLoopSpeed(LoopHandle{id}, factor); };
  s.updateReverb = [&g](double depth) {
    if (auto* a = dynamic_cast<AudioController*>(g.getAudioController())) a->updateReverb(depth);
  };
  s.vibrate = [&app](float weak, float strong, double seconds) { app.settings().vibrate(weak, strong, seconds); };
  s.setting = [&app](std::string_view name) { return app.settings().data.get(name); };
  // Anything but a boolean true counts as off.
  s.mediaCapture = [&app](std::string_view name) {
    const engine::Json v = app.settings().mediaCaptureData.get(name);
    return v.is_boolean() && v.get<bool>();
  };
  s.cameraShake = [&app](float amount) { app.visibility().onCameraShake.emit(amount); };
  s.setCameraOffset = [&app](Vec2 offset) { app.visibility().cameraOffset = offset; };
  s.debugText = [&app](const std::string& text, double seconds) { app.debug().DrawText(text, seconds); };
  s.sceneRoot = [&app]() { return app.tree().currentScene(); };
  s.picture = [this](std::string_view file) { return picture(file); };
  s.spawnDrone = [&app](engine::Node2D* owner, int nr) { return spawnCompanionDrone(app, owner, nr); };
  return s;
}

// The scene owns the new player; the caller gets a plain pointer, or null when there is no current
// scene. A missing playerId becomes 1. A state that is null or no JSON object leads to the default
// state.
Player* PlayerFactory::createPlayer(bool isLocal, std::optional<int64_t> playerId, const engine::Json* state) {
  engine::Node* scene = m_app.tree().currentScene();
  if (!scene) {
    engine::Log::warn("No game scene: the player is not created");
    return nullptr;
  }
  Globals& g = m_app.globals();
  PlayerContext ctx;
  ctx.globals = &g;
  ctx.content = &m_content;
  ctx.input = isLocal ? &m_devices : nullptr;
  // Only the local player builds, and only its modes show the grid and the machines' slots.
  std::unique_ptr<ConstructionComp> construction;
  if (isLocal) {
    construction = makeConstruction(m_app, [this] { return m_devices.pointerScreenPosition(); });
    // The context keeps a plain pointer while ownership moves on: construction later becomes a
    // child of the body, and the object keeps its address.
    ctx.construction = construction.get();
    ctx.confirm = confirmFor(m_app);
    ctx.world = m_world.get();
  }
  TileMaps* world = worldOf(g);
  Player::Deps deps{g, ctx, services(), world ? world->physicsWorld() : nullptr};
  auto body = std::make_unique<Player>(std::move(deps), isLocal);
  Player* p = body.get();
  p->id = playerId.value_or(1);
  scene->addChild(std::move(body));
  if (construction) {
    // Has to come before the next statement, whose move leaves construction null.
    construction->attach(&p->state(), p);
    p->construction = static_cast<ConstructionComp*>(p->addChild(std::move(construction)));
  }
  // Comes before the landing test below, which reads the mode from this state.
  if (state && state->is_object()) p->state().setState(*state);
  else p->state().setDefaultState();
  // A scenario that starts with a landing brings the miner down in a craft; it stands
  // where the miner starts, its door on the ground.
  if (isLocal && p->state().mode == "landing") {
    auto craft = makeLandingCraft();
    const engine::Vec2 size = craft->inner()->pictureSize();
    const engine::Vec2 start = p->globalPosition();
    // Puts the seat at the miner's x and the craft's lower edge level with the miner's feet. If
    // the picture were 80 high and FEET 12, the centre would be at 12 - 40 = -28 from the start,
    // and the lower edge at -28 + 40 = 12.
    craft->setPosition(start + engine::Vec2{-LandingCraftInner::SEAT.x, Player::FEET - size.y * 0.5f});
    LandingCraft* c = static_cast<LandingCraft*>(scene->addChild(std::move(craft)));
    // Drawn behind the miner, who steps out in front of its door.
    const auto& kids = scene->children();
    for (size_t i = 0; i < kids.size(); ++i)
      if (kids[i].get() == p) {
        // The craft was added after the miner. If the miner is child 5 and the craft child 6,
        // moving the craft to 5 puts it first. The break matters because moveChild changes the
        // list being walked.
        scene->moveChild(c, i);
        break;
      }
    c->landIfAwaited();
  }
  return p;
}

// Gives a craft that is in no scene yet: createPlayer adds it itself, the registered builder hands
// it to its caller. The picture passed in is null when its file is missing.
std::unique_ptr<LandingCraft> PlayerFactory::makeLandingCraft() {
  App& app = m_app;
  return std::make_unique<LandingCraft>(LandingCraftInner::Deps{
      app.globals(), [&app](std::string_view sound) { app.collections().playSound(sound); },
      picture(LandingCraft::PICTURE)});
}

engine::Json describePlayers(const Globals& globals) {
  engine::Json out = engine::Json::array();
  for (const auto& [id, ref] : globals.players) {
    auto* p = dynamic_cast<Player*>(ref.get());
    if (!p) continue;
    const Vec2 pos = p->globalPosition();
    const Vec2 vel = p->movement.motion;
    engine::Json items = engine::Json::object();
    // Keyed by the record's pan, so two blocks with the same pan leave one entry, the later count.
    // Null records are skipped, here and in the stats.
    for (const auto& [block, count] : p->state().items)
      if (block) items[block->pan] = count;
    engine::Json stats = engine::Json::object();
    for (const auto& [stat, value] : p->state().stats)
      if (stat) stats[stat->pan] = value;
    out.push_back({{"id", id},
                   {"position", {pos.x, pos.y}},
                   {"velocity", {vel.x, vel.y}},
                   {"alive", p->isAlive()},
                   {"mode", p->state().mode},
                   {"items", items},
                   {"stats", stats},
                   {"local", p->isLocalPlayer()}});
  }
  return out;
}

}  // namespace game
