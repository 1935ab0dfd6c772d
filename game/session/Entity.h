#pragma once
// The entity contract. A world entity is a scene node that also derives from `Entity`;
// its optional operations are the small interfaces below, found with dynamic_cast, so
// callers test for an operation before they use it.
//
// Entities are built from records through `EntityBuilders`, a table of C++ builders keyed
// by the record's scene name ("prefab"). Content names a scene, never code: a scene name
// without a builder makes no entity.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Node.h"

namespace game {

class Record;
class Globals;
class Chunk;  // the chunk world's record of one chunk

class Entity {
 public:
  virtual ~Entity() = default;

  int oid = -1;              // slot in the entity table of Globals; -1 while not registered
  Chunk* chunk = nullptr;    // written only by the chunk world
  bool inWorld = false;      // placed in the world, not a preview or part of another scene
  Record* data = nullptr;    // the record it was made from
  Globals* globals = nullptr;  // set by createEntity; where setData registers

  // Stores the record; an entity placed in the world registers itself under `oid`
  // (a new slot for -1). Previews (inWorld false) never register.
  virtual void setData(Record* record, bool placedInWorld, int wantedOid = -1);

  // The node this entity is (entities are always nodes).
  engine::Node* entityNode() { return dynamic_cast<engine::Node*>(this); }
};

// Optional operations.
struct Buildable {
  virtual ~Buildable() = default;
  virtual void build() = 0;  // construction effect of a newly built object
};
struct Configurable {
  virtual ~Configurable() = default;
  virtual void setConf(const engine::Json& conf) = 0;
};
struct StatefulEntity {
  virtual ~StatefulEntity() = default;
  virtual engine::Json getState() = 0;             // a list whose form is the entity's own
  virtual void setState(const engine::Json& state) = 0;
  // True when only the host decides this state (creatures): a network game takes it from
  // the host alone. Otherwise whoever changed the entity sends it (machines).
  virtual bool hostOwnedState() const { return false; }
};
// An entity whose state names a player: a state from the network arrives with the id of
// the peer that sent it, so the entity can refuse one that speaks for someone else.
struct PeerStatefulEntity {
  virtual ~PeerStatefulEntity() = default;
  virtual void setPeerState(const engine::Json& state, int64_t sender) = 0;
};
struct RemoveAware {
  virtual ~RemoveAware() = default;
  virtual void onRemove() = 0;  // after the entity left the table
};
struct DeleteMarkable {
  virtual ~DeleteMarkable() = default;
  virtual bool setDeletePhase() = 0;  // toggles the deletion mark, returns the new mark
};
// Anything with hit points (creatures, machines that can break); reports and displays read it.
struct HealthHolder {
  virtual ~HealthHolder() = default;
  virtual double health() const = 0;
};
// A player that can ride a vehicle or machine.
struct Possessor {
  virtual ~Possessor() = default;
  virtual void possessEntity(engine::Node* entity) = 0;
};

inline Entity* asEntity(engine::Node* n) { return dynamic_cast<Entity*>(n); }
template <class Op>
Op* findOperation(engine::Node* n) { return dynamic_cast<Op*>(n); }
// First node from `n` upward that offers the operation (hit, collideDebris and the like).
template <class Op>
Op* findOperationUp(engine::Node* n) {
  for (; n; n = n->parent())
    if (auto* op = dynamic_cast<Op*>(n)) return op;
  return nullptr;
}

// Scene name -> builder. Owned by Globals; the world, the editor previews and the master
// templates build entities through it too.
class EntityBuilders {
 public:
  using Builder = std::function<std::unique_ptr<engine::Node>()>;

  void add(std::string sceneName, Builder builder) { m_builders[std::move(sceneName)] = std::move(builder); }
  bool has(std::string_view sceneName) const { return m_builders.find(sceneName) != m_builders.end(); }
  // Null (with a log line) for an empty or unknown scene name.
  std::unique_ptr<engine::Node> build(std::string_view sceneName) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, Builder, std::less<>> m_builders;
};

// The scene entities of the record are built from (Record::prefabName); empty for a record
// that makes no entity.
std::string prefabOf(Record& record);

}  // namespace game
