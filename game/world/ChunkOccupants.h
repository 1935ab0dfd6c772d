#pragma once
// Per-chunk filing of entities and grounded debris. Every entity (Globals' entity signals)
// and every debris fragment that landed is listed in the record of the chunk under its
// position, and links back to it (`chunk` of Entity and of ChunkDebris). While that chunk
// is disabled the object is out of the scene, held by the record; an object that moves
// into another chunk is refiled, and goes into or out of the scene with its new chunk.
// Radius queries search only the records of the chunks around the point.
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/core/Math.h"

namespace game {

class ChunkPool;
class chunkData;
struct ChunkLayers;

class ChunkOccupants {
 public:
  // `owner` is the node whose tree runs the deferred frees (the chunk world); `layers`
  // gives the scene root objects go back to.
  ChunkOccupants(ChunkPool& chunks, engine::Node& owner, const ChunkLayers& layers)
      : m_chunks(chunks), m_owner(owner), m_layers(layers) {}

  void onRegisterEntity(engine::Node* entity);
  void onUpdateEntity(engine::Node* entity);
  void onRemoveEntity(engine::Node* entity);
  // A debris fragment (a Node2D that is also ChunkDebris) that landed lists itself in the
  // chunk under its position, and takes itself out when picked up or destroyed.
  void addDebris(engine::Node2D* fragment);
  void removeDebris(engine::Node2D* fragment);

  // Strictly closer than `radius`; only existing records are searched.
  std::vector<engine::Node*> getEntitiesInRadius(engine::Vec2 position, float radius) const;
  std::vector<engine::Node2D*> getDebrisInRadius(engine::Vec2 position, float radius) const;
  // Chunk coordinates a radius query searches, in search order (x outer, y inner).
  static std::vector<engine::Vec2i> chunksAround(engine::Vec2 position, float radius);

  // A chunk being cleared: its entities and fragments are unlinked and freed, and the
  // lists emptied.
  void release(chunkData& chunk);
  // The chunk world leaves the tree: entities waiting out of the scene would not go with
  // it, so they are unlinked and freed now.
  void freeDetachedEntities();
  // The chunk world goes away while the scene keeps its objects: no link may dangle.
  void unlinkAll();

 private:
  ChunkPool& m_chunks;
  engine::Node& m_owner;
  const ChunkLayers& m_layers;
};

}  // namespace game
