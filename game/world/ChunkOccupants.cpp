/*
 * Keeps each entity and debris fragment listed in one chunk record and linked back to it, moving
 * both sides together when the object changes chunk. The record's active flag decides whether the
 * object is in the scene or held detached by the record. Removal, clearing and shutdown each undo
 * the links in their own way, depending on who owns the object afterwards. Radius queries read the
 * same lists and filter by exact distance.
 */
#include "game/world/ChunkOccupants.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "game/session/Entity.h"
#include "game/world/ChunkCoords.h"
#include "game/world/ChunkDebris.h"
#include "game/world/ChunkLayers.h"
#include "game/world/ChunkPool.h"

namespace game {

using engine::Node;
using engine::Node2D;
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

// The plain downcast relies on every link pointing at a chunkData; another kind of Chunk would
// break it.
chunkData* linkOf(Chunk* c) { return static_cast<chunkData*>(c); }

chunkData* chunkOfEntity(Node* entity) {
  Entity* e = asEntity(entity);
  return e ? linkOf(e->chunk) : nullptr;
}

// The live objects of one list of each searched chunk strictly inside the circle.
template <class T, class List, class Pos>
std::vector<T*> inRadius(const ChunkPool& chunks, Vec2 position, float radius, List chunkData::*list, Pos pos) {
  std::vector<T*> out;
  // Squared lengths avoid a root, and the comparison is strict: with radius 10, an object at
  // offset (6, 8) gives 100 < 100 and is left out.
  const float r2 = radius * radius;
  for (Vec2i c : ChunkOccupants::chunksAround(position, radius))
    if (const chunkData* rec = chunks.find(c))
      for (const auto& ref : rec->*list)
        if (T* n = ref.get(); alive(n) && pos(n).distanceSquaredTo(position) < r2) out.push_back(n);
  return out;
}

}  // namespace

void ChunkOccupants::onRegisterEntity(Node* entity) { onUpdateEntity(entity); }

void ChunkOccupants::onUpdateEntity(Node* node) {
  Entity* ent = asEntity(node);
  if (!ent) return;
  chunkData* rec = m_chunks.getWorldPos(positionOf(node));
  chunkData* old = linkOf(ent->chunk);
  if (old == rec) {
    // Removed once and registered again: listed anew.
    if (!listed(rec->entities, node)) rec->entities.emplace_back(node);
    // A node without a parent is not in the scene, so there is nothing to take out.
    if (!rec->active && node->parent()) rec->detach(node);
    return;
  }
  // The old record may still hold the node, so the handover has to happen before the link is
  // overwritten below.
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

void ChunkOccupants::onRemoveEntity(Node* node) {
  if (!node) return;
  node->setProcessing(false);
  node->setPhysicsProcessing(false);
  chunkData* rec = chunkOfEntity(node);
  if (!rec) {
    engine::Log::warn("Entity: " + node->name() + " is missing chunk!");
    return;
  }
  // The entity's own link is kept, so registering it again in this chunk takes the branch of
  // onUpdateEntity that lists it anew.
  eraseRef(rec->entities, node);
  // A removed entity that is out of the scene is freed once its remover has queued it.
  if (rec->holds(node) && m_owner.tree()) {
    // The deferred call may run after the record or the node is gone, so it captures only weak
    // references to both. The pointer comparison makes sure the pool's record at this coordinate
    // is the one holding the node.
    std::weak_ptr<chunkData> weak;
    if (const auto* sp = m_chunks.findShared(rec->coord); sp && sp->get() == rec) weak = *sp;
    engine::Ref<Node> ref(node);
    m_owner.tree()->callDeferred(&m_owner, [weak, ref] {
      auto r = weak.lock();
      Node* n = ref.get();
      // Checked at call time: a node its remover did not queue for deletion stays with the record.
      if (r && n && n->isQueuedForDeletion()) r->freeDetached(n);
    });
  }
}

void ChunkOccupants::addDebris(Node2D* fragment) {
  auto* f = dynamic_cast<ChunkDebris*>(fragment);
  if (!f) {
    engine::Log::warn("Chunk world: '" + (fragment ? fragment->name() : std::string("null")) +
                      "' is no debris fragment; not listed");
    return;
  }
  if (chunkData* old = linkOf(f->chunk)) {
    if (old->holds(fragment)) return;  // lying out of the scene already
    // Landing again elsewhere: the old entry goes first, so the fragment is never listed in two
    // chunks.
    eraseRef(old->debris, fragment);
  }
  chunkData* rec = m_chunks.getWorldPos(fragment->position());
  rec->debris.emplace_back(fragment);
  f->chunk = rec;
  if (!rec->active && fragment->parent()) rec->detach(fragment);
}

void ChunkOccupants::removeDebris(Node2D* fragment) {
  auto* f = dynamic_cast<ChunkDebris*>(fragment);
  if (!f) return;
  chunkData* rec = linkOf(f->chunk);
  // The record was read first, since the delisting and the hold check below still need it.
  f->chunk = nullptr;
  if (!rec) return;
  eraseRef(rec->debris, fragment);
  // The caller owns the fragment's life from here; it gets it back in the scene.
  if (rec->holds(fragment)) rec->attach(fragment, m_layers.sceneRoot.get(), true);
}

std::vector<Vec2i> ChunkOccupants::chunksAround(Vec2 position, float radius) {
  std::vector<Vec2i> out;
  // Written as a negation so that NaN is turned away along with zero and negative radii.
  if (!(radius > 0)) return out;
  const Vec2i a = cc::chunkOfPixel(position - Vec2{radius, radius});
  const Vec2i b = cc::chunkOfPixel(position + Vec2{radius, radius});
  if (a == b) return {a};
  // Position (120, 0) with radius 16 spans pixels 104..136 and -16..16, so chunks (0, -1), (0, 0),
  // (1, -1) and (1, 0) are searched.
  for (int x = a.x; x <= b.x; ++x)
    for (int y = a.y; y <= b.y; ++y) out.push_back({x, y});
  return out;
}

std::vector<Node*> ChunkOccupants::getEntitiesInRadius(Vec2 position, float radius) const {
  return inRadius<Node>(m_chunks, position, radius, &chunkData::entities, [](const Node* n) { return positionOf(n); });
}

std::vector<Node2D*> ChunkOccupants::getDebrisInRadius(Vec2 position, float radius) const {
  return inRadius<Node2D>(m_chunks, position, radius, &chunkData::debris,
                          [](const Node2D* n) { return n->position(); });
}

void ChunkOccupants::release(chunkData& rec) {
  for (auto& e : rec.entities)
    if (Node* n = e.get()) {
      // Unlinked before the free, after which the node must not be touched.
      if (Entity* ent = asEntity(n)) ent->chunk = nullptr;
      rec.freeNode(n);
    }
  rec.entities.clear();
  // Fragments lying in a cleared chunk would keep a link to a record that is gone.
  for (auto& d : rec.debris)
    if (Node2D* n = d.get()) {
      if (auto* f = dynamic_cast<ChunkDebris*>(n)) f->chunk = nullptr;
      rec.freeNode(n);
    }
  rec.debris.clear();
}

void ChunkOccupants::freeDetachedEntities() {
  for (auto& [c, rec] : m_chunks.all())
    for (auto& e : rec->entities)
      if (Node* n = e.get(); n && rec->holds(n)) {
        if (Entity* ent = asEntity(n)) ent->chunk = nullptr;
        rec->freeDetached(n);
      }
}

void ChunkOccupants::unlinkAll() {
  for (auto& [c, rec] : m_chunks.all()) {
    // Clears the back links alone: no object is freed, and the records' lists stay as they are.
    for (auto& e : rec->entities)
      if (Entity* ent = asEntity(e.get())) ent->chunk = nullptr;
    for (auto& d : rec->debris)
      if (auto* f = dynamic_cast<ChunkDebris*>(d.get())) f->chunk = nullptr;
  }
}

}  // namespace game
