/*
 * Keeps test records in memory behind the RuleTarget interface. The map owns each record under its
 * system and name, and a separate list of keys remembers the order of adding. Removal takes a
 * record out of the map only, so its key stays in the list and records() skips it because find()
 * returns null.
 */
#pragma once
// A small record store standing in for the content database: lookups by system and
// package-aware name, in insertion order, and removal for the scenario rules.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/content/BlockData.h"
#include "game/content/ScenarioData.h"

namespace worldtest {

using namespace game;

class Store : public RuleTarget {
 public:
  // A name must be new within its system: adding it twice destroys the first record and leaves
  // references to it dangling.
  template <class T>
  T& add(const std::string& name) {
    auto r = std::make_unique<T>();
    r->name = name;
    r->pan = name;
    T& ref = *r;
    m_order.push_back({r->system, name});
    m_records[{r->system, name}] = std::move(r);
    return ref;
  }
  BlockData& block(const std::string& name, bool aligns = false) {
    auto& b = add<BlockData>(name);
    b.aligns = aligns;
    return b;
  }
  // The returned function holds this store's address, so the store must outlive it.
  RecordLookup lookup() {
    return [this](std::string_view s, std::string_view n) { return find(s, n); };
  }

  // A system exists while it has a record; declareSystem() makes one exist without any.
  bool hasSystem(std::string_view system) const override {
    for (auto& [k, r] : m_records)
      if (k.first == system) return true;
    return m_systems.count(std::string(system)) > 0;
  }
  Record* find(std::string_view system, std::string_view pan) const override {
    auto it = m_records.find({std::string(system), std::string(pan)});
    return it == m_records.end() ? nullptr : it->second.get();
  }
  std::vector<Record*> records(std::string_view system) const override {
    std::vector<Record*> out;
    for (auto& k : m_order)
      if (k.first == system)
        if (Record* r = find(k.first, k.second)) out.push_back(r);
    return out;
  }
  void remove(std::string_view system, Record& record) override {
    auto it = m_records.find({std::string(system), record.pan});
    if (it == m_records.end()) return;
    m_removed.push_back(std::move(it->second));  // kept alive, as the content database does
    m_records.erase(it);
  }
  void declareSystem(const std::string& s) { m_systems[s] = true; }

 private:
  std::map<std::pair<std::string, std::string>, std::unique_ptr<Record>> m_records;
  std::vector<std::pair<std::string, std::string>> m_order;
  std::vector<std::unique_ptr<Record>> m_removed;
  std::map<std::string, bool> m_systems;
};

}  // namespace worldtest
