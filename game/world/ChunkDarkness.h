#pragma once
// The darkness over the chunks and its reveal. A processed chunk gets a darkness node in
// the darkness layer with one blob per dark cell of 4 x 4 tiles, and a table of its cells
// still unrevealed (blob or none). Every frame each light source samples a few cells
// around it (DarknessReveal.h); a sampled cell in sight is revealed: it leaves the table,
// and its blob fades out over the next frames. The table is what the save keeps.
#include <functional>
#include <map>
#include <vector>

#include "engine/core/CanvasItem.h"
#include "engine/core/Math.h"
#include "game/world/ChunkLayers.h"

namespace engine {
class Object;
class PhysicsWorld;
}  // namespace engine

namespace game {

class ChunkPool;
class Globals;
class Visibility;
class chunkData;

class ChunkDarkness {
 public:
  // A light source of the reveal: where it stands, and the object its sight rays pass
  // through (null: none).
  struct DarknessSource {
    engine::Vec2 position;
    const engine::Object* self = nullptr;
  };

  // `darknessEnabled` and `makeLight` are the chunk world's hooks (see TileMapChunks).
  ChunkDarkness(Globals& globals, Visibility& visibility, ChunkPool& chunks, const ChunkLayers& layers,
                const std::function<bool()>& darknessEnabled, const ChunkLightMaker& makeLight)
      : m_globals(globals),
        m_visibility(visibility),
        m_chunks(chunks),
        m_layers(layers),
        m_darknessEnabled(darknessEnabled),
        m_makeLight(makeLight) {}

  // Darkness of a processed chunk: the node (none with darkness off), held detached by
  // `owner`, and its blob table.
  engine::Node2D* generateDarkness(std::map<engine::Vec2i, engine::Ref<engine::Node2D>>& table, engine::Vec2i coord,
                                   const std::vector<engine::Vec2i>& dark, const std::vector<engine::Vec2i>& unrevealed,
                                   chunkData& owner);

  // The sources of this frame: every player (the local one when the table is empty), the
  // view's centre while there is no local player (not in an editor world view), then the
  // wandering lights of Globals.
  std::vector<DarknessSource> darknessSources(bool editorView) const;
  // One reveal sample around `sourceCell` (world cell of `source`); true when it revealed a
  // cell. Never creates a record. `space` null: nothing blocks the sight.
  bool removeDarkness(int sample, int reach, int side, engine::Vec2i sourceCell, const DarknessSource& source,
                      const engine::PhysicsWorld* space);
  // The reveal of every source; then the fade of the revealed blobs, one step a frame.
  void revealDarkness(const engine::PhysicsWorld* space, bool editorView);
  void fadeDarkness();

  // The revealed blobs still fading.
  const std::vector<engine::Ref<engine::Node2D>>& removingDarknessLights() const { return m_fading; }

 private:
  bool darknessOn() const;

  Globals& m_globals;
  Visibility& m_visibility;
  ChunkPool& m_chunks;
  const ChunkLayers& m_layers;
  const std::function<bool()>& m_darknessEnabled;
  const ChunkLightMaker& m_makeLight;
  std::vector<engine::Ref<engine::Node2D>> m_fading;
};

}  // namespace game
