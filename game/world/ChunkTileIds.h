#pragma once
// A chunk's block ids by world tile (`blocks` of chunkData): the generator's table, which
// reaches a little into the neighbours, kept as one sorted array instead of a tree map.
// A chunk holds a few hundred entries for its whole life, looked up by the water rule and
// the tile queries and changed one tile at a time, so a sorted array costs a quarter of
// the memory and finds as fast. Reads like the map it replaces (find, end, count,
// operator[], iteration in the same (x, y) order).
#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "game/content/BlockData.h"

namespace game {

class ChunkTileIds {
 public:
  using Entry = std::pair<engine::Vec2i, int>;
  using iterator = std::vector<Entry>::iterator;
  using const_iterator = std::vector<Entry>::const_iterator;

  ChunkTileIds() = default;
  ChunkTileIds(const TileIds& ids) { *this = ids; }
  ChunkTileIds& operator=(const TileIds& ids) {
    m_entries.assign(ids.begin(), ids.end());
    m_entries.shrink_to_fit();
    return *this;
  }

  iterator begin() { return m_entries.begin(); }
  iterator end() { return m_entries.end(); }
  const_iterator begin() const { return m_entries.begin(); }
  const_iterator end() const { return m_entries.end(); }
  size_t size() const { return m_entries.size(); }
  bool empty() const { return m_entries.empty(); }
  void clear() { std::vector<Entry>().swap(m_entries); }

  iterator find(engine::Vec2i tile) {
    auto it = lower(tile);
    return it != m_entries.end() && it->first == tile ? it : m_entries.end();
  }
  const_iterator find(engine::Vec2i tile) const {
    auto it = const_cast<ChunkTileIds*>(this)->lower(tile);
    return it != m_entries.end() && it->first == tile ? const_iterator(it) : m_entries.cend();
  }
  size_t count(engine::Vec2i tile) const { return find(tile) == end() ? 0 : 1; }
  // Throws std::out_of_range when missing, as a map's at().
  int at(engine::Vec2i tile) const {
    auto it = find(tile);
    if (it == end()) throw std::out_of_range("ChunkTileIds::at");
    return it->second;
  }
  void reserve(size_t n) { m_entries.reserve(n); }
  // Sets a tile; cheapest when tiles come in (x, y) order, as the generator writes them.
  void set(engine::Vec2i tile, int id) {
    if (m_entries.empty() || m_entries.back().first < tile) m_entries.emplace_back(tile, id);
    else (*this)[tile] = id;
  }
  // Adds a tile after every tile held (the caller lists them in (x, y) order).
  void append(engine::Vec2i tile, int id) { m_entries.emplace_back(tile, id); }
  void append(const Entry* first, const Entry* last) { m_entries.insert(m_entries.end(), first, last); }
  bool operator==(const ChunkTileIds& o) const { return m_entries == o.m_entries; }
  // Added as 0 when missing, as a map would.
  int& operator[](engine::Vec2i tile) {
    auto it = lower(tile);
    if (it == m_entries.end() || it->first != tile) it = m_entries.insert(it, Entry{tile, 0});
    return it->second;
  }

 private:
  iterator lower(engine::Vec2i tile) {
    return std::lower_bound(m_entries.begin(), m_entries.end(), tile,
                            [](const Entry& e, engine::Vec2i t) { return e.first < t; });
  }
  std::vector<Entry> m_entries;  // sorted by tile
};

}  // namespace game
