/*
 * Drives each chunk from an empty record to tiles in the scene and out of memory again. Each frame
 * expandTilemap disables chunks out of view, queues or enables those in a window, submits tasks,
 * builds finished results and releases chunks over the budget. Results pass two stages:
 * generateCompleted makes the data layer and water cells, then processCompleted builds the visible
 * layers, entities and light, a limited number per frame. Tickets tie a result to its submission,
 * so an overtaken one is dropped. A disabled chunk keeps its nodes in its record; a released one
 * leaves at most a saved record and its water.
 */
#include "game/world/ChunkStreaming.h"

#include <algorithm>
#include <climits>
#include <mutex>
#include <optional>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/physics/PhysicsWorld.h"
#include "game/session/Entity.h"
#include "game/session/Globals.h"
#include "game/session/SessionNetwork.h"
#include "game/world/ChunkBulkCells.h"
#include "game/world/ChunkCoords.h"
#include "game/world/ChunkDarkness.h"
#include "game/world/ChunkOccupants.h"
#include "game/world/ChunkPool.h"
#include "game/world/ChunkSaves.h"
#include "game/world/ChunkWorkers.h"
#include "game/world/MapGenerator.h"
#include "game/world/WaterScheduler.h"

namespace game {

using engine::Json;
using engine::Node;
using engine::Node2D;
using engine::TileLayer;
using Window = ChunkWindows::Window;
namespace cc = chunkcoords;

ChunkStreaming::ChunkStreaming(const Deps& d)
    : m_globals(d.globals),
      m_generator(d.generator),
      m_chunks(d.chunks),
      m_workers(d.workers),
      m_windows(d.windows),
      m_layers(d.layers),
      m_dataParent(d.dataParent),
      m_darkness(d.darkness),
      m_water(d.water),
      m_occupants(d.occupants),
      m_saves(d.saves),
      m_spawnDebris(d.spawnDebris),
      m_makeLight(d.makeLight),
      m_generationAllowed(d.generationAllowed),
      m_chunkBudget(d.chunkBudget) {}

void ChunkStreaming::setTileSets(engine::TileSetPtr tileset, engine::TileSetPtr dataTileset) {
  m_tileset = std::move(tileset);
  m_dataTileset = std::move(dataTileset);
  // Whichever of tile set and physics world arrives second completes the pair: setPhysicsWorld
  // passes the set on as well.
  if (auto* w = m_physics.get(); w && m_dataTileset) w->setTileSet(m_dataTileset);
}

void ChunkStreaming::setPhysicsWorld(engine::PhysicsWorld* world) {
  if (m_physics.get() == world) return;
  // The old world's grids go while m_physics still points at it, since removeCollision reaches the
  // world through that reference.
  for (auto& [c, rec] : m_chunks.active()) removeCollision(*rec);
  m_physics = world;
  if (!world) return;
  // The tile set goes in first, then the grids of enabled chunks whose data layer is in the scene;
  // disabled chunks get theirs in enableChunk.
  if (m_dataTileset) world->setTileSet(m_dataTileset);
  for (auto& [c, rec] : m_chunks.active())
    if (TileLayer* d = rec->tilemap_data.get(); d && d->parent()) addCollision(*rec);
}

bool ChunkStreaming::isHost() const {
  // Playing without a network, or outside a multiplayer game, counts as hosting.
  const SessionNetwork* net = m_globals.services.network;
  return !net || !net->isMultiplayerGame() || net->isHost();
}

// --- frame

void ChunkStreaming::expandTilemap() {
  m_lastFrame = {};
  const std::vector<Window> windows = m_windows.activeWindows();
  disableChunks(windows);
  enableChunks(windows);
  submitGeneration();
  // Runs after enableChunks, so a chunk built here waits for a later frame's pass to be enabled.
  processCompleted();
  // Only a chunk disabled or built out of view can take the world past its budget.
  if (m_lastFrame.disabled > 0 || m_lastFrame.processed > 0 || m_releaseBacklog) releaseChunks(windows);
}

void ChunkStreaming::disableChunks(const std::vector<Window>& windows) {
  for (Vec2i c : m_chunks.active().keys()) {
    // Chunks past the limit stay enabled and are looked at again next frame.
    if (m_lastFrame.disabled >= MAX_DISABLE_PER_FRAME) break;
    const bool inside = std::any_of(windows.begin(), windows.end(), [c](const Window& w) { return w.contains(c); });
    if (!inside && disableChunk(c)) ++m_lastFrame.disabled;
  }
}

void ChunkStreaming::enableChunks(const std::vector<Window>& windows) {
  for (const Window& w : windows)
    for (int y = w.first.y; y <= w.last.y; ++y)
      for (int x = w.first.x; x <= w.last.x; ++x) {
        chunkData* rec = m_chunks.get({x, y});
        if (rec->state == ChunkState::EMPTY) {
          m_generating.push_back(rec->coord);
          rec->state = ChunkState::QUEUEGENERATION;
          ++m_lastFrame.queued;
        } else if (rec->state == ChunkState::GENERATED && m_lastFrame.enabled < MAX_ENABLE_PER_FRAME) {
          // enableChunk returns false for a chunk that is enabled already, so those do not use up
          // the frame's allowance. Queueing above has no such limit.
          if (enableChunk(rec->coord)) ++m_lastFrame.enabled;
        }
      }
}

void ChunkStreaming::queueGeneration(Vec2i coord) {
  chunkData* rec = m_chunks.get(coord);
  // Any other state means the chunk is already queued, being built or built.
  if (rec->state != ChunkState::EMPTY) return;
  m_generating.push_back(coord);
  rec->state = ChunkState::QUEUEGENERATION;
}

void ChunkStreaming::queueSaved(Vec2i coord) {
  m_saves.dropReleased(coord);  // the loaded record stands for it now
  const std::shared_ptr<chunkData>* rec = m_chunks.findShared(coord);
  // Only noted here; submitGeneration builds these one at a time while no window has chunks
  // waiting.
  if (rec && (*rec)->state == ChunkState::EMPTY) m_saved.set(coord, *rec);
}

// --- generation tasks

void ChunkStreaming::submitGeneration() {
  if (m_generationAllowed && !m_generationAllowed()) return;
  if (m_generating.empty()) {
    // Saved chunks out of view are built in the background, one per quiet frame.
    std::optional<Vec2i> c = m_saved.firstKey();
    if (!c) return;
    m_saved.erase(*c);
    chunkData* rec = m_chunks.find(*c);
    // The chunk may have been cleared or queued by a window since it was noted; its entry is then
    // dropped and this frame submits nothing.
    if (rec && rec->state == ChunkState::EMPTY) {
      submitTask(*rec);
      ++m_lastFrame.submitted;
    }
    return;
  }
  const size_t n = m_generating.size();
  // One chunk plus a tenth of the queue goes out per frame: 35 waiting give 1 + 3 = 4, a single
  // one gives 1. A long queue drains faster without going to the workers all at once.
  const size_t take = std::min(n, 1 + n / 10);
  // Erasing a second entry shortens the queue by two in one pass, so emptiness is tested besides
  // the count.
  for (size_t i = 0; i < take && !m_generating.empty(); ++i) {
    const Vec2i c = m_generating.front();
    m_generating.pop_front();
    // A chunk cleared and queued again stands twice in the queue: one task serves both.
    auto again = std::find(m_generating.begin(), m_generating.end(), c);
    if (again != m_generating.end()) m_generating.erase(again);
    chunkData* rec = m_chunks.find(c);
    if (!rec) continue;
    // A record that already has a task (or its tiles) must not get a second one.
    if (rec->state != ChunkState::EMPTY && rec->state != ChunkState::QUEUEGENERATION) continue;
    submitTask(*rec);
    ++m_lastFrame.submitted;
  }
}

void ChunkStreaming::submitTask(chunkData& chunk) {
  // Must come before chunk.data is copied below, or the task would not see the released record.
  if (std::optional<ChunkSaves::ReleasedChunk> gone = m_saves.takeReleased(chunk.coord)) {
    // Released earlier: built from what it left, as a loaded chunk is.
    if (gone->hasRecord) chunk.data = gone->record();
    chunk.keptWater = std::move(gone->water);
  }
  chunk.state = ChunkState::GENERATING;
  // Every submission takes a new number; onTaskResult and processCompleted accept a result only
  // while the record still carries it.
  const uint64_t ticket = ++m_nextTicket;
  chunk.generationTicket = ticket;
  // The task reads copies, never the records or tables the main thread keeps changing.
  std::shared_ptr<const Json> names = m_saves.namesForTasks();
  std::shared_ptr<const Json> saved = chunk.data ? std::make_shared<const Json>(*chunk.data) : nullptr;
  const Vec2i coord = chunk.coord;
  // Read here and captured by value, so the worker need not ask the network object.
  const bool host = isHost();
  const MapGenerator* gen = &m_generator;
  ChunkWorkers* workers = &m_workers;
  m_workers.submit([this, gen, workers, coord, saved, names, host, ticket] {
    std::optional<GeneratedChunk> r = gen->generate(coord, saved.get(), *names, host);
    if (!r) return;  // logged by the generator; the chunk stays GENERATING
    // Shared, so the hand-back closure and the completed queue pass the result on without copying
    // its tile arrays.
    auto result = std::make_shared<GeneratedChunk>(std::move(*r));
    workers->handBack([this, coord, result, ticket] { onTaskResult(coord, result, ticket); });
  });
}

// If a chunk is submitted with ticket 7, cleared and submitted again with 8, the result of 7 finds
// a record that is GENERATING too; only the ticket tells them apart.
void ChunkStreaming::onTaskResult(Vec2i coord, std::shared_ptr<GeneratedChunk> result, uint64_t ticket) {
  chunkData* rec = m_chunks.find(coord);
  // Overtaken: the chunk was cleared, or cleared and submitted again, meanwhile.
  if (!rec || rec->generationTicket != ticket || rec->state != ChunkState::GENERATING) return;
  generateCompleted(coord, std::move(result));
}

// First stage of building: makes the block ids, collision and water cells, then queues the result
// for processCompleted. The chunk stays GENERATING until that second stage has run.
void ChunkStreaming::generateCompleted(Vec2i coord, std::shared_ptr<GeneratedChunk> result) {
  if (!result) return;
  auto layer = std::make_unique<TileLayer>("Data", m_dataTileset);
  layer->setPosition(cc::chunkOrigin(coord));
  layer->hide();  // carries block ids and collision, never drawn
  chunkbulk::fill(*layer, result->tilemapdata);

  chunkData* rec = m_chunks.get(coord);
  {
    // Cells and blocks are replaced under one hold of the mutex, so other code that takes it never
    // meets new water with old blocks.
    std::lock_guard lock(rec->water_mutex);
    rec->cells.clear();
    rec->active_cells.clear();
    if (!rec->keptWater.empty()) {
      // Built again after a release: its water as it was, not as generated.
      for (const auto& [p, cell] : rec->keptWater) {
        rec->cells.set(p, cell);
        rec->active_cells.set(p, 0);
      }
      std::vector<std::pair<Vec2i, WaterCell>>().swap(rec->keptWater);
    } else {
      for (const auto& [p, cell] : result->cells) {
        // Generated cells that lie in another chunk are left out, so they cannot enter this
        // record's water.
        if (!cc::tileInChunk(p, coord)) continue;
        rec->cells.set(p, cell);
        rec->active_cells.set(p, 0);
      }
    }
    rec->blocks = std::move(result->datatiles);
  }
  // A layer from an earlier build is removed together with its grid, which is registered under the
  // same chunk coordinate as the new one.
  if (TileLayer* old = rec->tilemap_data.get()) {
    removeCollision(*rec);
    rec->freeNode(old);
  }
  TileLayer* data = layer.get();
  rec->tilemap_data = data;
  if (rec->active) {
    m_dataParent.addChild(std::move(layer));
    addCollision(*rec);
  } else {
    // The detached list owns the layer, and remembers the parent it belongs under, until the chunk
    // is enabled.
    rec->detached.push_back({std::move(layer), engine::Ref<Node>(&m_dataParent)});
  }
  m_completed.push_back({coord, std::move(result), rec->generationTicket});
}

void ChunkStreaming::processCompleted() {
  while (m_lastFrame.processed < MAX_PROCESS_PER_FRAME && !m_completed.empty()) {
    CompletedChunk done = std::move(m_completed.front());
    m_completed.pop_front();
    chunkData* rec = m_chunks.find(done.coord);
    // Checked again because the chunk may have been cleared while its result waited in the queue.
    // Skipped entries do not count against the frame's limit.
    if (!rec || rec->generationTicket != done.ticket || rec->state != ChunkState::GENERATING || !done.result) continue;
    processCompletedChunk(done.coord, *done.result);
    ++m_lastFrame.processed;
  }
}

// Second stage of building: makes the visible layers, darkness, entities, debris and light, and
// sets the chunk GENERATED, the state enableChunks waits for.
void ChunkStreaming::processCompletedChunk(Vec2i coord, const GeneratedChunk& result) {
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

  chunkData* rec = m_chunks.get(coord);
  std::map<Vec2i, engine::Ref<Node2D>> table;
  Node2D* dark = m_darkness.generateDarkness(table, coord, result.darkness, result.ldarkness, *rec);

  // Created while the chunk is inactive: the entity handlers detach each one at once.
  for (const GeneratedEntity& ge : result.entities) {
    if (!ge.data) continue;
    Json conf = ge.conf && ge.conf->is_object() ? *ge.conf : Json::object();
    int oid = -1;
    // An oid of -1 means none was given; one outside 0 to INT_MAX is dropped rather than narrowed
    // to a different number.
    if (ge.oid && *ge.oid >= 0 && *ge.oid <= INT_MAX) oid = int(*ge.oid);
    // Positions are scaled by 8 to pixels: (10, 3) becomes (80, 24).
    Node* made = m_globals.createEntity(const_cast<Record*>(ge.data), Vec2{float(ge.pos.x * 8), float(ge.pos.y * 8)},
                                        Json{{"conf", std::move(conf)}}, oid);
    if (made && ge.state)
      if (auto* st = findOperation<StatefulEntity>(made)) st->setState(*ge.state);
  }
  if (m_spawnDebris)
    for (const auto& [block, points] : result.debris)
      if (block)
        for (Vec2 p : points) m_spawnDebris(p, *block);

  // The record's pointers are taken before the moves below empty the unique_ptrs.
  rec->tilemap_back = back.get();
  rec->tilemap = main.get();
  rec->tilemap_front = front.get();
  rec->detached.push_back({std::move(back), m_layers.backTilemaps});
  rec->detached.push_back({std::move(main), m_layers.tilemaps});
  rec->detached.push_back({std::move(front), m_layers.frontTilemaps});
  rec->darkness = dark;
  rec->darkness_lights = DarknessCells(table);
  rec->state = ChunkState::GENERATED;
  rec->modified.clear();
  for (const auto& [p, id] : result.modified) rec->modified.set(p, id);
  rec->biome = result.biome;
  // True only when entities were placed without a saved record. releaseChunk then counts the chunk
  // as changed and keeps their record.
  rec->placedEntities = !rec->data && !result.entities.empty();

  std::unique_ptr<Node2D> light = makeChunkLight(m_makeLight);
  light->setPosition(Vec2{float(result.lightPos.x * 8), float(result.lightPos.y * 8)});
  light->setModulate(result.lightColor);
  rec->lights.push_back(light.get());
  rec->detached.push_back({std::move(light), m_layers.lights});
}

// --- enabling and disabling

bool ChunkStreaming::enableChunk(Vec2i coord) {
  // Only nodes without a parent are attached below, so one that is already in the scene stays
  // where it is.
  const std::shared_ptr<chunkData>* shared = m_chunks.findShared(coord);
  if (!shared || (*shared)->active) return false;
  chunkData& rec = **shared;
  m_chunks.activate(*shared);
  Node* root = m_layers.sceneRoot.get();

  // Runs over a copy, so a change to rec.entities during attach cannot upset the loop.
  for (auto& e : std::vector<engine::Ref<Node>>(rec.entities))
    if (Node* n = e.get(); n && !n->parent()) rec.attach(n, root, true);
  {
    std::lock_guard lock(rec.water_mutex);
    if (Node2D* mesh = rec.watermesh.get(); mesh && !mesh->parent()) rec.attach(mesh, m_layers.water.get());
  }
  m_water.wakeBorderWater(coord);
  for (auto& l : rec.lights)
    if (Node2D* n = l.get(); n && !n->parent()) rec.attach(n, m_layers.lights.get());
  for (auto& d : std::vector<engine::Ref<Node2D>>(rec.debris))
    if (Node2D* n = d.get(); n && !n->parent()) rec.attach(n, root, true);
  // The data layer's parent stands for the whole set: if it has none, the tile layers and darkness
  // are attached with it. Collision is added only when attach succeeds.
  if (TileLayer* data = rec.tilemap_data.get(); data && !data->parent()) {
    if (rec.attach(data, &m_dataParent)) addCollision(rec);
    if (TileLayer* l = rec.tilemap.get()) rec.attach(l, m_layers.tilemaps.get());
    if (TileLayer* l = rec.tilemap_back.get()) rec.attach(l, m_layers.backTilemaps.get());
    if (TileLayer* l = rec.tilemap_front.get()) rec.attach(l, m_layers.frontTilemaps.get());
    if (Node2D* d = rec.darkness.get()) rec.attach(d, m_layers.darknessLayer.get());
  }
  return true;
}

// Takes a chunk out of the scene without freeing its nodes. The state stays GENERATED, so
// enableChunk can bring it back without a new task.
bool ChunkStreaming::disableChunk(Vec2i coord) {
  chunkData* rec = m_chunks.find(coord);
  if (!rec || !rec->active) return false;
  m_chunks.deactivate(*rec);
  for (auto& e : rec->entities)
    if (Node* n = e.get(); n && n->parent()) rec->detach(n);
  // Entities freed elsewhere leave dead references, which are dropped here so they do not pile up.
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
  // As with the data layer, the main layer's parent answers for the back and front layers and the
  // darkness.
  if (TileLayer* main = rec->tilemap.get(); main && main->parent()) {
    rec->detach(main);
    if (TileLayer* l = rec->tilemap_back.get()) rec->detach(l);
    if (TileLayer* l = rec->tilemap_front.get()) rec->detach(l);
    if (Node2D* d = rec->darkness.get()) rec->detach(d);
  }
  return true;
}

void ChunkStreaming::addCollision(chunkData& chunk) {
  engine::PhysicsWorld* w = m_physics.get();
  TileLayer* data = chunk.tilemap_data.get();
  // Without a world the chunk simply gets no grid; setPhysicsWorld adds the grids of enabled
  // chunks once there is one.
  if (!w || !data) return;
  constexpr int N = cc::CHUNKSIZE;
  std::vector<int> cells(size_t(N * N), -1);
  // Stored row by row: cell {3, 2} goes to index 2 * N + 3.
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) cells[size_t(y * N + x)] = data->getCell({x, y});
  w->addTileGrid(chunk.coord, cc::chunkOrigin(chunk.coord), cc::TILESIZE, {N, N}, std::move(cells));
}

void ChunkStreaming::removeCollision(chunkData& chunk) {
  if (engine::PhysicsWorld* w = m_physics.get()) w->removeTileGrid(chunk.coord);
}

void ChunkStreaming::removeAllCollision() {
  for (auto& [c, rec] : m_chunks.all()) removeCollision(*rec);
}

// --- memory budget

int ChunkStreaming::chunkBudget() const {
  // A supplied callback takes precedence over the setting.
  if (m_chunkBudget) return m_chunkBudget();
  const Json v = m_globals.services.settingOr("chunk_budget", DEFAULT_CHUNK_BUDGET);
  // Clamped before narrowing: -5 becomes -1, which releaseChunks takes as no limit, and anything
  // above INT_MAX becomes INT_MAX. A setting that is not an integer gives the default.
  return v.is_number_integer() ? int(std::clamp<int64_t>(v.get<int64_t>(), -1, INT_MAX)) : DEFAULT_CHUNK_BUDGET;
}

void ChunkStreaming::releaseChunks(const std::vector<Window>& windows) {
  m_releaseBacklog = false;
  const int budget = chunkBudget();
  if (budget < 0) return;
  // How far a chunk lies from the nearest window, in chunks (0 inside one).
  auto distance = [&windows](Vec2i c) {
    // Stays INT_MAX when there is no window, so every chunk then counts as far away.
    int best = INT_MAX;
    for (const Window& w : windows) {
      // For a window from (0, 0) to (4, 3), chunk (7, 5) has dx 3 and dy 2, so its distance is 3:
      // a diagonal step counts as one.
      const int dx = std::max({w.first.x - c.x, c.x - w.last.x, 0});
      const int dy = std::max({w.first.y - c.y, c.y - w.last.y, 0});
      best = std::min(best, std::max(dx, dy));
    }
    return best;
  };
  struct Candidate {
    int distance;
    Vec2i coord;
  };
  std::vector<Candidate> built;
  // A client keeps the host's entities built: the host may remove one meanwhile, and a
  // record of it would bring it back.
  const bool host = isHost();
  for (const auto& [c, rec] : m_chunks.all())
    if (rec->state == ChunkState::GENERATED && !rec->active && (host || rec->entities.empty())) {
      // One inside a window is about to be enabled, and water of an enabled chunk may still
      // run into one just outside: neither counts.
      const int d = distance(c);
      if (d > 1) built.push_back({d, c});
    }
  // The budget covers these candidates alone; enabled chunks and those next to a window come on
  // top of it.
  if (built.size() <= size_t(budget)) return;
  const size_t over = built.size() - size_t(budget);
  // With a budget of 100 and 103 candidates, 3 are over. What the frame's limit leaves undone sets
  // m_releaseBacklog, which brings expandTilemap back here next frame even if nothing was disabled
  // or built.
  const size_t take = std::min(over, size_t(MAX_RELEASE_PER_FRAME));
  m_releaseBacklog = over > take;
  // Farthest first; ties by coordinate, so the same flight releases the same chunks.
  auto farther = [](const Candidate& a, const Candidate& b) {
    if (a.distance != b.distance) return a.distance > b.distance;
    return a.coord.y != b.coord.y ? a.coord.y < b.coord.y : a.coord.x < b.coord.x;
  };
  // Only the first `take` places need their order, so the rest stays unsorted.
  std::partial_sort(built.begin(), built.begin() + std::ptrdiff_t(take), built.end(), farther);
  // releaseChunk can refuse a chunk whose water is in a task; no other candidate takes its place
  // in this pass.
  for (size_t i = 0; i < take; ++i)
    if (releaseChunk(built[i].coord)) ++m_lastFrame.released;
#if defined(__GLIBC__)
  // The records of a few hundred chunks are many small blocks; without a trim the
  // allocator keeps them for reuse and the process never shrinks.
  if (m_releasedSinceTrim >= 256) {
    malloc_trim(0);
    m_releasedSinceTrim = 0;
  }
#endif
}

// Drops a built, disabled chunk from memory and leaves its remains with m_saves, where submitTask
// picks them up when the chunk is wanted again.
bool ChunkStreaming::releaseChunk(Vec2i coord) {
  const std::shared_ptr<chunkData>* found = m_chunks.findShared(coord);
  if (!found) return false;
  // Holds the record itself, because `found` points into the table that m_chunks.erase changes
  // below.
  std::shared_ptr<chunkData> rec = *found;
  if (rec->state != ChunkState::GENERATED || rec->active) return false;
  // A water step or mesh build is still under way for this record, so the release waits for a
  // later pass.
  if (rec->water_state == WaterState::STEPPING || rec->water_state == WaterState::MESHING) return false;

  // Taken before freeChunkNodes, since parts of the record are made from live nodes.
  std::optional<Json> record = m_saves.recordForRelease(*rec);
  // A record is kept for saved data, placed entities, any entry besides the mask, or a mask other
  // than 0xFFFF while darkness exists. Otherwise the chunk can be generated afresh.
  bool changed = rec->data.has_value() || rec->placedEntities;
  if (record && record->is_object())
    for (auto it = record->begin(); it != record->end() && !changed; ++it) {
      // With darkness off there is nothing to reveal; the mask it writes says nothing.
      if (it.key().empty()) changed = rec->darkness.get() && *it != Json(0xFFFF);
      else changed = true;
    }
  std::vector<std::pair<Vec2i, WaterCell>> water;
  {
    std::lock_guard lock(rec->water_mutex);
    water.reserve(rec->cells.size());
    for (const auto& [p, cell] : rec->cells) water.emplace_back(p, cell);
  }
  // The entities come back from the record under their saved oids: their slots must be
  // free by then, and removing them the usual way would tell the peers and their owners.
  for (const auto& ref : rec->entities) {
    Node* n = ref.get();
    Entity* e = asEntity(n);
    if (!e || e->oid < 0 || size_t(e->oid) >= m_globals.entities.size()) continue;
    // Emptied only if the slot still refers to this node, so another entity that has taken the oid
    // keeps its place.
    if (m_globals.entities[size_t(e->oid)] == n) m_globals.entities[size_t(e->oid)] = engine::Ref<Node>();
  }
  freeChunkNodes(*rec);
  rec->generationTicket = 0;
  rec->active = false;
  m_chunks.erase(coord);
  // An unchanged chunk passes no record; if it has no water either, keepReleased stores nothing
  // for it.
  m_saves.keepReleased(coord, changed ? std::move(record) : std::nullopt, std::move(water));
  ++m_releasedTotal;
  ++m_releasedSinceTrim;
  return true;
}

// --- clearing

void ChunkStreaming::freeChunkNodes(chunkData& rec) {
  // Shared by releaseChunk and clearChunk, which both drop the record from the pool afterwards.
  m_occupants.release(rec);
  for (auto& l : rec.lights) rec.freeNode(l.get());
  rec.lights.clear();
  removeCollision(rec);
  for (TileLayer* l : {rec.tilemap.get(), rec.tilemap_data.get(), rec.tilemap_front.get(), rec.tilemap_back.get()})
    rec.freeNode(l);
  rec.freeNode(rec.darkness.get());
  rec.darkness_lights.clear();
  {
    std::lock_guard lock(rec.water_mutex);
    rec.freeNode(rec.watermesh.get());
    rec.watermesh.reset();
  }
  // Destroys the unattached nodes the record still owns, such as the layers of a chunk that was
  // never enabled.
  rec.detached.clear();
}

void ChunkStreaming::clearChunk(Vec2i coord) {
  // Comes before the lookup because a released chunk has no record in the pool. Unlike
  // releaseChunk, nothing is kept from here on.
  m_saves.dropReleased(coord);
  const std::shared_ptr<chunkData>* found = m_chunks.findShared(coord);
  if (!found) return;
  std::shared_ptr<chunkData> rec = *found;  // a water task may still hold it
  freeChunkNodes(*rec);
  rec->active = false;
  rec->generationTicket = 0;
  m_chunks.erase(coord);
}

void ChunkStreaming::clear() {
  // Each chunk goes through clearChunk, because emptying the pool alone would leave attached nodes
  // in the scene and grids in the physics world.
  for (Vec2i c : m_chunks.all().keys()) clearChunk(c);
  m_saves.clearReleased();
  // Tasks already with the workers are not recalled; onTaskResult drops their results when it
  // finds no record or another ticket.
  m_generating.clear();
  m_completed.clear();
  m_chunks.clear();
}

}  // namespace game
