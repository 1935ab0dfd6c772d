#pragma once
// Records by system and name, without a content database: what link tests, player fakes,
// benchmarks and fuzz targets look records up in.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "game/content/BlockData.h"  // RecordLookup

struct RecordWorld {
  std::map<std::string, std::unique_ptr<game::Record>> records;  // "System/name"
  template <class T>
  T& add(const std::string& name) {
    auto r = std::make_unique<T>();
    r->name = r->pan = name;
    T& ref = *r;
    records[std::string(T::kSystem) + "/" + name] = std::move(r);
    return ref;
  }
  game::Record* find(std::string_view sys, std::string_view n) const {
    auto it = records.find(std::string(sys) + "/" + std::string(n));
    return it == records.end() ? nullptr : it->second.get();
  }
  game::RecordLookup lookup() {
    return [this](std::string_view sys, std::string_view n) { return find(sys, n); };
  }
};
