/*
 * Animates a rocket landing or launch on an inner node that is moved higher in the tree for the
 * flight, while the craft itself stays hidden in place. land() and launch() lift the inner craft
 * and set its phase; process() then moves the centre and fires the timed steps. A finished landing
 * emits onLanded, on which the craft takes the inner node back, shows itself and emits its own
 * signal. A finished launch emits nothing, so the inner craft stays lifted and hidden until the
 * next landing.
 */
#include "game/player/LandingCraft.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/render/Canvas.h"
#include "engine/render/Particles.h"
#include "game/player/Player.h"
#include "game/player/PlayerStateComp.h"
#include "game/session/Globals.h"
#include "game/world/Smoke.h"

namespace game {

using engine::Vec2;

namespace {

constexpr double PI = 3.14159265358979323846;

// The moving part: draws the craft's picture centred on itself, or a plain rocket.
class CraftBody : public engine::Node2D {
 public:
  explicit CraftBody(engine::TexturePtr picture) : engine::Node2D("Center"), m_picture(std::move(picture)) {}
  // Set after construction, because the thruster node is made as a child of this one. Only the
  // plain rocket reads it.
  const engine::Node2D* thrusters = nullptr;
  Vec2 size() const {
    return m_picture ? Vec2(float(m_picture->width()), float(m_picture->height())) : LandingCraftInner::DEFAULT_SIZE;
  }
  void draw(engine::Canvas& canvas) override {
    const Vec2 s = size();
    if (m_picture) {
      canvas.drawTextureRect(*m_picture, {{0, 0}, s}, {s * -0.5f, s});
      return;
    }
    // The nozzle follows the thruster node, so its shake shows. At the default 32 x 48 the nozzle
    // spans y 18 to 24 and the hull -24 to 18, so they meet.
    const Vec2 t = thrusters ? thrusters->position() : Vec2{0, s.y * 0.5f};
    canvas.fillRect({{t.x - s.x * 0.3f, t.y - 6}, {s.x * 0.6f, 6}}, engine::Color{0.35f, 0.35f, 0.4f, 1});
    canvas.fillRect({s * -0.5f + Vec2{s.x * 0.15f, 0}, {s.x * 0.7f, s.y - 6}}, engine::Color{0.8f, 0.82f, 0.85f, 1});
    canvas.fillPolygon({{-s.x * 0.35f, -s.y * 0.5f}, {0, -s.y * 0.5f - 10}, {s.x * 0.35f, -s.y * 0.5f}},
                       engine::Color{0.75f, 0.2f, 0.15f, 1});
    // The door at the bottom centre.
    canvas.fillRect({{-4, s.y * 0.5f - 18}, {8, 12}}, engine::Color{0.3f, 0.3f, 0.35f, 1});
  }

 private:
  engine::TexturePtr m_picture;
};

engine::Particles* makeJets(engine::Node2D* parent, const char* name, uint64_t seed, engine::Color color) {
  auto* p = parent->makeChild<engine::Particles>(name);
  engine::Particles::Settings s;
  s.amount = 40;
  s.lifetime = 0.5;
  s.velocityMin = {-15, 80};
  s.velocityMax = {15, 80};
  s.sizeStart = 3;
  s.sizeEnd = 1;
  s.colorStart = color;
  s.colorEnd = {color.r, color.g, color.b, 0};
  s.seed = seed;
  p->setSettings(s);
  p->setEmitting(false);
  return p;
}

// Null when there is no local player or it is not a Player; callers must check.
Player* localPlayerOf(Globals& g) { return dynamic_cast<Player*>(g.localPlayer.get()); }

}  // namespace

// --- the inner craft

LandingCraftInner::LandingCraftInner(Deps deps)
    : engine::Node2D("LandingCraftInner"), m_globals(deps.globals), m_playSound(std::move(deps.playSound)) {
  auto* center = makeChild<CraftBody>(deps.picture);
  m_center = center;
  m_thrusters = m_center->makeChild<engine::Node2D>("Thrusters");
  center->thrusters = m_thrusters;
  thrusterStartPos = {0, center->size().y * 0.5f};
  m_thrusters->setPosition(thrusterStartPos);
}

// The cast holds because the constructor is the only place that sets m_center, and it makes a
// CraftBody.
Vec2 LandingCraftInner::pictureSize() const { return static_cast<const CraftBody*>(m_center)->size(); }

void LandingCraftInner::enterTree() {
  // Lifting and taking back move this node around the tree, so it can enter more than once; the
  // guard keeps a single set of emitters and smoke. Until the first entry these pointers are null,
  // which setJets and launch allow for.
  if (m_smoke) return;
  m_jets = makeJets(m_center, "JetParticles", 0x1a2d, {1, 0.75f, 0.35f, 1});
  m_jets2 = makeJets(m_center, "JetParticles2", 0x1a2e, {0.8f, 0.8f, 0.8f, 0.8f});
  m_jets->setPosition(thrusterStartPos);
  m_jets2->setPosition(thrusterStartPos);
  m_smoke = makeChild<Smoke>("Smoke");
  m_smoke->setPosition({0, pictureSize().y * 0.5f});
}

bool LandingCraftInner::emitting() const { return m_jets && m_jets->isEmitting(); }

void LandingCraftInner::setJets(bool on, float speed) {
  for (engine::Particles* p : {m_jets, m_jets2}) {
    if (!p) continue;
    engine::Particles::Settings s = p->settings();
    s.velocityMin = {-15, speed};
    s.velocityMax = {15, speed};
    p->setSettings(s);
    p->setEmitting(on);
  }
}

Vec2 LandingCraftInner::getPlayerPosition() const { return m_center->globalPosition() + SEAT; }

void LandingCraftInner::land(bool carry) {
  movePlayer = carry;
  setVisible(true);
  // The resting point is taken once. Later the centre may still be raised by a launch, and reading
  // it then would shift the landing spot.
  if (!startPos) startPos = m_center->position();
  m_phase = Phase::Landing;
  m_time = 0;
  m_engines = m_smoked = false;
  thrusterStartPos = m_thrusters->position();
  m_center->setPosition(*startPos - Vec2{0, DROP});
  setJets(false);
  if (m_playSound) m_playSound("rocket_landing");
  if (movePlayer)
    if (Player* p = localPlayerOf(m_globals)) p->possessEntity(this);
  // process() does not run outside the tree, so the landing completes at once and the player is
  // not left riding.
  if (!isInsideTree()) {
    m_center->setPosition(*startPos);
    finishLanding();
  }
}

void LandingCraftInner::launch() {
  if (!startPos) startPos = m_center->position();
  m_phase = Phase::Launching;
  m_time = 0;
  m_center->setPosition(*startPos);
  if (m_smoke) m_smoke->playLaunch();
  if (m_playSound) m_playSound("rocket_launch");
  onStartEngines();
}

void LandingCraftInner::onStartEngines() {
  // Matches the top of the range in onLanding, 7000 + 80. A launch keeps this speed to its end; a
  // landing replaces it in the same step.
  setJets(true, 7080);
  thrusterShake = true;
  m_engines = true;
}

void LandingCraftInner::onSmokeLand() {
  m_smoked = true;
  if (m_smoke) m_smoke->playLand();
}

void LandingCraftInner::onLanding(double s) {
  if (thrusterShake) m_thrusters->setPosition(thrusterStartPos + Vec2{float(std::sin(s * 270)), 0});
  // The jets weaken as the craft slows: 3580 at 2 s, where s is 0.5, down to 80 at 4 s.
  if (m_engines) setJets(true, float((1 - s) * 7000 + 80));
}

// The phase and jets are reset and the player is let out at the seat before onLanded is emitted,
// so listeners find the landing complete.
void LandingCraftInner::finishLanding() {
  m_phase = Phase::Idle;
  setJets(false);
  thrusterShake = false;
  m_thrusters->setPosition(thrusterStartPos);
  if (movePlayer)
    if (Player* p = localPlayerOf(m_globals)) {
      p->state().onSetMode.emit("landing", false);
      p->possessEntity(nullptr);
      p->setGlobalPosition(getPlayerPosition());
    }
  onLanded.emit();
}

void LandingCraftInner::onLaunched() {
  m_phase = Phase::Idle;
  setVisible(false);
  setJets(false);
  thrusterShake = false;
}

void LandingCraftInner::process(double delta) {
  if (m_phase == Phase::Idle || !startPos) return;
  m_time += delta;
  // Clamped, so the centre holds its end position from 4 s until the phase ends at 5 s.
  const double s = std::min(m_time / MOVE_SECONDS, 1.0);
  if (m_phase == Phase::Landing) {
    // Fast at first, then slowing: at 2 s the sine is 0.707, leaving the craft about 879 px above
    // its resting point.
    m_center->setPosition(*startPos - Vec2{0, float(DROP * (1 - std::sin(s * PI / 2)))});
    // The flags make each step happen once, and the >= tests catch times a long frame jumps over.
    // finishLanding comes last, so even a single 6 s step starts the engines before switching them
    // off.
    if (!m_engines && m_time >= ENGINES_AT) onStartEngines();
    if (!m_smoked && m_time >= SMOKE_AT) onSmokeLand();
    if (m_time <= MOVE_SECONDS) onLanding(s);
    if (m_time >= DONE_AT) finishLanding();
  } else {
    m_center->setPosition(*startPos - Vec2{0, float(RISE * s * s)});
    if (m_time >= DONE_AT) onLaunched();
  }
}

// --- the craft

LandingCraft::LandingCraft(LandingCraftInner::Deps deps) : engine::Node2D("LandingCraft"), m_globals(deps.globals) {
  globals = &deps.globals;
  auto* inner = makeChild<LandingCraftInner>(std::move(deps));
  m_inner = inner;
  // Moved back under the craft once the inner craft's own step is over.
  inner->onLanded.connect(this, [this] {
    engine::SceneTree* t = tree();
    // The craft may have left the tree while the inner craft still flies in it, so either node's
    // tree will do for deferring. With neither, the move back happens directly.
    if (!t && m_inner.get()) t = m_inner->tree();
    if (t) t->callDeferred(this, [this] { onInnerLanded(); });
    else onInnerLanded();
  });
}

LandingCraft::~LandingCraft() {
  // The inner craft may fly elsewhere in the tree; it goes with the craft.
  LandingCraftInner* inner = m_inner.get();
  // An inner craft that is still a child goes with its parent; only one flying elsewhere in the
  // tree has to be queued here.
  if (inner && inner->parent() != this && inner->isInsideTree() && !inner->isQueuedForDeletion()) inner->queueFree();
}

void LandingCraft::setData(Record* record, bool placedInWorld, int wantedOid) {
  data = record;
  inWorld = placedInWorld;
  landIfAwaited();
  if (placedInWorld && globals) globals->registerEntity(this, wantedOid);
}

void LandingCraft::landIfAwaited() {
  Player* p = localPlayerOf(m_globals);
  if (p && p->state().mode == "landing") land();
}

void LandingCraft::lift() {
  LandingCraftInner* inner = m_inner.get();
  if (!inner) return;
  engine::Node* from = inner->parent();
  // Two levels up, unless that leaves the scene (a craft right under the scene's root).
  engine::Node* to = parent() ? parent()->parent() : nullptr;
  if (to && tree() && to == tree()->root()) to = parent();
  // Read before the move, since the new parent may have another origin; it is applied again at the
  // end so the inner craft starts exactly at the craft.
  const Vec2 at = globalPosition();
  if (from && to && from != to) {
    // removeChild hands over ownership, and addChild must receive it or the inner craft would be
    // destroyed here.
    std::unique_ptr<engine::Node> owned = from->removeChild(inner);
    to->addChild(std::move(owned));
  }
  inner->setGlobalPosition(at);
}

void LandingCraft::land() {
  landed = false;
  lift();
  // Must precede the inner landing: outside the tree that finishes at once, and onInnerLanded's
  // setVisible(true) has to be the last word.
  setVisible(false);
  if (LandingCraftInner* inner = m_inner.get()) inner->land(movePlayer);
}

void LandingCraft::launch() {
  landed = false;
  lift();
  setVisible(false);
  if (LandingCraftInner* inner = m_inner.get()) inner->launch();
}

void LandingCraft::onInnerLanded() {
  landed = true;
  LandingCraftInner* inner = m_inner.get();
  if (inner && inner->parent() != this) {
    engine::Node* from = inner->parent();
    std::unique_ptr<engine::Node> owned = from ? from->removeChild(inner) : nullptr;
    if (owned) addChild(std::move(owned));
  }
  // Back under the craft, a zero local position puts the inner craft on the craft's own origin.
  if (inner) inner->setPosition({});
  setVisible(true);
  onLanded.emit();
}

Vec2 LandingCraft::getPlayerPosition() const {
  LandingCraftInner* inner = m_inner.get();
  return inner ? inner->getPlayerPosition() : globalPosition();
}

}  // namespace game
