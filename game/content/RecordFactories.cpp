/*
 * Maps record class names to functions that create an empty record of that class. One private
 * table holds the pairs, and both lookups read it: findRecordFactory scans for a name, and
 * recordClassNames lists the names in table order. A class becomes creatable by name only once it
 * has a row there.
 */
#include "game/content/RecordFactories.h"

#include <utility>

#include "game/content/AchievementData.h"
#include "game/content/BeamData.h"
#include "game/content/BiomeData.h"
#include "game/content/BlockData.h"
#include "game/content/ConstructData.h"
#include "game/content/DisplayData.h"
#include "game/content/EnemyData.h"
#include "game/content/EquipmentData.h"
#include "game/content/ExplosionData.h"
#include "game/content/FactionData.h"
#include "game/content/ImageData.h"
#include "game/content/LayoutData.h"
#include "game/content/MachineData.h"
#include "game/content/MasterTemplateData.h"
#include "game/content/ModuleData.h"
#include "game/content/PackageData.h"
#include "game/content/ProjectileData.h"
#include "game/content/ScenarioData.h"
#include "game/content/SheetData.h"
#include "game/content/SoundData.h"
#include "game/content/TaskData.h"
#include "game/content/TemplateData.h"
#include "game/content/TradeData.h"
#include "game/content/VehicleData.h"
#include "game/content/stateData.h"

namespace game {

namespace {

// One instantiation per record class gives a plain function whose signature matches RecordFactory.
// T must be a complete type that converts to Record, which is why each class header is included
// above.
template <class T>
std::unique_ptr<Record> make() {
  return std::make_unique<T>();
}

// Built on the first call, so code that runs during static initialisation can use it too. The
// names are views of string literals and stay valid for the whole run.
const std::vector<std::pair<std::string_view, RecordFactory>>& table() {
  static const std::vector<std::pair<std::string_view, RecordFactory>> t = {
      {"AchievementData", &make<AchievementData>},
      {"BeamData", &make<BeamData>},
      {"BlockData", &make<BlockData>},
      {"ConstructData", &make<ConstructData>},
      {"DisplayData", &make<DisplayData>},
      {"EnemyData", &make<EnemyData>},
      {"EquipmentData", &make<EquipmentData>},
      {"ExplosionData", &make<ExplosionData>},
      {"FactionData", &make<FactionData>},
      {"ImageData", &make<ImageData>},
      {"MachineData", &make<MachineData>},
      {"ModuleData", &make<ModuleData>},
      {"PackageData", &make<PackageData>},
      {"ProjectileData", &make<ProjectileData>},
      {"SheetData", &make<SheetData>},
      {"SoundData", &make<SoundData>},
      {"TaskData", &make<TaskData>},
      {"TradeData", &make<TradeData>},
      {"VehicleData", &make<VehicleData>},
      {"stateData", &make<stateData>},
      {"TemplateData", &make<TemplateData>},
      {"MasterTemplateData", &make<MasterTemplateData>},
      {"BiomeData", &make<BiomeData>},
      {"LayoutData", &make<LayoutData>},
      {"ScenarioData", &make<ScenarioData>},
  };
  return t;
}

}  // namespace

RecordFactory findRecordFactory(std::string_view className) {
  // The match is exact and case-sensitive: "stateData" is found, "StateData" gives null.
  for (const auto& [name, f] : table())
    if (name == className) return f;
  return nullptr;
}

std::vector<std::string> recordClassNames() {
  std::vector<std::string> out;
  // Copies each view into a string the caller owns.
  for (const auto& [name, f] : table()) out.emplace_back(name);
  return out;
}

}  // namespace game
