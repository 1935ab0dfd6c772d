#pragma once
// A module slot of a machine: holds at most one module, which speeds the machine up,
// powers extra outputs, saves fuel or starts a transport drone. A module a player fitted
// keeps the trade that paid for it, so that removing it drops those resources again. Its
// state ([module key, trade key, drone state]) travels inside the machine state.
//
// The drone of a drone module lives in the current scene, not under the slot, so that it
// flies on while the machine's chunk is inactive; the slot holds a handle and frees it.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/CanvasItem.h"
#include "engine/core/Json.h"
#include "engine/core/Signal.h"
#include "game/player/PlayerServices.h"
#include "game/session/Entity.h"

namespace engine {
class Sprite;
}

namespace game {

struct BlockData;
struct ImageData;
struct ModuleData;
struct TradeData;
class TransportDrone;

struct SlotServices {
  std::function<const ModuleData*(const std::string& key)> findModule;
  std::function<TradeData*(const std::string& key)> findTrade;
  std::function<void(engine::Vec2 pos, const BlockData* block, int count)> spawnDebris;
  // The frame's pictures ("module_slot", "module_slot_highlighted"); unset or missing: no frame.
  std::function<const ImageData*(const std::string& key)> findImage;
  // A new drone for a drone module; unset: drone modules start nothing.
  std::function<std::unique_ptr<TransportDrone>()> makeDrone;
};

class Slot : public engine::Node2D, public DeleteMarkable, public MaterialHighlight, public ModuleSlotObject {
 public:
  explicit Slot(SlotServices services);

  const ModuleData* module = nullptr;
  TradeData* tradeData = nullptr;  // paid for the module; refunded on removal
  int nr = 0;
  bool override_filter = false;
  bool deletePhase = false;
  engine::Json drone_state;  // kept for the drone of a drone module
  engine::Ref<TransportDrone> drone;  // owned by the scene it flies in

  engine::Signal<const ModuleData*> onModuleAdd;
  engine::Signal<const ModuleData*> onModuleRemoved;

  // Installs a module with its refund trade (a slot that holds one keeps it and takes
  // only the trade); no module clears the slot without a signal.
  void setModule(const ModuleData* module, TradeData* trade);
  // Takes the module out, dropping what its trade took, and clears the slot.
  void onRemove(bool sendSignal = false) override;
  const Record* moduleRecord() const override;
  engine::Json getState() const;
  // A state that names another module than the one fitted (or none) takes the old one
  // out with its signal first, so the machine's counts follow what is really fitted.
  void setState(const engine::Json& state);
  bool setDeletePhase() override;
  // The build cursor's light over the module; slots always take the default look back.
  void setMaterialAll(const std::shared_ptr<engine::SpriteMaterial>& material) override;
  void setMaterialDefault() override;
  engine::Sprite* moduleSprite() const { return m_module; }
  engine::Sprite* frameSprite() const { return m_frame; }

  // A drone module on a slot in the scene without a drone starts one, from drone_state.
  void startDrone();
  void enterTree() override;

 private:
  void freeDrone(bool dropCarried);
  void showFrame(bool highlighted);

  SlotServices m_services;
  engine::Sprite* m_module = nullptr;
  // What an empty slot shows when slots are shown (construct mode), behind the module.
  engine::Sprite* m_frame = nullptr;
};

}  // namespace game
