#pragma once
// The Steam service as the game sees it without a Steam client: no handle, never ready,
// no Workshop items, no achievements. A build with Steam (or a test) derives from it.
#include <cstdint>

#include "engine/core/Json.h"
#include "engine/core/Signal.h"

namespace game {

class SteamService {
 public:
  static constexpr int64_t DEFAULT_STEAM_ID = 1234567890;

  virtual ~SteamService() = default;

  int64_t STEAM_ID = DEFAULT_STEAM_ID;
  bool initReady = false;
  engine::Json achievements = engine::Json::object();

  // Opaque Steam handle, null when Steam is absent.
  virtual void* getSteam() { return nullptr; }
  // Workshop item id (as text) -> {"folder", "timestamp", "size", "foldersize"}.
  virtual engine::Json getSubscribedItemInfos() { return engine::Json::object(); }
  virtual void _steam_Stats_Ready(int, int, int) {}

  engine::Signal<> onSteamServiceReady;
  engine::Signal<int64_t> onSteamInvite;
};

}  // namespace game
