#pragma once
// Records by system and name for linking tests, without a content database, and the
// round trip every record type's stored fields must survive.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
  game::RecordLookup lookup() {
    return [this](std::string_view sys, std::string_view n) -> game::Record* {
      auto it = records.find(std::string(sys) + "/" + std::string(n));
      return it == records.end() ? nullptr : it->second.get();
    };
  }
};

// Reading `stored` reports no problem and writes every given field back unchanged;
// writing, reading back and writing again gives the same stored record.
template <class R>
void expectRoundTrip(const engine::Json& stored) {
  R a;
  std::vector<std::string> problems;
  a.readFields(stored, &problems);
  EXPECT_TRUE(problems.empty()) << stored.dump();
  const engine::Json written = a.writeFields();
  for (auto it = stored.begin(); it != stored.end(); ++it) EXPECT_EQ(written[it.key()], it.value()) << it.key();
  R b;
  b.readFields(written);
  EXPECT_EQ(b.writeFields(), written);
}
