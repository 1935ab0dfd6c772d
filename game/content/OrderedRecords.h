#pragma once
// The records of one system, keyed by package-aware name, in insertion order. It owns its
// records: a full load builds new collections, so holders look records up again after
// `onCollectionsLoaded`. Replacing a key keeps its place, which keeps block ids and
// generation order stable when a later package overrides a record.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/content/Record.h"

namespace game {

class OrderedRecords {
 public:
  struct Entry {
    std::string key;
    std::unique_ptr<Record> record;
  };

  class const_iterator {
   public:
    using Inner = std::vector<Entry>::const_iterator;
    explicit const_iterator(Inner it) : m_it(it) {}
    std::pair<const std::string&, Record*> operator*() const { return {m_it->key, m_it->record.get()}; }
    const_iterator& operator++() { ++m_it; return *this; }
    bool operator==(const const_iterator& o) const { return m_it == o.m_it; }
    bool operator!=(const const_iterator& o) const { return m_it != o.m_it; }

   private:
    Inner m_it;
  };

  OrderedRecords() = default;
  OrderedRecords(const OrderedRecords&) = delete;
  OrderedRecords& operator=(const OrderedRecords&) = delete;
  OrderedRecords(OrderedRecords&&) = default;
  OrderedRecords& operator=(OrderedRecords&&) = default;

  // Stores `r` under `key`; an existing record of that key is replaced in its place.
  Record* put(const std::string& key, std::unique_ptr<Record> r) {
    Record* raw = r.get();
    auto it = m_index.find(key);
    if (it != m_index.end()) {
      m_entries[it->second].record = std::move(r);
    } else {
      m_index.emplace(key, m_entries.size());
      m_entries.push_back({key, std::move(r)});
    }
    return raw;
  }

  Record* get(std::string_view key) const {
    auto it = m_index.find(std::string(key));
    return it == m_index.end() ? nullptr : m_entries[it->second].record.get();
  }
  bool contains(std::string_view key) const { return m_index.count(std::string(key)) > 0; }

  bool erase(std::string_view key) { return take(key) != nullptr; }

  // Removes the entry and hands its record over, so a caller can keep it alive while other
  // records still link to it.
  std::unique_ptr<Record> take(std::string_view key) {
    auto it = m_index.find(std::string(key));
    if (it == m_index.end()) return nullptr;
    size_t pos = it->second;
    std::unique_ptr<Record> out = std::move(m_entries[pos].record);
    m_entries.erase(m_entries.begin() + long(pos));
    m_index.erase(it);
    for (auto& [k, i] : m_index)
      if (i > pos) --i;
    return out;
  }

  void clear() {
    m_entries.clear();
    m_index.clear();
  }
  size_t size() const { return m_entries.size(); }
  bool empty() const { return m_entries.empty(); }
  Record* first() const { return m_entries.empty() ? nullptr : m_entries.front().record.get(); }
  std::vector<std::string> keys() const {
    std::vector<std::string> out;
    out.reserve(m_entries.size());
    for (auto& e : m_entries) out.push_back(e.key);
    return out;
  }

  const_iterator begin() const { return const_iterator(m_entries.begin()); }
  const_iterator end() const { return const_iterator(m_entries.end()); }

 private:
  std::vector<Entry> m_entries;
  std::unordered_map<std::string, size_t> m_index;
};

}  // namespace game
