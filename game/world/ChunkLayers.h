#pragma once
// Where a chunk's nodes go while it is enabled. The tile layers (TileMaps) own these
// nodes and hand them to the chunk world at creation; a missing group leaves those nodes
// detached, owned by their chunk record.
#include <functional>
#include <memory>

#include "engine/core/CanvasItem.h"
#include "engine/core/Node.h"

namespace game {

struct ChunkLayers {
  engine::Ref<engine::Node> backTilemaps;   // "BackTilemaps": back layers
  engine::Ref<engine::Node> lights;         // "Lights": background lights
  engine::Ref<engine::Node> tilemaps;       // "Tilemaps": main layers
  engine::Ref<engine::Node> frontTilemaps;  // "FrontTilemaps": front layers
  engine::Ref<engine::Node> darknessLayer;  // "DarknessLayer": darkness nodes
  engine::Ref<engine::Node> water;          // the water layer: water meshes
  engine::Ref<engine::Node> sceneRoot;      // the game scene's root: entities, debris
};

// The background-light scene, used for a chunk's light and for its darkness blobs.
using ChunkLightMaker = std::function<std::unique_ptr<engine::Node2D>()>;

// A light from `maker`, or a plain Node2D when it is unset or makes none.
inline std::unique_ptr<engine::Node2D> makeChunkLight(const ChunkLightMaker& maker) {
  std::unique_ptr<engine::Node2D> l = maker ? maker() : nullptr;
  if (!l) l = std::make_unique<engine::Node2D>("BackgroundLight");
  return l;
}

}  // namespace game
