/*
 * Runs one player's body. The constructor builds the child nodes and finds the stat records,
 * enterTree registers the body in the session's player table, and exitTree or remove takes it out
 * again. Each physics frame physicsProcess passes control through input, riding, interaction,
 * movement, health and animation in a fixed order, and movement.motion is the velocity they share.
 * Blasts add to that same motion, while damage from several sources meets in _decreaseHealth,
 * whose immunity window keeps one event from counting twice. Services are optional callbacks, so
 * they are tested before they are called.
 */
#include "game/player/Player.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/render/Canvas.h"
#include "engine/render/Particles.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Label.h"
#include "game/content/BlockData.h"
#include "game/content/EquipmentData.h"
#include "game/content/MachineData.h"
#include "game/content/ScenarioData.h"
#include "game/content/stateData.h"
#include "game/player/BackPack.h"
#include "game/player/ConstructionComp.h"
#include "game/player/PlayerEffects.h"
#include "game/player/PlayerStateComp.h"
#include "game/session/Globals.h"
#include "game/session/SessionNetwork.h"
#include "game/world/Dustparticle.h"
#include "game/world/Particle.h"

namespace game {

using engine::Vec2;

namespace {

constexpr int MARKER_PLAYER = 1;  // the direction markers' kind for another player
constexpr double ANIMATION_FPS = 10;

struct AnimationRow {
  const char* name;
  int frames;
  bool loops;
};
// Rows of the sprite sheet, top to bottom.
constexpr AnimationRow ROWS[] = {{"Idle", 4, true}, {"Run", 6, true},    {"Jump", 2, true},
                                 {"Fall", 2, true}, {"Crouch", 2, true}, {"Death", 6, false}};

// Vectors within the limit, zero included, come back untouched, so the division never sees a zero
// length while max is not negative. A length of 250 with max 100 is scaled by 0.4.
Vec2 clampLength(Vec2 v, float max) {
  const float l = v.length();
  return l > max ? v * (max / l) : v;
}

// Gives null when there is no content, no such record, or a record of another type; the code that
// uses the stat pointers has to allow for that.
const stateData* statRecord(const PlayerContext& ctx, std::string_view name) {
  return ctx.content ? dynamic_cast<const stateData*>(ctx.content->find("Stat", name)) : nullptr;
}

}  // namespace

Player::Player(Deps deps, bool isLocalPlayer)
    : engine::KinematicBody2D("Player"), local(isLocalPlayer), m_globals(deps.globals), m_services(std::move(deps.services)) {
  setShape(engine::Shape2D::capsule(RADIUS, HEIGHT, {0, FEET - HEIGHT * 0.5f}));
  setCollisionLayer(engine::layerBit(LAYER));
  setCollisionMask(MASK);
  if (deps.physics) setPhysicsWorld(deps.physics);
  // The three lookups must stay ahead of the creation of m_state, which moves deps.context away.
  healthStat = statRecord(deps.context, "health");
  resistStat = statRecord(deps.context, "resist");
  fuelStat = statRecord(deps.context, "fuel");
  m_state = makeChild<PlayerStateComp>(this, std::move(deps.context));
  // Health learns of stat changes through this signal, so code that changes a stat does not have
  // to tell it separately.
  m_state->onUpdateStat.connect(this, [this](const stateData* s, double v, double o) { health.onUpdateStat(s, v, o); });

  m_sprite = makeChild<engine::Sprite>("Sprite");
  if (m_services.picture)
    if (engine::TexturePtr t = m_services.picture(PICTURE)) {
      // The grid is as wide as the picture allows: cells of 16 x 24.
      m_columns = std::max(1, t->width() / CELL_W);
      m_sprite->setTexture(t);
      m_sprite->setHframes(m_columns);
      m_sprite->setVframes(std::max(1, t->height() / CELL_H));
    }
  // Cells stand on their bottom centre, which is the body's feet.
  m_sprite->setPosition({0, FEET - CELL_H * 0.5f});

  auto* jets = makeChild<engine::Particles>("JetParticles");
  auto* jets2 = makeChild<engine::Particles>("JetParticles2");
  engine::Particles::Settings js;
  js.amount = 24;
  js.lifetime = 0.35;
  js.velocityMin = {-12, 40};
  js.velocityMax = {12, 90};
  js.sizeStart = 2;
  js.sizeEnd = 1;
  js.colorStart = {1, 0.85f, 0.4f, 1};
  js.colorEnd = {0.9f, 0.3f, 0.1f, 0};
  js.seed = 0x7e7;
  jets->setSettings(js);
  // The second emitter reuses js, so lifetime, velocities and sizes carry over from the first;
  // only the amount, colours and seed differ.
  js.amount = 16;
  js.colorStart = {0.7f, 0.7f, 0.7f, 0.7f};
  js.colorEnd = {0.4f, 0.4f, 0.4f, 0};
  js.seed = 0x7e8;
  jets2->setSettings(js);
  jetpack.attach(nullptr, jets, jets2);
  jetpack.onSettingChanged(particleLevel(*this));
  // The continuous dust at the feet, only with "Many" particles.
  m_dust = makeChild<engine::Particles>("DustParticles");
  engine::Particles::Settings ds;
  ds.amount = 10;
  ds.lifetime = 0.4;
  ds.velocityMin = {-15, -20};
  ds.velocityMax = {15, -5};
  ds.spawnExtent = {3, 0};
  ds.colorStart = {0.6f, 0.5f, 0.35f, 0.8f};
  ds.colorEnd = {0.6f, 0.5f, 0.35f, 0};
  ds.seed = 0xd0571;
  m_dust->setSettings(ds);
  m_dust->setPosition({0, FEET});
  // Starts silent; physicsProcess switches it on while the body runs along the floor.
  m_dust->setEmitting(false);
  m_dust->setVisible(particleLevel(*this) > 1);
  weapon.attach();
  m_label = makeChild<engine::Label>("Username");
  m_label->setTranslate(false);
  m_label->setAlign(engine::HAlign::Center);
  m_label->setMouseFilter(engine::MouseFilter::Ignore);
  // The box is 80 px wide and starts at -40, which centres it on the body. Its top is at 12 - 22 -
  // 14 = -24 and its bottom at -14, 4 px above the capsule.
  m_label->setPosition({-40, FEET - HEIGHT - 14});
  m_label->setSize({80, 10});
  m_label->setVisible(false);
  // Settings are followed live here; without this the particle level and name label would keep the
  // values read at the start. A "particles" value that is not a number is ignored.
  m_globals.services.onSettingChanged.connect(this, [this](const std::string& name, const engine::Json& v) {
    if (name == "particles" && v.is_number()) {
      jetpack.onSettingChanged(int(v.get<double>()));
      m_dust->setVisible(v.get<double>() > 1);
    }
    if (name == "show_player_names") applyShowNames();
    weapon.onSettingChanged(name, v);
  });
}

Player::~Player() = default;

double Player::now() const { return m_globals.timeSinceStart; }

// Without a health record the body reads as having 1 health, so the checks for a dead body let it
// through.
double Player::healthValue() const { return healthStat ? m_state->getStat(healthStat) : 1; }

engine::Node* Player::effectsRoot() const {
  if (m_services.sceneRoot)
    if (engine::Node* r = m_services.sceneRoot()) return r;
  return parent();
}

void Player::enterTree() {
  // Guards against registering twice; exitTree clears the flag so a body put back in the tree
  // registers again.
  if (m_registered) return;
  m_registered = true;
  weapon.start();
  if (local) m_globals.localPlayer = this;
  // A body already registered under this id is left in place.
  if (!m_globals.getPlayer(id)) m_globals.addPlayer(id, this);
  m_globals.timeout(this, [this] {
    m_state->emitStateSignals();
    applyShowNames();
    updateDrones();
  });
}

// Brings the list to the wanted length. With 3 wanted and the middle one of three freed, slot 1 is
// spawned again with index 1 and the others keep theirs; surplus drones are dropped from the back.
void Player::updateDrones() {
  int wanted = 0;
  if (m_state->jetpack) wanted += m_state->jetpack->getNumberOfDrones();
  if (const Equipment* tool = m_state->getSelectedTool()) wanted += tool->getNumberOfDrones();
  // Indexes stay with their drones: a drone freed elsewhere is made again in its place.
  for (size_t i = 0; i < drones.size(); ++i)
    if (!drones[i].get() && int(i) < wanted && m_services.spawnDrone)
      drones[i] = m_services.spawnDrone(this, int(i));
  while (int(drones.size()) < wanted && m_services.spawnDrone) {
    engine::Node* d = m_services.spawnDrone(this, int(drones.size()));
    // A spawn that yields nothing must end the loop, since the list would not grow and the
    // condition would stay true.
    if (!d) break;
    drones.emplace_back(d);
  }
  while (int(drones.size()) > wanted) {
    if (engine::Node* d = drones.back().get()) d->queueFree();
    drones.pop_back();
  }
}

void Player::setUsername(const std::string& name) {
  username = name;
  m_label->setText(name);
}

bool Player::nameShown() const { return m_label->isVisible(); }

void Player::applyShowNames() {
  bool on = false;
  if (m_services.setting) {
    const engine::Json v = m_services.setting("show_player_names");
    // The setting may be a boolean or a number, where nonzero means on; a value of another type
    // hides the name.
    on = v.is_boolean() ? v.get<bool>() : (v.is_number() && v.get<double>() != 0);
  }
  m_label->setVisible(!local && on);
}

void Player::exitTree() {
  // The body leaves the game with its scene; its key goes with it.
  if (m_globals.getPlayer(id) == this) m_globals.removePlayer(id);
  // Cleared only while it still points here, so a newer local body that has taken the place is not
  // unset.
  if (m_globals.localPlayer.get() == this) m_globals.localPlayer = nullptr;
  m_registered = false;
}

// The old key has to be released before id changes, or the table would keep this body under a
// stale id. Outside the tree only the number changes, and enterTree registers it later.
void Player::setId(int64_t newId) {
  if (newId == id) return;
  if (m_globals.getPlayer(id) == this) m_globals.removePlayer(id);
  id = newId;
  if (isInsideTree()) m_globals.addPlayer(id, this);
}

// The table entry goes at once, while the node itself is only queued for deletion. exitTree checks
// the entry again, so the second removal does nothing.
void Player::remove() {
  if (m_globals.getPlayer(id) == this) m_globals.removePlayer(id);
  if (!isQueuedForDeletion()) queueFree();
}

void Player::possessEntity(engine::Node* entity) {
  possessedEntity = entity;
  // Kept apart from the reference, which reads null both when nothing is ridden and when the
  // ridden node was freed. physicsProcess needs to tell the two cases apart.
  m_possessing = entity != nullptr;
  setVisible(entity == nullptr);
}

// Keeps the body in at most one machine. Nodes that are not a MachineEntrance are ignored without
// a signal.
void Player::machineEnter(bool value, engine::Node* machine) {
  if (!machine) return;
  auto* seat = dynamic_cast<MachineEntrance*>(machine);
  if (!seat) return;
  // With the build tool out, a machine with a moving part stays closed unless it pumps.
  if (value && m_state->mode == "constructWeapon")
    if (const Entity* e = dynamic_cast<const Entity*>(machine))
      if (const auto* md = dynamic_cast<const MachineData*>(e->data); md && md->mode != "pump" && !md->subobject.empty())
        return;
  if (value) {
    engine::Node* current = enteredMachineRef.get();
    // The old machine is left first through this same method, so its leave signal goes out before
    // the enter signal of the new one.
    if (current && current != machine) machineEnter(false, current);
    seat->playerEnter(this);
    enteredMachineRef = machine;
  } else if (enteredMachineRef.get() == machine) {
    // Only the machine the body is in can be left; the inventory still hears of it.
    enteredMachineRef = nullptr;
    seat->playerEnter(nullptr);
  }
  m_state->onMachineInventory.emit(machine, value);
}

// Undoes the canvas transform; outside a tree there is none, and the screen point is returned as
// it is.
Vec2 Player::screenToWorld(Vec2 screen) const {
  const engine::SceneTree* t = tree();
  return t ? t->canvasTransform().affineInverse().xform(screen) : screen;
}

// --- damage

void Player::_decreaseHealth() {
  if (!isAlive() || immunityTime > now()) return;
  // A hit at 10.0 s blocks others until 10.2 s. The window is also set on remote bodies, which
  // flash but leave the health stat alone.
  immunityTime = now() + IMMUNITY;
  if (local) {
    if (healthStat) m_state->setStat(healthStat, -1, true);
    if (m_services.vibrate) m_services.vibrate(0.9f, 0.8f, 0.2);
  }
  m_flashUntil = now() + IMMUNITY;
}

// Both effects scale with charge: a charge of 2 shoves the body up to 10 px along the shot and
// takes 1.0 off the armour before the jetpack's resist factor.
bool Player::hit(Vec2, Vec2 velocity, engine::Node*, double charge) {
  moveAndCollide(velocity.normalized() * float(5 * charge));
  decreaseResist(charge * 0.5);
  return false;
}

void Player::on_explosion(const Record* explosion, Vec2 pos, float radius) {
  if (radius < 1) return;
  const Vec2 to = globalPosition() - pos;
  const Vec2 dir = to.normalized();
  // Impact falls with distance and reaches 0 at 1.5 radii. With radius 20 and distance 10 it is
  // 1.5 - 0.5 = 1, and the push of 1 * 20 * 6 = 120 is cut to 100.
  const float impact = std::clamp(1.5f - to.length() / std::max(radius, 1.f), 0.f, 2.f);
  if (impact <= 0) return;
  movement.motion += dir * std::clamp(impact * radius * 6, -100.f, 100.f);
  if (local && m_services.cameraShake) m_services.cameraShake(impact);
  // Damage needs a distance below 0.8 radii, so the outer part of a blast only pushes. A
  // "blast_drill" pushes and shakes without hurting.
  if (impact > 0.7f && !(explosion && explosion->name == "blast_drill")) _decreaseHealth();
}

int Player::explosionRadiusBonus() const {
  const Equipment* tool = m_state->getSelectedTool();
  return tool ? tool->getRadius() : 0;
}

// Takes wear as a positive amount and recovery as a negative one; physicsProcess passes the latter
// each frame for the local body.
void Player::decreaseResist(double amount) {
  if (healthValue() <= 0 || !m_state->jetpack || !resistStat) return;
  // A player without the stat has no armour to wear down.
  if (!m_state->holdsStat(resistStat)) return;
  m_state->setStat(resistStat, -amount * m_state->jetpack->getResist(), true);
  // Only wear costs health: the recovery of an armour that is empty (or has no capacity)
  // must not hurt.
  if (amount > 0 && m_state->getStat(resistStat) <= 0 && local) {
    // The armour is refilled to its cap afterwards even if immunity swallowed the health loss.
    // With no cap record it stays where it is.
    _decreaseHealth();
    const stateData* cap = resistStat->max_stat.data;
    if (cap) m_state->setStat(resistStat, m_state->getStat(cap));
  }
}

bool Player::takesFallingDebris() const { return isAlive() && healthValue() > 0; }

void Player::collideDebris(Vec2, const BlockData* block, int count, bool share) {
  if (!block) return;
  // A block with a broken record hurts instead of being collected, so this case must be settled
  // before the item is added.
  if (block->broken.data) {
    _decreaseHealth();
    return;
  }
  if (healthValue() <= 0) return;  // a dead player's fragment is lost
  m_state->onAddItem.emit(block, count);
  if (m_services.playSound) m_services.playSound("pickup", globalPosition(), 0);
  // Sharing hands the same block to each other player closer than SHARE_DISTANCE; the count is not
  // passed on.
  if (!share || !m_services.sendDebris) return;
  const Vec2 here = globalPosition();
  for (const auto& [pid, ref] : m_globals.players) {
    engine::Node2D* other = ref.get();
    if (!other || other == this) continue;
    if (other->globalPosition().distanceTo(here) < SHARE_DISTANCE) m_services.sendDebris(here, block, other);
  }
}

// --- death and respawn

void Player::onDeath() {
  jetpack.onDeath();
  weapon.onDeath();
  movement.onDeath();
  health.onDeath();
  m_globals.onPauseMusic.emit(HealthComp::DEATH_MUSIC_PAUSE);
  if (local)
    m_globals.timeout(this, [this] {
      // The position is read when the sound plays, 0.4 s after death, not when the timer is set.
      if (m_services.playSound) m_services.playSound("death", globalPosition(), 0);
    }, 0.4);
}

Vec2 Player::respawnPosition() const {
  if (engine::Node2D* home = m_state->home.get()) return home->globalPosition() + Vec2{0, -RESPAWN_LIFT};
  if (const auto* s = dynamic_cast<const ScenarioData*>(m_globals.scenario)) return s->player_pos;
  return {0, -RESPAWN_LIFT};
}

void Player::spawnBackpack() {
  int lost = 2;
  if (m_services.setting) {
    const engine::Json v = m_services.setting("items_lost_on_death");
    // The loss level is held to 0 to 4 and is 2 when unset or not a number. Level 4 leaves no bag
    // at all.
    if (v.is_number()) lost = std::clamp(int(v.get<double>()), 0, 4);
  }
  if (lost >= 4) return;
  engine::Node* root = effectsRoot();
  if (!root) return;
  // The first number no bag of this player holds: a marker never names two bags.
  backPacks.erase(std::remove_if(backPacks.begin(), backPacks.end(), [](const auto& b) { return !b.get(); }),
                  backPacks.end());
  int number = 0;
  // With bags 0, 1 and 3 in the list, the passes for 0 and 1 find them taken and step on, and the
  // pass for 2 breaks out before the increment.
  for (bool taken = true; taken; ++number) {
    taken = false;
    for (const auto& b : backPacks)
      if (b.get() && b->number == number) taken = true;
    if (!taken) break;
  }
  auto* bag = root->makeChild<BackPack>();
  bag->init(globalPosition(), *this, number, lost);
  backPacks.push_back(bag);
}

void Player::respawn() {
  // The bag is placed at the body's current position, so it must be made before the body is moved
  // to the respawn point.
  spawnBackpack();
  setGlobalPosition(respawnPosition());
  // Speed left from the moment of death would otherwise carry on at the new place.
  movement.motion = {};
  m_state->respawn();
  if (local && m_services.playSound) m_services.playSound("respawn", globalPosition(), 0);
}

// Names the content does not hold as equipment are skipped, leaving that part as it was.
void Player::resetEquipment() {
  if (!m_state->ctx.content) return;
  for (const char* name : {"jetpack_1", "gel_weapon_1"})
    if (auto* e = dynamic_cast<const EquipmentData*>(m_state->ctx.content->find("Equipment", name)))
      m_state->onSetEquipment.emit(e);
}

// --- the frame

void Player::updateInteract(double delta) {
  // The machine is told the state of the button on each call, released as well as pressed.
  if (auto* machine = dynamic_cast<MachineEntrance*>(enteredMachineRef.get()))
    machine->interact(m_state->IInteract, delta, this);
  if (!m_services.blockAt && !m_services.blocksAround) return;
  const Vec2 pos = globalPosition();
  const Vec2 dir = movement.motion.normalized();
  // Looks 8 px ahead along the motion. Falling at (0, 120) gives a squared speed of 14400, above
  // 10000, and a block direction of (0, -1) has a dot product of 1 with the reversed motion, so it
  // hurts. Below speed 100, or against another side, the block is harmless.
  if (m_services.blockAt)
    if (const BlockData* b = m_services.blockAt(pos + dir * 8))
      if (b->special == "damage" && movement.motion.lengthSquared() > 10000 && b->direction.dot(-dir) > 0.5f) {
        if (b->special_sound.data && m_services.playRecord) m_services.playRecord(b->special_sound.data, pos);
        _decreaseHealth();
      }
  if (m_services.blocksAround && m_services.explode)
    for (const BlockData* b : m_services.blocksAround(pos, 1))
      if (b && b->special == "proximity" && b->special_explosion.data) m_services.explode(*b->special_explosion.data, pos);
}

// Width shrinks with distance: 7 at 100 px and 0 from about 333 px, which matches SHARE_DISTANCE.
// Offsets are relative to this body because draw starts the lines at its origin.
void Player::updateConnectionLines() {
  connectionLines.clear();
  const Vec2 here = globalPosition();
  for (const auto& [pid, ref] : m_globals.players) {
    engine::Node2D* other = ref.get();
    if (!other || other == this) continue;
    const Vec2 to = other->globalPosition() - here;
    connectionLines.emplace_back(to, std::max(0.f, 10 - to.length() * 0.03f));
  }
}

// A body that cannot take debris (dead) leaves it lying: pulled in, it would be lost.
void Player::updateDebrisMagnet() {
  if (!m_services.debrisInRadius || !takesFallingDebris()) return;
  // Debris still falling, already carried or claimed by a drone is left alone, so the magnet does
  // not take it from another collector.
  for (engine::Node2D* n : m_services.debrisInRadius(globalPosition(), DEBRIS_REACH))
    if (auto* d = dynamic_cast<Debris*>(n))
      if (d->grounded() && !d->carried && !d->drone.get()) d->setTarget(this);
}

void Player::updateCamera() {
  if (m_services.mediaCapture && m_services.debugText && m_services.mediaCapture("show_coordinate") &&
      m_services.mediaCapture("show_HUD")) {
    const Vec2 p = globalPosition();
    m_services.debugText(std::to_string(int(p.x)) + " : " + std::to_string(int(p.y)), 0.05);
  }
  // The view leads by 20 px towards the aim plus a fifth of the motion. Motion is capped at 100
  // first, so that part adds at most 20 px however fast the body falls.
  if (m_services.setCameraOffset)
    m_services.setCameraOffset(Vec2{CAMERA_LEAD, 0}.rotated(float(m_state->ILook)) +
                               clampLength(movement.motion, CAMERA_MOTION_LEAD) * 0.2f);
}

void Player::physicsProcess(double delta) {
  PlayerStateComp& st = *m_state;
  // A body built without a physics world picks one up here as soon as the service can supply it.
  if (!physicsWorld() && m_services.physicsWorld)
    if (engine::PhysicsWorld* w = m_services.physicsWorld()) setPhysicsWorld(w);
  if (local) {
    st.updateLocalInput();
    if (m_services.updateReverb) m_services.updateReverb(globalPosition().y);
  } else {
    m_globals.onAddDirectionMarker.emit(std::to_string(id), globalPosition(), MARKER_PLAYER, int(id), true);
  }
  // What the body rode is gone (freed mid-flight): it steps out where it is, and a
  // landing it was part of is over.
  if (m_possessing && !possessedEntity.get()) {
    possessEntity(nullptr);
    if (st.mode == "landing") st.onSetMode.emit("landing", false);
  }
  // Placed each frame before the early return below, otherwise a rider would stay behind when the
  // seat moves.
  if (engine::Node* ridden = possessedEntity.get())
    if (auto* seat = dynamic_cast<SeatProvider*>(ridden)) setGlobalPosition(seat->getPlayerPosition());
  const std::string& mode = st.mode;
  if (local && construction && (mode == "construct" || mode == "constructWeapon")) construction->update();
  // Other modes, and riding, end the frame here: no movement, health update, animation, armour
  // recovery, magnet or camera.
  if ((!mode.empty() && mode != "inventory" && mode != "constructWeapon") || possessedEntity.get()) return;

  bool host = false;
  // Interaction runs for the local body and, on the host, for remote bodies too; a client does not
  // run it for the others.
  if (const SessionNetwork* net = m_globals.services.network) host = net->isHost();
  if (local || host) updateInteract(delta);

  const bool ready = !m_services.chunkReady || m_services.chunkReady(globalPosition());
  if (!ready) {
    // Each frame without a ready chunk resets the wait to 10. Once it is ready, ten frames are
    // counted down with the body held still, and the eleventh moves it.
    lastFrameGenerated = CHUNK_WAIT_FRAMES;
  } else if (lastFrameGenerated > 0) {
    --lastFrameGenerated;
  } else {
    movement.updateMovementInput(delta, st);
    // Jetpack and weapon add to the motion after input is read and before updateMovement uses it.
    // A body without health still moves but gets no thrust from either.
    if (healthValue() > 0) {
      movement.motion += jetpack.updateJetpack(delta, movement.motion, movement.climbmotion, movement.motiondiff,
                                               movement.coyotetime, movement.flip, st);
      movement.motion += weapon.updateGun(delta, movement.flip, st);
    }
    animation = movement.updateMovement(delta);
  }
  m_dust->setEmitting(m_dust->isVisible() && isOnFloor() && std::fabs(movement.motion.x) > 5);
  // Health receives the animation movement chose and returns the one to show, so it must run after
  // movement and before playAnimation.
  animation = health.updateHealth(delta, animation, st);
  playAnimation(delta);
  if (local) {
    decreaseResist(-delta * RESIST_RECOVERY);
    updateConnectionLines();
  }
  updateDebrisMagnet();
  if (local) updateCamera();
}

void Player::playAnimation(double delta) {
  if (animation != m_shownAnimation) {
    m_shownAnimation = animation;
    m_animTime = 0;
  }
  // The clock runs at the movement's animation speed; a negative speed counts as 0, which keeps
  // the frame number from going below zero.
  m_animTime += delta * std::max(0.0, movement.animationSpeed);
  if (!m_sprite->texture()) return;
  // A name missing from ROWS shows row 0, the idle one.
  int row = 0;
  for (int i = 0; i < int(std::size(ROWS)); ++i)
    if (animation == ROWS[i].name) row = i;
  int f = int(m_animTime * ANIMATION_FPS);
  const int frames = std::min(ROWS[row].frames, m_columns);
  // At 0.75 s f is 7. "Run" loops over 6 frames, giving 1, and with 6 columns the sheet frame is 1
  // * 6 + 1 = 7. "Death" does not loop and holds its last frame.
  f = ROWS[row].loops ? f % frames : std::min(f, frames - 1);
  m_sprite->setFrame(row * m_columns + f);
  m_sprite->setFlipH(!movement.flip);
}

void Player::process(double) {
  // The jets sit on the back, by the facing.
  for (const char* n : {"JetParticles", "JetParticles2"})
    if (auto* p = dynamic_cast<engine::Node2D*>(findChild(n))) p->setPosition(jetpack.offset + Vec2{0, 2});
  const bool flash = now() < m_flashUntil;
  if (flash) {
    // The hit flash fades out quadratically; this body's own tint, never another's.
    const float t = float((m_flashUntil - now()) / IMMUNITY);
    // With 0.1 s of the 0.2 s left, t is 0.5 and w is 0.25, so green and blue stand at 0.825. They
    // return to 1 as the time runs out.
    const float w = t * t;
    m_sprite->setModulate(engine::Color{1, 1 - w * 0.7f, 1 - w * 0.7f, 1});
  } else {
    m_sprite->setModulate(engine::Color{1, 1, 1, 1});
  }
}

void Player::draw(engine::Canvas& canvas) {
  for (const auto& [to, width] : connectionLines)
    if (width > 0) canvas.drawLine({0, 0}, to, engine::Color{0.6f, 0.9f, 1, 0.5f}, width);
  if (jetpack.flameShown)
    canvas.fillRect({jetpack.offset + Vec2{-1.5f, 2}, {3, 5}}, engine::Color{1, 0.7f, 0.2f, 1});
  if (!m_sprite->texture()) {
    // No picture yet: a plain miner-sized block standing on the feet.
    const float top = FEET - HEIGHT;
    canvas.fillRect({{-RADIUS, top}, {2 * RADIUS, HEIGHT}}, engine::Color{0.85f, 0.55f, 0.2f, 1});
    // The light strip covers the right half when flip is set and the left half otherwise, matching
    // the sprite, which is mirrored when flip is clear.
    canvas.fillRect({{movement.flip ? 0.f : -RADIUS, top + 3}, {RADIUS, 4}}, engine::Color{0.5f, 0.85f, 1, 1});
  }
}

}  // namespace game
