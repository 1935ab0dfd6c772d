#pragma once
// What the player state asks of its surroundings. The body, the machines, the
// construction tool and the devices live in this folder or above it (machines), so each
// is a small interface here; the classes that own the real thing implement it, and tests
// give fakes.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/input/InputEvent.h"

namespace engine {
class SpriteMaterial;
}

namespace game {

class Record;
class Globals;
struct ModuleData;
struct stateData;
struct TradeData;
struct AchievementData;

// The player body that owns a player state.
class PlayerBody {
 public:
  virtual ~PlayerBody() = default;
  virtual bool isLocalPlayer() const = 0;
  virtual engine::Vec2 bodyPosition() const = 0;
  virtual void setBodyPosition(engine::Vec2 p) = 0;
  virtual engine::Vec2 bodyMotion() const = 0;
  virtual void setBodyMotion(engine::Vec2 m) = 0;
  // The machine the body stands in, or null.
  virtual engine::Node* enteredMachine() const { return nullptr; }
  virtual void machineEnter(bool value, engine::Node* machine) {}
  virtual void updateDrones() {}
  // Where the aim is measured from (the weapon's global position).
  virtual engine::Vec2 weaponPosition() const { return bodyPosition(); }
  // The pointer's position in the world for a screen position.
  virtual engine::Vec2 screenToWorld(engine::Vec2 screen) const { return screen; }
};

// The building tool of a body: what the modes need of it.
class PlayerConstruction {
 public:
  virtual ~PlayerConstruction() = default;
  virtual void clearBuilding() = 0;                      // setBuilding(none)
  virtual std::vector<engine::Node*>& deleteObjects() = 0;  // marked for deletion, in order
  virtual std::vector<engine::Node*>& hoverObjects() = 0;   // lit by the cursor
};

// A machine as the player sees it: its modules, its panel, the home light and its slots.
class PlayerMachine {
 public:
  virtual ~PlayerMachine() = default;
  virtual std::vector<const ModuleData*> getModules() const { return {}; }
  virtual bool hasInventoryPanel() const { return false; }
  virtual void setLocalActive(bool active) {}
  virtual bool isBroken() const { return false; }
  virtual void showModuleSlots() {}
  virtual void hideEmptyModuleSlots() {}  // also restores their default look
  // The trade the machine runs now, or none.
  virtual const TradeData* currentTrade() const { return nullptr; }
};

// An object the build cursor lights (a highlight material over its look) and gives its
// default look back.
class MaterialHighlight {
 public:
  virtual ~MaterialHighlight() = default;
  virtual void setMaterialAll(const std::shared_ptr<engine::SpriteMaterial>& material) {}
  virtual void setMaterialDefault() = 0;
};

// A module slot of a machine, as a deletion sees it.
class ModuleSlotObject {
 public:
  virtual ~ModuleSlotObject() = default;
  virtual const Record* moduleRecord() const = 0;
  virtual void onRemove(bool value) = 0;
};

// The records the player state reads by name and the content-wide services it uses.
class PlayerContent {
 public:
  virtual ~PlayerContent() = default;
  virtual Record* find(std::string_view system, std::string_view pan) const = 0;
  virtual std::vector<const stateData*> stats() const = 0;  // stat collection order
  virtual std::vector<TradeData*> trades() const = 0;
  virtual std::vector<AchievementData*> achievements() const = 0;
  virtual void playSound(std::string_view name) {}
  virtual std::string translate(std::string_view key) const { return std::string(key); }
};

// The tile world as the modes use it; null skips the grid and the machines' slots.
class PlayerWorld {
 public:
  virtual ~PlayerWorld() = default;
  virtual void showConstructionGrid(bool shown, engine::Vec2 worldPos) = 0;
  virtual std::vector<engine::Node*> entitiesInRadius(engine::Vec2 pos, float radius) const = 0;
};

// The local devices, read each physics frame.
class PlayerInputSource {
 public:
  virtual ~PlayerInputSource() = default;
  virtual bool isActionPressed(std::string_view action) const = 0;
  virtual bool isActionJustPressed(std::string_view action) const = 0;
  virtual float getActionStrength(std::string_view action) const = 0;
  virtual bool touchControlsShown() const = 0;
  virtual bool lastInputWasPad() const = 0;
  virtual int lastControllerDevice() const = 0;
  virtual float padAxis(int device, int axis) const = 0;
  virtual bool padButtonPressed(int device, int button) const = 0;
  virtual engine::Vec2 pointerScreenPosition() const = 0;
  // Whether the event presses the action (a press, not a key repeat).
  virtual bool isEventAction(const engine::InputEvent& e, std::string_view action) const = 0;
  // The media-capture option that turns the equipment keys on.
  virtual bool mediaCaptureKeys() const { return false; }
};

// Everything a player state is built with. Any part may be null; what needs it is skipped.
struct PlayerContext {
  Globals* globals = nullptr;
  PlayerContent* content = nullptr;
  PlayerWorld* world = nullptr;
  PlayerInputSource* input = nullptr;
  PlayerConstruction* construction = nullptr;
  // Asks a yes/no question (the deletion of marked objects).
  std::function<void(const std::string& text, std::function<void()> yes, std::function<void()> no)> confirm;
};

}  // namespace game
