/*
 * A piece of food that creatures eat bite by bite until it is removed. In the world it first looks
 * for ground below itself, trying each frame until a ray hits, and then rests there. The bites
 * left are its whole shared state.
 */
#include "game/enemies/Food.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/content/ConstructData.h"
#include "game/content/ImageData.h"
#include "game/enemies/Enemy.h"
#include "game/session/Globals.h"

namespace game {

using engine::Json;
using engine::Vec2;

Food::Food(FoodServices services) : StaticBody2D("Food"), m_services(std::move(services)) {
  setCollisionLayer(engine::layerBit(LAYER));
  setCollisionMask(0);
  setShape(engine::Shape2D::circle(RADIUS));
  m_sprite = makeChild<engine::Sprite>("Sprite");
}

void Food::setData(Record* record, bool placedInWorld, int wantedOid) {
  data = record;
  inWorld = placedInWorld;
  if (auto* c = dynamic_cast<ConstructData*>(record); c && c->image.data) {
    c->image.data->applySprite(m_sprite);
  }
  // Only food placed in the world is registered; a mere preview or held item gets no entity id
  // here.
  if (inWorld && globals) globals->registerEntity(this, wantedOid);
}

Json Food::getState() { return Json::array({bites}); }

void Food::setState(const Json& state) {
  // The range is checked on 64 bits before narrowing, since 4294967297 would otherwise turn into a
  // valid 1. Zero is refused as well: food without bites is removed, not kept as a state.
  if (!state.is_array() || state.size() != 1 || !state[0].is_number_integer() || state[0].get<int64_t>() < 1 ||
      state[0].get<int64_t>() > BITES) {
    engine::Log::warn("Food: refused a malformed state");
    return;
  }
  bites = int(state[0].get<int64_t>());
}

bool Food::hit(Vec2, Vec2, engine::Node* by, double) {
  bool creature = false;
  // The striking node may be a child of the creature, so its parents are searched up to the root.
  for (engine::Node* n = by; n && !creature; n = n->parent()) creature = dynamic_cast<Enemy*>(n) != nullptr;
  if (!creature || bites <= 0) return false;
  // Checked before the bite is counted, so a machine that does not decide leaves the count alone.
  if (m_services.authority && !m_services.authority()) return false;
  if (--bites > 0) return true;
  // Registered food leaves through the entity registry; without an id there is only the node to
  // free.
  if (globals && oid >= 0) globals->removeEntity(this);
  else queueFree();
  return true;
}

void Food::settle() {
  engine::PhysicsWorld* w = physicsWorld();
  if (!w) return;
  engine::RayQuery q;
  q.from = globalPosition();
  q.to = q.from + Vec2(0, GROUND_REACH);
  q.filter.mask = engine::layerBit(1);
  // The ray starts at the food's own centre, so its own body is left out.
  q.filter.exclude = {this};
  const engine::PhysicsHit h = w->intersectRay(q);
  // No ground in reach (its chunk may still be coming): look again next frame.
  if (!h) return;
  // The centre is lifted by one radius, so the circle's lowest point touches the ground.
  setGlobalPosition(h.position - Vec2(0, RADIUS));
  settled = true;
}

void Food::process(double) {
  if (!inWorld || settled) return;
  // The physics world may not exist yet when the food is made, so it is asked for until there is
  // one; settle does nothing before that.
  if (!physicsWorld() && m_services.physicsWorld)
    if (engine::PhysicsWorld* w = m_services.physicsWorld()) setPhysicsWorld(w);
  settle();
}

}  // namespace game
