/*
 * Stores an entity's record and registers placed entities with Globals, and builds scene nodes by
 * looking up their scene name in a table of builders.
 */
#include "game/session/Entity.h"

#include "engine/core/Log.h"
#include "game/content/Record.h"
#include "game/session/Globals.h"

namespace game {

void Entity::setData(Record* record, bool placedInWorld, int wantedOid) {
  data = record;
  inWorld = placedInWorld;
  if (!placedInWorld) return;
  engine::Node* self = entityNode();
  // While globals is null the record is still stored, but no slot is taken.
  if (globals && self) globals->registerEntity(self, wantedOid);
}

std::unique_ptr<engine::Node> EntityBuilders::build(std::string_view sceneName) const {
  if (sceneName.empty()) return nullptr;
  auto it = m_builders.find(sceneName);
  if (it == m_builders.end()) {
    engine::Log::warn("No entity builder for scene '" + std::string(sceneName) + "'");
    return nullptr;
  }
  // An empty std::function would throw when called, so it yields null instead.
  return it->second ? it->second() : nullptr;
}

std::vector<std::string> EntityBuilders::names() const {
  std::vector<std::string> out;
  for (auto& [name, b] : m_builders) out.push_back(name);
  return out;
}

std::string prefabOf(Record& record) { return record.prefabName(); }

}  // namespace game
