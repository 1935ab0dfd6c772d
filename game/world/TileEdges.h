#pragma once
// The edge pieces over the main tiles. Every processed chunk's main layer gets a child
// layer, "Edges", that draws over each solid tile with open sides the piece for that set
// of sides (the picture "tile_edges": a dark outline, a lit top lip, rounded outer
// corners), so the ground's outline follows its neighbours and the square grid of the
// tiles does not show along it. Two variants per set, chosen by the tile's position, keep
// a long straight edge from repeating.
//
// A side counts as open when the neighbour tile holds no solid block. A neighbour in a
// chunk that is not processed yet counts as solid; when it comes, the line of tiles facing
// it is drawn again. A changed tile redraws itself and its four neighbours.
#include <functional>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "engine/render/TileSet.h"

namespace engine {
class TileLayer;
}

namespace game {

using engine::Vec2i;

class ChunkPool;
class chunkData;

class TileEdges {
 public:
  static constexpr int TOP = 1, RIGHT = 2, BOTTOM = 4, LEFT = 8;
  static constexpr int VARIANTS = 2;
  static constexpr const char* LAYER_NAME = "Edges";

  // What a tile holds for its neighbours' edges.
  enum class Fill { Open, Solid, Unknown };
  using FillAt = std::function<Fill(Vec2i tile)>;

  // The open sides of `tile` (a set of TOP, RIGHT, BOTTOM, LEFT); 0 for a tile that is not
  // solid itself. Unknown neighbours count as solid.
  static int openSides(Vec2i tile, const FillAt& fill);
  // The tile id of the piece for `sides` at `tile`; -1 for no sides.
  static int pieceId(int sides, Vec2i tile);
  // The tile set of the pieces, cut from the picture (16 x 2 cells); null without one.
  static engine::TileSetPtr makeTileSet(const engine::TextureRegion& picture);

  TileEdges(ChunkPool& chunks, FillAt fill);

  // Null switches the pieces off for chunks processed from now on.
  void setTileSet(engine::TileSetPtr set) { m_tileSet = std::move(set); }
  const engine::TileSetPtr& tileSet() const { return m_tileSet; }

  // Gives each enabled chunk with a main layer and no edge layer its edges, and draws the
  // facing line of its neighbours again. Once a frame.
  void update();
  // The tile changed: it and its four neighbours are drawn again.
  void refreshAround(Vec2i tile);
  // The chunk's edge layer, or null.
  static engine::TileLayer* layerOf(const chunkData& rec);

 private:
  void build(chunkData& rec);
  void refresh(Vec2i tile);

  ChunkPool& m_chunks;
  FillAt m_fill;
  engine::TileSetPtr m_tileSet;
};

}  // namespace game
