#pragma once
// One item of gear a player owns: an equipment record and the modules that were fitted
// when it was bought. A plain value; it owns nothing but the list, the records belong to
// the content database (a full load makes new ones, so holders read their gear again
// from the saved state afterwards).
//
// Saved and sent as [equipment pan, [module pans]]; a plain text is the equipment alone.
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "game/content/BlockData.h"  // RecordLookup

namespace game {

struct EquipmentData;
struct ModuleData;

class Equipment {
 public:
  Equipment() = default;
  explicit Equipment(const EquipmentData* record, std::vector<const ModuleData*> fitted = {})
      : data(record), modules(std::move(fitted)) {}

  const EquipmentData* data = nullptr;
  std::vector<const ModuleData*> modules;  // in the order they were fitted

  engine::Json getState() const;
  // Reads a saved state. Names that match no record are skipped (a module) or leave
  // `data` empty (the equipment); anything that is neither a text nor an array leaves it
  // empty too. Module lists longer than MAX_MODULES are cut: a peer may send anything.
  void setState(const engine::Json& state, const RecordLookup& find);
  static constexpr size_t MAX_MODULES = 64;

  // Same record and the same modules at every place.
  bool equals(const Equipment& other) const;
  static bool sameModules(const std::vector<const ModuleData*>& a, const std::vector<const ModuleData*>& b);
  bool isConstructionTool() const;

  // Module effects: every fitted module of the named type applies its step once.
  double getDelay() const;           // shoot_delay x 0.75 per "speed"
  double getSpeed() const;           // 1.2 per "speed"
  int getNumberOfDrones() const;     // 1 per "drone"
  int getRadius() const;             // 1 tile per "power"
  double getResist() const;          // 0.8 per "power"
  double getFuelMultiplier() const;  // 0.9 per "fuel"
  double getFuel() const;            // fuel x 0.8 per "fuel"

 private:
  int countOf(const char* type) const;
};

}  // namespace game
