#pragma once
// A map keyed by grid coordinate that remembers insertion order. Several chunk tables
// feed results whose order matters (saved tile bytes, water steps, the enabling order),
// so a hash map alone will not do. Setting an existing key keeps its place; erasing is
// O(1). Iterating yields std::pair<Vec2i, V> in insertion order.
#include <cstddef>
#include <list>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace game {

template <class V>
class ChunkOrderedMap {
 public:
  using Key = engine::Vec2i;
  using Entry = std::pair<Key, V>;
  using iterator = typename std::list<Entry>::iterator;
  using const_iterator = typename std::list<Entry>::const_iterator;

  ChunkOrderedMap() = default;
  ChunkOrderedMap(const ChunkOrderedMap& o) { *this = o; }
  ChunkOrderedMap& operator=(const ChunkOrderedMap& o) {
    if (this == &o) return *this;
    clear();
    for (const auto& [k, v] : o) set(k, v);
    return *this;
  }
  ChunkOrderedMap(ChunkOrderedMap&&) noexcept = default;
  ChunkOrderedMap& operator=(ChunkOrderedMap&&) noexcept = default;

  iterator begin() { return m_list.begin(); }
  iterator end() { return m_list.end(); }
  const_iterator begin() const { return m_list.begin(); }
  const_iterator end() const { return m_list.end(); }
  size_t size() const { return m_list.size(); }
  bool empty() const { return m_list.empty(); }

  V* find(Key k) {
    auto it = m_index.find(k);
    return it == m_index.end() ? nullptr : &it->second->second;
  }
  const V* find(Key k) const {
    auto it = m_index.find(k);
    return it == m_index.end() ? nullptr : &it->second->second;
  }
  bool contains(Key k) const { return m_index.count(k) > 0; }
  // Appended with a default value when missing.
  V& operator[](Key k) {
    if (V* v = find(k)) return *v;
    return append(k, V{});
  }
  V& set(Key k, V v) {
    if (V* cur = find(k)) {
      *cur = std::move(v);
      return *cur;
    }
    return append(k, std::move(v));
  }
  bool erase(Key k) {
    auto it = m_index.find(k);
    if (it == m_index.end()) return false;
    m_list.erase(it->second);
    m_index.erase(it);
    return true;
  }
  void clear() {
    m_list.clear();
    m_index.clear();
  }
  std::optional<Key> firstKey() const {
    if (m_list.empty()) return std::nullopt;
    return m_list.front().first;
  }
  std::vector<Key> keys() const {
    std::vector<Key> out;
    out.reserve(m_list.size());
    for (const auto& e : m_list) out.push_back(e.first);
    return out;
  }

 private:
  V& append(Key k, V v) {
    m_list.emplace_back(k, std::move(v));
    auto it = std::prev(m_list.end());
    m_index.emplace(k, it);
    return it->second;
  }
  std::list<Entry> m_list;
  std::unordered_map<Key, iterator> m_index;
};

}  // namespace game
