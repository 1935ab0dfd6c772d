#pragma once
// A small self-contained content set for generation, read from one JSON file of records
// ({"Block": {name: fields}, "Template": ..., "MasterTemplate": ..., "Biome": ..., "Enemy",
// "Machine", "Construct"}). Tests, the benchmark and the tools use it where the built-in
// content has no biomes. Tile ids are numbered here, without pictures: the visual ids 0 and
// 1 are the two plain back walls, the data ids list the non-solid blocks, the default tile,
// then the solid blocks, as the real tile sets do.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/content/Record.h"
#include "game/world/MapGenerator.h"

namespace game {

class GenFixture {
 public:
  // False (with a log line) when the file is missing or not a dictionary.
  bool load(const std::string& file);
  bool loadText(const std::string& text);

  Record* find(std::string_view system, std::string_view name) const;
  template <class T>
  T* get(std::string_view name) const {
    return dynamic_cast<T*>(find(T::kSystem, name));
  }
  RecordLookup lookup() const {
    return [this](std::string_view s, std::string_view n) { return find(s, n); };
  }
  // The generator's view; its lookup points into this fixture.
  const GenContent& content() const { return m_content; }
  GenContent& content() { return m_content; }

 private:
  std::vector<std::pair<std::string, std::unique_ptr<Record>>> m_records;  // "System/name", file order
  GenContent m_content;
};

}  // namespace game
