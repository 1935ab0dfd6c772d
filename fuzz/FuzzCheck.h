#pragma once
// What the fuzz targets share: a check that stops the run (the fuzzer keeps the input),
// and a log that says nothing (targets exercise the error paths millions of times).
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"

#define FUZZ_CHECK(cond)                                                   \
  do {                                                                     \
    if (!(cond)) {                                                         \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                        \
    }                                                                      \
  } while (0)

namespace fuzz {
inline void quietLog() {
  engine::Log::setStderr(false);
  engine::Log::setMinLevel(engine::LogLevel::Error);
}
}  // namespace fuzz
