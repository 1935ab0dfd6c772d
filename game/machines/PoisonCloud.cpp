/*
 * Drains the players standing in a gas area and runs the cloud's removal. The physics step finds
 * who is inside, which also decides whether the sound loop runs. A fitting blast asks the globals
 * to remove the entity; onRemove then only starts the fade, and process finishes it and frees the
 * node. The exploding clock is negative until that moment, and removing keeps the sound from
 * starting again.
 */
#include "game/machines/PoisonCloud.h"

#include <algorithm>

#include "engine/physics/Area2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Sprite.h"
#include "game/content/ConstructData.h"
#include "game/content/ExplosionData.h"
#include "game/content/ImageData.h"
#include "game/player/BodyServices.h"
#include "game/player/Player.h"
#include "game/session/Globals.h"
#include "game/session/SessionNetwork.h"

namespace game {

using engine::Vec2;

PoisonCloud::PoisonCloud(Globals& globals, PoisonCloudServices services)
    : engine::Node2D("PoisonCloud"), m_globals(globals), m_services(std::move(services)) {
  m_sprite = makeChild<engine::Sprite>("Sprite");
  m_area = makeChild<engine::Area2D>("Area");
  // On no layer itself, the area only looks for bodies on the player layer.
  m_area->setCollisionLayer(0);
  m_area->setCollisionMask(engine::layerBit(Player::LAYER));
  m_area->setShape(engine::Shape2D::circle(RADIUS));
}

PoisonCloud::~PoisonCloud() = default;

void PoisonCloud::setData(Record* rec, bool placedInWorld, int wantedOid) {
  data = rec;
  inWorld = placedInWorld;
  if (auto* cd = dynamic_cast<const ConstructData*>(rec))
    if (const ImageData* img = cd->image.data) img->applySprite(m_sprite);
  // A cloud that is not placed in the world gets its picture but is not set up as an entity.
  if (placedInWorld) Entity::setData(rec, true, wantedOid);
}

void PoisonCloud::physicsProcess(double delta) {
  if (!m_area->physicsWorld() && m_services.physics)
    if (engine::PhysicsWorld* w = m_services.physics()) m_area->setPhysicsWorld(w);
  bool inside = false;
  engine::Node* local = m_globals.localPlayer.get();
  for (engine::CollisionObject2D* body : m_area->overlappingBodies()) {
    auto* drained = dynamic_cast<ResistDrainable*>(body);
    if (!drained) continue;
    drained->decreaseResist(delta * RESIST_PER_SECOND);
    // Asked after the drain, so a local player whom this very step kills no longer counts as
    // inside and the loop stops.
    if (body == local && drained->isAlive()) inside = true;
  }
  m_localInside = inside;
  // The drain above goes on during the fade; only the sound is settled, since onRemove has already
  // stopped it.
  if (removing) return;
  // Only the local player hears the gas, however many others stand in it.
  if (inside && !soundLoop) {
    if (m_services.startLoop) soundLoop = m_services.startLoop(this, SOUND_FADE);
  } else if (!inside && soundLoop) {
    stopSound();
  }
}

void PoisonCloud::on_explosion(const Record* explosion, Vec2, float) {
  const SessionNetwork* net = m_globals.services.network;
  if (net && net->isMultiplayerGame() && !net->isHost()) return;
  auto* e = dynamic_cast<const ExplosionData*>(explosion);
  // A cloud that is already fading ignores further blasts, so it is removed once.
  if (removing || exploding >= 0 || !e || e->elemental != "corrosive") return;
  m_globals.removeEntity(this);
}

void PoisonCloud::onRemove() {
  exploding = 0;
  removing = true;
  fireAmount = FIRE_AMOUNT;
  stopSound();
}

void PoisonCloud::process(double delta) {
  if (exploding < 0) return;
  exploding += delta;
  // Halfway, at 0.2 s, t is 0.5 and fireAmount 0.6, which tints the sprite (1, 0.7, 0.7) at alpha
  // 0.5.
  const double t = std::min(1.0, exploding / REMOVAL_SECONDS);
  fireAmount = float(FIRE_AMOUNT * (1 - t));
  // No shader: the dissolve shows as the cloud burning off, redder and fainter.
  m_sprite->setModulate(engine::Color{1, 0.4f + 0.6f * fireAmount / FIRE_AMOUNT, 0.4f + 0.6f * fireAmount / FIRE_AMOUNT,
                                      fireAmount / FIRE_AMOUNT});
  if (exploding >= REMOVAL_SECONDS && !isQueuedForDeletion()) queueFree();
}

void PoisonCloud::exitTree() {
  // Covers a cloud that leaves the tree without onRemove; after onRemove the handle is empty and
  // this does nothing.
  stopSound();
  Node2D::exitTree();
}

void PoisonCloud::stopSound() {
  if (!soundLoop) return;
  if (m_services.stopLoop) m_services.stopLoop(soundLoop, SOUND_FADE);
  soundLoop = {};
}

}  // namespace game
