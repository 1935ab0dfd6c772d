#pragma once
// What a grounded debris fragment offers the chunk world. The fragment itself (a sprite
// node carrying one block) belongs to the player's tools; the chunk world only needs its
// block, its position (the node's, under the game scene's root at the world origin) and
// a link back to the chunk that lists it.
namespace game {

class Chunk;
struct BlockData;

class ChunkDebris {
 public:
  virtual ~ChunkDebris() = default;
  virtual const BlockData* debrisBlock() const = 0;

  Chunk* chunk = nullptr;  // written only by the chunk world
};

}  // namespace game
