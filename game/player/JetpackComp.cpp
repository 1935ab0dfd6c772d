/*
 * Turns the body's input flags into one frame's jetpack push, pays for it through the fuel stat
 * and shows it with flame, particles, sound and light. updateJetpack runs in a fixed order: leak
 * and fuel check, double-tap dash, then launch boost or steady thrust. Fields kept between frames
 * tell a fresh press from a held one, so previousThrust and lastInWater are written back only
 * after they have been compared.
 */
#include "game/player/JetpackComp.h"

#include <cmath>

#include "engine/render/Particles.h"
#include "engine/render/Sprite.h"
#include "game/content/EquipmentData.h"
#include "game/content/SoundData.h"
#include "game/player/Player.h"
#include "game/player/PlayerEffects.h"
#include "game/player/PlayerStateComp.h"
#include "game/session/Globals.h"

namespace game {

using engine::Vec2;

void JetpackComp::attach(engine::Sprite* flame, engine::Particles* jets, engine::Particles* jets2) {
  m_flame = flame;
  m_jets = jets;
  m_jets2 = jets2;
  if (m_jets) m_jets->setEmitting(false);
  if (m_jets2) m_jets2->setEmitting(false);
  if (m_flame) m_flame->setVisible(false);
}

void JetpackComp::onSettingChanged(int particles) {
  m_particles = particles;
  if (m_jets) m_jets->setVisible(particles > 0);
  if (m_jets2) m_jets2->setVisible(particles > 1);
}

void JetpackComp::setThrustShown(bool on) {
  flameShown = on;
  emitting = on;
  // Particle level 1 runs the first emitter, level 2 both; the flame and the two public flags
  // ignore the level.
  if (m_jets) m_jets->setEmitting(on && m_particles > 0);
  if (m_jets2) m_jets2->setEmitting(on && m_particles > 1);
  if (m_flame) m_flame->setVisible(on);
}

void JetpackComp::blast(float rotationDeg) {
  spawnEffect(m_body, Effect::Jetblast, m_body.globalPosition() + Vec2{0, -6}, {}, rotationDeg);
}

Vec2 JetpackComp::updateJetpack(double delta, Vec2 motion, Vec2 climbmotion, Vec2 motiondiff, double coyotetime,
                                bool flip, PlayerStateComp& state) {
  Vec2 push;
  if (!state.jetpack || !state.jetpack->data) return push;
  const EquipmentData& j = *state.jetpack->data;
  const Equipment& eq = *state.jetpack;
  BodyServices& s = m_body.services();
  const double now = m_body.now();
  const double fuelMul = eq.getFuelMultiplier();
  const stateData* fuel = m_body.fuelStat;
  auto burn = [&](double amount) {
    if (fuel && amount != 0) state.setStat(fuel, -amount, true);
  };

  if (j.thrust > 0) burn(delta * j.fuel_leak * fuelMul);
  // Clearing the flag in the shared state makes an empty tank count as a released button.
  // previousThrust then becomes false, so thrust after refuelling is a fresh start even if the
  // button was held throughout.
  if (!fuel || state.getStat(fuel) <= 0) state.ISecondary = false;

  if (j.shoot_delay > 0) {
    auto dash = [&](int side) {
      lastSideTime = 0;
      push = {float(side * j.special_thrust * 10), 0};
      burn(j.special_fuel * fuelMul);
      blast(side < 0 ? -90.f : 90.f);
      if (j.fire_sound.data && s.playRecord) s.playRecord(j.fire_sound.data, m_body.globalPosition());
      nextBoostTime = now + j.shoot_delay;
    };
    auto held = [&](int side) {
      // A dash needs the same side pressed again soon after its release. Released at 5.00 s, a
      // press at 5.06 s dashes, while one at 5.12 s only counts as a new first press.
      if (lastSide == side && lastSideTime > 0 && now < lastSideTime + DASH_WINDOW && now > nextBoostTime) {
        dash(side);
      } else {
        lastSide = side;
        lastSideTime = 0;
      }
    };
    // The release time is stamped once, on the first frame with neither side held; held() zeroes
    // it, which is what lets the next release stamp again.
    if (state.ILeft) held(-1);
    else if (state.IRight) held(1);
    else if (lastSide != 0 && lastSideTime < 0.01) lastSideTime = now;
  }

  // MovementComp stores 0.5 with the head under, 0.9 with only the feet wet and 1 when dry, so
  // only a submerged head counts here.
  const bool underWater = state.inWaterModifier < 0.8;
  if (state.ISecondary && j.thrust > 0) {
    setThrustShown(true);
    burn(delta * j.fuel * fuelMul);
    const bool hover = j.special == "hover";
    const bool nearGround = coyotetime < LAUNCH_COYOTE || climbmotion.y < 0 || std::fabs(motiondiff.y) < 0.00001f;
    const bool surfacing = !underWater && lastInWater && motiondiff.y > 0.1f;
    // Surfacing launches even when the button was already held; near the ground a fresh press is
    // needed.
    const bool launch = !hover && ((nearGround && !previousThrust) || surfacing);
    if (launch) {
      if (!underWater) {
        push = {0, float(-j.special_thrust)};
        burn(j.special_fuel * fuelMul);
        blast(0);
        if (j.fire_sound.data && s.playRecord) s.playRecord(j.fire_sound.data, m_body.globalPosition());
        if (s.vibrate) s.vibrate(0.6f, 0, 0.1);
      }
    } else {
      Vec2 dir{0, -1};
      const float factor = underWater ? 0.5f : 1.f;
      if (j.special == "experimental") {
        dir = Vec2::fromAngle(float(state.ILook));
        // The push is forced upward and mirrored sideways, so looking down and to the right
        // thrusts up and to the left.
        if (dir.y > 0) dir.y = -dir.y;
        dir.x = -dir.x;
      } else if (j.special == "directional") {
        if (state.ILeft) dir = {-4, -0.66f};
        if (state.IRight) dir = {4, -0.66f};
      }
      push += dir * float(j.thrust * delta * 60);
      if (hover) {
        // Cancels the vertical speed instead of adding to it: falling at 30 with a thrust of 2
        // gives -32, leaving the body rising at 2.
        push.y = -motion.y - float(j.thrust);
        if (state.IUpward) push.y -= float(j.thrust * 10) * factor;
        if (state.IDownward) push.y += float(j.thrust * 10) * factor;
      }
      if (!jetpackLoop && j.loop_sound.data && s.startLoop) jetpackLoop = s.startLoop(j.loop_sound.data, &m_body, 0.1);
      if (s.vibrate) s.vibrate(0.1f, 0, 0.1);
    }
    if (j.hasLight())
      m_body.globals().onSetLightSource.emit(m_body.globalPosition() + offset,
                                             engine::Color{j.light_color.r, j.light_color.g, j.light_color.b, 1},
                                             LIGHT_SIZE, LIGHT_TTL, LIGHT_SLOT);
  } else {
    setThrustShown(false);
    if (jetpackLoop) {
      if (s.stopLoop) s.stopLoop(jetpackLoop, 0.3);
      jetpackLoop = 0;
    }
  }
  previousThrust = state.ISecondary;
  updateFlip(flip);
  if (underWater) push = push * 0.3f;
  lastInWater = underWater;
  return push;
}

// Outside death the loop ends only in updateJetpack's no-thrust branch. Zeroing the handle lets a
// later thrust start a new loop.
void JetpackComp::onDeath() {
  if (jetpackLoop) {
    if (m_body.services().stopLoop) m_body.services().stopLoop(jetpackLoop, 0.3);
    jetpackLoop = 0;
  }
}

}  // namespace game
