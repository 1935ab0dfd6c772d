/*
 * Joins the parts of the chunk world into one scene node: streaming, water, darkness, occupants,
 * saves and edges work on one chunk pool, and many methods here pass straight to one of them. Kept
 * here are the tile access, the layout switch and the order of the frame's steps. setTile carries
 * one tile change to the drawn layers, the block map, the collision grid, the water and the edges.
 * Worker tasks read the generator's layout, so it is exchanged only after waitIdle.
 */
#include "game/world/TileMapChunks.h"

#include <mutex>

#include "engine/core/SceneTree.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/content/LayoutData.h"
#include "game/content/ProcGen.h"
#include "game/session/Globals.h"
#include "game/world/MapGenerator.h"

namespace game {

using engine::Json;
using engine::Node;
using engine::Node2D;
using engine::TileLayer;
namespace cc = chunkcoords;

// The parts keep references to one another and to the pool, the workers and the settings held by
// this node, so none of them can outlive it.
TileMapChunks::TileMapChunks(Globals& globals, Visibility& visibility, MapGenerator& generator, int threads)
    : Node2D("TileMapChunks"),
      m_globals(globals),
      m_generator(generator),
      m_workers(threads),
      m_windows(globals, visibility),
      m_saves(generator),
      m_occupants(m_chunks, *this, m_layers),
      m_darkness(globals, visibility, m_chunks, m_layers, darknessEnabled, makeBackgroundLight),
      m_water(m_chunks, m_workers, m_windows, m_layers, updateChunkWater, generateChunkWater, makeWaterMesh),
      m_streaming({globals, generator, m_chunks, m_workers, m_windows, m_layers, *this, m_darkness, m_water,
                   m_occupants, m_saves, spawnDebris, makeBackgroundLight, generationAllowed, chunkBudget}),
      m_edges(m_chunks, [this](Vec2i tile) {
        const chunkData* rec = m_chunks.find(cc::chunkOfTile(tile));
        // A chunk that is not fully generated answers Unknown, so no edge is drawn towards blocks
        // that may still appear.
        if (!rec || rec->state != ChunkState::GENERATED) return TileEdges::Fill::Unknown;
        const int solid = m_generator.content ? m_generator.content->firstSolidTileId : 0;
        const int id = getTileData(tile);
        // With a first solid id of 10, tile id 10 is Solid while 9 and -1 are Open. Without
        // content the limit is 0, and any block counts as solid.
        return id >= 0 && id >= solid ? TileEdges::Fill::Solid : TileEdges::Fill::Open;
      }) {
  // Globals points at this node from here on, and the three signals keep the occupants in step
  // with entities as they come, move and go.
  m_globals.tilemapchunks = this;
  m_globals.onRegisterEntity.connect(this, [this](Node* e) { onRegisterEntity(e); });
  m_globals.onUpdateEntity.connect(this, [this](Node* e) { onUpdateEntity(e); });
  m_globals.onRemoveEntity.connect(this, [this](Node* e) { onRemoveEntity(e); });
}

TileMapChunks::~TileMapChunks() {
  shutdown();
  // Entities and fragments in the scene outlive this node; their links must not dangle.
  m_occupants.unlinkAll();
  // The physics world is only borrowed, so the collision the chunks put there has to be taken out
  // by hand.
  m_streaming.removeAllCollision();
}

void TileMapChunks::shutdown() { m_workers.shutdown(); }

int TileMapChunks::drainResults() { return m_workers.drain(); }

void TileMapChunks::enterTree() {
  // The flag keeps a second call from connecting twice, which would leave one connection that
  // exitTree cannot undo.
  if (!m_flushConnected && tree()) {
    m_flushConnection = tree()->onFlush.connect(this, [this] { drainResults(); });
    m_flushConnected = true;
  }
}

void TileMapChunks::exitTree() {
  if (m_flushConnected && tree()) tree()->onFlush.disconnect(m_flushConnection);
  // Cleared so that the node connects again if it re-enters a tree.
  m_flushConnected = false;
  m_occupants.freeDetachedEntities();
}

void TileMapChunks::setTileSets(engine::TileSetPtr tileset, engine::TileSetPtr dataTileset) {
  m_streaming.setTileSets(std::move(tileset), std::move(dataTileset));
}

void TileMapChunks::setPhysicsWorld(engine::PhysicsWorld* world) { m_streaming.setPhysicsWorld(world); }

// --- frame driver

void TileMapChunks::updateChunks() {
  // The reveal runs every frame; the water waits for its own tick.
  revealDarkness();
  fadeDarkness();
  m_water.update(m_globals.timeSinceStart);
  // Runs each frame to give newly enabled chunks their edge layers; single tile changes come
  // through setTile instead.
  m_edges.update();
}

void TileMapChunks::expandTilemap() { m_streaming.expandTilemap(); }

TileMapChunks::Window TileMapChunks::getScreenChunkRect(const Node2D* player) const {
  return m_windows.getScreenChunkRect(player);
}

std::vector<TileMapChunks::Window> TileMapChunks::activeWindows() const { return m_windows.activeWindows(); }

// --- streaming

bool TileMapChunks::enableChunk(Vec2i coord) { return m_streaming.enableChunk(coord); }

bool TileMapChunks::disableChunk(Vec2i coord) { return m_streaming.disableChunk(coord); }

void TileMapChunks::queueGeneration(Vec2i coord) { m_streaming.queueGeneration(coord); }

void TileMapChunks::generateCompleted(Vec2i coord, std::shared_ptr<GeneratedChunk> result) {
  m_streaming.generateCompleted(coord, std::move(result));
}

void TileMapChunks::processCompletedChunk(Vec2i coord, const GeneratedChunk& result) {
  m_streaming.processCompletedChunk(coord, result);
}

void TileMapChunks::clearChunk(Vec2i coord) { m_streaming.clearChunk(coord); }

void TileMapChunks::clear() {
  m_streaming.clear();
  m_layout = nullptr;
  // Running tasks read the generator's layout.
  m_workers.waitIdle();
  // Only after the wait, or a running task could lose the layout while reading it.
  m_generator.layout = nullptr;
}

// A master cell covers 4 x 4 chunks: cell 2 spans chunks 8 to 11 and cell -1 spans -4 to -1 on
// each axis.
void TileMapChunks::clearLayoutMasterTemplate(Vec2i m) {
  for (int x = 4 * m.x; x <= 4 * m.x + 3; ++x)
    for (int y = 4 * m.y; y <= 4 * m.y + 3; ++y) clearChunk({x, y});
}

// Swaps the layout and clears the chunks that either layout shapes. Passing the current layout
// again acts as a refresh: its erased cells and then all its master cells are cleared. Null
// removes the layout.
void TileMapChunks::setLayout(LayoutData* newLayout) {
  if (!newLayout && !m_layout) return;
  if (m_layout) {
    // Cells that the new layout also holds are left to the last loop, so they are not cleared
    // twice.
    for (const auto& [cell, entry] : m_layout->master_chunks)
      if (!newLayout || !newLayout->master_chunks.count(cell)) clearLayoutMasterTemplate(cell);
    for (Vec2i cell : m_layout->ereased) clearLayoutMasterTemplate(cell);
    // This empties the list in the old layout object itself, so the erased cells are handled once.
    m_layout->ereased.clear();
  }
  m_layout = newLayout;
  // The old layout must stay in the generator until no task is reading it.
  m_workers.waitIdle();
  m_generator.layout = newLayout;
  // Cleared after the swap, so that whatever is generated for these chunks next reads the new
  // layout.
  if (newLayout)
    for (const auto& [cell, entry] : newLayout->master_chunks) clearLayoutMasterTemplate(cell);
}

// --- water

void TileMapChunks::updateWater(const std::shared_ptr<chunkData>& chunk, double clock) {
  m_water.updateWater(chunk, clock);
}

void TileMapChunks::updateWaterFinished(chunkData& chunk) { m_water.updateWaterFinished(chunk); }

void TileMapChunks::generateWater(const std::shared_ptr<chunkData>& chunk) { m_water.generateWater(chunk); }

void TileMapChunks::generateWaterFinished(chunkData& chunk, const ChunkWaterMesh& mesh) {
  m_water.generateWaterFinished(chunk, mesh);
}

ChunkNeighbours TileMapChunks::neighboursOf(Vec2i coord) const { return m_water.neighboursOf(coord); }

void TileMapChunks::wakeWater(Vec2i tile) { m_water.wakeWater(tile); }

void TileMapChunks::wakeBorderWater(Vec2i coord) { m_water.wakeBorderWater(coord); }

// --- darkness

Node2D* TileMapChunks::generateDarkness(std::map<Vec2i, engine::Ref<Node2D>>& table, Vec2i coord,
                                        const std::vector<Vec2i>& dark, const std::vector<Vec2i>& unrevealed,
                                        chunkData& owner) {
  return m_darkness.generateDarkness(table, coord, dark, unrevealed, owner);
}

std::vector<TileMapChunks::DarknessSource> TileMapChunks::darknessSources() const {
  return m_darkness.darknessSources(m_layout != nullptr);
}

bool TileMapChunks::removeDarkness(int sample, int reach, int side, Vec2i sourceCell, const DarknessSource& source,
                                   const engine::PhysicsWorld* space) {
  return m_darkness.removeDarkness(sample, reach, side, sourceCell, source, space);
}

void TileMapChunks::revealDarkness() { m_darkness.revealDarkness(m_streaming.physicsWorld(), m_layout != nullptr); }

void TileMapChunks::fadeDarkness() { m_darkness.fadeDarkness(); }

// --- tiles

int TileMapChunks::getTileData(Vec2i tile) const {
  const chunkData* rec = findChunk(cc::chunkOfTile(tile));
  if (!rec) return -1;
  auto it = rec->blocks.find(tile);
  return it == rec->blocks.end() ? -1 : it->second;
}

int TileMapChunks::getTileDataWorldPos(Vec2 pixel) const { return getTileData(cc::tileOf(pixel)); }

int TileMapChunks::getTileAlignment(Vec2i tile) const {
  const chunkData* rec = findChunk(cc::chunkOfTile(tile));
  if (!rec || !rec->tilemap) return 0;
  const Vec2i local = cc::localTile(tile);
  const TileLayer::Cell* cell = rec->tilemap->cellAt(local);
  // The front layer is asked only when the main layer draws nothing there, matching setTile, which
  // fills one of the two.
  if (!cell && rec->tilemap_front) cell = rec->tilemap_front->cellAt(local);
  if (!cell) return 0;
  // A cell flipped in x and transposed gives 1 + 4 = 5.
  return BlockData::encodeAlignment(cell->flipX, cell->flipY, cell->transpose);
}

// Three outcomes: the broken variant of `removed`, the given `block`, or an empty tile when all
// ids stay -1. Nothing happens while the chunk or its main layer is missing.
void TileMapChunks::setTile(Vec2i pos, const BlockData* block, const BlockData* removed, int alignment) {
  chunkData* rec = findChunk(cc::chunkOfTile(pos));
  if (!rec || !rec->tilemap) return;
  TileLayer* main = rec->tilemap.get();
  const Vec2i local = cc::localTile(pos);
  // Hashed from seed and position, so the same tile gets the same look each time and on every peer
  // with that seed.
  const int r = ProcGen::getRandom(m_generator.SEED, int64_t(pos.x), int64_t(pos.y));
  int dataId = -1, mainTile = -1, frontTile = -1, newId = -1;
  bool fx = false, fy = false, tr = false;
  // A block with small icons does not turn into its broken variant here, even if it has one; the
  // call then places `block` or clears.
  if (removed && removed->small_icons.empty() && removed->broken.data) {
    const TileLayer::Cell* cur = main->cellAt(local);
    // The variant follows the tile drawn now, so this is read before the cells are overwritten. If
    // no bucket matches, the tile ends up empty and `block` is not considered.
    const int bucket = removed->getTTSBucket(cur ? cur->tile : -1);
    if (bucket >= 0) {
      dataId = newId = removed->broken.data->id;
      mainTile = removed->broken.data->getTileIdFromBucket(bucket, r);
      // The variant keeps the alignment of the tile it replaces; the `alignment` argument counts
      // only for `block`.
      if (cur) fx = cur->flipX, fy = cur->flipY, tr = cur->transpose;
    }
  } else if (block) {
    dataId = newId = block->id;
    const int tile = block->getSingleTileId(r);
    // Blocks with top or bottom tiles are drawn in the front layer, and the main cell is then
    // emptied.
    if (block->hasTopTiles || block->hasBottomTiles) frontTile = tile;
    else mainTile = tile;
    fx = BlockData::isAlignmentFlippedX(alignment);
    fy = BlockData::isAlignmentFlippedY(alignment);
    tr = BlockData::isAlignmentTransposed(alignment);
  }
  // All layers are written, including those given -1, or a piece of the old block would remain in
  // the layer the new one does not use.
  if (TileLayer* data = rec->tilemap_data.get()) data->setCell(local, dataId);
  if (TileLayer* front = rec->tilemap_front.get()) front->setCell(local, frontTile, fx, fy, tr);
  main->setCell(local, mainTile, fx, fy, tr);
  rec->modified.set(pos, newId);
  {
    // Only the write to `blocks` holds the mutex; the braces release it before the physics, water
    // and edge steps.
    std::lock_guard lock(rec->water_mutex);
    rec->blocks[pos] = newId;
  }
  // A chunk without a collision grid is passed over. The grid is addressed by chunk and local
  // tile, unlike `blocks`.
  if (engine::PhysicsWorld* w = physicsWorld(); w && w->hasTileGrid(rec->coord)) w->setTile(rec->coord, local, dataId);
  // The neighbours are woken as well, since water beside the changed tile may now flow in or be
  // cut off; they may lie in another chunk.
  for (Vec2i d : {Vec2i{0, 0}, Vec2i{1, 0}, Vec2i{-1, 0}, Vec2i{0, -1}, Vec2i{0, 1}}) wakeWater(pos + d);
  // Must follow the write to `blocks`, because the edges ask getTileData for the fill and would
  // otherwise see the old block.
  m_edges.refreshAround(pos);
}

// --- entities and debris

void TileMapChunks::onRegisterEntity(Node* entity) { m_occupants.onRegisterEntity(entity); }

void TileMapChunks::onUpdateEntity(Node* entity) { m_occupants.onUpdateEntity(entity); }

void TileMapChunks::onRemoveEntity(Node* entity) { m_occupants.onRemoveEntity(entity); }

void TileMapChunks::addDebris(Node2D* fragment) { m_occupants.addDebris(fragment); }

void TileMapChunks::removeDebris(Node2D* fragment) { m_occupants.removeDebris(fragment); }

std::vector<Node*> TileMapChunks::getEntitiesInRadius(Vec2 position, float radius) const {
  return m_occupants.getEntitiesInRadius(position, radius);
}

std::vector<Node2D*> TileMapChunks::getDebrisInRadius(Vec2 position, float radius) const {
  return m_occupants.getDebrisInRadius(position, radius);
}

// --- saved chunks

Json TileMapChunks::saveChunks() const { return m_saves.saveChunks(m_chunks); }

// The saves restore chunks into the pool and return their coordinates, which are then queued with
// the streaming.
void TileMapChunks::loadChunks(const Json& world) {
  for (Vec2i c : m_saves.loadChunks(world, m_chunks)) m_streaming.queueSaved(c);
}

}  // namespace game
