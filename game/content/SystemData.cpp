/*
 * Looks up a system's record class by name at load and builds records with it, each stamped with
 * the system's name.
 */
#include "game/content/SystemData.h"

#include "engine/core/Log.h"

namespace game {

void SystemData::postLoad() {
  loaded_script = findRecordFactory(path_script);
  if (!loaded_script) engine::Log::warn("System " + name + ": unknown record class '" + path_script + "'");
}

std::unique_ptr<Record> SystemData::newRecord() const {
  if (!loaded_script) return nullptr;
  auto r = loaded_script();
  if (r) r->system = name;
  return r;
}

}  // namespace game
