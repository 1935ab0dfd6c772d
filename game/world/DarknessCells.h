#pragma once
// The unrevealed darkness cells of one chunk (4 x 4 cells, each 0..3 on both axes), each
// with its blob node or none. A fixed table with a bit per cell instead of a tree map: the
// save reads the bits as the chunk's darkness mask at once, and the reveal's lookups touch
// one small array. Reads and walks like the map it replaces: iterating yields
// std::pair<Vec2i, Ref> in (x, y) order.
//
// A cell outside 0..3 has no place here; operator[] gives it a scratch slot that is never
// listed, and the other operations treat it as absent.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

#include "engine/core/CanvasItem.h"
#include "engine/core/Math.h"

namespace game {

class DarknessCells {
 public:
  using Blob = engine::Ref<engine::Node2D>;
  using Entry = std::pair<engine::Vec2i, Blob>;

  DarknessCells() {
    for (int i = 0; i < 16; ++i) m_cells[size_t(i)].first = {i / 4, i % 4};
  }
  DarknessCells(const std::map<engine::Vec2i, Blob>& table) : DarknessCells() {
    for (const auto& [cell, blob] : table)
      if (inside(cell)) (*this)[cell] = blob;
  }

  template <class Owner, class EntryT>
  class Iter {
   public:
    Iter(Owner* owner, int at) : m_owner(owner), m_at(at) { skip(); }
    EntryT& operator*() const { return m_owner->m_cells[size_t(m_at)]; }
    EntryT* operator->() const { return &m_owner->m_cells[size_t(m_at)]; }
    Iter& operator++() {
      ++m_at;
      skip();
      return *this;
    }
    bool operator==(const Iter& o) const { return m_at == o.m_at; }
    bool operator!=(const Iter& o) const { return m_at != o.m_at; }
    int slot() const { return m_at; }

   private:
    void skip() {
      while (m_at < 16 && !m_owner->present(m_at)) ++m_at;
    }
    Owner* m_owner;
    int m_at;
  };
  using iterator = Iter<DarknessCells, Entry>;
  using const_iterator = Iter<const DarknessCells, const Entry>;

  iterator begin() { return {this, 0}; }
  iterator end() { return {this, 16}; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, 16}; }

  size_t size() const { return size_t(__builtin_popcount(m_mask)); }
  bool empty() const { return m_mask == 0; }
  size_t count(engine::Vec2i cell) const { return inside(cell) && (m_mask & bit(cell)) ? 1 : 0; }
  iterator find(engine::Vec2i cell) { return count(cell) ? iterator{this, slot(cell)} : end(); }
  const_iterator find(engine::Vec2i cell) const { return count(cell) ? const_iterator{this, slot(cell)} : end(); }
  Blob& operator[](engine::Vec2i cell) {
    if (!inside(cell)) return m_scratch.second;
    m_mask = uint16_t(m_mask | bit(cell));
    return m_cells[size_t(slot(cell))].second;
  }
  void erase(iterator it) {
    if (it == end()) return;
    const engine::Vec2i cell = it->first;
    m_cells[size_t(it.slot())].second = Blob();
    m_mask = uint16_t(m_mask & ~bit(cell));
  }
  size_t erase(engine::Vec2i cell) {
    if (!count(cell)) return 0;
    erase(find(cell));
    return 1;
  }
  void clear() {
    for (Entry& e : m_cells) e.second = Blob();
    m_mask = 0;
  }
  // Bit x + 4y set for every unrevealed cell (x, y): the saved darkness mask.
  uint16_t mask() const { return m_mask; }

 private:
  static bool inside(engine::Vec2i c) { return c.x >= 0 && c.x < 4 && c.y >= 0 && c.y < 4; }
  static int slot(engine::Vec2i c) { return c.x * 4 + c.y; }  // (x, y) order, as a map of cells
  static uint16_t bit(engine::Vec2i c) { return uint16_t(1u << (c.x + 4 * c.y)); }
  bool present(int at) const {
    const engine::Vec2i c = m_cells[size_t(at)].first;
    return (m_mask & bit(c)) != 0;
  }

  std::array<Entry, 16> m_cells;
  uint16_t m_mask = 0;
  Entry m_scratch;
};

}  // namespace game
