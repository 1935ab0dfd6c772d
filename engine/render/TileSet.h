#pragma once
// Tiles by id: each names a region of a texture, a drawing offset, collision rectangles
// and optionally an animation. Ids need not be dense; the next free id is one above the
// highest in use.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

// How an animated tile moves. Further frames lie to the right of the first, `frameStep`
// pixels apart; a tile without a material shows its first frame.
struct TileMaterial {
  int len = 1;          // frame count
  float speed = 1;      // loops per second
  float delay = 0;      // start offset, in loops
  int tileCount = 0;    // kept for wide tiles; informs nothing else
  int frameStep = 9;    // pixels between frames
  // Frame shown at `time` seconds.
  int frameAt(double time) const;
};
using TileMaterialPtr = std::shared_ptr<TileMaterial>;

struct TileDef {
  int id = -1;
  std::string name;
  TexturePtr texture;
  Rect2i region;
  Vec2 offset;                    // drawing offset from the cell's top-left corner
  std::vector<Rect2> collision;   // pixels, from the cell's top-left corner
  TileMaterialPtr material;
};

class TileSet {
 public:
  int cellSize = 8;

  int nextId() const { return m_tiles.empty() ? 0 : m_tiles.rbegin()->first + 1; }
  // Replaces a tile of the same id.
  TileDef& createTile(int id);
  bool hasTile(int id) const { return m_tiles.count(id) > 0; }
  TileDef* tile(int id);
  const TileDef* tile(int id) const;
  void removeTile(int id) { m_tiles.erase(id); }
  void clear() { m_tiles.clear(); }
  size_t size() const { return m_tiles.size(); }
  const std::map<int, TileDef>& tiles() const { return m_tiles; }
  // Changes when any tile changes, so layers know to redraw their caches.
  uint64_t version() const { return m_version; }
  void touch() { ++m_version; }

 private:
  std::map<int, TileDef> m_tiles;
  uint64_t m_version = 0;
};

using TileSetPtr = std::shared_ptr<TileSet>;

}  // namespace engine
