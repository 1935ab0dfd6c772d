#pragma once
// The generation fixture content and a generator bound to it.
#include <gtest/gtest.h>

#include <string>

#include "game/world/GenFixture.h"
#include "game/world/MapGenerator.h"

namespace worldgen {

inline std::string fixtureFile() { return std::string(KORVAN_FIXTURES) + "/worldgen/records.json"; }

struct World {
  game::GenFixture fx;
  game::MapGenerator gen;
  explicit World(int64_t seed = 12) {
    EXPECT_TRUE(fx.load(fixtureFile()));
    gen.content = &fx.content();
    gen.init(seed);
  }
  template <class T>
  T& rec(const char* name) {
    T* r = fx.get<T>(name);
    EXPECT_NE(r, nullptr) << name;
    return *r;
  }
};

}  // namespace worldgen
