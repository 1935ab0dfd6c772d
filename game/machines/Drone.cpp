#include "game/machines/Drone.h"

#include <cmath>

#include "engine/render/AnimatedSprite.h"
#include "game/content/ImageData.h"
#include "game/entities/Debris.h"
#include "game/session/Globals.h"
#include "game/world/Hittable.h"

namespace game {

using engine::Vec2;

Drone::Drone(Globals& globals, DroneServices services, uint32_t seed)
    : engine::Node2D("Drone"), m_globals(globals), m_services(std::move(services)), m_rng(seed) {
  auto s = std::make_unique<engine::AnimatedSprite>("Sprite");
  m_sprite = s.get();
  addChild(std::move(s));
  setZIndex(5);
}

Drone::~Drone() = default;

void Drone::applyLooks() {
  if (m_looks || !m_services.findImage) return;
  m_looks = true;
  const ImageData* img = m_services.findImage(IMAGE);
  if (!img || !img->getTexture()) return;
  auto frames = std::make_shared<engine::SpriteFrames>();
  img->addSpriteFrames(*frames);
  frames->setAnimationLoop(img->animationName(), true);
  m_sprite->setSpriteFrames(frames);
  m_sprite->setCentered(true);
  m_sprite->play(img->animationName());
}

void Drone::init(engine::Node2D* owner, int index) {
  target = owner;
  m_companion = owner != nullptr;
  nr = index;
  applyLooks();
  if (owner) setGlobalPosition(owner->globalPosition());
}

void Drone::setData(Record* record, bool placedInWorld, int wantedOid) {
  Entity::setData(record, placedInWorld, wantedOid);
  applyLooks();
}

void Drone::flyTo(Vec2 aim, double delta) {
  const Vec2 here = globalPosition();
  if (aim.x < here.x) m_sprite->setFlipH(true);
  else if (aim.x > here.x) m_sprite->setFlipH(false);
  const Vec2 d = aim - here;
  const float len = d.length(), step = float(speed * delta);
  setGlobalPosition(len <= step || len <= 0 ? aim : here + d * (step / len));
}

void Drone::claimNearest() {
  if (!m_services.debrisInRadius) return;
  const Vec2 here = globalPosition();
  Debris* best = nullptr;
  float bestSq = 0;
  for (engine::Node2D* n : m_services.debrisInRadius(here, REACH)) {
    auto* d = dynamic_cast<Debris*>(n);
    // Taken: claimed by another drone, on board of one, or already pulled to a player.
    if (!d || d->carried || d->hasTarget() || d->isQueuedForDeletion() || !d->isInsideTree()) continue;
    if (engine::Node* other = d->drone.get(); other && other != this) continue;
    const float sq = here.distanceSquaredTo(d->globalPosition());
    if (!best || sq < bestSq) {
      best = d;
      bestSq = sq;
    }
  }
  if (!best) return;
  best->drone = this;
  target_debris = best;
}

void Drone::companionStep(double delta, engine::Node2D& owner) {
  // An item taken by someone else this frame (picked up, freed at the frame's end) is gone;
  // one whose chunk went to sleep is out of reach. Either way the claim lapses.
  if (Debris* d = target_debris.get(); d && (d->isQueuedForDeletion() || !d->isInsideTree())) release();
  if (!target_debris.get()) claimNearest();
  Debris* item = target_debris.get();
  Vec2 aim;
  if (item && item->carried) aim = owner.globalPosition();
  else if (item) aim = item->globalPosition() + Vec2{0, CARRY_OFFSET};
  else aim = owner.globalPosition() + Vec2{float(nr * 10 - 8), -20};
  const double t = m_globals.timeSinceStart + nr;
  aim += Vec2{float(std::sin(t * 1.7) * 3.2), float(std::sin(t * 3.1) * 6.0)};
  flyTo(aim, delta);
  if (!item) return;
  const Vec2 here = globalPosition();
  if (item->carried) item->setGlobalPosition(here - Vec2{0, CARRY_OFFSET});
  if (here.distanceSquaredTo(aim) >= ARRIVED_SQ) return;
  if (item->carried) {
    // Handed over as if the owner had picked it up: shared with the players near it.
    if (auto* taker = findOperationUp<DebrisCollider>(&owner))
      taker->collideDebris(here, item->block, item->count, true);
    item->destroy();
    target_debris = nullptr;
  } else {
    item->setCarried(true);
  }
}

void Drone::visitStep(double delta) {
  if (!machine.get() && m_globals.timeSinceStart > continue_time && !m_globals.entities.empty()) {
    std::uniform_int_distribution<size_t> slot(0, m_globals.entities.size() - 1);
    auto* e = dynamic_cast<engine::Node2D*>(m_globals.entities[slot(m_rng)].get());
    // Its own slot would be a point that flies ahead of it for ever.
    if (e != this) machine = e;
  }
  engine::Node2D* to = machine.get();
  if (!to) {
    machine = nullptr;
    return;
  }
  const Vec2 aim = to->globalPosition() - Vec2{0, VISIT_HEIGHT};
  flyTo(aim, delta);
  if (globalPosition().distanceSquaredTo(aim) < 1) {
    machine = nullptr;
    std::uniform_real_distribution<double> rest(0, MAX_REST);
    continue_time = m_globals.timeSinceStart + rest(m_rng);
  }
}

void Drone::process(double delta) {
  if (engine::Node2D* owner = target.get()) companionStep(delta, *owner);
  else if (m_companion) queueFree();  // its player left the game
  if (inWorld) visitStep(delta);
}

void Drone::release() {
  Debris* item = target_debris.get();
  target_debris = nullptr;
  if (!item) return;
  item->drone = nullptr;
  if (item->carried) {
    item->setCarried(false);
    // Not left hanging unlisted in the air: it falls and lies down again.
    item->setGrounded(false);
  }
}

void Drone::exitTree() {
  release();
  Node2D::exitTree();
}

}  // namespace game
