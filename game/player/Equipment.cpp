/*
 * Turns an equipment record and its fitted modules into saved JSON and back, and derives the
 * gear's values by counting modules of a type and applying one factor per module. Nothing is
 * cached, so a change to data or modules shows at the next call.
 */
#include "game/player/Equipment.h"

#include <cmath>

#include "game/content/EquipmentData.h"
#include "game/content/ModuleData.h"

namespace game {

engine::Json Equipment::getState() const {
  engine::Json mods = engine::Json::array();
  for (const ModuleData* m : modules)
    if (m) mods.push_back(m->pan);
  // The name is empty when there is no record, which keeps the module list at index 1.
  return engine::Json::array({data ? data->pan : std::string(), std::move(mods)});
}

void Equipment::setState(const engine::Json& state, const RecordLookup& find) {
  // Clears first, so a bad state or a missing lookup leaves empty gear and not a mix with the old.
  modules.clear();
  data = nullptr;
  if (!find) return;
  auto equipmentNamed = [&](const engine::Json& v) -> const EquipmentData* {
    if (!v.is_string()) return nullptr;
    return dynamic_cast<const EquipmentData*>(find("Equipment", v.get<std::string>()));
  };
  if (state.is_string()) {
    data = equipmentNamed(state);
    return;
  }
  if (!state.is_array() || state.empty()) return;
  data = equipmentNamed(state[0]);
  if (state.size() < 2 || !state[1].is_array()) return;
  for (const engine::Json& m : state[1]) {
    // Counts only accepted modules, so unknown names do not use up places.
    if (modules.size() >= MAX_MODULES) break;
    if (!m.is_string()) continue;
    if (auto* mod = dynamic_cast<const ModuleData*>(find("Module", m.get<std::string>()))) modules.push_back(mod);
  }
}

bool Equipment::sameModules(const std::vector<const ModuleData*>& a, const std::vector<const ModuleData*>& b) {
  // Compares record pointers in order: the same modules fitted in another order are not equal, nor
  // are records from different content loads.
  return a == b;
}

bool Equipment::equals(const Equipment& other) const { return data == other.data && sameModules(modules, other.modules); }

bool Equipment::isConstructionTool() const { return data && data->isConstructionTool(); }

int Equipment::countOf(const char* type) const {
  int n = 0;
  for (const ModuleData* m : modules)
    if (m && m->type == type) ++n;
  return n;
}

// Powers by repeated multiplication, module by module, as the steps are defined.
static double stepped(double start, double factor, int times) {
  // Two "speed" modules turn a delay of 1.0 into 0.75 and then 0.5625; with none the start value
  // is returned unchanged.
  for (int i = 0; i < times; ++i) start *= factor;
  return start;
}

double Equipment::getDelay() const { return stepped(data ? data->shoot_delay : 0.0, 0.75, countOf("speed")); }
double Equipment::getSpeed() const { return stepped(1.0, 1.2, countOf("speed")); }
int Equipment::getNumberOfDrones() const { return countOf("drone"); }
int Equipment::getRadius() const { return countOf("power"); }
double Equipment::getResist() const { return stepped(1.0, 0.8, countOf("power")); }
double Equipment::getFuelMultiplier() const { return stepped(1.0, 0.9, countOf("fuel")); }
double Equipment::getFuel() const { return stepped(data ? data->fuel : 0.0, 0.8, countOf("fuel")); }

}  // namespace game
