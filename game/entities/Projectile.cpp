/*
 * Flies a shot through the physics world and settles what happens when it meets something.
 * setData() gives it a record and start() a place, a direction and a budget slot; after that
 * physicsProcess() drives it until end() or a refused slot stops it. A collision goes through
 * collide(), which may hand over to bounce(), where the same object takes on the next record and
 * copies of it join the scene. The destructor gives the slot back, so the budget follows the
 * lifetime of the objects and not the moment they end.
 */
#include "game/entities/Projectile.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Canvas.h"
#include "engine/render/Sprite.h"
#include "game/content/ExplosionData.h"
#include "game/content/ImageData.h"
#include "game/content/ProjectileData.h"
#include "game/content/SoundData.h"
#include "game/session/Entity.h"
#include "game/world/Hittable.h"

namespace game {

using engine::Vec2;

bool ProjectileBudget::take() {
  if (m_live >= m_cap) {
    ++m_refused;
    if (!m_warned) {
      m_warned = true;
      engine::Log::warn("Projectiles: " + std::to_string(m_cap) + " are flying; new ones are not made until fewer fly");
    }
    return false;
  }
  ++m_live;
  ++m_made;
  return true;
}

// With a cap of 500 the warning is armed again at 500 - 125 = 375 live shots or fewer.
void ProjectileBudget::release() {
  if (m_live > 0) --m_live;
  // A burst is over once a quarter of the room is free again: the next one logs anew.
  if (m_live <= m_cap - m_cap / 4) m_warned = false;
}

Projectile::Projectile(Services services) : engine::KinematicBody2D("Projectile"), m_services(std::move(services)) {
  setShape(engine::Shape2D::circle(RADIUS));
  setCollisionLayer(0);  // nothing collides with a shot; it meets what it flies into
  setCollisionMask(MASK);
  m_sprite = makeChild<engine::Sprite>("Sprite");
  m_rng = uint64_t(instanceId()) * 0x9E3779B97F4A7C15ull + 1;
}

Projectile::~Projectile() {
  // A refused shot never held a slot, so it must not give one back.
  if (m_counted && m_services.budget) m_services.budget->release();
}

const Record* Projectile::hitData() const { return data; }

double Projectile::randomTurn(double spread) {
  // xorshift64: the spread of a bounce needs no agreement between machines.
  m_rng ^= m_rng << 13;
  m_rng ^= m_rng >> 7;
  m_rng ^= m_rng << 17;
  // The shift leaves 53 bits, as many as a double holds exactly, so u never rounds up to 1. A
  // spread of 0.4 then gives turns from -0.2 up to just under 0.2.
  const double u = double(m_rng >> 11) / double(uint64_t(1) << 53);  // [0, 1)
  return (u - 0.5) * spread;
}

// Call it before start(), which reads the launch speed and the actor flag from the record.
// bounce() calls it again in mid-flight: the lifetime starts afresh and a glow may be added, while
// velocity and shooter stay. Only the address of the record is kept, so the record must outlive
// the shot.
void Projectile::setData(const ProjectileData& record, bool inWorldFlag) {
  data = &record;
  inWorld = inWorldFlag;
  if (const ImageData* img = record.image.data) {
    img->applySprite(m_sprite);
  } else {
    m_sprite->setTexture(nullptr);
  }
  m_sprite->setModulate(record.color);
  setCollisionMask(record.collide_with_actors ? ACTOR_MASK : MASK);
  removeTime = now() + record.remove_time;
  if (record.glow_size > 0) {
    engine::Color c = record.decal_color;
    c.a = GLOW_ALPHA;
    glows.emplace_back(float(record.glow_size), c);
  }
  // A shot outside the world is posed at the origin with a slight turn; physicsProcess() then
  // leaves it alone.
  if (!inWorld) start({0, 0}, -0.5, nullptr);
}

void Projectile::start(Vec2 worldpos, double angle, engine::Node* shooter) {
  // The slot is asked for on the first start only, so starting the same shot again does not count
  // it twice.
  if (!m_started) {
    m_started = true;
    m_counted = !m_services.budget || m_services.budget->take();
    if (!m_counted) {
      m_ended = true;
      queueFree();
    }
  }
  // The exception for the previous shooter has to go before `instigator` is overwritten, or the
  // shot would go on ignoring that body.
  if (instigator.get()) removeCollisionException(instigator.get());
  instigator = shooter;
  if (shooter && data && data->collide_with_actors) addCollisionException(shooter);
  setRotation(float(angle));
  setGlobalPosition(worldpos);
  velocity = Vec2{float(data ? data->launch_speed : 0), 0}.rotated(float(angle));
  lastTrailTime = 0;
}

engine::Node* Projectile::blastParent() const {
  if (m_services.sceneRoot)
    if (engine::Node* r = m_services.sceneRoot()) return r;
  return parent();
}

void Projectile::explodeWith(const ExplosionData* blast, Vec2 at) {
  if (!blast) return;
  if (engine::Node* root = blastParent()) blast->explode(root, at, instigator.get());
}

void Projectile::end() {
  m_ended = true;
  if (!isQueuedForDeletion()) queueFree();
}

void Projectile::physicsProcess(double delta) {
  if (m_ended || !data || !inWorld) return;
  if (!physicsWorld() && m_services.physicsWorld)
    if (engine::PhysicsWorld* w = m_services.physicsWorld()) setPhysicsWorld(w);
  const ProjectileData& d = *data;
  const double t = now();
  if (t > removeTime) {
    if (d.explode_on_remove) explodeWith(d.explosion.data, globalPosition());
    end();
    return;
  }
  // While the probe finds no more than 0.5 of water the shot sinks 2 pixels and loses 5% of its
  // speed per physics frame. Once it finds water, the lookup rests for WATER_SKIP seconds.
  if (d.fall_to_water && t > last_water_check_time) {
    const double water = m_services.waterAt ? m_services.waterAt(globalPosition() + Vec2{0, -WATER_PROBE}) : 0.0;
    if (water <= 0.5) {
      setGlobalPosition(globalPosition() + Vec2{0, SINK_STEP});
      velocity = velocity * 0.95f;
    } else {
      last_water_check_time = t + WATER_SKIP;
    }
  }
  if (d.rotation_speed > 0) setRotation(float(rotation() + d.rotation_speed * delta));
  velocity.y += float(d.gravity * delta);
  if (d.trail_explosion.data && t - lastTrailTime >= TRAIL_INTERVAL) {
    explodeWith(d.trail_explosion.data, globalPosition() - velocity.normalized() * TRAIL_BACK);
    lastTrailTime = t;
    // The blast runs code outside this class, so the shot checks that it is still flying before it
    // moves.
    if (m_ended) return;
  }
  const Vec2 step = velocity * float(delta);
  engine::SlideCollision hit;
  if (!physicsWorld()) {
    setGlobalPosition(globalPosition() + step);
    return;
  }
  if (!moveAndCollide(step, &hit)) return;
  engine::Node* struck = hit.isTile ? (m_services.tileWorld ? m_services.tileWorld() : nullptr)
                                    : static_cast<engine::Node*>(hit.collider);
  engine::Node* shooter = instigator.get();
  // A direct child of the shooter counts as the shooter too. The step is applied by position,
  // without a collision test, so the shot gets out instead of sticking to its owner.
  if (shooter && struck && (struck == shooter || struck->parent() == shooter)) {
    setGlobalPosition(globalPosition() + step);
    return;
  }
  collide(hit);
}

void Projectile::collide(const engine::SlideCollision& hit) {
  const ProjectileData& d = *data;
  engine::Node* struck = hit.isTile ? (m_services.tileWorld ? m_services.tileWorld() : nullptr)
                                    : static_cast<engine::Node*>(hit.collider);
  if (d.hit_sound.data && m_services.playSound) m_services.playSound(d.hit_sound.data, globalPosition());
  bool ends = false;
  if (d.paints()) {
    // For a shot that paints, the struck node decides through its return value whether the shot is
    // used up. This matters only with a bounce record; without one the shot ends either way.
    if (auto* target = findOperationUp<Hittable>(struck)) ends = target->hit(hit.position, velocity, this);
  } else if (d.explosion.data) {
    explodeWith(d.explosion.data, globalPosition());
    ends = true;
  }
  if (d.bounce_projectile.data) {
    // The bounce comes before end(), so a shot that has just exploded still leaves its duplicates
    // behind.
    bounce(hit.normal);
    if (ends) end();
    return;
  }
  end();
}

void Projectile::bounce(Vec2 normal) {
  const ProjectileData& next = *data->bounce_projectile.data;
  const ProjectileData& was = *data;
  // The physical bounce: the part along the normal turns round.
  const Vec2 bounced = velocity - normal * (2 * velocity.dot(normal));
  engine::Node* beside = parent();
  const Vec2 here = globalPosition();
  // Counting starts at 1 because this shot is one of the duplicates: a value of 3 makes two
  // copies.
  for (int i = 1; i < was.bounce_duplicates && beside; ++i) {
    if (m_services.budget && m_services.budget->live() >= m_services.budget->cap()) {
      m_services.budget->take();  // refused: counted and logged once per burst
      break;
    }
    auto copy = std::make_unique<Projectile>(m_services);
    copy->setData(next, true);
    const double r = randomTurn(was.bounce_spread);
    copy->start(here, r, instigator.get());
    // start() has just set the launch speed of the next record; the bounced velocity must replace
    // it afterwards.
    copy->velocity = bounced.rotated(float(r)) * float(was.bounce_coefficient);
    copy->glows.insert(copy->glows.begin(), glows.begin(), glows.end());
    if (engine::PhysicsWorld* w = physicsWorld()) copy->setPhysicsWorld(w);
    beside->addChild(std::move(copy));
  }
  const double r = randomTurn(was.bounce_spread);
  velocity = bounced.rotated(float(r)) * float(was.bounce_coefficient);
  // Comes last, since it replaces `data`, while the spread and the coefficient belong to the old
  // record.
  setData(next, true);
}

void Projectile::draw(engine::Canvas& canvas) {
  for (const auto& [size, color] : glows) canvas.fillCircle({0, 0}, size * 0.5f, color, 12);
}

}  // namespace game
