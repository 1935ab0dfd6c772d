#pragma once
// Where the content database learns of installed Workshop items. The Steam service
// implements it; without a Steam client it has no handle, is never ready and lists nothing.
#include "engine/core/Json.h"
#include "engine/core/Signal.h"

namespace game {

class WorkshopSource {
 public:
  virtual ~WorkshopSource() = default;

  bool initReady = false;

  // Opaque Steam handle, null when Steam is absent.
  virtual void* getSteam() { return nullptr; }
  // Workshop item id (as text) -> {"folder", "timestamp", "size", "foldersize"}.
  virtual engine::Json getSubscribedItemInfos() { return engine::Json::object(); }

  engine::Signal<> onSteamServiceReady;
};

}  // namespace game
