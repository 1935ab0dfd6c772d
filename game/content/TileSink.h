#pragma once
// The few tiles one tile rule writes, kept in place: a rule call writes at most a 2 x 2
// square into each of its layers, so the generator hands the rules a sink like this instead
// of a map, and a chunk's rules allocate nothing. It reads and writes like the map it
// replaces (`sink[pos] = value`, a later write to a position replaces an earlier one).
// Writes beyond the fixed slots go to a map, so a rule that writes more loses nothing.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>

#include "engine/core/Math.h"

namespace game {

template <class T>
class TileSink {
 public:
  static constexpr size_t kSlots = 8;

  // A square of cells (column-major, with a flag per written cell) that a caller keeping its
  // layers on flat arrays binds the sink to: a write inside it goes straight into the layer,
  // as a write into the map would, and only writes outside it are held here.
  struct Window {
    engine::Vec2i origin;
    int size = 0;
    T* values = nullptr;
    uint8_t* has = nullptr;
  };
  void bind(const Window& w) { m_window = w; }

  // A write inside the window is a few instructions at the rule's call site; the rest is
  // kept out of line.
  [[gnu::always_inline]] T& operator[](engine::Vec2i p) {
    const uint32_t dx = uint32_t(p.x) - uint32_t(m_window.origin.x);
    const uint32_t dy = uint32_t(p.y) - uint32_t(m_window.origin.y);
    if (dx < uint32_t(m_window.size) && dy < uint32_t(m_window.size)) [[likely]] {
      const size_t k = size_t(dx) * size_t(m_window.size) + dy;
      if (!m_window.has[k]) {
        m_window.has[k] = 1;
        m_window.values[k] = T{};
      }
      return m_window.values[k];
    }
    return held(p);
  }

 private:
  [[gnu::noinline]] T& held(engine::Vec2i p) {
    for (size_t k = 0; k < m_count; ++k)
      if (m_pos[k] == p) return m_value[k];
    if (m_count < kSlots) {
      m_pos[m_count] = p;
      m_value[m_count] = T{};
      return m_value[m_count++];
    }
    return m_more[p];
  }

 public:
  // What is held here (writes outside the window).
  bool empty() const { return m_count == 0; }
  size_t size() const { return m_count + m_more.size(); }
  void clear() {
    m_count = 0;
    m_more.clear();
  }
  // Every entry once, in no particular order (positions are unique).
  template <class F>
  void forEach(F&& f) const {
    for (size_t k = 0; k < m_count; ++k) f(m_pos[k], m_value[k]);
    for (const auto& [p, v] : m_more) f(p, v);
  }

 private:
  std::array<engine::Vec2i, kSlots> m_pos{};
  std::array<T, kSlots> m_value{};
  size_t m_count = 0;
  std::map<engine::Vec2i, T> m_more;
  Window m_window;
};

}  // namespace game
