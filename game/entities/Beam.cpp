/*
 * Fires a beam in ticks and fades it between them. A tick finds the beam's end with a ray, raises
 * the visibility, lays out the lines, then passes the hit on and places sparks, glow and light at
 * the result. Visibility is the state that ticks and fading share: it sets widths and opacity, and
 * the node hides when it runs out. Without a record, ticks, drawing and fading do nothing.
 */
#include "game/entities/Beam.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/CollisionObject2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/LineStrip.h"
#include "engine/render/Particles.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteMaterial.h"
#include "game/content/BeamData.h"
#include "game/entities/Explosion.h"
#include "game/session/Globals.h"
#include "game/world/Hittable.h"

namespace game {

using engine::Color;
using engine::Vec2;

namespace {

// The outer band is a faint haze: it is 50 px wide at full strength.
engine::TexturePtr outerProfile() {
  constexpr int kHeight = 16;
  engine::Image img(1, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    // t runs from near 0 at the edges to near 1 in the middle; squaring it gathers the haze in the
    // centre, where alpha stays under 0.2.
    const float t = 1.f - std::fabs((float(y) + 0.5f) / float(kHeight) * 2.f - 1.f);
    img.setPixel(0, y, engine::Rgba8{255, 255, 255, Color::to8(0.2f * t * t)});
  }
  return engine::Texture::make(std::move(img));
}

}  // namespace

Beam::Beam(Globals& globals, BeamServices services)
    : engine::Node2D("Beam"), m_globals(globals), m_services(std::move(services)) {
  m_noise.setOctaves(2);
  m_noise.setPeriod(1.0);
  const engine::TexturePtr profile = engine::LineStrip::softProfile(8);
  m_outer = makeChild<engine::LineStrip>("Outer");
  m_outer->setTexture(outerProfile());
  m_innerGroup = makeChild<engine::Node2D>("Inner");
  m_inner = m_innerGroup->makeChild<engine::LineStrip>("Line");
  m_inner2 = m_innerGroup->makeChild<engine::LineStrip>("Line2");
  for (engine::LineStrip* l : {m_inner, m_inner2}) l->setTexture(profile);
  for (engine::LineStrip* l : {m_outer, m_inner, m_inner2}) l->setBlend(engine::BlendMode::Add);
  m_sparks = makeChild<engine::Particles>("Sparks");
  engine::Particles::Settings s;
  s.amount = 8;
  s.oneShot = true;
  s.lifetime = 0.25;
  // Thrown back towards the shooter (the burst is turned that way: +x).
  s.velocityMin = {30, -50};
  s.velocityMax = {110, 50};
  s.gravity = {0, 150};
  s.sizeStart = 1.5f;
  s.sizeEnd = 1;
  m_sparks->setSettings(s);
  m_sparks->setEmitting(false);
  if (!m_services.glowPicture) m_services.glowPicture = Explosion::makeFlashPicture(24);
  m_glow = makeChild<engine::Sprite>("Glow");
  m_glow->setTexture(m_services.glowPicture);
  m_glow->setMaterial(engine::SpriteMaterial::additive());
  m_glow->hide();
  // Stays hidden until a tick or the editor preview raises the visibility.
  hide();
}

void Beam::setData(const BeamData* data) {
  m_data = data;
  if (!data) return;
  engine::Particles::Settings s = m_sparks->settings();
  const Color c = data->light_color;
  // Sparks start brighter than the beam's light, with each channel capped at 1 (0.8 becomes 1),
  // and fade out in its plain colour.
  s.colorStart = {std::min(1.f, c.r + 0.4f), std::min(1.f, c.g + 0.4f), std::min(1.f, c.b + 0.4f), 1};
  s.colorEnd = {c.r, c.g, c.b, 0};
  m_sparks->setSettings(s);
  auto look = engine::SpriteMaterial::additive();
  look->tint = c;
  m_glow->setMaterial(std::move(look));
}

const Record* Beam::hitData() const { return m_data; }

// Reads m_visibility for the line colour, so the visibility has to be set before this call.
void Beam::drawLines(double length, double charge) {
  if (!m_data) return;
  const BeamData& d = *m_data;
  const double t = m_globals.timeSinceStart;
  // A hit point a hair short of a step still counts as reaching it.
  const int last = int(std::floor(length / STEP + 1e-4));
  std::vector<Vec2> inner, inner2, outer;
  for (int i = 0; i <= last; ++i) {
    const float x = float(std::min(double(STEP) * i, length));
    // Time is subtracted, so for positive settings the wave runs away from the muzzle.
    const double phase = (double(i) * d.curve_frequency - t) * d.curve_speed;
    const double y = m_noise.getNoise1d(phase) * d.curve_amplitude * charge;
    // Double the phase and a shift of 200 read another stretch of the noise, so the two inner
    // lines don't move alike.
    const double y2 = m_noise.getNoise1d(phase * 2 + 200) * d.secondary_curve_amplitude * charge;
    const double taper = std::min(double(i) / TAPER_POINTS, 1.0);
    inner.push_back({x, float(y * taper)});
    // The second line stops short of the end: at length 100 its last point is number 6, at x = 60.
    if (double(i) < length / STEP - 3) inner2.push_back({x, float(y2 * taper)});
    // Every third point of the inner line is reused, so the haze follows the same wave more
    // coarsely.
    if (i % 3 == 0) outer.push_back(inner.back());
  }
  m_inner->setPoints(std::move(inner));
  m_inner2->setPoints(std::move(inner2));
  m_outer->setPoints(std::move(outer));
  m_inner2->setVisible(d.secondary_size > 0);
  const Color white{1, 1, 1, 1};
  // At visibility 1 or more the core is pure white; at 0.6 or less it is 60 percent of the way
  // there.
  const Color lineColor = d.light_color.lerp(white, float(std::clamp(m_visibility, 0.6, 1.0)));
  m_inner->setColor({lineColor.r, lineColor.g, lineColor.b, 1});
  m_inner2->setColor({lineColor.r, lineColor.g, lineColor.b, 1});
  const Color outer_ = d.light_color;
  // The alpha is kept because applyFade sets it.
  m_outer->setColor({outer_.r, outer_.g, outer_.b, m_outer->color().a});
}

void Beam::spawnBeam(double delta, engine::Node* shooter, double tick, double charge, Vec2 worldpos, double angle) {
  if (!m_data) return;
  const BeamData& d = *m_data;
  const Vec2 from = worldpos;
  const Vec2 to = worldpos + Vec2{float(d.length), 0}.rotated(float(angle));

  m_shooter = engine::Ref<engine::Node>(shooter);
  engine::PhysicsHit hit;
  // With no physics world nothing is struck and the beam runs its full length.
  if (engine::PhysicsWorld* world = m_services.physicsWorld ? m_services.physicsWorld() : nullptr) {
    std::vector<const engine::Object*> exclude;
    if (shooter) exclude.push_back(shooter);
    hit = world->intersectRay(from, to, RAY_MASK, exclude);
  }
  m_struck = bool(hit);
  m_hitPoint = m_struck ? hit.position : to;
  m_length = m_struck ? double((hit.position - from).length()) : d.length;
  const Vec2 mid = m_struck ? (from + hit.position) * 0.5f : from.lerp(to, 0.5f);

  // With delta 1/60 and tick 0.02 a call adds 0.2. The cap of 1.2 leaves 0.05 s of fading before
  // opacity drops below full.
  m_visibility = std::min(m_visibility + delta * 12 * tick * 50, MAX_VISIBILITY);
  drawLines(m_length, charge);
  applyFade(charge);

  // The first object up the chain that takes hits.
  m_lastHit.reset();
  Hittable* target = nullptr;
  engine::Node* start = hit.collider ? static_cast<engine::Node*>(hit.collider)
                        : (m_struck && hit.isTile && m_services.tileWorld) ? m_services.tileWorld()
                                                                            : nullptr;
  // A part of the shooter (its own limb, its vehicle's hull) is never hit, however it takes hits.
  if (shooter && start && (start == shooter || shooter->isAncestorOf(start))) start = nullptr;
  // Climbs from the struck body, since the node that takes hits may be a parent of the collider.
  for (engine::Node* n = start; n; n = n->parent()) {
    if (auto* h = dynamic_cast<Hittable*>(n)) {
      target = h;
      m_lastHit = engine::Ref<engine::Node>(n);
      break;
    }
  }
  if (target) {
    // The velocity argument is the whole unshortened beam, so its length is the record's length,
    // not the distance to the hit. Passing this beam lets the receiver ask for hitCause and
    // hitData, which is why m_shooter is set earlier.
    target->hit(m_hitPoint, to - from, this, charge);
    m_sparks->setGlobalPosition(m_hitPoint);
    // The rotation is local, so the node's own world angle is taken off the direction back to the
    // muzzle.
    m_sparks->setRotation((from - to).angle() - globalTransform().x.angle());
    m_sparks->restart();
    m_sparks->setEmitting(true);
    m_glow->setGlobalPosition(m_hitPoint);
    m_glow->show();
  } else {
    // Clears the effects of an earlier tick that did hit.
    m_sparks->setEmitting(false);
    m_glow->hide();
  }

  if (d.lightsWorld()) {
    const Color black{0, 0, 0, 1};
    // The light's colour scales with the charge, from black at 0 to the record's colour at 1.
    const Color lit = black.lerp({d.light_color.r, d.light_color.g, d.light_color.b, 1}, float(charge));
    m_globals.onSetLightSource.emit(mid, lit, float(m_length * 3 + 50), LIGHT_SECONDS, LIGHT_SLOT);
  }
}

// The haze weakens before the core: at visibility 0.5 and charge 1 the outer band is 25 wide at
// half alpha, while the inner lines still have their full width and 0.8 opacity.
void Beam::applyFade(double charge) {
  if (!m_data) return;
  const double v = m_visibility;
  const double inner = std::min(2 * v * v, 1.0);
  Color oc = m_outer->color();
  oc.a = float(std::max(v, 0.0));
  m_outer->setColor(oc);
  m_outer->setWidth(float(OUTER_WIDTH * v * charge));
  m_innerGroup->setModulate({1, 1, 1, float(std::min(inner + 0.3, 1.0))});
  const double grow = std::min(2 * v, 1.0);
  m_inner->setWidth(float(m_data->size * grow * charge));
  m_inner2->setWidth(float(m_data->secondary_size * grow * charge));
  Color g = m_glow->selfModulate();
  g.a = float(std::clamp(v, 0.0, 1.0));
  m_glow->setSelfModulate(g);
  setVisible(v > 0);
}

// Fades without recasting or redrawing, so the lines keep the shape of the last tick. The last
// step may take the visibility below 0, which hides the node and stops further calls here.
void Beam::updateBeam(double delta, double charge) {
  if (m_visibility <= 0) return;
  m_visibility -= FADE_PER_SECOND * delta;
  applyFade(charge);
}

// Ends the beam without a fade; the results of the last tick stay readable.
void Beam::hideBeam() {
  m_visibility = 0;
  m_sparks->setEmitting(false);
  m_glow->hide();
  hide();
}

// Casts no ray, so the preview hits nothing and lights nothing.
void Beam::editorUpdate(double) {
  if (!m_data) return;
  m_visibility = 1;
  m_length = m_data->length;
  drawLines(m_length, 1);
  applyFade(1);
}

}  // namespace game
