// A space port's state as it arrives from a saved chunk or a peer: any bytes that parse as
// JSON are read as a state. Nothing may crash; an accepted state holds only non-negative
// counts within bounds, a finite landing time and an elapsed time of a possible mission.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "engine/core/Json.h"
#include "game/machines/DeliveryMission.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using game::DeliveryMission;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto j = engine::json::parse(text);
  if (!j) return 0;
  std::string error;
  const auto s = DeliveryMission::readState(*j, error);
  if (!s) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  FUZZ_CHECK(std::isfinite(s->landingTime));
  FUZZ_CHECK(s->elapsed >= 0 && s->elapsed <= DeliveryMission::MAX_SECONDS);
  FUZZ_CHECK(s->collected.size() <= DeliveryMission::MAX_RESOURCES);
  FUZZ_CHECK(s->task.size() <= DeliveryMission::MAX_NAME);
  for (int c : s->collected) FUZZ_CHECK(c >= 0);
  // Any accepted list counted against a mission leaves a need between 0 and the amount.
  DeliveryMission m;
  for (size_t i = 0; i < 3; ++i) m.resources.push_back({10, 0, "block"});
  m.setPlayerResources(s->player, s->collected);
  for (size_t i = 0; i < 3; ++i) FUZZ_CHECK(m.remaining(i) >= 0 && m.remaining(i) <= 10);
  return 0;
}
