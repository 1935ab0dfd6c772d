#pragma once
// The common base of chunk records, so that an entity's or a debris fragment's `chunk`
// link can point at one without the entity layer knowing the chunk world. The only kind
// of chunk is `chunkData`; the chunk world writes every link.
namespace game {

class Chunk {
 public:
  virtual ~Chunk() = default;

 protected:
  Chunk() = default;
};

}  // namespace game
