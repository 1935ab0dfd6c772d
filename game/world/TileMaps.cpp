/*
 * Builds the node tree of the tile world, connects chunks, hits, block queries, water and lights
 * to one another and to the session, and drives them once per frame while visible. The constructor
 * wires everything with callbacks that look up their hooks when called; ready() then settles the
 * physics space and starts the first world through init(). A regeneration takes the same path:
 * tasks are stopped before the seed, layout and content they read are replaced. Tile queries and
 * edits are mostly forwarded, while splashes, water removal and the network side of blasts are
 * decided here. Water edits work under the chunks' own locks and give up when one is busy.
 */
#include "game/world/TileMaps.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "game/content/Collections.h"
#include "game/content/ExplosionData.h"
#include "game/content/ImageData.h"
#include "game/content/LayoutData.h"
#include "game/content/ScenarioData.h"
#include "game/content/TileSets.h"
#include "game/session/GameInstance.h"
#include "game/session/GameRoot.h"
#include "game/session/Globals.h"
#include "game/session/Visibility.h"
#include "game/world/BackgroundLight.h"
#include "game/world/ChunkCoords.h"
#include "game/world/ConstructionGrid.h"
#include "game/world/FreeFlyControl.h"
#include "game/world/LightMap.h"
#include "game/world/TileMapChunks.h"
#include "game/world/Water.h"
#include "game/world/WorldSurface.h"

namespace game {

namespace {

// The parent owns the new node; the returned pointer is only borrowed. The cast is sound because
// the child was made as a Node2D one expression earlier.
engine::Node2D* group(engine::Node* parent, const char* name) {
  return static_cast<engine::Node2D*>(parent->addChild(std::make_unique<engine::Node2D>(name)));
}

// Stays in 0 to 1 for negative input too, because floor rounds down: -0.25 gives 0.75, where
// truncation would give -0.25.
double fract(double v) { return v - std::floor(v); }

// The lookups keep the raw pointer, so the collections must outlive the result. They read through
// it on each call, so a changed table or solid threshold is seen without rebuilding. A null
// pointer leaves the lookups unset, which is why callers test them before use.
TileContent contentOf(Collections* c) {
  TileContent t;
  if (!c) return t;
  t.blockById = [c](int id) -> const BlockData* {
    // An unknown id and a record that is not a block both come back as null.
    auto it = c->blocksbyid.find(id);
    return it == c->blocksbyid.end() ? nullptr : dynamic_cast<const BlockData*>(it->second);
  };
  t.findBlock = [c](std::string_view pan) -> const BlockData* { return c->find<BlockData>(pan); };
  t.firstSolidTileId = [c] { return c->firstSolidTileId; };
  t.findData = [c](std::string_view s, std::string_view n) -> const Record* { return c->findData(s, n); };
  return t;
}

// Zero is a valid request and passes through: tasks then run at submit. Only a negative number
// asks for the default.
int pickThreads(int asked) {
  if (asked >= 0) return asked;
  // Generation is bursty; a couple of workers keep the main thread free without
  // crowding a small machine.
  return 2;
}

}  // namespace

// Collections, when given, take precedence over the separately passed content. The generation
// content starts out empty here and is filled by refreshContent() when ready() runs the first
// init().
TileMaps::TileMaps(Deps deps)
    : engine::Node2D("Tilemaps"),
      m_globals(deps.globals),
      m_visibility(deps.visibility),
      m_collections(deps.collections),
      m_tileSets(deps.tileSets),
      m_gameInstance(deps.gameInstance),
      m_fixedGenContent(deps.genContent),
      m_fixedTileset(std::move(deps.tileset)),
      m_fixedDataTileset(std::move(deps.dataTileset)),
      m_content(deps.collections ? contentOf(deps.collections) : std::move(deps.content)),
      m_genContent(std::make_unique<GenContent>()) {
  m_globals.tilemaps = this;
  // The generator borrows the object this node owns. refreshContent() assigns into that object
  // instead of replacing it, so this pointer and the one held by the water rule below stay valid.
  mapgenerator.content = m_genContent.get();

  // Drawn in this order: back walls with their lights, water, tiles and entities, then
  // the light map over what the lights fall on, then darkness and the building grid.
  m_chunks = makeChild<TileMapChunks>(m_globals, m_visibility, mapgenerator, pickThreads(deps.threads));
  m_backLayer = group(this, "BackLayer");
  m_backSurface = static_cast<WorldSurface*>(
      m_backLayer->addChild(std::make_unique<WorldSurface>("Back", WorldSurface::Mode::Plain)));
  m_back = m_backSurface->content();
  m_backTilemaps = group(m_back, "BackTilemaps");
  m_lights = group(m_back, "Lights");
  m_middle = group(this, "Middle");
  auto* water = static_cast<Water*>(m_middle->addChild(std::make_unique<Water>()));
  m_water = water;
  m_frontLayer = group(this, "Front");
  m_front = group(m_frontLayer, "Front");
  m_tilemaps = group(m_front, "Tilemaps");
  m_frontTilemaps = group(m_front, "FrontTilemaps");
  m_lightMap = makeChild<LightMap>();
  m_top = group(this, "Top");
  m_darknessSurface = static_cast<WorldSurface*>(
      m_top->addChild(std::make_unique<WorldSurface>("Darkness", WorldSurface::Mode::Darkness)));
  m_darknessLayer = group(m_darknessSurface->content(), "DarknessLayer");
  m_grid = makeChild<ConstructionGrid>();

  m_lightMap->setBackContent(m_back);
  m_lightMap->setLitRoots({m_water, m_front});

  // The scene root is left out here, since this node has no parent yet; ready() adds it.
  TileMapChunks::Layers layers;
  layers.backTilemaps = m_backTilemaps;
  layers.lights = m_lights;
  layers.tilemaps = m_tilemaps;
  layers.frontTilemaps = m_frontTilemaps;
  layers.darknessLayer = m_darknessLayer;
  layers.water = m_water;
  m_chunks->setLayers(layers);
  applyTileSets();
  // The water rule reads the solid threshold of the content generation reads: both are
  // replaced only while no task runs.
  m_chunks->updateChunkWater = [gen = m_genContent.get()](chunkData& chunk, const ChunkNeighbours& around,
                                                          int64_t timestamp) {
    Water::updateChunkWater(chunk, around, timestamp, gen->firstSolidTileId);
  };
  m_chunks->generateChunkWater = [](chunkData& chunk) { return Water::generateChunkWater(chunk); };
  // The water node is held by reference, not by raw pointer, so a call after that node is gone
  // yields no mesh instead of reading freed memory.
  m_chunks->makeWaterMesh = [ref = engine::Ref<Water>(water)](const ChunkWaterMesh& mesh) {
    const Water* w = ref.get();
    return w ? w->makeWaterMesh(mesh) : nullptr;
  };
  // One blob for every light, with a copy at the size the back walls draw it at. (The
  // darkness surface's eighth is left scaled: there a copy would blend a level apart.)
  const engine::TexturePtr blob = BackgroundLight::makeBlob(64);
  // Both textures are made once and captured, so creating a light for another chunk costs no new
  // image work.
  m_chunks->makeBackgroundLight = [blob, full = BackgroundLight::scaledNearest(blob, int(BackgroundLight::DIAMETER))] {
    auto light = std::make_unique<BackgroundLight>(blob);
    light->addPrescaledBlob(full);
    return light;
  };
  // Without a scenario generation may start at once. With one it waits for onScenarioLoaded, and
  // every init() closes the gate again.
  m_chunks->generationAllowed = [this] { return !m_globals.scenario || m_scenarioReady; };
  // Restores debris that already lay on the ground: no randomness, no drop table, grounded. Debris
  // from a hit goes through the same hook further down, but with grounded false.
  m_chunks->spawnDebris = [this](Vec2 position, const BlockData& block) {
    if (spawnDebrisHook) spawnDebrisHook(position, 0, block, {}, true);
  };

  TileHits::Hooks h;
  h.now = [this] { return m_globals.timeSinceStart; };
  h.seed = [this] { return mapgenerator.SEED; };
  h.isMultiplayerGame = [this] { return isNetworkGame(); };
  h.isHost = [this] { return isHost(); };
  h.spawnDebris = [this](Vec2 pos, int rand, const BlockData& block, const std::vector<BlockData::dropTableData>& t) {
    if (spawnDebrisHook) spawnDebrisHook(pos, rand, block, t, false);
  };
  // A set hook replaces the local explosion entirely, so only one of the two runs.
  h.explode = [this](const Record& explosion, Vec2 pos) {
    if (explodeHook) explodeHook(explosion, pos);
    else explode(explosion, pos);
  };
  h.spawnEnemy = [this](const Record& enemy, Vec2 pos) {
    engine::Json dic = {{"conf", engine::Json::object()}};
    m_globals.createEntity(const_cast<Record*>(&enemy), pos, dic, -1);
  };
  h.makePaint = [this] { return makePaint ? makePaint() : nullptr; };
  h.paintParent = [this]() -> engine::Node* { return parent(); };
  h.sendDebrisCollision = [this](const engine::Json& list) {
    if (network.sendDebrisCollision) network.sendDebrisCollision(list);
  };
  // Counts only while a local player exists and both the stat hook and the stat record are there.
  // The record is looked up in ready(), and m_hits is assigned just below, so this must not run
  // during construction.
  h.addBlocksDestroyed = [this](int count) {
    if (m_globals.localPlayer.get() && addLocalStat && m_hits->blocksDestroyedData)
      addLocalStat(*m_hits->blocksDestroyedData, count);
  };
  m_hits = std::make_unique<TileHits>(*this, m_content, std::move(h));
  m_blocks = std::make_unique<BlockQueries>(*this, m_content);
  m_blocks->isMultiplayerGame = [this] { return isNetworkGame(); };
  m_blocks->sendSetBlocks = [this](const TileBlocks& b) {
    if (network.sendSetBlocks) network.sendSetBlocks(b);
  };
}

TileMaps::~TileMaps() {
  // Generation tasks read the generator and its content, which go with this node.
  if (m_chunks) m_chunks->shutdown();
  // Another instance may have registered itself in the meantime; clearing without this test would
  // remove the newer one.
  if (m_globals.tilemaps.get() == this) m_globals.tilemaps.reset();
}

// Null until ready() has chosen a physics node, and again if that node goes away.
engine::PhysicsWorld* TileMaps::physicsWorld() const {
  engine::PhysicsWorldNode* n = m_physics.get();
  return n ? &n->world() : nullptr;
}

bool TileMaps::isNetworkGame() const {
  const SessionNetwork* net = m_globals.services.network;
  return net && net->isMultiplayerGame();
}

// False in a single-player game as well, so "not the host" alone does not mean "a client"; blast()
// asks isNetworkGame() first for this reason.
bool TileMaps::isHost() const {
  const SessionNetwork* net = m_globals.services.network;
  return net && net->isHost();
}

// --- life

void TileMaps::enterTree() {
  // Registered in the constructor already; repeated here so that a node entering the tree becomes
  // the current one even if another had taken the place.
  m_globals.tilemaps = this;
  SessionServices& s = m_globals.services;
  s.mapSeed = [this]() -> std::optional<int64_t> { return mapgenerator.SEED; };
  // The game root saves and loads the world through these.
  s.getChunks = [this] { return getChunks(); };
  // Works in two stages: the chunks are copied at once, and the returned function encodes that
  // copy later without going back to the live records. The shared pointer lets copies of the
  // function share one snapshot. Encoding moves the snapshot out, so the function gives the world
  // only on its first call.
  s.copyChunks = [this]() -> std::function<engine::Json()> {
    auto copy = std::make_shared<ChunkSaves::SaveCopy>(m_chunks->copyChunks());
    return [copy] { return ChunkSaves::encodeChunks(std::move(*copy)); };
  };
  s.setChunks = [this](const engine::Json& world) { setChunks(world); };
  // A null record, or one that is not a layout, reaches init() as null and means no layout.
  s.initWorld = [this](int64_t seed, Record* layout) { init(seed, dynamic_cast<const LayoutData*>(layout)); };
}

// The service callbacks capture this node, so they are unset before it can be destroyed. Stopping
// the tasks here also drops results that were not drained yet.
void TileMaps::exitTree() {
  SessionServices& s = m_globals.services;
  s.mapSeed = nullptr;
  s.getChunks = nullptr;
  s.copyChunks = nullptr;
  s.setChunks = nullptr;
  s.initWorld = nullptr;
  if (m_chunks) m_chunks->shutdown();
}

// The order matters: the physics space and the scene root are handed to the chunks before init()
// starts a world, so that chunks built from then on find both.
void TileMaps::ready() {
  // The scene's physics space: the one of an enclosing physics node, else our own.
  m_physics = findAncestor<engine::PhysicsWorldNode>();
  if (!m_physics.get()) {
    m_ownPhysics = makeChild<engine::PhysicsWorldNode>("PhysicsWorld");
    m_physics = m_ownPhysics;
  }
  if (engine::TileSetPtr data = dataTileset()) physicsWorld()->setTileSet(data);
  m_chunks->setPhysicsWorld(physicsWorld());
  TileMapChunks::Layers layers = m_chunks->layers();
  layers.sceneRoot = parent();
  m_chunks->setLayers(layers);

  // Gives the scene a world to show before any session asks for one; onRegenerate later replaces
  // it through the same function.
  init(START_SEED, nullptr);
  if (m_gameInstance)
    m_gameInstance->onRegenerate.connect(this, [this](int64_t seed, Record* layout) {
      init(seed, dynamic_cast<const LayoutData*>(layout));
    });
  m_globals.onScenarioLoaded.connect(this, [this] { m_scenarioReady = true; });
  m_globals.onSetLightSource.connect(this, [this](engine::Vec2 p, engine::Color c, float size, float ttl, int idx) {
    onSetLightSource(p, c, size, ttl, idx);
  });
  m_globals.services.onSettingChanged.connect(
      this, [this](const std::string& name, const engine::Json& v) { onSettingChanged(name, v); });
  if (m_tileSets)
    m_tileSets->onTilesetsUpdated.connect(this, [this] { applyTileSets(); });
  // Applies the stored value once by hand, since the connection above only reports later changes.
  onSettingChanged("lighting", m_globals.services.settingOr("lighting", true));
  m_globals.entityRoot = m_front;
  m_grid->hide();
  resetLights();
  m_hits->blocksDestroyedData = m_content.findData ? m_content.findData("Stat", "blocks_destroyed") : nullptr;
  // Until the player exists, the game scene is flown over with a free camera (not in the
  // editor's world views, which move their own view).
  if (dynamic_cast<GameRoot*>(parent()) && !findChild("FreeFlyControl")) makeChild<FreeFlyControl>(m_globals, *this);
}

// The shared tile sets, when present, win over the ones fixed at construction, and are read anew
// on each call so that a rebuild is picked up.
engine::TileSetPtr TileMaps::tileset() const { return m_tileSets ? m_tileSets->tileset : m_fixedTileset; }

engine::TileSetPtr TileMaps::dataTileset() const { return m_tileSets ? m_tileSets->dataTileset : m_fixedDataTileset; }

// Also runs in the constructor, before a physics node of our own exists, hence the null test at
// the end. Without collections or a "tile_edges" image the edge set is null and no edge pieces are
// drawn.
void TileMaps::applyTileSets() {
  // Every build of the tile sets replaces them; layers made later take the new ones.
  m_chunks->setTileSets(tileset(), dataTileset());
  const ImageData* edges = m_collections ? m_collections->find<ImageData>("tile_edges") : nullptr;
  m_chunks->setEdgeTileSet(edges ? TileEdges::makeTileSet(edges->getAtlas()) : nullptr);
  if (m_ownPhysics && dataTileset()) m_ownPhysics->world().setTileSet(dataTileset());
}

// Picks one of three sources: the collections, the fixed content, or an empty default. Each
// assignment overwrites the whole object, so the scenario and the water setting must be filled in
// after it.
void TileMaps::refreshContent() {
  // Only while no generation task runs: tasks read this without a lock.
  if (m_collections) *m_genContent = GenContent::fromCollections(*m_collections);
  else if (m_fixedGenContent) *m_genContent = *m_fixedGenContent;
  else *m_genContent = GenContent{};
  m_genContent->scenario = dynamic_cast<const ScenarioData*>(m_globals.scenario);
  // Water is on when the setting is missing or cannot be read as a boolean.
  m_genContent->water = engine::json::as<bool>(m_globals.services.settingOr("water", true)).value_or(true);
  mapgenerator.content = m_genContent.get();
}

// Stopping the tasks leaves chunks that waited for a result in GENERATING, so clear() has to
// follow before anything new is queued. Content and tile sets are renewed before the generator
// gets its seed.
void TileMaps::init(int64_t seed, const LayoutData* layout) {
  // The generator's seed, layout and content change below; no task may be reading them.
  m_chunks->shutdown();
  m_chunks->clear();
  refreshContent();
  applyTileSets();
  mapgenerator.init(seed);
  mapgenerator.layout = layout;
  // In a game the scenario's set-up (its biome map) runs after the regeneration; chunks
  // wait for it (onScenarioLoaded).
  m_scenarioReady = false;
}

void TileMaps::clear() { m_chunks->clear(); }

// --- per frame

void TileMaps::process(double delta) {
  // A hidden world stands still: no streaming, no hit processing, and no ageing of lights either,
  // because updateSurfaces() is queued from here.
  if (!isVisibleInTree()) return;
  if (engine::SceneTree* t = tree()) t->callDeferred(this, [this, delta] { updateSurfaces(delta); });
  m_chunks->updateChunks();
  m_chunks->expandTilemap();
  m_hits->updatePaintedTiles(delta);
  m_hits->flushCollidingDebris();
  m_hits->runSpecials();
  // The grid follows the player in whole cells, since its position is snapped to the corner of the
  // cell the player is in.
  if (m_grid->isVisible())
    if (engine::Node2D* p = m_globals.localPlayer.get())
      m_grid->setGlobalPosition(ConstructionGrid::cellCorner(p->globalPosition()));
}

// Works out the world rectangle the surfaces must cover and the scroll values of two drifting
// patterns, from the current canvas transform. With no tree or an identity transform these keep
// their last values and only the lights advance.
void TileMaps::updateSurfaces(double delta) {
  engine::SceneTree* t = tree();
  const engine::Transform2D xf = t ? t->canvasTransform() : engine::Transform2D{};
  if (t && !(xf == engine::Transform2D{})) {
    // The lower bound prevents a division by zero when the view is scaled to nothing. Only the x
    // scale is read, so the view is taken to be scaled evenly.
    const float scale = std::max(1e-6f, xf.getScale().x);
    const Vec2 o = xf.origin / scale;
    // Rounds the corner outwards to a whole unit, and the two extra units of size cover the far
    // side. With scale 2, origin x 100 and a viewport 1280 wide, the view spans -50 to 590; o.x is
    // 50, p.x is 51, and the surface runs from -51 to 591.
    const Vec2 p{std::floor(o.x + 1), std::floor(o.y + 1)};
    const Vec2 size = t->viewportSize() / scale + Vec2{2, 2};
    surfaceOrigin = -p;
    surfaceSize = size;
    const double time = m_globals.timeSinceStart;
    const double sx = size.x / 128.0, sy = size.y / 128.0;
    // Flooring makes the patterns move in steps, seven and four per second. At time 1.5 the values
    // are 10 and 6.
    const double t7 = std::floor(time * 7), t4 = std::floor(time * 4);
    // Adding t7 here and subtracting t4 below makes the patterns drift in opposite directions.
    // With floor(o.x) = 50, t7 = 10 and size.x = 642 this gives 60 / 128 - 0.5 / 642, about 0.468.
    // The y term negates the origin but not the time step.
    const double ux = (std::floor(o.x) + t7) / 128.0 - 0.5 / size.x, uy = (-std::floor(o.y) + t7) / 128.0;
    // Whole repeats are dropped while the value is still a double, so a long running clock or a
    // distant view does not cost precision in the float.
    wpos = {float(fract(ux)), float(fract(uy)), float(sx), float(sy)};
    const double vx = (std::floor(o.x) - t4) / 128.0 - 0.5 / size.x, vy = (-std::floor(o.y) - t4) / 128.0;
    wpos2 = {float(fract(vx)), float(fract(vy)), float(sx), float(sy)};
    const engine::Json showBack = m_globals.services.mediaCaptureOr("show_background", true);
    m_backLayer->setVisible(engine::json::as<bool>(showBack).value_or(true));
  }
  // Lights age with the clock whatever the view does: a view that happens to sit exactly
  // on the world origin must not keep a light burning forever.
  m_lightMap->updateLights(delta);
}

// --- view, lights, grid

void TileMaps::showConstructionGrid(bool shown, Vec2 worldpos) { m_grid->show(shown, worldpos); }

int TileMaps::onSetLightSource(Vec2 pos, engine::Color color, float size, float ttl, int slot) {
  return m_lightMap->onSetLightSource(pos, color, size, ttl, slot);
}

void TileMaps::resetLights() { m_lightMap->resetLights(); }

// Only "lighting" matters here; other names are ignored. It shows or hides the back wall lights
// and leaves the light map alone.
void TileMaps::onSettingChanged(const std::string& name, const engine::Json& value) {
  if (name == "lighting") m_lights->setVisible(engine::json::as<bool>(value).value_or(true));
}

// --- blocks

int TileMaps::getTileData(Vec2i tile) const { return m_chunks->getTileData(tile); }

int TileMaps::getTileDataWorldPos(Vec2 worldpos) const {
  // A position that maps to no tile gives -1 instead of a lookup.
  auto tile = TileHits::tileAt(worldpos);
  return tile ? m_chunks->getTileData(*tile) : -1;
}

int TileMaps::getTileAlignment(Vec2i tile) const { return m_chunks->getTileAlignment(tile); }

void TileMaps::setTile(Vec2i tile, const BlockData* block, const BlockData* removed, int alignment) {
  m_chunks->setTile(tile, block, removed, alignment);
}

const BlockData* TileMaps::getBlockAtLocation(Vec2 worldpos) const { return m_blocks->getBlockAtLocation(worldpos); }

std::vector<const BlockData*> TileMaps::getBlocksAtArea(Vec2 worldpos, int size) const {
  return m_blocks->getBlocksAtArea(worldpos, size);
}

BlockQueries::Selection TileMaps::getBlocks(Vec2i tile, Vec2i area) const { return m_blocks->getBlocks(tile, area); }

void TileMaps::setBlocks(const TileBlocks& blocks, const TileBlocks& backs, const TileAlignments& alignments,
                         bool multiplayer) {
  m_blocks->setBlocks(blocks, backs, alignments, multiplayer);
}

// --- water

double TileMaps::getWaterAtLocation(Vec2 worldpos) const { return tryWaterAtLocation(worldpos).value_or(0); }

// Keeps "unknown" apart from "dry": an empty result means the chunk's lock was busy, while 0 means
// no tile, no record or no water there. getWaterAtLocation() folds both into 0. Looking up with
// findChunk() keeps a query from creating records.
std::optional<double> TileMaps::tryWaterAtLocation(Vec2 worldpos) const {
  auto tile = TileHits::tileAt(worldpos);
  chunkData* c = tile ? m_chunks->findChunk(chunkcoords::chunkOfTile(*tile)) : nullptr;
  if (!c) return 0.0;
  // Tried, not waited for, so the main thread does not stall behind a worker that holds the lock.
  std::unique_lock<std::mutex> lock(c->water_mutex, std::try_to_lock);
  if (!lock.owns_lock()) return std::nullopt;
  const WaterCell* w = c->cells.find(*tile);
  return w ? w->amount : 0.0;
}

// The splash and the pump may touch cells of a neighbouring chunk, each kept in the chunk
// that holds its tile. They only ever try locks, so holding one chunk's lock while trying
// another's cannot deadlock with a worker that waits for ours.
void TileMaps::pushWaterAtLocation(Vec2 worldpos) {
  // Splits the water of one cell evenly between the two diagonal cells in row y - 1. For tile (16,
  // 5) these are (17, 4) and (15, 4); with chunks 16 wide the second lies in the neighbouring
  // chunk, whose lock is needed too.
  auto tile = TileHits::tileAt(worldpos);
  chunkData* c = tile ? m_chunks->findChunk(chunkcoords::chunkOfTile(*tile)) : nullptr;
  if (!c) return;
  std::unique_lock<std::mutex> lock(c->water_mutex, std::try_to_lock);
  if (!lock.owns_lock() || c->cells.empty() || c->water_state == WaterState::STEPPING) return;
  const WaterCell* w = c->cells.find(*tile);
  if (!w || !(w->amount > 0)) return;
  const Vec2i targets[] = {*tile + Vec2i{1, -1}, *tile + Vec2i{-1, -1}};
  chunkData* holders[2] = {};
  std::vector<std::unique_lock<std::mutex>> others;
  for (int i = 0; i < 2; ++i) {
    holders[i] = m_chunks->findChunk(chunkcoords::chunkOfTile(targets[i]));
    // All or nothing: water must not vanish into a chunk that is missing or busy.
    if (!holders[i]) return;
    // Locking a mutex this thread already holds is undefined, so a target in the starting chunk,
    // or in the same chunk as the first target, takes no second lock.
    if (holders[i] == c || (i == 1 && holders[1] == holders[0])) continue;
    others.emplace_back(holders[i]->water_mutex, std::try_to_lock);
    // Nothing has been changed up to this point, so returning here only releases the locks taken
    // so far and leaves the water as it was.
    if (!others.back().owns_lock()) return;
  }
  // Read before the erase below, which ends the life of the cell w points to.
  const double half = w->amount * 0.5;
  c->cells.erase(*tile);
  c->active_cells.erase(*tile);
  for (int i = 0; i < 2; ++i) {
    holders[i]->cells.set(targets[i], WaterCell{half, false, 0});
    holders[i]->active_cells.set(targets[i], 0);
  }
}

// True only when water was actually removed; a busy chunk, a missing record and a dry cell all
// give false, so a caller may simply try again later.
bool TileMaps::deleteWaterAtLocation(Vec2 worldpos) {
  auto tile = TileHits::tileAt(worldpos);
  chunkData* c = tile ? m_chunks->findChunk(chunkcoords::chunkOfTile(*tile)) : nullptr;
  if (!c) return false;
  std::unique_lock<std::mutex> lock(c->water_mutex, std::try_to_lock);
  if (!lock.owns_lock()) return false;
  const WaterCell* w = c->cells.find(*tile);
  if (!w || !(w->amount > 0)) return false;
  c->cells.erase(*tile);
  c->active_cells.erase(*tile);
  // Wakes the cells beside the hole and in row y - 1, so that settled water is looked at again and
  // can flow in. A neighbour may belong to another chunk: for tile (16, 5), tile (15, 5) does.
  for (Vec2i t : {*tile + Vec2i{1, 0}, *tile + Vec2i{-1, 0}, *tile + Vec2i{0, -1}}) {
    chunkData* n = m_chunks->findChunk(chunkcoords::chunkOfTile(t));
    if (!n) continue;
    std::unique_lock<std::mutex> other;
    // The starting chunk's lock is already held; only a different chunk needs its own.
    if (n != c) {
      other = std::unique_lock<std::mutex>(n->water_mutex, std::try_to_lock);
      if (!other.owns_lock()) continue;  // busy: it wakes with its own step
    }
    // Only cells that exist are woken, so no active entry is made for a tile without a water cell.
    if (n->cells.contains(t)) n->active_cells.set(t, 0);
  }
  return true;
}

// --- saved world

engine::Json TileMaps::getChunks() const { return m_chunks->saveChunks(); }

void TileMaps::setChunks(const engine::Json& world) { m_chunks->loadChunks(world); }

// --- hits, blasts, debris

bool TileMaps::hit(Vec2 position, Vec2 velocity, engine::Node* by, double charge) {
  return m_hits->hit(position, velocity, by, charge);
}

void TileMaps::destroyTiles(Vec2i tilepos, int radius, int strength) { m_hits->destroyTiles(tilepos, radius, strength); }

void TileMaps::destroyTile(Vec2i tile, bool drop) { m_hits->destroyTile(tile, drop); }

void TileMaps::spawnDebris(Vec2i tile, const BlockData* block) { m_hits->spawnDebris(tile, block); }

void TileMaps::collideDebris(Vec2 position, const BlockData* block, int count, bool share) {
  m_hits->collideDebris(position, block, count, share);
}

bool TileMaps::collideDebrisInternal(Vec2 position, const BlockData* block) {
  return m_hits->collideDebrisInternal(position, block);
}

// Single player breaks the tiles directly. In a network game the host breaks them and then tells
// the others, while a client does nothing yet; its turn comes in receiveDestroyTiles().
void TileMaps::blast(Vec2i tilepos, int radius, int strength) {
  if (isNetworkGame()) {
    // Clients break the tiles when the host's message arrives.
    if (!isHost()) return;
    m_hits->destroyTiles(tilepos, radius, strength);
    // The same message an explosion sends; the hook, when set, replaces the session's network.
    if (network.sendDestroyTiles) network.sendDestroyTiles(tilepos, radius, strength);
    else if (SessionNetwork* net = m_globals.services.network) net->sendDestroyTiles(tilepos, radius, strength);
    return;
  }
  m_hits->destroyTiles(tilepos, radius, strength);
}

void TileMaps::receiveDestroyTiles(const engine::Json& data, bool fromHost) {
  if (!fromHost) {
    engine::Log::warn("Tile destruction from a peer that is not the host; ignored");
    return;
  }
  const engine::Json* pos = engine::json::find(data, "tilepos");
  auto x = pos ? engine::json::at<int64_t>(*pos, 0, INT64_MIN) : INT64_MIN;
  auto y = pos ? engine::json::at<int64_t>(*pos, 1, INT64_MIN) : INT64_MIN;
  // A missing or mistyped number reads as INT64_MIN and is refused with the rest.
  const int64_t radius = engine::json::get<int64_t>(data, "radius", INT64_MIN);
  const int64_t strength = engine::json::get<int64_t>(data, "strength", INT64_MIN);
  // Multiplied as 64-bit so the product cannot overflow an int. Coordinates beyond the largest
  // chunk are refused before they are narrowed below.
  const int64_t limit = int64_t(chunkcoords::kMaxChunkCoord) * chunkcoords::CHUNKSIZE;
  // The INT64_MIN tests must come first: that value has no positive counterpart, so llabs() on it
  // would overflow. A missing radius fails as negative and a missing strength fails the 32-bit
  // range. The upper radius bound limits how much work one message can cause.
  if (x == INT64_MIN || y == INT64_MIN || std::llabs(x) > limit || std::llabs(y) > limit || radius < 0 ||
      radius > TileHits::MAX_BLAST_RADIUS || strength < INT32_MIN || strength > INT32_MAX) {
    engine::Log::warn("Tile destruction message with a bad tile position, radius or strength; ignored");
    return;
  }
  m_hits->destroyTiles({int(x), int(y)}, int(radius), int(strength));
}

void TileMaps::receiveDebrisCollision(const engine::Json& landings, bool fromHost) {
  m_hits->receiveDebrisCollision(landings, fromHost);
}

// Returns null without any effect when the record is not an explosion or this node has no parent
// to place it under.
engine::Node* TileMaps::explode(const Record& explosion, Vec2 worldpos, engine::Node* cause) {
  const auto* blast = dynamic_cast<const ExplosionData*>(&explosion);
  engine::Node* root = parent();
  if (!blast || !root) return nullptr;
  return blast->explode(root, worldpos, cause);
}

}  // namespace game
