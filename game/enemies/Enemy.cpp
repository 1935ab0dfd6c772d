/*
 * Builds a creature from its record and runs it each frame, on the host and on clients. setData
 * chooses walking or flying movement and wires the attack; process then lets the current
 * behaviour, movement or attack, place the body. On the host, networkTick picks a target, passes
 * its own getState to applyState and sends the state; setState checks a state given from outside
 * and feeds the same applyState, where attacks begin and end. Damage goes through setHealth, which
 * leads to removal at zero.
 */
#include "game/enemies/Enemy.h"

#include <chrono>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Area2D.h"
#include "game/content/BlockData.h"
#include "game/content/EnemyData.h"
#include "game/content/ExplosionData.h"
#include "game/content/SoundData.h"
#include "game/content/Utils.h"
#include "game/enemies/AttackComp.h"
#include "game/enemies/EnemyAttachment.h"
#include "game/enemies/EnemyDisplay.h"
#include "game/enemies/EnemyTail.h"
#include "game/enemies/FlyingComp.h"
#include "game/enemies/Food.h"
#include "game/enemies/Leg.h"
#include "game/enemies/QueryComp.h"
#include "game/enemies/WalkingComp.h"
#include "game/session/Globals.h"
#include "game/world/ChunkCoords.h"

namespace game {

using engine::Json;
using engine::Vec2;

// Both movement components are made here, and setData later frees the one the record does not use.
// The perception ray excludes the creature itself and finds nothing while there is no physics
// world.
Enemy::Enemy(EnemyServices services)
    : KinematicBody2D("Enemy"),
      m_services(std::move(services)),
      m_random(uint32_t(std::chrono::steady_clock::now().time_since_epoch().count())) {
  setCollisionLayer(engine::layerBit(LAYER));
  setCollisionMask(0);  // placed by hand each frame, never pushed
  m_query = makeChild<QueryComp>();
  m_query->rayCast = [this](Vec2 from, Vec2 to) -> std::optional<QueryComp::RayHit> {
    engine::PhysicsWorld* w = physicsWorld();
    if (!w) return std::nullopt;
    engine::RayQuery q;
    q.from = from;
    q.to = to;
    q.filter.exclude = {this};
    engine::PhysicsHit h = w->intersectRay(q);
    if (!h) return std::nullopt;
    return QueryComp::RayHit{h.position, h.collider};
  };
  m_display = makeChild<EnemyDisplay>();
  m_attack = makeChild<AttackComp>();
  m_walking = makeChild<WalkingComp>();
  m_flying = makeChild<FlyingComp>();
}

Enemy::~Enemy() = default;

bool Enemy::attacking() const { return m_behavior && m_behavior == static_cast<Behavior*>(m_attack); }

// Meant to run once per creature: it frees the movement that is not used and appends to the legs,
// tails and attachments lists. With a record of another kind, data is set but record is null, and
// process, setState and networkTick then return early.
void Enemy::setData(Record* r, bool placedInWorld, int wantedOid) {
  auto* rec = dynamic_cast<EnemyData*>(r);
  data = r;
  inWorld = placedInWorld;
  record = rec;
  if (!rec) {
    engine::Log::warn("Enemy: the record is no creature record; nothing built");
    return;
  }
  m_health = rec->maxHealth();

  if (rec->display) {
    m_display->init(*rec->display, rec->maxHealth(), m_health);
  } else if (m_display) {
    removeChild(m_display);  // freed here: no bar for this kind
    m_display = nullptr;
  }
  setShape(engine::Shape2D::capsule(float(rec->colliderRadius()), float(rec->colliderHeight()), rec->collider_offset));
  // What a touch attack reaches: players and creatures a little beyond the capsule.
  auto* area = makeChild<engine::Area2D>("AttackArea");
  m_attackArea = area;
  area->setCollisionLayer(0);
  area->setCollisionMask(engine::layerBit(2) | engine::layerBit(LAYER));
  area->setShape(engine::Shape2D::capsule(float(rec->colliderRadius() + ATTACK_REACH), float(rec->colliderHeight()),
                                          rec->collider_offset));
  if (!attackAreaBodies)
    attackAreaBodies = [area = engine::Ref<engine::Area2D>(area)] {
      std::vector<engine::Node*> out;
      if (engine::Area2D* a = area.get())
        for (engine::CollisionObject2D* o : a->overlappingBodies()) out.push_back(o);
      return out;
    };

  if (rec->body) {
    body = makeChild<EnemyAttachment>();
    body->setName("Body");
    body->setData(*rec->body);
  }
  if (inWorld && globals) globals->registerEntity(this, wantedOid);

  auto groundRay = [this](Vec2 from, Vec2 to) -> std::optional<Vec2> {
    engine::PhysicsWorld* w = physicsWorld();
    if (!w) return std::nullopt;
    engine::RayQuery q;
    q.from = from;
    q.to = to;
    q.filter.mask = engine::layerBit(1) | engine::layerBit(2);
    q.filter.exclude = {this};
    // A ray that starts inside a wall must say so: that is how a foot finds itself stuck.
    q.hitFromInside = true;
    engine::PhysicsHit h = w->intersectRay(q);
    if (!h) return std::nullopt;
    return h.position;
  };
  if (rec->walks()) {
    for (const auto& l : rec->legs) {
      auto leg = std::make_unique<Leg>();
      leg->setData(l);
      leg->groundRay = groundRay;
      legs.push_back(static_cast<Leg*>(addChild(std::move(leg))));
    }
    // Assigned after the loop, so that the component gets every leg.
    m_walking->legs = legs;
    m_walking->body = this;
    m_walking->setData(*rec);
    m_walking->flip = [this](bool v) { flip(v); };
    m_walking->setCenterPosition = [this](Vec2 p) { setCenterPosition(p); };
    m_movement = m_walking;
    removeChild(m_flying);
    // Later code tells walkers from flyers by which of the two pointers is null.
    m_flying = nullptr;
    setZIndex(10);
  } else {
    m_flying->setData(*rec);
    m_flying->avoidanceVector = [this] { return m_query->getAvoidanceVector(); };
    m_flying->flip = [this](bool v) { flip(v); };
    m_movement = m_flying;
    removeChild(m_walking);
    m_walking = nullptr;
  }

  // Tails form a chain: the first is a child of the creature, the second a child of the first, and
  // so on. The tails list keeps this order, and onRemove uses the record's exploding indices on
  // it.
  engine::Node* parentOfNext = this;
  for (const auto& t : rec->tails) {
    auto tail = std::make_unique<EnemyTail>();
    tail->setData(t);
    auto* made = static_cast<EnemyTail*>(parentOfNext->addChild(std::move(tail)));
    tails.push_back(made);
    parentOfNext = made;
  }
  for (const auto& a : rec->attachments) {
    auto* part = makeChild<EnemyAttachment>();
    part->setData(a);
    attachments.push_back(part);
  }

  m_attack->enemy = this;
  m_attack->setAnimation = [this](std::string_view anim, std::function<void()> end) { setAnimation(anim, end); };
  m_attack->hasSprites = [this] { return body || !attachments.empty(); };
  m_attack->flip = [this](bool v) { flip(v); };
  m_attack->playSound = m_services.playSound;
  m_attack->sceneRoot = m_services.sceneRoot;
  m_attack->randomUnit = [this] { return std::uniform_real_distribution<double>(0.0, 1.0)(m_random); };
  if (globals)
    m_attack->makeBeam = [this]() -> std::unique_ptr<engine::Node> {
      return globals ? globals->tree().instantiate("beam") : nullptr;
    };
  m_behavior = m_movement;

  if (rec->move_sound.data && !move_sound_stream && m_services.startLoop)
    move_sound_stream = m_services.startLoop(rec->move_sound.data, this);
  lastGlobalPos = globalPosition();
}

Vec2 Enemy::getIconCoords() const { return record ? record->icon : Vec2(-1, -1); }

std::string Enemy::describe() const {
 const Vec2i k = chunkcoords::chunkOfPixel(globalPosition());
  const std::string c = "(" + std::to_string(k.x) + ", " + std::to_string(k.y) + ")";
  char buf[96];
  std::snprintf(buf, sizeof buf, "Enemy id:%d, chunk:%s", oid, c.c_str());
  return buf;
}

// --- state

Json Enemy::getState() {
  // The state is five values in fixed order: position, attack flag, direction, target position or
  // null, health. The flag is 1 only for a target in the tree with a priority above 0; other
  // creatures have priority 0, so they can be the target without being attacked.
  engine::Node* t = target.get();
  std::optional<int> prio = t ? priorityOf(t) : std::nullopt;
  const bool live = t && t->isInsideTree();
  std::optional<Vec2> targetPos;
  if (live)
    if (auto* n2 = dynamic_cast<engine::Node2D*>(t)) targetPos = n2->globalPosition();
  Json dir = Utils::packVector2(Vec2());
  if (m_behavior && m_behavior->hasDirection())
    dir = Utils::packVector2(m_behavior->getTargetDirection(lastGlobalPos, targetPos));
  return Json::array({Utils::packVector2(lastGlobalPos), (live && prio && *prio > 0) ? 1 : 0, dir,
                      targetPos ? Utils::packVector2(*targetPos) : Json(), m_health});
}

bool Enemy::validState(const Json& s, int maxHealth) {
  if (!s.is_array() || s.size() != STATE_SIZE) return false;
  auto vectorOk = [](const Json& v) { return v.is_null() || Utils::unpackVector2(v).has_value(); };
  if (!vectorOk(s[0]) || !vectorOk(s[2]) || !vectorOk(s[3])) return false;
  if (!s[1].is_number_integer() && !s[1].is_boolean()) return false;
  if (!s[4].is_number_integer()) return false;
  // Read at 64 bits so the range test sees the real number: 4294967297 is refused here, where
  // narrowing it to 32 bits first could turn it into 1.
  const int64_t h = s[4].get<int64_t>();
  return h >= 0 && h <= maxHealth;
}

void Enemy::setState(const Json& state) {
  if (!record) return;
  if (!validState(state, record->maxHealth())) {
    engine::Log::warn(describe() + ": refused a malformed state");
    return;
  }
  applyState(state);
}

// Health comes first because setHealth can remove the creature, and a removed one takes nothing
// further from the state.
void Enemy::applyState(const Json& state) {
  const int h = int(state[4].get<int64_t>());
  if (h != m_health) setHealth(h);
  if (!isInsideTree() || m_removed) return;
  const Vec2 pos = Utils::unpackVector2(state[0]).value_or(Vec2());
  const int behaviour = state[1].is_boolean() ? int(state[1].get<bool>()) : int(state[1].get<int64_t>());
  const Vec2 dir = Utils::unpackVector2(state[2]).value_or(Vec2());
  const std::optional<Vec2> targetPos = Utils::unpackVector2(state[3]);
  // A walker jumps to the given position; a flyer stores the difference, which process works off
  // over the next frames.
  if (m_walking) setGlobalPosition(pos);
  else networkPositionOffset = pos - globalPosition();
  if (m_behavior) m_behavior->setState(globalPosition(), targetPos, dir);
  if (!attacking()) {
    if (behaviour > 0 && targetPos && record->attack) {
      m_behavior = m_attack;
      m_attack->Start(globalPosition(), *record->attack, *targetPos);
      if (move_sound_stream && m_services.stopLoop) m_services.stopLoop(move_sound_stream);
      move_sound_stream = 0;
    }
  } else if (m_attack->isEnded()) {
    // An ended attack stays the behaviour until the next state is applied, so a new attack can
    // start at the earliest with the state after that.
    m_behavior = m_movement;
    if (record->move_sound.data && m_services.startLoop) move_sound_stream = m_services.startLoop(record->move_sound.data, this);
  }
}

// No value means the node is no target at all, while 0 still lets chooseTarget pick it.
std::optional<int> Enemy::priorityOf(engine::Node* n) const {
  if (dynamic_cast<Enemy*>(n)) return 0;
  if (auto* f = dynamic_cast<Food*>(n)) return f->getTargetPriority();
  return m_services.targetPriority ? m_services.targetPriority(n) : std::nullopt;
}

// The highest priority wins and distance breaks ties: of priority 1 at 50, priority 2 at 90 and
// priority 2 at 70, the last is chosen. Starting at -1 lets priority 0 count.
engine::Node* Enemy::chooseTarget() const {
  engine::Node* best = nullptr;
  int bestPrio = -1;
  float bestDist = 0;
  for (const auto& e : m_query->rayIntersections) {
    if (!e) continue;
    engine::Node* n = e->collider.get();
    if (!n) continue;
    std::optional<int> p = priorityOf(n);
    if (!p) continue;
    if (*p > bestPrio || (*p == bestPrio && e->distance < bestDist)) {
      best = n;
      bestPrio = *p;
      bestDist = e->distance;
    }
  }
  return best;
}

void Enemy::sendState() {
  if (m_services.sendUpdate && oid >= 0) m_services.sendUpdate(oid, getState());
}

void Enemy::networkTick() {
  if (!isInsideTree() || m_removed || !record) return;
  // A fresh random wait each time keeps creatures from ticking in step.
  m_tickWait = std::uniform_real_distribution<double>(TICK_MIN, TICK_MAX)(m_random);
  if (!attacking()) target = chooseTarget();
  if (m_flying) m_flying->wander(std::uniform_real_distribution<double>(0.0, 2 * M_PI)(m_random));
  // getState reports the target just chosen, so applying it here is what starts the host's own
  // attack.
  applyState(getState());
  sendState();
}

// --- damage

bool Enemy::hit(Vec2, Vec2 velocity, engine::Node*, double charge) {
  // The shove is 5 pixels per unit of charge, so a charge of 2 moves the creature by 10. It needs
  // no authority, unlike the loss of health.
  translate(velocity.normalized() * float(5 * charge));
  if (authority()) setHealth(m_health - 1);
  return true;
}

void Enemy::on_explosion(const Record*, Vec2, float) {
  if (authority()) setHealth(m_health - 1);
}

void Enemy::collideDebris(Vec2, const BlockData* block, int, bool) {
  // Health changes on the host only; the clients learn of them from its state.
  if (block && block->broken.data && authority()) setHealth(m_health - 1);
}

void Enemy::setHealth(int value) {
  // Once health is 0 nothing changes it again, so death is handled once and a late state cannot
  // revive the creature.
  if (m_health <= 0 || m_removed) return;
  m_health = value;
  if (m_display) m_display->SetHealth(value);
  blinkAmount = 1;
  if (m_health <= 0) {
    // An unregistered creature (a preview, a test) is not in the table to be removed from.
    if (globals && oid >= 0) globals->removeEntity(this);
    else onRemove();
  }
  sendState();
}

void Enemy::explodeAt(Vec2 pos) {
  const ExplosionData* e = record ? record->death_explosion.data : nullptr;
  engine::Node* root = m_services.sceneRoot ? m_services.sceneRoot() : nullptr;
  if (e && root) e->explode(root, pos, nullptr);
}

void Enemy::onRemove() {
  if (m_removed) return;
  // Set before the explosions: should one of them reach this creature, setHealth returns at once
  // instead of starting a second removal.
  m_removed = true;
  if (isInsideTree() && record) {
    explodeAt(body ? body->globalPosition() : globalPosition());
    for (int i : record->explodingTailIndices())
      if (size_t(i) < tails.size()) explodeAt(tails[size_t(i)]->globalPosition());
    if (m_services.spawnDebris)
      m_services.spawnDebris(globalPosition(), std::uniform_int_distribution<int>(0, 1 << 30)(m_random),
                             record->drop_table);
  }
  if (record && m_services.creditKill) m_services.creditKill(*record);
  if (move_sound_stream && m_services.stopLoop) m_services.stopLoop(move_sound_stream);
  move_sound_stream = 0;
  queueFree();
}

// --- for the components

void Enemy::flip(bool value) {
  // `value` is true when heading right; our creature pictures face right.
  if (body) body->setFlipH(!value);
  for (auto* a : attachments) a->setFlipH(!value);
}

// Moves only the pictures; the creature's own node and its collision shape stay where they are.
void Enemy::setCenterPosition(Vec2 pos) {
  if (body) body->setPartPosition(pos);
  for (auto* a : attachments) a->setPartPosition(pos);
}

// Each part gets the end callback, so it can arrive several times for one animation. AttackComp
// checks its state in both handlers: the first end turns LAUNCH into EXECUTE, the next finds
// EXECUTE and changes nothing.
void Enemy::setAnimation(std::string_view name, std::function<void()> endCallback) {
  if (body) body->setAnimation(name, endCallback);
  for (auto* a : attachments) a->setAnimation(name, endCallback);
}

// --- the frame

void Enemy::process(double delta) {
  if (!inWorld || !record || m_removed) return;
  m_clock += delta;
  // There may be no physics world yet when setData runs, so each frame asks until one is there;
  // until then the rays find nothing.
  if (!physicsWorld() && m_services.physicsWorld)
    if (engine::PhysicsWorld* w = m_services.physicsWorld()) {
      setPhysicsWorld(w);
      // The area is no descendant of the world's node either: it joins the same world.
      if (engine::Area2D* a = m_attackArea.get()) a->setPhysicsWorld(w);
    }
  // Runs before the movement, since a flyer asks m_query for its avoidance vector while it moves.
  m_query->updatePerception();

  if (record->fall_to_water && m_clock > last_water_check_time) {
    // Without a waterAt service the value is 0.0, and the creature sinks 3 pixels a frame. A value
    // above 0.5, or no value, stops the fall until WATER_RECHECK has passed.
    const std::optional<double> water = m_services.waterAt ? m_services.waterAt(globalPosition()) : 0.0;
    if (water && *water <= 0.5) translate({0, 3});
    else last_water_check_time = m_clock + WATER_RECHECK;
  }

  if (m_behavior) {
    setGlobalPosition(m_behavior->UpdateMovement(delta, globalPosition()));
    if (attacking() && attackAreaBodies) m_attack->AreaOverlap(attackAreaBodies());
  }
  lastGlobalPos = globalPosition();
  m_query->avoidVector = m_query->getAvoidanceVector();

  if (networkPositionOffset.lengthSquared() > 0) {
    // Each frame covers at most delta times CORRECTION_SPEED and the last takes the exact rest: an
    // offset of 10 with steps of 4 goes 4, 4, 2, without overshooting.
    const float step = float(delta) * CORRECTION_SPEED;
    const float len = networkPositionOffset.length();
    if (step >= len) {
      translate(networkPositionOffset);
      networkPositionOffset = {};
    } else {
      const Vec2 s = networkPositionOffset * (step / len);
      translate(s);
      networkPositionOffset -= s;
    }
  }
  if (m_display) {
    m_display->Update(delta);
    // The bar stays upright over the creature, however a crawler is turned on a wall.
    const float turn = rotation();
    m_display->setRotation(-turn);
    // The offset is turned back as well, or the bar would swing round to the creature's side.
    if (m_display->data) m_display->setPosition(m_display->data->ui_health_position.rotated(-turn));
  }
  // Called after the body has moved and in chain order, so each tail comes after the one it hangs
  // from.
  for (auto* t : tails) t->follow();
  if (blinkAmount > 0) {
    // Fades from 1 to 0 in a third of a second.
    blinkAmount = std::max(0.0, blinkAmount - 3 * delta);
    if (body) body->updateBlink(blinkAmount);
    for (auto* a : attachments) a->updateBlink(blinkAmount);
    for (auto* t : tails) t->updateBlink(blinkAmount);
  }
  if (globals) globals->updateEntity(this);
  // Tested again in case the creature was removed during updateEntity; a removed one must not
  // change blocks or tick.
  if (m_removed) return;
  if (m_clock > nextUpdateTime) {
    updateTick();
    nextUpdateTime = m_clock + UPDATE_TICK;
  }
  if (authority()) {
    m_tickWait -= delta;
    if (m_tickWait <= 0) networkTick();
  }
}

void Enemy::updateTick() {
  if (!isInsideTree() || !record || !m_services.blockAt || record->replace_blocks.datas.empty()) return;
  const Vec2i center = chunkcoords::tileOf(globalPosition());
  const auto changes = record->blockChangesAround(center, m_services.blockAt);
  TileBlocks blocks;
  for (const auto& c : changes) {
    // Changes are gathered by tile and set in one call below. Dust needs no authority, while the
    // blocks and their sound do.
    blocks[c.tile] = c.block;
    if (m_services.dust) {
      std::uniform_real_distribution<float> d(-4.f, 4.f);
      m_services.dust(c.tile.toVec2() * float(chunkcoords::TILESIZE), Vec2(d(m_random), d(m_random)));
    }
  }
  if (!blocks.empty() && authority()) {
    if (m_services.setBlocks) m_services.setBlocks(blocks);
    if (m_services.playSound) m_services.playSound(record->replace_block_sound.data, globalPosition());
  }
}

}  // namespace game
