#pragma once
// The working tile layers of one chunk while it is generated: data, main, front and back
// tiles and the main tiles' alignment codes, on flat arrays over the chunk and its one-tile
// border, which is every position a tile rule reads or writes. The rules look at the
// neighbours of every tile, so a lookup here is an index instead of a tree search, and a
// chunk allocates nothing per tile.
//
// Block records hand their tile choices back through sinks written like maps (the editor
// and the tools pass real maps). The generator passes them the fixed sinks below, bound to
// the layers' arrays, so a write inside the border lands in its layer at once; flush(),
// called right after each rule call, moves in the few writes beyond the border that a sink
// holds. A later write to a position replaces an earlier one, as in a map, and no rule call
// allocates. Block records only write into the sinks, never read.
//
// A position beyond the border (no rule writes one today) is kept in a per-layer overflow
// map, so nothing is lost and the layer still reads and lists like a plain map.
#include <array>
#include <cstdint>
#include <map>

#include "engine/core/Math.h"
#include "game/content/BlockData.h"
#include "game/content/TileSink.h"

namespace game {

class GenLayers {
 public:
  static constexpr int W = 18;  // a chunk (16) and its border

  // One layer: a value or nothing per position.
  template <class T>
  class Layer {
   public:
    void reset(Vec2i origin) {
      m_origin = origin;
      m_has.fill(0);
      m_value.fill(T{});
      m_overflow.clear();
    }
    // The arrays behind the border's positions, for a sink to write into.
    typename TileSink<T>::Window window() { return {m_origin, W, m_value.data(), m_has.data()}; }
    [[gnu::always_inline]] const T* find(Vec2i p) const {
      if (const int k = slot(p); k >= 0) return m_has[size_t(k)] ? &m_value[size_t(k)] : nullptr;
      return m_overflow.empty() ? nullptr : findOverflow(p);
    }
    void set(Vec2i p, const T& v) {
      if (const int k = slot(p); k >= 0) {
        m_value[size_t(k)] = v;
        m_has[size_t(k)] = 1;
      } else {
        m_overflow[p] = v;
      }
    }
    void erase(Vec2i p) {
      if (const int k = slot(p); k >= 0) m_has[size_t(k)] = 0;
      else m_overflow.erase(p);
    }
    // Moves a sink's entries in and empties it.
    void take(TileSink<T>& sink) {
      if (sink.empty()) [[unlikely]]
        return;
      sink.forEach([this](Vec2i p, const T& v) { set(p, v); });
      sink.clear();
    }
    // Entries in all, and in the square of `size` tiles from `from` (inside the border).
    size_t size() const { return countIn(m_origin, W) + m_overflow.size(); }
    size_t countIn(Vec2i from, int size) const {
      const int x0 = from.x - m_origin.x, y0 = from.y - m_origin.y;
      size_t n = 0;
      for (int dx = x0; dx < x0 + size; ++dx)
        for (int dy = y0; dy < y0 + size; ++dy) n += m_has[size_t(dx * W + dy)];
      return n;
    }
    // Every entry in the order a std::map keyed by Vec2i lists them (x, then y).
    template <class F>
    void forEach(F&& f) const {
      if (m_overflow.empty()) {
        for (int dx = 0; dx < W; ++dx)
          for (int dy = 0; dy < W; ++dy)
            if (const size_t k = size_t(dx * W + dy); m_has[k]) f(Vec2i{m_origin.x + dx, m_origin.y + dy}, m_value[k]);
        return;
      }
      auto it = m_overflow.begin();
      for (int dx = 0; dx < W; ++dx)
        for (int dy = 0; dy < W; ++dy) {
          const Vec2i p{m_origin.x + dx, m_origin.y + dy};
          for (; it != m_overflow.end() && it->first < p; ++it) f(it->first, it->second);
          const size_t k = size_t(dx * W + dy);
          if (m_has[k]) f(p, m_value[k]);
        }
      for (; it != m_overflow.end(); ++it) f(it->first, it->second);
    }
    // The entries of the square of `size` tiles from `from`, which must lie inside the
    // border, in map order.
    template <class F>
    void forEachIn(Vec2i from, int size, F&& f) const {
      forEachSlotIn(from, size, [&](int dx, int dy, size_t, const T& v) { f(Vec2i{from.x + dx, from.y + dy}, v); });
    }
    // The same, with each entry's offset from `from` and its slot (for at()).
    template <class F>
    void forEachSlotIn(Vec2i from, int size, F&& f) const {
      const int x0 = from.x - m_origin.x, y0 = from.y - m_origin.y;
      for (int dx = 0; dx < size; ++dx)
        for (int dy = 0; dy < size; ++dy) {
          const size_t k = size_t((x0 + dx) * W + y0 + dy);
          if (m_has[k]) f(dx, dy, k, m_value[k]);
        }
    }
    // The slot of the position (dx, dy) tiles from the border's top-left tile (both 0..W-1).
    static constexpr size_t slotOf(int dx, int dy) { return size_t(dx * W + dy); }
    // The entry of a slot, or null.
    const T* at(size_t slot) const { return m_has[slot] ? &m_value[slot] : nullptr; }
    // A slot's flag and value, read without a branch: a slot never written holds T{}.
    bool has(size_t slot) const { return m_has[slot]; }
    const T& valueAt(size_t slot) const { return m_value[slot]; }
    bool hasOverflow() const { return !m_overflow.empty(); }

   private:
    [[gnu::noinline]] const T* findOverflow(Vec2i p) const {
      auto it = m_overflow.find(p);
      return it != m_overflow.end() ? &it->second : nullptr;
    }
    // Column-major, so that forEach walks the arrays in map order.
    // Unsigned differences wrap, so one comparison per axis tells both sides of the border.
    [[gnu::always_inline]] int slot(Vec2i p) const {
      const uint32_t dx = uint32_t(p.x) - uint32_t(m_origin.x), dy = uint32_t(p.y) - uint32_t(m_origin.y);
      return dx < uint32_t(W) && dy < uint32_t(W) ? int(dx * W + dy) : -1;
    }

    Vec2i m_origin;
    std::array<T, W * W> m_value;
    std::array<uint8_t, W * W> m_has{};
    std::map<Vec2i, T> m_overflow;
  };

  GenLayers() = default;
  // The sinks point into the layers.
  GenLayers(const GenLayers&) = delete;
  GenLayers& operator=(const GenLayers&) = delete;

  // `origin`: the top-left tile of the border.
  void reset(Vec2i origin) {
    m_data.reset(origin);
    m_tiles.reset(origin);
    m_front.reset(origin);
    m_aligns.reset(origin);
    m_back.reset(origin);
    m_tileSink.clear();
    m_dataSink.clear();
    m_frontSink.clear();
    m_backSink.clear();
    m_tileSink.bind(m_tiles.window());
    m_dataSink.bind(m_data.window());
    m_frontSink.bind(m_front.window());
    m_backSink.bind(m_back.window());
  }

  const Layer<int>& data() const { return m_data; }
  const Layer<int>& tiles() const { return m_tiles; }
  const Layer<int>& front() const { return m_front; }
  const Layer<int>& aligns() const { return m_aligns; }
  const Layer<BlockData::CornerTile>& back() const { return m_back; }

  const int* findData(Vec2i p) const { return m_data.find(p); }
  void setData(Vec2i p, int id) { m_data.set(p, id); }
  void setTile(Vec2i p, int id) { m_tiles.set(p, id); }
  void setAlign(Vec2i p, int code) { m_aligns.set(p, code); }
  void setBack(Vec2i p, BlockData::CornerTile c) { m_back.set(p, c); }
  // Empties the front of a cell: its block, its picture and its front picture.
  void clearFront(Vec2i p) {
    m_data.erase(p);
    m_tiles.erase(p);
    m_front.erase(p);
  }

  TileSink<int>& tileSink() { return m_tileSink; }
  TileSink<int>& dataSink() { return m_dataSink; }
  TileSink<int>& frontSink() { return m_frontSink; }
  TileSink<BlockData::CornerTile>& backSink() { return m_backSink; }
  void flush() {
    flushFront();
    flushBack();
  }
  // The sinks a front rule (block updates, stamps) or a back rule (corners) writes into.
  void flushFront() {
    m_tiles.take(m_tileSink);
    m_data.take(m_dataSink);
    m_front.take(m_frontSink);
  }
  void flushBack() { m_back.take(m_backSink); }

 private:
  Layer<int> m_data, m_tiles, m_front, m_aligns;
  Layer<BlockData::CornerTile> m_back;
  TileSink<int> m_tileSink, m_dataSink, m_frontSink;
  TileSink<BlockData::CornerTile> m_backSink;
};

}  // namespace game
