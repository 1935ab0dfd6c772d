/*
 * Looks up tiles by id and picks animation frames, raising the version whenever a tile is created
 * or handed out for editing.
 */
#include "engine/render/TileSet.h"

#include <cmath>

namespace engine {

int TileMaterial::frameAt(double time) const {
  if (len <= 1) return 0;
  // With len 4, speed 0.5 and delay 0.25, time 3 gives 1.75 loops and frame 3. Using floor keeps
  // the fraction non-negative for negative times too.
  double loops = time * double(speed) + double(delay);
  double frac = loops - std::floor(loops);
  int f = int(frac * len);
  return f < 0 ? 0 : (f >= len ? len - 1 : f);
}

TileDef& TileSet::createTile(int id) {
  ++m_version;
  TileDef& t = m_tiles[id];
  t = TileDef{};
  t.id = id;
  return t;
}

TileDef* TileSet::tile(int id) {
  auto it = m_tiles.find(id);
  if (it == m_tiles.end()) return nullptr;
  ++m_version;  // handed out for editing
  return &it->second;
}

const TileDef* TileSet::tile(int id) const {
  auto it = m_tiles.find(id);
  return it == m_tiles.end() ? nullptr : &it->second;
}

}  // namespace engine
