/*
 * Moves a fragment through its states: falling, pulled to a collector, lying in a chunk, or
 * carried. Falling advances in small steps and tests for contact after each, and a contact can
 * land the fragment, hand it to a catcher or destroy it. A pull ignores obstacles and delivers the
 * block and count on arrival. Physics processing runs while it falls or is pulled, and the chunk's
 * list holds it while it lies, so changes of state go through the setters that keep both in order.
 */
#include "game/entities/Debris.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Numbers.h"
#include "engine/physics/CollisionObject2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/content/BlockData.h"
#include "game/content/SheetData.h"
#include "game/session/Entity.h"
#include "game/session/Globals.h"
#include "game/world/Hittable.h"
#include "game/world/TileMapChunks.h"
#include "game/world/TileMaps.h"

namespace game {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int64_t kLaunchSeedModulus = 2087881765;

// Portable draws: the sequence of mt19937 is fixed by the standard, the distributions are not.
float unit(std::mt19937& r) { return float(double(r()) / 4294967296.0); }
// Both ends are included: -100 to 100 has 201 values. Needs lo <= hi, or the modulus could be 0.
int wholeIn(std::mt19937& r, int lo, int hi) { return lo + int(r() % uint32_t(hi - lo + 1)); }

}  // namespace

const engine::Shape2D& Debris::shape() {
  static const engine::Shape2D s = engine::Shape2D::rectangle({3, 3});
  return s;
}

Debris::Debris(Globals& globals, std::shared_ptr<const Sounds> sounds)
    : engine::Sprite("Debris"), m_globals(globals), m_sounds(std::move(sounds)) {}

void Debris::play(std::string_view name, float volumeDb) const {
  if (m_sounds && m_sounds->play) m_sounds->play(name, globalPosition(), volumeDb);
}

double Debris::now() const { return m_globals.timeSinceStart; }

// Null when there is no tile world; callers check for it.
TileMaps* Debris::world() const { return dynamic_cast<TileMaps*>(m_globals.tilemaps.get()); }

void Debris::start(engine::Vec2 pos, float direction, engine::Vec2 velocity, const BlockData* b, int n, bool grounded,
                   engine::Node2D* collector, uint32_t noiseSeed) {
  block = b;
  count = n;
  target = collector;
  // Remembered apart from target, which can become null when the collector goes away; pull then
  // notices the loss and grounds the fragment.
  m_pulled = collector != nullptr;
  share = collector == nullptr;
  m_noise.seed(noiseSeed);
  m_launch = velocity;
  setPosition(pos);
  if (block && !block->small_icons.empty()) {
    // Icon, angle and spin are drawn from m_noise in this order, so the same seed and block give
    // the same look.
    const auto& icon = block->small_icons[size_t(m_noise() % uint32_t(block->small_icons.size()))];
    m_iconCell = {int(icon.spos.x), int(icon.spos.y)};
    const SheetData* sheet = block->sheet.data;
    if (sheet && sheet->hasPicture()) {
      setTexture(sheet->file_data);
      setRegionEnabled(true);
      setRegionRect({engine::Vec2(float(m_iconCell.x), float(m_iconCell.y)) * float(ICON_SIZE),
                     {float(ICON_SIZE), float(ICON_SIZE)}});
    }
  }
  removeTime = now() + FLIGHT_LIMIT;
  // A fragment that starts on the ground needs no launch, angle or spin.
  if (grounded) {
    setGrounded(true);
    return;
  }
  setPhysicsProcessing(true);
  // Adds a random number of quarter turns, 0 to 3.
  setRotation(direction + kPi * float(m_noise() % 4u) * 0.5f);
  rotationMotion = (unit(m_noise) * 2 - 1) * kPi * 100;
  motion = {};
  if (block && !block->broken.data) {
    // The launch follows the position, so every machine throws the same drop the same way.
    int64_t s = int64_t(pos.x + pos.y) % kLaunchSeedModulus;
    // The remainder keeps the sign of the sum: a position adding up to -5 gives -5, which becomes
    // 2087881760 and fits the unsigned seed.
    if (s < 0) s += kLaunchSeedModulus;
    std::mt19937 launch{uint32_t(s)};
    // x is drawn before y; swapping them on one machine would throw its drops elsewhere.
    motion.x = float(wholeIn(launch, -100, 100));
    motion.y = float(wholeIn(launch, -100, 100));
  }
  motion += velocity;
}

// Wakes a lying fragment as well, taking it off its chunk's list and renewing its time limit. A
// null collector lets it fall.
void Debris::setTarget(engine::Node2D* collector) {
  if (m_gone || carried) return;
  target = collector;
  m_pulled = collector != nullptr;
  setGrounded(false);
}

void Debris::setGrounded(bool on) {
  if (m_gone) return;
  m_grounded = on;
  TileMaps* w = world();
  if (on) {
    motion = {};
    setRotation(0);
    setPhysicsProcessing(false);
    // A target that went away leaves the fragment where it is.
    m_pulled = false;
    target = nullptr;
    // Added only while it has no chunk, so that it isn't listed twice.
    if (!chunk && w)
      if (TileMapChunks* chunks = w->tilemapchunks()) chunks->addDebris(this);
    return;
  }
  removeTime = now() + FLIGHT_LIMIT;
  setPhysicsProcessing(true);
  if (chunk && w)
    if (TileMapChunks* chunks = w->tilemapchunks()) chunks->removeDebris(this);
}

// Switching it off clears just the flag: physics stays off until setTarget or setGrounded(false)
// starts it again.
void Debris::setCarried(bool on) {
  if (m_gone) return;
  carried = on;
  if (!on) return;
  target = nullptr;
  m_pulled = false;
  m_grounded = false;
  if (TileMaps* w = world(); w && chunk)
    if (TileMapChunks* chunks = w->tilemapchunks()) chunks->removeDebris(this);
  setPhysicsProcessing(false);
}

void Debris::destroy() {
  if (m_gone) return;
  // Set first, so a repeated destroy and later state changes return at once.
  m_gone = true;
  setPhysicsProcessing(false);
  if (TileMaps* w = world(); w && chunk)
    if (TileMapChunks* chunks = w->tilemapchunks()) chunks->removeDebris(this);
  queueFree();
}

void Debris::physicsProcess(double delta) {
  if (m_gone) return;
  // A pull has no time limit; removeTime counts for a free fall.
  if (m_pulled) {
    pull(delta);
    return;
  }
  fall(delta);
  if (!m_gone && !m_grounded && now() > removeTime) destroy();
}

void Debris::fall(double delta) {
  // A fragment of a disabled chunk waits outside the tree.
  if (!isInsideTree()) return;
  const float d = float(delta);
  motion.y += GRAVITY * d * 60;
  setRotation(rotation() + rotationMotion * d);
  const engine::Vec2 travel = motion * d;
  // Splitting the frame's travel keeps a fast fragment from jumping over thin ground; MAX_STEPS
  // bounds the number of queries.
  const int steps = engine::clampToInt(std::ceil(travel.length() / STEP), 1, MAX_STEPS, 1);
  const engine::Vec2 part = travel / float(steps);
  for (int i = 0; i < steps; ++i) {
    setPosition(position() + part);
    // A contact has already changed the state, so the rest of the travel is dropped.
    if (touch()) return;
  }
}

// Looks at all overlaps before acting, because the order of hits must not matter: being swallowed
// beats being caught, and being caught beats landing. Without a physics space there is no contact
// at all.
bool Debris::touch() {
  TileMaps* w = world();
  const engine::PhysicsWorld* space = w ? w->physicsWorld() : nullptr;
  if (!space) return false;
  engine::QueryFilter f;
  f.mask = COLLISION_MASK;
  f.bodies = true;
  f.areas = false;
  f.tiles = true;
  const std::vector<engine::PhysicsHit> hits = space->intersectShape(shape(), globalPosition(), f, MAX_OVERLAPS);
  if (hits.empty()) return false;
  const bool rock = block && block->broken.data;
  const engine::Vec2 at = globalPosition();
  bool landed = false, swallowed = false;
  engine::Node2D* caught = nullptr;
  // Each receiver gets a falling rock once, however many of its tiles or parts it touched.
  std::vector<DebrisCollider*> handed;
  for (const engine::PhysicsHit& h : hits) {
    // A tile hit is treated as a hit on the tile world's node.
    engine::Node* struck = h.isTile ? static_cast<engine::Node*>(w) : static_cast<engine::Node*>(h.collider);
    if (rock) {
      DebrisCollider* receiver = findOperationUp<DebrisCollider>(struck);
      if (receiver && std::find(handed.begin(), handed.end(), receiver) == handed.end()) {
        handed.push_back(receiver);
        receiver->collideDebris(at, block, count, share);
      }
      // A rock breaks on any contact, whether or not a receiver was found.
      swallowed = true;
    } else if (h.isTile || dynamic_cast<DebrisSurface*>(h.collider)) {
      // Tiles and surfaces carry a drop; anything else that isn't a catcher destroys it.
      landed = true;
    } else if (auto* catcher = findOperationUp<DebrisCatcher>(struck)) {
      // A player: the drop goes to it, or falls on past it to lie where it lands.
      if (catcher->takesFallingDebris() && !caught) caught = dynamic_cast<engine::Node2D*>(catcher);
    } else {
      swallowed = true;
    }
  }
  if (rock && m_sounds && m_sounds->inScreen && m_sounds->inScreen(at, STONE_CLEARANCE)) play("stone", 0);
  if (swallowed) {
    destroy();
    return true;
  }
  if (caught) {
    setTarget(caught);
    return true;
  }
  if (landed) {
    // Read before setGrounded, which clears the motion.
    const float speed = motion.length();
    // Steps back against the motion so that it doesn't rest inside the ground; at speed 0 there is
    // no direction to divide by.
    if (speed > 0) setPosition(position() - motion / speed * BACK_OFF);
    setGrounded(true);
    // Harder landings are louder: speed 3 gives -4 dB, and from 6 on it stays at 2 dB.
    play("debris", std::min(2.f, -10 + 2 * speed));
  }
  return landed;
}

void Debris::pull(double delta) {
  engine::Node2D* t = target.get();
  if (!t) {
    setGrounded(true);
    return;
  }
  const float d = float(delta);
  const engine::Vec2 to = t->globalPosition() - globalPosition();
  const float dist = to.length();
  const engine::Vec2 dir = dist > 0 ? to / dist : engine::Vec2{};
  // The pull grows for as long as it lasts, so even a collector moving away is caught up with in
  // time.
  pullforce += PULL_GROWTH * d;
  const engine::Vec2 step = dir * pullforce * d;
  // Arrival is a step that would overshoot, such as 3 px with 2 px to go. A step of exactly the
  // distance lands on the target and arrives on the next call through dist == 0.
  if (dist * dist < step.lengthSquared() || dist == 0) {
    if (auto* receiver = dynamic_cast<DebrisCollider*>(t)) receiver->collideDebris(globalPosition(), block, count, share);
    // Removed on arrival even when the target takes no debris.
    destroy();
    return;
  }
  setPosition(position() + step);
}

}  // namespace game
