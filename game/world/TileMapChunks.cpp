#include "game/world/TileMapChunks.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/content/LayoutData.h"
#include "game/content/ProcGen.h"
#include "game/session/Entity.h"
#include "game/session/Globals.h"
#include "game/session/SessionNetwork.h"
#include "game/session/Visibility.h"
#include "game/world/ChunkBulkCells.h"
#include "game/world/ChunkDebris.h"
#include "game/world/DarknessReveal.h"
#include "game/world/MapGenerator.h"

namespace game {

using engine::Json;
using engine::Node;
using engine::Node2D;
using engine::TileLayer;
namespace cc = chunkcoords;

namespace {

Vec2 positionOf(const Node* n) {
  if (auto* n2 = dynamic_cast<const Node2D*>(n)) return n2->position();
  return {};
}

bool alive(const Node* n) { return n && !n->isQueuedForDeletion(); }

template <class T>
bool eraseRef(std::vector<engine::Ref<T>>& list, const T* n) {
  auto it = std::find_if(list.begin(), list.end(), [n](const engine::Ref<T>& r) { return r == n; });
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

template <class T>
bool listed(const std::vector<engine::Ref<T>>& list, const T* n) {
  return std::any_of(list.begin(), list.end(), [n](const engine::Ref<T>& r) { return r == n; });
}

chunkData* linkOf(Chunk* c) { return static_cast<chunkData*>(c); }

// Saves may come back with whole numbers written as reals (3.0). The mask and the four
// numbers of each entity entry are integers to the decoder, so they are made so here;
// entity states stay as they came.
Json wholeNumbers(const Json& record) {
  auto whole = [](Json& v) {
    if (!v.is_number_float()) return;
    if (auto i = engine::json::as<int64_t>(v)) v = *i;
  };
  Json out = record;
  if (Json* mask = out.contains("") ? &out[""] : nullptr) whole(*mask);
  if (out.contains("e") && out["e"].is_array())
    for (Json& entry : out["e"])
      if (entry.is_array())
        for (size_t i = 0; i < entry.size() && i < 4; ++i) whole(entry[i]);
  return out;
}

}  // namespace

TileMapChunks::TileMapChunks(Globals& globals, Visibility& visibility, MapGenerator& generator, int threads)
    : Node2D("TileMapChunks"),
      m_globals(globals),
      m_visibility(visibility),
      m_generator(generator),
      m_pool(std::make_unique<engine::ThreadPool>(std::max(0, threads))) {
  m_globals.tilemapchunks = this;
  m_globals.onRegisterEntity.connect(this, [this](Node* e) { onRegisterEntity(e); });
  m_globals.onUpdateEntity.connect(this, [this](Node* e) { onUpdateEntity(e); });
  m_globals.onRemoveEntity.connect(this, [this](Node* e) { onRemoveEntity(e); });
}

TileMapChunks::~TileMapChunks() {
  shutdown();
  // Entities and fragments in the scene outlive this node; their links must not dangle.
  for (auto& [c, rec] : chunks) {
    for (auto& e : rec->entities)
      if (Entity* ent = asEntity(e.get())) ent->chunk = nullptr;
    for (auto& d : rec->debris)
      if (auto* f = dynamic_cast<ChunkDebris*>(d.get())) f->chunk = nullptr;
    removeCollision(*rec);
  }
}

void TileMapChunks::shutdown() {
  m_shuttingDown = true;
  m_pool->waitIdle();
  m_pool->drain();
  m_shuttingDown = false;
}

int TileMapChunks::drainResults() { return m_pool->drain(); }

void TileMapChunks::enterTree() {
  if (!m_flushConnected && tree()) {
    m_flushConnection = tree()->onFlush.connect(this, [this] { drainResults(); });
    m_flushConnected = true;
  }
}

void TileMapChunks::exitTree() {
  if (m_flushConnected && tree()) tree()->onFlush.disconnect(m_flushConnection);
  m_flushConnected = false;
  // Entities of inactive chunks are outside the scene and would not go with it.
  for (auto& [c, rec] : chunks)
    for (auto& e : rec->entities)
      if (Node* n = e.get(); n && rec->holds(n)) {
        if (Entity* ent = asEntity(n)) ent->chunk = nullptr;
        rec->freeDetached(n);
      }
}

void TileMapChunks::setTileSets(engine::TileSetPtr tileset, engine::TileSetPtr dataTileset) {
  m_tileset = std::move(tileset);
  m_dataTileset = std::move(dataTileset);
  if (auto* w = m_physics.get(); w && m_dataTileset) w->setTileSet(m_dataTileset);
}

void TileMapChunks::setPhysicsWorld(engine::PhysicsWorld* world) {
  if (m_physics.get() == world) return;
  for (auto& [c, rec] : activechunks) removeCollision(*rec);
  m_physics = world;
  if (!world) return;
  if (m_dataTileset) world->setTileSet(m_dataTileset);
  for (auto& [c, rec] : activechunks)
    if (TileLayer* d = rec->tilemap_data.get(); d && d->parent()) addCollision(*rec);
}

bool TileMapChunks::isHost() const {
  const SessionNetwork* net = m_globals.services.network;
  return !net || !net->isMultiplayerGame() || net->isHost();
}

bool TileMapChunks::darknessOn() const {
  if (darknessEnabled) return darknessEnabled();
  Json v = m_globals.services.settingOr("darkness", true);
  return v.is_boolean() ? v.get<bool>() : true;
}

std::unique_ptr<Node2D> TileMapChunks::newLight() const {
  std::unique_ptr<Node2D> l = makeBackgroundLight ? makeBackgroundLight() : nullptr;
  if (!l) l = std::make_unique<Node2D>("BackgroundLight");
  return l;
}

// --- records

chunkData* TileMapChunks::findChunk(Vec2i coord) const {
  const std::shared_ptr<chunkData>* rec = chunks.find(coord);
  return rec ? rec->get() : nullptr;
}

chunkData* TileMapChunks::findChunkWorldPos(Vec2 pixel) const { return findChunk(cc::chunkOfPixel(pixel)); }

chunkData* TileMapChunks::getChunk(Vec2i coord) {
  if (chunkData* rec = findChunk(coord)) return rec;
  return chunks.set(coord, std::make_shared<chunkData>(coord)).get();
}

chunkData* TileMapChunks::getChunkWorldPos(Vec2 pixel) { return getChunk(cc::chunkOfPixel(pixel)); }

// --- windows

TileMapChunks::Window TileMapChunks::getScreenChunkRect(const Node2D* player) const {
  const Vec2 pos = m_visibility.getScreenPos(player);
  const Vec2 size = m_visibility.getScreenSize(player);
  return {cc::chunkOfPixel(pos), cc::chunkOfPixel(pos + size)};
}

TileMapChunks::Window TileMapChunks::activeWindow(const Window& view) {
  return {{view.first.x - WINDOW_LEFT, view.first.y - WINDOW_UP}, {view.last.x + WINDOW_RIGHT, view.last.y + WINDOW_DOWN}};
}

std::vector<TileMapChunks::Window> TileMapChunks::activeWindows() const {
  std::vector<Window> out;
  if (m_globals.players.size() > 1) {
    for (const auto& [id, ref] : m_globals.players)
      if (const Node2D* p = ref.get()) out.push_back(activeWindow(getScreenChunkRect(p)));
  }
  if (out.empty()) out.push_back(activeWindow(getScreenChunkRect(m_globals.localPlayer.get())));
  return out;
}

// --- frame driver

void TileMapChunks::updateChunks() {
  // The reveal runs every frame; the water below waits for its own tick.
  revealDarkness();
  fadeDarkness();
  // At most one water tick per frame, 60 per second of game time.
  const double clock = m_globals.timeSinceStart;
  if (!(clock > nextTickTime)) return;
  nextTickTime = clock + 1.0 / 60.0;
  ++tickNr;
  if (!updateChunkWater) return;
  // Steps: each chunk column every fourth tick, columns side by side in different ticks.
  const std::vector<Vec2i> keys = activechunks.keys();
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
    const std::shared_ptr<chunkData>* sp = activechunks.find(*it);
    if (!sp) continue;
    chunkData& rec = **sp;
    if (rec.water_state != 0 || (int64_t(it->x) + tickNr) % 4 != 2) continue;
    // A neighbour's step may hold the lock for a moment; this chunk waits for a later tick.
    std::unique_lock lock(rec.water_mutex, std::try_to_lock);
    if (!lock.owns_lock() || rec.cells.empty()) continue;
    if (!rec.active_cells.empty()) rec.updatewater = true;
    lock.unlock();
    rec.water_state = 1;
    updateWater(*sp, clock);
  }
  if (!generateChunkWater || !makeWaterMesh) return;
  // Meshes: only chunks in the local view, two ticks after their step at the earliest.
  const Window view = getScreenChunkRect(nullptr);
  for (auto& [c, sp] : activechunks) {
    chunkData& rec = *sp;
    if (!view.contains(c) || rec.water_state != 2 || (int64_t(c.x) + tickNr) % 4 != 0) continue;
    std::unique_lock lock(rec.water_mutex, std::try_to_lock);
    if (!lock.owns_lock()) continue;
    const bool settled = rec.active_cells.empty() && rec.watermesh.valid() && !rec.updatewater;
    lock.unlock();
    if (settled) continue;
    rec.water_state = 3;
    generateWater(sp);
  }
}

ChunkNeighbours TileMapChunks::neighboursOf(Vec2i coord) const {
  ChunkNeighbours n;
  n.centre = coord;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const std::shared_ptr<chunkData>* sp = chunks.find(coord + Vec2i{dx, dy});
      if (sp && (*sp)->state == GENERATED) n.around[size_t((dy + 1) * 3 + (dx + 1))] = *sp;
    }
  return n;
}

void TileMapChunks::updateWater(const std::shared_ptr<chunkData>& chunk, double clock) {
  // The worker gets the records it may touch now; it never reads the chunk table.
  ChunkNeighbours around = neighboursOf(chunk->coord);
  if (!around.at(chunk->coord)) around.around[4] = chunk;
  const int64_t timestamp = int64_t(std::floor(15.0 * clock));
  auto rule = updateChunkWater;
  engine::ThreadPool* pool = m_pool.get();
  m_pool->submit([this, pool, chunk, around = std::move(around), timestamp, rule] {
    {
      std::lock_guard lock(chunk->water_mutex);
      if (rule) rule(*chunk, around, timestamp);
    }
    pool->post([this, chunk] {
      if (!m_shuttingDown) updateWaterFinished(*chunk);
    });
  });
}

void TileMapChunks::updateWaterFinished(chunkData& chunk) { chunk.water_state = 2; }

void TileMapChunks::generateWater(const std::shared_ptr<chunkData>& chunk) {
  auto build = generateChunkWater;
  engine::ThreadPool* pool = m_pool.get();
  m_pool->submit([this, pool, chunk, build] {
    std::unique_lock lock(chunk->water_mutex, std::try_to_lock);
    if (!lock.owns_lock()) {
      // Busy: back to "stepped" so that a later tick tries the build again, instead of
      // leaving the chunk in "meshing" for good.
      pool->post([this, chunk] {
        if (!m_shuttingDown && chunk->water_state == 3) chunk->water_state = 2;
      });
      return;
    }
    auto mesh = std::make_shared<ChunkWaterMesh>();
    if (!chunk->cells.empty() && build) *mesh = build(*chunk);
    lock.unlock();
    pool->post([this, chunk, mesh] {
      if (!m_shuttingDown) generateWaterFinished(*chunk, *mesh);
    });
  });
}

void TileMapChunks::generateWaterFinished(chunkData& chunk, const ChunkWaterMesh& mesh) {
  std::unique_lock lock(chunk.water_mutex, std::try_to_lock);
  if (!lock.owns_lock()) {
    // The new mesh is dropped and the old one stays until the next build.
    chunk.water_state = 0;
    return;
  }
  Node2D* old = chunk.watermesh.get();
  if (chunk.cells.empty()) {
    chunk.watermesh.reset();
    lock.unlock();
    freeNode(chunk, old);
    chunk.water_state = 0;
    return;
  }
  std::unique_ptr<Node2D> node = makeWaterMesh ? makeWaterMesh(mesh) : nullptr;
  Node2D* made = node.get();
  if (made) {
    made->setPosition(cc::chunkOrigin(chunk.coord));
    chunk.watermesh = made;
  }
  const bool asleep = chunk.active_cells.empty();
  lock.unlock();
  if (old && old != made) freeNode(chunk, old);
  if (asleep) chunk.updatewater = false;
  if (made) {
    Node* layer = m_layers.water.get();
    if (chunk.active && layer) layer->addChild(std::move(node));
    else chunk.detached.push_back({std::move(node), m_layers.water});
  }
  chunk.water_state = 0;
}

void TileMapChunks::expandTilemap() {
  lastFrame = {};
  const std::vector<Window> windows = activeWindows();
  disableChunks(windows);
  enableChunks(windows);
  submitGeneration();
  processCompleted();
}

void TileMapChunks::disableChunks(const std::vector<Window>& windows) {
  for (Vec2i c : activechunks.keys()) {
    if (lastFrame.disabled >= MAX_DISABLE_PER_FRAME) break;
    const bool inside = std::any_of(windows.begin(), windows.end(), [c](const Window& w) { return w.contains(c); });
    if (!inside && disableChunk(c)) ++lastFrame.disabled;
  }
}

void TileMapChunks::enableChunks(const std::vector<Window>& windows) {
  for (const Window& w : windows)
    for (int y = w.first.y; y <= w.last.y; ++y)
      for (int x = w.first.x; x <= w.last.x; ++x) {
        chunkData* rec = getChunk({x, y});
        if (rec->state == EMPTY) {
          generatingChunks.push_back(rec->coord);
          rec->state = QUEUEGENERATION;
          ++lastFrame.queued;
        } else if (rec->state == GENERATED && lastFrame.enabled < MAX_ENABLE_PER_FRAME) {
          if (enableChunk(rec->coord)) ++lastFrame.enabled;
        }
      }
}

void TileMapChunks::submitGeneration() {
  if (generationAllowed && !generationAllowed()) return;
  if (generatingChunks.empty()) {
    // Saved chunks out of view are built in the background, one per quiet frame.
    std::optional<Vec2i> c = savegame_chunks.firstKey();
    if (!c) return;
    savegame_chunks.erase(*c);
    chunkData* rec = findChunk(*c);
    if (rec && rec->state == EMPTY) {
      submitTask(*rec);
      ++lastFrame.submitted;
    }
    return;
  }
  const size_t n = generatingChunks.size();
  const size_t take = std::min(n, 1 + n / 10);
  for (size_t i = 0; i < take && !generatingChunks.empty(); ++i) {
    const Vec2i c = generatingChunks.front();
    generatingChunks.pop_front();
    // A chunk cleared and queued again stands twice in the queue: one task serves both.
    auto again = std::find(generatingChunks.begin(), generatingChunks.end(), c);
    if (again != generatingChunks.end()) generatingChunks.erase(again);
    chunkData* rec = findChunk(c);
    if (!rec) continue;
    // A record that already has a task (or its tiles) must not get a second one.
    if (rec->state != EMPTY && rec->state != QUEUEGENERATION) continue;
    submitTask(*rec);
    ++lastFrame.submitted;
  }
}

void TileMapChunks::submitTask(chunkData& chunk) {
  chunk.state = GENERATING;
  const uint64_t ticket = ++m_nextTicket;
  chunk.generationTicket = ticket;
  // The task reads copies, never the records or tables the main thread keeps changing.
  if (!m_dmapSnapshot || *m_dmapSnapshot != dmap) m_dmapSnapshot = std::make_shared<const Json>(dmap);
  std::shared_ptr<const Json> names = m_dmapSnapshot;
  std::shared_ptr<const Json> saved = chunk.data ? std::make_shared<const Json>(*chunk.data) : nullptr;
  const Vec2i coord = chunk.coord;
  const bool host = isHost();
  const MapGenerator* gen = &m_generator;
  engine::ThreadPool* pool = m_pool.get();
  m_pool->submit([this, gen, pool, coord, saved, names, host, ticket] {
    std::optional<GeneratedChunk> r = gen->generate(coord, saved.get(), *names, host);
    if (!r) return;  // logged by the generator; the chunk stays GENERATING
    auto result = std::make_shared<GeneratedChunk>(std::move(*r));
    pool->post([this, coord, result, ticket] { onTaskResult(coord, result, ticket); });
  });
}

void TileMapChunks::onTaskResult(Vec2i coord, std::shared_ptr<GeneratedChunk> result, uint64_t ticket) {
  if (m_shuttingDown) return;
  chunkData* rec = findChunk(coord);
  // Overtaken: the chunk was cleared, or cleared and submitted again, meanwhile.
  if (!rec || rec->generationTicket != ticket || rec->state != GENERATING) return;
  generateCompleted(coord, std::move(result));
}

void TileMapChunks::generateCompleted(Vec2i coord, std::shared_ptr<GeneratedChunk> result) {
  if (!result) return;
  auto layer = std::make_unique<TileLayer>("Data", m_dataTileset);
  layer->setPosition(cc::chunkOrigin(coord));
  layer->hide();  // carries block ids and collision, never drawn
  chunkbulk::fill(*layer, result->tilemapdata);

  chunkData* rec = getChunk(coord);
  {
    std::lock_guard lock(rec->water_mutex);
    rec->cells.clear();
    rec->active_cells.clear();
    for (const auto& [p, cell] : result->cells) {
      if (!cc::tileInChunk(p, coord)) continue;
      rec->cells.set(p, cell);
      rec->active_cells.set(p, 0);
    }
    rec->blocks = std::move(result->datatiles);
  }
  if (TileLayer* old = rec->tilemap_data.get()) {
    removeCollision(*rec);
    freeNode(*rec, old);
  }
  TileLayer* data = layer.get();
  rec->tilemap_data = data;
  if (rec->active) {
    addChild(std::move(layer));
    addCollision(*rec);
  } else {
    rec->detached.push_back({std::move(layer), engine::Ref<Node>(this)});
  }
  completedChunks.push_back({coord, std::move(result), rec->generationTicket});
}

void TileMapChunks::processCompleted() {
  while (lastFrame.processed < MAX_PROCESS_PER_FRAME && !completedChunks.empty()) {
    CompletedChunk done = std::move(completedChunks.front());
    completedChunks.pop_front();
    chunkData* rec = findChunk(done.coord);
    if (!rec || rec->generationTicket != done.ticket || rec->state != GENERATING || !done.result) continue;
    processCompletedChunk(done.coord, *done.result);
    ++lastFrame.processed;
  }
}

void TileMapChunks::processCompletedChunk(Vec2i coord, const GeneratedChunk& result) {
  const Vec2 origin = cc::chunkOrigin(coord);
  auto makeLayer = [&](const char* name, const std::vector<int32_t>& bulk) {
    auto l = std::make_unique<TileLayer>(name, m_tileset);
    l->setPosition(origin);
    chunkbulk::fill(*l, bulk);
    return l;
  };
  auto back = makeLayer("Back", result.tilemapback);
  auto main = makeLayer("Main", result.tilemap);
  auto front = makeLayer("Front", result.tilemapfront);

  chunkData* rec = getChunk(coord);
  std::map<Vec2i, engine::Ref<Node2D>> table;
  Node2D* dark = generateDarkness(table, coord, result.darkness, result.ldarkness, *rec);

  // Created while the chunk is inactive: the entity handlers detach each one at once.
  for (const GeneratedEntity& ge : result.entities) {
    if (!ge.data) continue;
    Json conf = ge.conf && ge.conf->is_object() ? *ge.conf : Json::object();
    int oid = -1;
    if (ge.oid && *ge.oid >= 0 && *ge.oid <= INT_MAX) oid = int(*ge.oid);
    Node* made = m_globals.createEntity(const_cast<Record*>(ge.data), Vec2{float(ge.pos.x * 8), float(ge.pos.y * 8)},
                                        Json{{"conf", std::move(conf)}}, oid);
    if (made && ge.state)
      if (auto* st = findOperation<StatefulEntity>(made)) st->setState(*ge.state);
  }
  if (spawnDebris)
    for (const auto& [block, points] : result.debris)
      if (block)
        for (Vec2 p : points) spawnDebris(p, *block);

  rec->tilemap_back = back.get();
  rec->tilemap = main.get();
  rec->tilemap_front = front.get();
  rec->detached.push_back({std::move(back), m_layers.backTilemaps});
  rec->detached.push_back({std::move(main), m_layers.tilemaps});
  rec->detached.push_back({std::move(front), m_layers.frontTilemaps});
  rec->darkness = dark;
  rec->darkness_lights = std::move(table);
  rec->state = GENERATED;
  rec->modified.clear();
  for (const auto& [p, id] : result.modified) rec->modified.set(p, id);
  rec->biome = result.biome;

  std::unique_ptr<Node2D> light = newLight();
  light->setPosition(Vec2{float(result.lightPos.x * 8), float(result.lightPos.y * 8)});
  light->setModulate(result.lightColor);
  rec->lights.push_back(light.get());
  rec->detached.push_back({std::move(light), m_layers.lights});
}

Node2D* TileMapChunks::generateDarkness(std::map<Vec2i, engine::Ref<Node2D>>& table, Vec2i coord,
                                        const std::vector<Vec2i>& dark, const std::vector<Vec2i>& unrevealed,
                                        chunkData& owner) {
  table.clear();
  if (!darknessOn()) return nullptr;
  auto node = std::make_unique<Node2D>("Darkness");
  node->setPosition(cc::chunkOrigin(coord));
  node->setModulate(Color(1, 1, 1, 0.4f));
  for (Vec2i cell : unrevealed) {
    if (cell.x < 0 || cell.y < 0 || cell.x > 3 || cell.y > 3) continue;
    if (std::find(dark.begin(), dark.end(), cell) != dark.end()) {
      std::unique_ptr<Node2D> blob = newLight();
      blob->setPosition(Vec2{float(cell.x * 32), float(cell.y * 32)});
      blob->setScale({1, 1});
      blob->setModulate(Color(1, 1, 1, 1));
      table[cell] = static_cast<Node2D*>(node->addChild(std::move(blob)));
    } else {
      table[cell] = engine::Ref<Node2D>();
    }
  }
  Node2D* out = node.get();
  owner.detached.push_back({std::move(node), m_layers.darknessLayer});
  return out;
}

// --- darkness reveal

std::vector<TileMapChunks::DarknessSource> TileMapChunks::darknessSources() const {
  std::vector<DarknessSource> out;
  auto add = [&out](const Node* n) {
    const auto* n2 = dynamic_cast<const Node2D*>(n);
    if (!n2 || n2->isQueuedForDeletion()) return;
    const Vec2 p = n2->globalPosition();
    if (std::isfinite(p.x) && std::isfinite(p.y)) out.push_back({p, n2});
  };
  for (const auto& [id, ref] : m_globals.players) add(ref.get());
  if (m_globals.players.empty()) add(m_globals.localPlayer.get());
  // Until there is a player the free-fly camera stands in for it, so the demo world can
  // be explored: the centre of the local view reveals like a player would. Editor world
  // views (with a layout) have no such camera.
  if (!m_globals.localPlayer.get() && !layout) {
    const Vec2 c = m_visibility.getScreenPos(nullptr) + m_visibility.getScreenSize(nullptr) * 0.5f;
    if (std::isfinite(c.x) && std::isfinite(c.y)) out.push_back({c, nullptr});
  }
  for (const auto& l : m_globals.dlights) add(l.get());
  return out;
}

bool TileMapChunks::removeDarkness(int sample, int reach, int side, Vec2i sourceCell, const DarknessSource& source,
                                   const engine::PhysicsWorld* space) {
  namespace dr = darknessreveal;
  const std::optional<Vec2i> d = dr::sampleOffset(m_globals.ticksSinceStart, sample, reach, side);
  if (!d) return false;
  const Vec2i target = sourceCell + *d;
  chunkData* rec = findChunk(dr::chunkOfCell(target));
  if (!rec || !rec->darkness.get()) return false;
  auto cell = rec->darkness_lights.find(dr::localCell(target));
  if (cell == rec->darkness_lights.end()) return false;
  const Vec2 corner = dr::cellCorner(target);
  if (space) {
    engine::RayQuery q;
    q.from = source.position;
    q.to = corner;
    q.filter.mask = engine::layerBit(1);
    if (source.self) q.filter.exclude.push_back(source.self);
    const engine::PhysicsHit hit = space->intersectRay(q);
    if (hit && (hit.position - corner).length() > dr::SIGHT_SLACK) return false;
  }
  if (Node2D* blob = cell->second.get(); alive(blob)) removingDarknessLights.push_back(blob);
  rec->darkness_lights.erase(cell);
  return true;
}

void TileMapChunks::revealDarkness() {
  namespace dr = darknessreveal;
  const std::vector<DarknessSource> sources = darknessSources();
  const engine::PhysicsWorld* space = m_physics.get();
  for (const DarknessSource& s : sources) {
    const Vec2i cell = dr::cellOfPixel(s.position);
    for (int i = 0; i < dr::FAR_SAMPLES; ++i)
      removeDarkness(i, dr::FAR_REACH, dr::squareSide(dr::FAR_REACH), cell, s, space);
    for (int i = 0; i < dr::NEAR_SAMPLES; ++i)
      removeDarkness(i, dr::NEAR_REACH, dr::squareSide(dr::NEAR_REACH), cell, s, space);
  }
}

void TileMapChunks::fadeDarkness() {
  size_t kept = 0;
  for (size_t i = 0; i < removingDarknessLights.size(); ++i) {
    Node2D* blob = removingDarknessLights[i].get();
    if (!alive(blob)) continue;  // freed with its chunk meanwhile
    const float a = darknessreveal::fadeStep(blob->modulate().a);
    if (a > 0) {
      blob->setModulate(Color(1, 1, 1, a));
      removingDarknessLights[kept++] = removingDarknessLights[i];
    } else {
      blob->queueFree();
    }
  }
  removingDarknessLights.resize(kept);
}

// --- enabling and disabling

bool TileMapChunks::enableChunk(Vec2i coord) {
  const std::shared_ptr<chunkData>* shared = chunks.find(coord);
  if (!shared || (*shared)->active) return false;
  chunkData& rec = **shared;
  rec.active = true;
  activechunks.set(coord, *shared);
  Node* root = m_layers.sceneRoot.get();

  for (auto& e : std::vector<engine::Ref<Node>>(rec.entities))
    if (Node* n = e.get(); n && !n->parent()) rec.attach(n, root, true);
  {
    std::lock_guard lock(rec.water_mutex);
    if (Node2D* mesh = rec.watermesh.get(); mesh && !mesh->parent()) rec.attach(mesh, m_layers.water.get());
  }
  wakeBorderWater(coord);
  for (auto& l : rec.lights)
    if (Node2D* n = l.get(); n && !n->parent()) rec.attach(n, m_layers.lights.get());
  for (auto& d : std::vector<engine::Ref<Node2D>>(rec.debris))
    if (Node2D* n = d.get(); n && !n->parent()) rec.attach(n, root, true);
  if (TileLayer* data = rec.tilemap_data.get(); data && !data->parent()) {
    if (rec.attach(data, this)) addCollision(rec);
    if (TileLayer* l = rec.tilemap.get()) rec.attach(l, m_layers.tilemaps.get());
    if (TileLayer* l = rec.tilemap_back.get()) rec.attach(l, m_layers.backTilemaps.get());
    if (TileLayer* l = rec.tilemap_front.get()) rec.attach(l, m_layers.frontTilemaps.get());
    if (Node2D* d = rec.darkness.get()) rec.attach(d, m_layers.darknessLayer.get());
  }
  return true;
}

bool TileMapChunks::disableChunk(Vec2i coord) {
  chunkData* rec = findChunk(coord);
  if (!rec || !rec->active) return false;
  rec->active = false;
  activechunks.erase(coord);
  for (auto& e : rec->entities)
    if (Node* n = e.get(); n && n->parent()) rec->detach(n);
  std::erase_if(rec->entities, [](const engine::Ref<Node>& r) { return !r.valid(); });
  {
    std::lock_guard lock(rec->water_mutex);
    if (Node2D* mesh = rec->watermesh.get(); mesh && mesh->parent()) rec->detach(mesh);
  }
  for (auto& l : rec->lights)
    if (Node2D* n = l.get(); n && n->parent()) rec->detach(n);
  for (auto& d : rec->debris)
    if (Node2D* n = d.get(); n && n->parent()) rec->detach(n);
  if (TileLayer* data = rec->tilemap_data.get(); data && data->parent()) {
    removeCollision(*rec);
    rec->detach(data);
  }
  if (TileLayer* main = rec->tilemap.get(); main && main->parent()) {
    rec->detach(main);
    if (TileLayer* l = rec->tilemap_back.get()) rec->detach(l);
    if (TileLayer* l = rec->tilemap_front.get()) rec->detach(l);
    if (Node2D* d = rec->darkness.get()) rec->detach(d);
  }
  return true;
}

void TileMapChunks::addCollision(chunkData& chunk) {
  engine::PhysicsWorld* w = m_physics.get();
  TileLayer* data = chunk.tilemap_data.get();
  if (!w || !data) return;
  std::vector<int> cells(size_t(CHUNKSIZE * CHUNKSIZE), -1);
  for (int y = 0; y < CHUNKSIZE; ++y)
    for (int x = 0; x < CHUNKSIZE; ++x) cells[size_t(y * CHUNKSIZE + x)] = data->getCell({x, y});
  w->addTileGrid(chunk.coord, cc::chunkOrigin(chunk.coord), TILESIZE, {CHUNKSIZE, CHUNKSIZE}, std::move(cells));
}

void TileMapChunks::removeCollision(chunkData& chunk) {
  if (engine::PhysicsWorld* w = m_physics.get()) w->removeTileGrid(chunk.coord);
}

// --- clearing

void TileMapChunks::freeNode(chunkData& chunk, Node* n) {
  if (!n || chunk.freeDetached(n)) return;
  n->queueFree();
}

void TileMapChunks::freeChunkNodes(chunkData& rec) {
  for (auto& e : rec.entities)
    if (Node* n = e.get()) {
      if (Entity* ent = asEntity(n)) ent->chunk = nullptr;
      freeNode(rec, n);
    }
  rec.entities.clear();
  // Fragments lying in a cleared chunk would keep a link to a record that is gone.
  for (auto& d : rec.debris)
    if (Node2D* n = d.get()) {
      if (auto* f = dynamic_cast<ChunkDebris*>(n)) f->chunk = nullptr;
      freeNode(rec, n);
    }
  rec.debris.clear();
  for (auto& l : rec.lights) freeNode(rec, l.get());
  rec.lights.clear();
  removeCollision(rec);
  for (TileLayer* l : {rec.tilemap.get(), rec.tilemap_data.get(), rec.tilemap_front.get(), rec.tilemap_back.get()})
    freeNode(rec, l);
  freeNode(rec, rec.darkness.get());
  rec.darkness_lights.clear();
  {
    std::lock_guard lock(rec.water_mutex);
    freeNode(rec, rec.watermesh.get());
    rec.watermesh.reset();
  }
  rec.detached.clear();
}

void TileMapChunks::clearChunk(Vec2i coord) {
  const std::shared_ptr<chunkData>* found = chunks.find(coord);
  if (!found) return;
  std::shared_ptr<chunkData> rec = *found;  // a water task may still hold it
  freeChunkNodes(*rec);
  rec->active = false;
  rec->generationTicket = 0;
  chunks.erase(coord);
  activechunks.erase(coord);
}

void TileMapChunks::clear() {
  for (Vec2i c : chunks.keys()) clearChunk(c);
  generatingChunks.clear();
  completedChunks.clear();
  chunks.clear();
  activechunks.clear();
  layout = nullptr;
  // Running tasks read the generator's layout.
  m_pool->waitIdle();
  m_generator.layout = nullptr;
}

void TileMapChunks::clearLayoutMasterTemplate(Vec2i m) {
  for (int x = 4 * m.x; x <= 4 * m.x + 3; ++x)
    for (int y = 4 * m.y; y <= 4 * m.y + 3; ++y) clearChunk({x, y});
}

void TileMapChunks::setLayout(LayoutData* newLayout) {
  if (!newLayout && !layout) return;
  if (layout) {
    for (const auto& [cell, entry] : layout->master_chunks)
      if (!newLayout || !newLayout->master_chunks.count(cell)) clearLayoutMasterTemplate(cell);
    for (Vec2i cell : layout->ereased) clearLayoutMasterTemplate(cell);
    layout->ereased.clear();
  }
  layout = newLayout;
  m_pool->waitIdle();
  m_generator.layout = newLayout;
  if (newLayout)
    for (const auto& [cell, entry] : newLayout->master_chunks) clearLayoutMasterTemplate(cell);
}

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
  if (!cell && rec->tilemap_front) cell = rec->tilemap_front->cellAt(local);
  if (!cell) return 0;
  return BlockData::encodeAlignment(cell->flipX, cell->flipY, cell->transpose);
}

void TileMapChunks::setTile(Vec2i pos, const BlockData* block, const BlockData* removed, int alignment) {
  chunkData* rec = findChunk(cc::chunkOfTile(pos));
  if (!rec || !rec->tilemap) return;
  TileLayer* main = rec->tilemap.get();
  const Vec2i local = cc::localTile(pos);
  const int r = ProcGen::getRandom(m_generator.SEED, int64_t(pos.x), int64_t(pos.y));
  int dataId = -1, mainTile = -1, frontTile = -1, newId = -1;
  bool fx = false, fy = false, tr = false;
  if (removed && removed->small_icons.empty() && removed->broken_data) {
    const TileLayer::Cell* cur = main->cellAt(local);
    const int bucket = removed->getTTSBucket(cur ? cur->tile : -1);
    if (bucket >= 0) {
      dataId = newId = removed->broken_data->id;
      mainTile = removed->broken_data->getTileIdFromBucket(bucket, r);
      if (cur) fx = cur->flipX, fy = cur->flipY, tr = cur->transpose;
    }
  } else if (block) {
    dataId = newId = block->id;
    const int tile = block->getSingleTileId(r);
    if (block->hasTopTiles || block->hasBottomTiles) frontTile = tile;
    else mainTile = tile;
    fx = BlockData::isAlignmentFlippedX(alignment);
    fy = BlockData::isAlignmentFlippedY(alignment);
    tr = BlockData::isAlignmentTransposed(alignment);
  }
  if (TileLayer* data = rec->tilemap_data.get()) data->setCell(local, dataId);
  if (TileLayer* front = rec->tilemap_front.get()) front->setCell(local, frontTile, fx, fy, tr);
  main->setCell(local, mainTile, fx, fy, tr);
  rec->modified.set(pos, newId);
  {
    std::lock_guard lock(rec->water_mutex);
    rec->blocks[pos] = newId;
  }
  if (engine::PhysicsWorld* w = m_physics.get(); w && w->hasTileGrid(rec->coord)) w->setTile(rec->coord, local, dataId);
  for (Vec2i d : {Vec2i{0, 0}, Vec2i{1, 0}, Vec2i{-1, 0}, Vec2i{0, -1}, Vec2i{0, 1}}) wakeWater(pos + d);
}

void TileMapChunks::wakeWater(Vec2i tile) {
  chunkData* rec = findChunk(cc::chunkOfTile(tile));
  if (!rec) return;
  std::lock_guard lock(rec->water_mutex);
  if (rec->cells.contains(tile)) rec->active_cells.set(tile, 1);
}

void TileMapChunks::wakeBorderWater(Vec2i coord) {
  struct Side {
    Vec2i offset;
    bool row;  // a row (fixed local y) or a column (fixed local x)
    int fixed;
  };
  for (const Side& s : {Side{{0, -1}, true, CHUNKSIZE - 1}, Side{{-1, 0}, false, CHUNKSIZE - 1}, Side{{1, 0}, false, 0}}) {
    chunkData* n = findChunk(coord + s.offset);
    if (!n) continue;
    std::lock_guard lock(n->water_mutex);
    if (n->cells.empty()) continue;
    const Vec2i base = cc::firstTile(n->coord);
    for (int i = 0; i < CHUNKSIZE; ++i) {
      const Vec2i t = base + (s.row ? Vec2i{i, s.fixed} : Vec2i{s.fixed, i});
      if (n->cells.contains(t)) n->active_cells.set(t, 1);
    }
  }
}

// --- entities and debris

chunkData* TileMapChunks::chunkOfEntity(Node* entity) const {
  Entity* e = asEntity(entity);
  return e ? linkOf(e->chunk) : nullptr;
}

void TileMapChunks::onRegisterEntity(Node* entity) { onUpdateEntity(entity); }

void TileMapChunks::onUpdateEntity(Node* node) {
  Entity* ent = asEntity(node);
  if (!ent) return;
  chunkData* rec = getChunkWorldPos(positionOf(node));
  chunkData* old = linkOf(ent->chunk);
  if (old == rec) {
    // Removed once and registered again: listed anew.
    if (!listed(rec->entities, node)) rec->entities.emplace_back(node);
    if (!rec->active && node->parent()) rec->detach(node);
    return;
  }
  if (old) {
    eraseRef(old->entities, node);
    // Moved while out of the scene: it goes where its new chunk is.
    if (old->holds(node)) {
      if (rec->active) old->attach(node, m_layers.sceneRoot.get(), true);
      else old->moveDetachedTo(node, *rec);
    }
  }
  rec->entities.emplace_back(node);
  ent->chunk = rec;
  if (!rec->active && node->parent()) rec->detach(node);
}

void TileMapChunks::onRemoveEntity(Node* node) {
  if (!node) return;
  node->setProcessing(false);
  node->setPhysicsProcessing(false);
  chunkData* rec = chunkOfEntity(node);
  if (!rec) {
    engine::Log::warn("Entity: " + node->name() + " is missing chunk!");
    return;
  }
  eraseRef(rec->entities, node);
  // A removed entity that is out of the scene is freed once its remover has queued it.
  if (rec->holds(node) && tree()) {
    std::weak_ptr<chunkData> weak;
    if (const auto* sp = chunks.find(rec->coord); sp && sp->get() == rec) weak = *sp;
    engine::Ref<Node> ref(node);
    tree()->callDeferred(this, [weak, ref] {
      auto r = weak.lock();
      Node* n = ref.get();
      if (r && n && n->isQueuedForDeletion()) r->freeDetached(n);
    });
  }
}

void TileMapChunks::addDebris(Node2D* fragment) {
  auto* f = dynamic_cast<ChunkDebris*>(fragment);
  if (!f) {
    engine::Log::warn("Chunk world: '" + (fragment ? fragment->name() : std::string("null")) +
                      "' is no debris fragment; not listed");
    return;
  }
  if (chunkData* old = linkOf(f->chunk)) {
    if (old->holds(fragment)) return;  // lying out of the scene already
    eraseRef(old->debris, fragment);
  }
  chunkData* rec = getChunkWorldPos(fragment->position());
  rec->debris.emplace_back(fragment);
  f->chunk = rec;
  if (!rec->active && fragment->parent()) rec->detach(fragment);
}

void TileMapChunks::removeDebris(Node2D* fragment) {
  auto* f = dynamic_cast<ChunkDebris*>(fragment);
  if (!f) return;
  chunkData* rec = linkOf(f->chunk);
  f->chunk = nullptr;
  if (!rec) return;
  eraseRef(rec->debris, fragment);
  // The caller owns the fragment's life from here; it gets it back in the scene.
  if (rec->holds(fragment)) rec->attach(fragment, m_layers.sceneRoot.get(), true);
}

std::vector<Vec2i> TileMapChunks::chunksAround(Vec2 position, float radius) {
  std::vector<Vec2i> out;
  if (!(radius > 0)) return out;
  const Vec2i a = cc::chunkOfPixel(position - Vec2{radius, radius});
  const Vec2i b = cc::chunkOfPixel(position + Vec2{radius, radius});
  if (a == b) return {a};
  for (int x = a.x; x <= b.x; ++x)
    for (int y = a.y; y <= b.y; ++y) out.push_back({x, y});
  return out;
}

namespace {
// The live objects of one list of each searched chunk strictly inside the circle.
template <class T, class List, class Pos>
std::vector<T*> inRadius(const TileMapChunks& world, Vec2 position, float radius, List chunkData::*list, Pos pos) {
  std::vector<T*> out;
  const float r2 = radius * radius;
  for (Vec2i c : TileMapChunks::chunksAround(position, radius))
    if (const chunkData* rec = world.findChunk(c))
      for (const auto& ref : rec->*list)
        if (T* n = ref.get(); alive(n) && pos(n).distanceSquaredTo(position) < r2) out.push_back(n);
  return out;
}
}  // namespace

std::vector<Node*> TileMapChunks::getEntitiesInRadius(Vec2 position, float radius) const {
  return inRadius<Node>(*this, position, radius, &chunkData::entities, [](const Node* n) { return positionOf(n); });
}

std::vector<Node2D*> TileMapChunks::getDebrisInRadius(Vec2 position, float radius) const {
  return inRadius<Node2D>(*this, position, radius, &chunkData::debris, [](const Node2D* n) { return n->position(); });
}

// --- saved chunks

Json TileMapChunks::saveChunks() const {
  // New names go behind the loaded ones, so records saved as loaded keep valid indices.
  Json dataMap = Json::object();
  for (const char* key : {"Block", "System", "Entity"}) {
    const Json* loaded = engine::json::find(dmap, key);
    dataMap[key] = loaded && loaded->is_array() ? *loaded : Json::array();
  }
  static const chunkData::BlocksById kNoBlocks;
  const chunkData::BlocksById& blocks = m_generator.content ? m_generator.content->blocksbyid : kNoBlocks;
  Json out = Json::object();
  for (const auto& [c, rec] : chunks)
    if (std::optional<Json> d = rec->getData(dataMap, blocks)) out[cc::chunkKey(c)] = std::move(*d);
  return Json{{"chunks", std::move(out)}, {"dataMap", std::move(dataMap)}};
}

void TileMapChunks::loadChunks(const Json& world) {
  if (!world.is_object()) {
    engine::Log::warn("Saved chunks: not a dictionary; nothing loaded");
    return;
  }
  const Json* names = engine::json::find(world, "dataMap");
  if (names && !names->is_object()) engine::Log::warn("Saved chunks: \"dataMap\" is not a dictionary; ignored");
  dmap = names && names->is_object() ? *names : Json::object();
  const Json* saved = engine::json::find(world, "chunks");
  if (!saved) return;
  if (!saved->is_object()) {
    engine::Log::warn("Saved chunks: \"chunks\" is not a dictionary; nothing loaded");
    return;
  }
  int bad = 0;
  for (auto it = saved->begin(); it != saved->end(); ++it) {
    std::optional<Vec2i> c = cc::parseChunkKey(it.key());
    if (!c || !it->is_object()) {
      ++bad;
      continue;
    }
    chunkData* rec = getChunk(*c);
    rec->setData(wholeNumbers(*it));
    if (rec->state == EMPTY) savegame_chunks.set(*c, *chunks.find(*c));
  }
  if (bad)
    engine::Log::warn("Saved chunks: " + std::to_string(bad) + " chunk(s) with a bad key or record were skipped");
}

}  // namespace game
