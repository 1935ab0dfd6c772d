#pragma once
// ChunkOrderedMap's interface on flat storage, for tables that are walked far more often
// than changed (a chunk's modified tiles, walked by every save). The entries sit in one
// array in insertion order (an erased one leaves a hole until an insertion packs them),
// and an open-addressed index of positions finds a key. Setting an existing key keeps its
// place; erasing is O(1). Iterating yields std::pair<Vec2i, V> in insertion order.
//
// Unlike ChunkOrderedMap, an insertion may move the entries: a pointer from find() or a
// reference from operator[] holds only until the next insertion (the water rule, which
// keeps references to cells while it adds others, stays on ChunkOrderedMap).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace game {

template <class V>
class FlatOrderedMap {
 public:
  using Key = engine::Vec2i;
  using Entry = std::pair<Key, V>;

 private:
  struct Slot {
    Entry entry;
    bool live = true;
  };

  template <class SlotT, class EntryT>
  class Iter {
   public:
    Iter(SlotT* at, SlotT* end) : m_at(at), m_end(end) { skip(); }
    EntryT& operator*() const { return m_at->entry; }
    EntryT* operator->() const { return &m_at->entry; }
    Iter& operator++() {
      ++m_at;
      skip();
      return *this;
    }
    bool operator==(const Iter& o) const { return m_at == o.m_at; }
    bool operator!=(const Iter& o) const { return m_at != o.m_at; }

   private:
    void skip() {
      while (m_at != m_end && !m_at->live) ++m_at;
    }
    SlotT* m_at;
    SlotT* m_end;
  };

 public:
  using iterator = Iter<Slot, Entry>;
  using const_iterator = Iter<const Slot, const Entry>;

  FlatOrderedMap() = default;
  FlatOrderedMap(const FlatOrderedMap& o) { *this = o; }
  FlatOrderedMap& operator=(const FlatOrderedMap& o) {
    if (this == &o) return *this;
    clear();
    for (const auto& [k, v] : o) set(k, v);
    return *this;
  }
  FlatOrderedMap(FlatOrderedMap&& o) noexcept { swap(o); }
  FlatOrderedMap& operator=(FlatOrderedMap&& o) noexcept {
    if (this != &o) {
      FlatOrderedMap tmp;
      tmp.swap(o);
      swap(tmp);
    }
    return *this;
  }

  iterator begin() { return {m_slots.data(), m_slots.data() + m_slots.size()}; }
  iterator end() { return {m_slots.data() + m_slots.size(), m_slots.data() + m_slots.size()}; }
  const_iterator begin() const { return {m_slots.data(), m_slots.data() + m_slots.size()}; }
  const_iterator end() const { return {m_slots.data() + m_slots.size(), m_slots.data() + m_slots.size()}; }
  size_t size() const { return m_live; }
  bool empty() const { return m_live == 0; }

  V* find(Key k) {
    const int64_t at = position(k);
    return at < 0 ? nullptr : &m_slots[size_t(at)].entry.second;
  }
  const V* find(Key k) const {
    const int64_t at = position(k);
    return at < 0 ? nullptr : &m_slots[size_t(at)].entry.second;
  }
  bool contains(Key k) const { return position(k) >= 0; }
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
    if (m_index.empty()) return false;
    const size_t mask = m_index.size() - 1;
    for (size_t i = hash(k) & mask;; i = (i + 1) & mask) {
      const int32_t at = m_index[i];
      if (at == kEmpty) return false;
      if (at >= 0 && m_slots[size_t(at)].entry.first == k) {
        Slot& s = m_slots[size_t(at)];
        s.live = false;
        s.entry.second = V{};  // what it holds goes now, not at the next packing
        m_index[i] = kErased;
        --m_live;
        ++m_erasedIndex;
        return true;
      }
    }
  }
  void clear() {
    std::vector<Slot>().swap(m_slots);
    std::vector<int32_t>().swap(m_index);
    m_live = 0;
    m_erasedIndex = 0;
  }
  std::optional<Key> firstKey() const {
    for (const Slot& s : m_slots)
      if (s.live) return s.entry.first;
    return std::nullopt;
  }
  std::vector<Key> keys() const {
    std::vector<Key> out;
    out.reserve(m_live);
    for (const Slot& s : m_slots)
      if (s.live) out.push_back(s.entry.first);
    return out;
  }

 private:
  static constexpr int32_t kEmpty = -1, kErased = -2;

  static size_t hash(Key k) {
    uint64_t h = (uint64_t(uint32_t(k.x)) << 32) | uint32_t(k.y);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return size_t(h);
  }

  int64_t position(Key k) const {
    if (m_index.empty()) return -1;
    const size_t mask = m_index.size() - 1;
    for (size_t i = hash(k) & mask;; i = (i + 1) & mask) {
      const int32_t at = m_index[i];
      if (at == kEmpty) return -1;
      if (at >= 0 && m_slots[size_t(at)].entry.first == k) return at;
    }
  }

  // Packs the entries (holes out, order kept) and builds the index for `entries` of them.
  void rebuild(size_t entries) {
    if (m_live != m_slots.size()) {
      size_t out = 0;
      for (size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].live) {
          if (out != i) m_slots[out] = std::move(m_slots[i]);
          ++out;
        }
      m_slots.resize(out);
    }
    size_t cap = 8;
    while (cap < entries * 2) cap *= 2;
    m_index.assign(cap, kEmpty);
    const size_t mask = cap - 1;
    for (size_t at = 0; at < m_slots.size(); ++at) {
      size_t i = hash(m_slots[at].entry.first) & mask;
      while (m_index[i] != kEmpty) i = (i + 1) & mask;
      m_index[i] = int32_t(at);
    }
    m_erasedIndex = 0;
  }

  V& append(Key k, V v) {
    // Keep the index at most half full, erased marks included; pack when holes dominate.
    const bool holes = m_slots.size() - m_live > 16 && m_slots.size() - m_live > m_live;
    if (holes || (m_live + m_erasedIndex + 1) * 2 > m_index.size()) rebuild(m_live + 1);
    const size_t mask = m_index.size() - 1;
    size_t i = hash(k) & mask;
    while (m_index[i] >= 0) i = (i + 1) & mask;
    if (m_index[i] == kErased) --m_erasedIndex;
    m_index[i] = int32_t(m_slots.size());
    m_slots.push_back(Slot{Entry{k, std::move(v)}, true});
    ++m_live;
    return m_slots.back().entry.second;
  }

  void swap(FlatOrderedMap& o) noexcept {
    m_slots.swap(o.m_slots);
    m_index.swap(o.m_index);
    std::swap(m_live, o.m_live);
    std::swap(m_erasedIndex, o.m_erasedIndex);
  }

  std::vector<Slot> m_slots;     // insertion order; erased ones stay as holes until packed
  std::vector<int32_t> m_index;  // open addressing: a slot's position, kEmpty or kErased
  size_t m_live = 0;
  size_t m_erasedIndex = 0;      // kErased marks in the index
};

}  // namespace game
