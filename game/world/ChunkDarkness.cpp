/*
 * Covers a processed chunk with blobs and takes them away again where light sources can see.
 * generateDarkness builds the node and fills the table of unrevealed cells; revealDarkness
 * collects the sources and runs removeDarkness for each sample, which erases a table entry and
 * moves its blob to the fading list; fadeDarkness then dims that list. The blobs stay children of
 * the chunk's darkness node throughout, so the list holds only references and must cope with nodes
 * that vanish.
 */
#include "game/world/ChunkDarkness.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "engine/physics/PhysicsWorld.h"
#include "game/session/Globals.h"
#include "game/session/Visibility.h"
#include "game/world/ChunkCoords.h"
#include "game/world/ChunkPool.h"
#include "game/world/DarknessReveal.h"

namespace game {

using engine::Json;
using engine::Node;
using engine::Node2D;
namespace cc = chunkcoords;
namespace dr = darknessreveal;

namespace {

// A node queued for deletion may still be reachable through its Ref, so it has to count as gone
// too.
bool alive(const Node* n) { return n && !n->isQueuedForDeletion(); }

}  // namespace

bool ChunkDarkness::darknessOn() const {
  // A set hook decides alone; the setting is read only without one, and a value that is not a
  // boolean counts as on.
  if (m_darknessEnabled) return m_darknessEnabled();
  Json v = m_globals.services.settingOr("darkness", true);
  return v.is_boolean() ? v.get<bool>() : true;
}

Node2D* ChunkDarkness::generateDarkness(std::map<Vec2i, engine::Ref<Node2D>>& table, Vec2i coord,
                                        const std::vector<Vec2i>& dark, const std::vector<Vec2i>& unrevealed,
                                        chunkData& owner) {
  // Emptied before the check, so with darkness off no entries from an earlier call remain.
  table.clear();
  if (!darknessOn()) return nullptr;
  auto node = std::make_unique<Node2D>("Darkness");
  node->setPosition(cc::chunkOrigin(coord));
  node->setModulate(Color(1, 1, 1, 0.4f));
  for (Vec2i cell : unrevealed) {
    // Blobs are 32 pixels apart, so cell (3, 1) sits at (96, 32) from the chunk's origin; cells
    // outside 0..3 would lie over a neighbouring chunk.
    if (cell.x < 0 || cell.y < 0 || cell.x > 3 || cell.y > 3) continue;
    if (std::find(dark.begin(), dark.end(), cell) != dark.end()) {
      std::unique_ptr<Node2D> blob = makeChunkLight(m_makeLight);
      blob->setPosition(Vec2{float(cell.x * 32), float(cell.y * 32)});
      blob->setScale({1, 1});
      blob->setModulate(Color(1, 1, 1, 1));
      table[cell] = static_cast<Node2D*>(node->addChild(std::move(blob)));
    } else {
      // Unrevealed but not dark: the entry has no blob, yet it must exist so that a later reveal
      // can find and erase it.
      table[cell] = engine::Ref<Node2D>();
    }
  }
  // Taken before the move below; the owner then holds the node, and this pointer stays valid
  // because the node itself does not move.
  Node2D* out = node.get();
  owner.detached.push_back({std::move(node), m_layers.darknessLayer});
  return out;
}

std::vector<ChunkDarkness::DarknessSource> ChunkDarkness::darknessSources(bool editorView) const {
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
  // views have no such camera.
  if (!m_globals.localPlayer.get() && !editorView) {
    const Vec2 c = m_visibility.getScreenPos(nullptr) + m_visibility.getScreenSize(nullptr) * 0.5f;
    if (std::isfinite(c.x) && std::isfinite(c.y)) out.push_back({c, nullptr});
  }
  for (const auto& l : m_globals.dlights) add(l.get());
  return out;
}

bool ChunkDarkness::removeDarkness(int sample, int reach, int side, Vec2i sourceCell, const DarknessSource& source,
                                   const engine::PhysicsWorld* space) {
  const std::optional<Vec2i> d = dr::sampleOffset(m_globals.ticksSinceStart, sample, reach, side);
  if (!d) return false;
  const Vec2i target = sourceCell + *d;
  chunkData* rec = m_chunks.find(dr::chunkOfCell(target));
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
    // The ray may stop just short of the corner and still count as sight: a hit within SIGHT_SLACK
    // of it reveals the cell, one further away blocks it.
    if (hit && (hit.position - corner).length() > dr::SIGHT_SLACK) return false;
  }
  // Listed for fading before the erase, which drops the table's own reference to the blob.
  if (Node2D* blob = cell->second.get(); alive(blob)) m_fading.push_back(blob);
  rec->darkness_lights.erase(cell);
  return true;
}

void ChunkDarkness::revealDarkness(const engine::PhysicsWorld* space, bool editorView) {
  const std::vector<DarknessSource> sources = darknessSources(editorView);
  for (const DarknessSource& s : sources) {
    const Vec2i cell = dr::cellOfPixel(s.position);
    for (int i = 0; i < dr::FAR_SAMPLES; ++i)
      removeDarkness(i, dr::FAR_REACH, dr::squareSide(dr::FAR_REACH), cell, s, space);
    for (int i = 0; i < dr::NEAR_SAMPLES; ++i)
      removeDarkness(i, dr::NEAR_REACH, dr::squareSide(dr::NEAR_REACH), cell, s, space);
  }
}

void ChunkDarkness::fadeDarkness() {
  size_t kept = 0;
  for (size_t i = 0; i < m_fading.size(); ++i) {
    Node2D* blob = m_fading[i].get();
    if (!alive(blob)) continue;  // freed with its chunk meanwhile
    const float a = dr::fadeStep(blob->modulate().a);
    if (a > 0) {
      blob->setModulate(Color(1, 1, 1, a));
      // Compacts the list in place, keeping its order: of three blobs whose second is finished,
      // the third moves to slot 1 and the resize leaves two. The write position never passes the
      // read position.
      m_fading[kept++] = m_fading[i];
    } else {
      blob->queueFree();
    }
  }
  m_fading.resize(kept);
}

}  // namespace game
