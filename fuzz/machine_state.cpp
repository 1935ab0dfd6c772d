// The machine state as it arrives from a saved chunk or a peer: any bytes that parse as
// JSON are read as a state. Nothing may crash; an accepted state holds only non-negative
// counts, a finite start time, a fuel level from 0 to 100 and a storing runtime trade.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "engine/core/Json.h"
#include "game/machines/MachineRules.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto j = engine::json::parse(text);
  if (!j) return 0;
  std::string error;
  auto known = [](const std::string& k) { return k.size() < 16; };
  const auto v = game::machine::readState(*j, error, known, known);
  if (!v) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  FUZZ_CHECK(v->counts.stored >= 0 && v->counts.finished >= 0 && v->counts.craftCount >= 0);
  FUZZ_CHECK(std::isfinite(v->counts.startTime));
  FUZZ_CHECK(v->fuelPercent >= 0 && v->fuelPercent <= 100);
  for (int b : v->blockCounts) FUZZ_CHECK(b >= 0);
  if (v->runtimeTrade) FUZZ_CHECK(v->runtimeTrade->out_action == "store");
  // Production from any accepted state keeps its counts sound.
  game::machine::Production p = v->counts;
  int fuel = int(v->fuelPercent);
  game::machine::produce(p, p.startTime + 1e6, 0.5, 3, v->blockCounts[0] % 9, &fuel, 10);
  FUZZ_CHECK(p.stored >= 0 && p.finished >= 0 && fuel >= 0);
  return 0;
}
