#pragma once
// The Steam service as the game sees it without a Steam client: no handle, never ready,
// no Workshop items, no achievements. A build with Steam (or a test) derives from it.
#include <cstdint>

#include "engine/core/Json.h"
#include "engine/core/Signal.h"
#include "game/content/WorkshopSource.h"

namespace game {

class SteamService : public WorkshopSource {
 public:
  static constexpr int64_t DEFAULT_STEAM_ID = 1234567890;

  virtual ~SteamService() = default;

  int64_t STEAM_ID = DEFAULT_STEAM_ID;
  engine::Json achievements = engine::Json::object();

  virtual void _steam_Stats_Ready(int, int, int) {}

  engine::Signal<int64_t> onSteamInvite;
};

}  // namespace game
