#pragma once
// A value nested far deeper than any real one, built in memory one level at a time (a
// peer's decoder or a bug could hand such a value on). Moved, never copied: a copy
// recurses once per level.
#include <cstddef>

#include "engine/core/Json.h"

namespace testutil {

inline engine::Json deepJson(size_t depth = 1000000) {
  engine::Json j = 1;
  for (size_t i = 0; i < depth; ++i) {
    engine::Json outer = engine::Json::array();
    outer.push_back(std::move(j));
    j = std::move(outer);
  }
  return j;
}

}  // namespace testutil
