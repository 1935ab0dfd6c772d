// The saved-chunk decoder: a chunk record from a save file, as bytes, decoded against the
// generation fixture's records and a save's name tables. Input: {"chunk": <record>,
// "dataMap": <name tables>}, or any other JSON as the record itself with fixed tables.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "engine/core/Json.h"
#include "game/world/GenFixture.h"
#include "game/world/MapGenerator.h"

namespace {
struct World {
  game::GenFixture fx;
  game::MapGenerator gen;
  World() {
    FUZZ_CHECK(fx.load(KORVAN_SOURCE_DIR "/tests/fixtures/worldgen/records.json"));
    gen.content = &fx.content();
    gen.init(12);
  }
};
World* world = nullptr;

const engine::Json& defaultNames() {
  static const engine::Json names = {{"Block", {"rock", "brick", "ore"}},
                                     {"System", {"Machine", "Block", "Enemy", "Display"}},
                                     {"Entity", {"drill", "rock", "crawler", "nobody"}}};
  return names;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  world = new World();  // lives for the whole run
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto j = engine::json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!j) return 0;
  const engine::Json* chunk = engine::json::find(*j, "chunk");
  const engine::Json* names = engine::json::find(*j, "dataMap");
  const engine::Json& saved = chunk ? *chunk : *j;
  for (engine::Vec2i at : {engine::Vec2i{1, 1}, engine::Vec2i{-3, 7}}) {
    auto s = world->gen.decodeSaved(at, saved, names ? *names : defaultNames());
    for (const auto& [tile, id] : s.modified) {
      FUZZ_CHECK(tile.x >= at.x * 16 && tile.x < at.x * 16 + 16);
      FUZZ_CHECK(tile.y >= at.y * 16 && tile.y < at.y * 16 + 16);
    }
    for (const auto& e : s.entities) FUZZ_CHECK(e.pos.x >= at.x * 16 && e.pos.x < at.x * 16 + 16);
  }
  return 0;
}
