// Save files are outside input: any bytes go through the save decoder, and what it accepts
// goes on to the checks a loaded game makes of its world state.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "game/session/Persist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::Log::setStderr(false);
    return true;
  }();
  (void)quiet;
  // Small bounds reach every refusal with small inputs.
  game::SaveLimits limits;
  limits.bytes = 1 << 20;
  limits.values = 4096;
  limits.depth = 32;
  limits.chunks = 64;
  limits.names = 64;
  for (const game::SaveLimits& l : {limits, game::SaveLimits{}}) {
    std::optional<engine::Json> save =
        game::Persist::decodeSave(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz", l);
    if (!save) continue;
    // An accepted save is a dictionary with a world dictionary, whatever else it holds.
    if (!save->is_object() || !engine::json::object(*save, "world").is_object()) __builtin_trap();
    const engine::Json& world = engine::json::object(*save, "world");
    (void)engine::json::get<int64_t>(world, "seed", 0);
    (void)engine::json::get<double>(world, "timeSinceStart", 0.0);
    (void)save->dump(-1, ' ', false, engine::Json::error_handler_t::replace);
  }
  return 0;
}
