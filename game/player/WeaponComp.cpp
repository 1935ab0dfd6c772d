/*
 * Each physics frame goes through updateGun, which turns the pivot to the aim, compares the
 * selected tool with the one remembered from the last frame and then either fires through shoot or
 * cools the charge and fades the loop. changeWeapon is the common reset: it silences the loop and
 * hides the beam before it shows the next tool. attach has to run first, as it makes the nodes
 * that the rest moves and shows. A sprayLoop of 0 means that no loop is playing. The body's
 * services are optional callbacks, so each is tested before it is called.
 */
#include "game/player/WeaponComp.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/render/Particles.h"
#include "engine/render/Sprite.h"
#include "game/content/BeamData.h"
#include "game/content/EquipmentData.h"
#include "game/content/ImageData.h"
#include "game/content/ProjectileData.h"
#include "game/content/ShotNodes.h"
#include "game/content/SoundData.h"
#include "game/player/Player.h"
#include "game/player/PlayerEffects.h"
#include "game/player/PlayerStateComp.h"

namespace game {

using engine::Vec2;

void WeaponComp::attach() {
  m_pivot = m_body.makeChild<engine::Node2D>("Weapon");
  m_pivot->setPosition({0, HAND_Y});
  m_sprite = m_pivot->makeChild<engine::Sprite>("WeaponSprite");
  m_muzzle = m_pivot->makeChild<engine::Node2D>("Muzzle");
  // The muzzle is a child of the pivot, so turning the pivot swings it round the hand and its
  // global position follows the aim.
  m_muzzle->setPosition({MUZZLE_LENGTH, 0});
  m_flash = m_muzzle->makeChild<engine::Particles>("MuzzleFlash");
  engine::Particles::Settings fs;
  fs.oneShot = true;
  fs.amount = 6;
  fs.lifetime = 0.12;
  fs.velocityMin = {20, -15};
  fs.velocityMax = {70, 15};
  fs.sizeStart = 2;
  fs.sizeEnd = 1;
  // The particles are white so that the modulate colour set for each shot shows unaltered.
  fs.colorStart = {1, 1, 1, 1};
  fs.colorEnd = {1, 1, 1, 0};
  fs.seed = 0xf1a5;
  m_flash->setSettings(fs);
  m_flash->setEmitting(false);
  m_flashShown = particleLevel(m_body) > 0;
  m_flash->setVisible(m_flashShown);
  changeWeapon(nullptr);
}

// Does nothing while a beam exists, so it can be called freely. It is tried again on a change to a
// beam tool, in case start found no scene root or beam scene.
void WeaponComp::ensureBeam() {
  if (m_beam.get()) return;
  engine::SceneTree* tree = m_body.tree();
  BodyServices& s = m_body.services();
  engine::Node* root = s.sceneRoot ? s.sceneRoot() : nullptr;
  // Without a beam scene, beam weapons keep their rate, fuel, sounds and recoil only.
  if (!tree || !root || !tree->hasScene(std::string(BeamData::kPrefab))) return;
  std::unique_ptr<engine::Node> made = tree->instantiate(std::string(BeamData::kPrefab));
  // A scene of the wrong type is destroyed here by its unique_ptr, before it can enter the tree.
  if (!made || !dynamic_cast<BeamNode*>(made.get())) return;
  m_beam = root->addChild(std::move(made));
  if (BeamNode* b = beam()) b->hideBeam();
}

void WeaponComp::start() {
  ensureBeam();
  // Applies the remembered tool again now that the beam may exist, so that the beam receives its
  // data.
  changeWeapon(previousWeapon ? &*previousWeapon : nullptr);
}

BeamNode* WeaponComp::beam() const { return dynamic_cast<BeamNode*>(m_beam.get()); }

Vec2 WeaponComp::pivotPosition() const { return m_pivot ? m_pivot->globalPosition() : m_body.globalPosition(); }

Vec2 WeaponComp::muzzlePosition() const { return m_muzzle ? m_muzzle->globalPosition() : m_body.globalPosition(); }

// The pivot's rotation is relative to the body, so the body's own is added to get the angle in the
// world.
double WeaponComp::muzzleAngle() const { return m_pivot ? m_pivot->rotation() + m_body.rotation() : 0.0; }

double WeaponComp::chargeSize(const Equipment& tool) const {
  const BeamData* b = tool.data ? tool.data->beam.data : nullptr;
  if (!b || !b->charges()) return 1.0;
  // With a charge_time of 2 s, no charge gives 0.3, 0.5 s gives 0.25 * 1.5 + 0.3 = 0.675, and full
  // size is reached after about 0.93 s, well before overheating.
  return std::min(charge / b->charge_time * 1.5 + 0.3, 1.0);
}

bool WeaponComp::onPad(const PlayerStateComp& state) const {
  // Remote bodies run this code too; without the local test their shots would shake this player's
  // pad.
  return m_body.isLocalPlayer() && state.ctx.input && state.ctx.input->lastInputWasPad();
}

void WeaponComp::vibrate(float weak, float strong, double seconds, const PlayerStateComp& state) const {
  if (onPad(state) && m_body.services().vibrate) m_body.services().vibrate(weak, strong, seconds);
}

// Called on every frame without fire, so the early return keeps the fade from being started again
// and again.
void WeaponComp::stopShoot() {
  if (!sprayLoop) return;
  if (m_body.services().stopLoop) m_body.services().stopLoop(sprayLoop, STOP_FADE);
  sprayLoop = 0;
}

void WeaponComp::onDeath() {
  if (sprayLoop && m_body.services().stopLoop) m_body.services().stopLoop(sprayLoop, DEATH_FADE);
  sprayLoop = 0;
  if (BeamNode* b = beam()) b->hideBeam();
}

void WeaponComp::changeWeapon(const Equipment* tool) {
  const bool weapon = tool && tool->data;
  if (m_sprite) m_sprite->setVisible(weapon);
  // Cut without a fade, and done before the empty-hand return, so that no sound or beam of the old
  // tool outlives it. Clearing the handle lets shoot start the new tool's own loop.
  if (sprayLoop && m_body.services().stopLoop) m_body.services().stopLoop(sprayLoop, 0);
  sprayLoop = 0;
  if (BeamNode* b = beam()) b->hideBeam();
  if (!weapon) return;
  if (m_sprite) {
    if (const ImageData* img = tool->data->image.data) {
      img->applySprite(m_sprite);
    } else {
      // Without this, a tool that has no image would show the previous tool's picture.
      m_sprite->setTexture(nullptr);
    }
  }
  if (const BeamData* bd = tool->data->beam.data) {
    ensureBeam();
    if (BeamNode* b = beam()) b->setData(bd);
  }
}

void WeaponComp::onSettingChanged(const std::string& name, const engine::Json& value) {
  if (name != "particles" || !value.is_number()) return;
  m_flashShown = value.get<double>() > 0;
  if (m_flash) m_flash->setVisible(m_flashShown);
}

Vec2 WeaponComp::updateGun(double delta, bool facingRight, PlayerStateComp& state) {
  if (m_pivot) m_pivot->setRotation(float(state.ILook));
  const stateData* fuel = m_body.fuelStat;
  // Clears the flag in the state itself, so an empty tank counts as a released trigger for
  // everything below and for the button mask.
  if (!fuel || state.getStat(fuel) <= 0) state.IPrimary = false;

  const Equipment* tool = state.getSelectedTool();
  // The slot is compared as well as the value, so moving to an equal tool in another slot still
  // counts as a change.
  const bool same = tool ? (previousWeapon && previousSlot == state.selected_tool && previousWeapon->equals(*tool))
                         : !previousWeapon;
  if (!same) {
    changeWeapon(tool);
    previousWeapon = tool ? std::optional<Equipment>(*tool) : std::nullopt;
    previousSlot = tool ? state.selected_tool : -1;
  }
  if (!tool || !tool->data) return {};
  const EquipmentData& rec = *tool->data;
  if (m_sprite) m_sprite->setFlipV(!facingRight);

  const BeamData* beamData = rec.beam.data;
  const bool charging = beamData && beamData->charges();
  // Taken before this frame's charge is added, so the tint, the beam and the shot all use one
  // size.
  const double size = chargeSize(*tool);
  lastChargeSize = size;
  if (charging) {
    const engine::Color c = overheated ? engine::Color{1, 1, 1, 1} : beamData->decal_color;
    chargeTint = {c.r, c.g, c.b, float(std::clamp(charge / beamData->charge_time, 0.0, 1.0))};
  } else {
    chargeTint = {1, 1, 1, 0};
  }
  // The tint lies over the sprite: white turned towards its colour by its alpha.
  if (m_sprite)
    m_sprite->setModulate(engine::Color{1, 1, 1, 1}.lerp({chargeTint.r, chargeTint.g, chargeTint.b, 1}, chargeTint.a));
  if (BeamNode* b = beam()) b->updateBeam(delta, size);

  if (state.IPrimary && !overheated) {
    if (charging) {
      charge += delta;
      const double v = charge / beamData->charge_time;
      // The lower bound v / 3 wins until v reaches 0.45: v = 0.3 gives 0.1, while v = 0.9 gives
      // 0.6.
      vibrate(float(std::clamp(v - 0.3, v / 3, 1.0)), 0, 0.1, state);
    } else {
      vibrate(0.1f, 0.2f, 0.1, state);
    }
    // The frame that overheats still fires below; from the next one on, the overheated flag blocks
    // fire until the charge is back to zero.
    if (charging && charge > beamData->charge_time) {
      overheated = true;
      if (m_body.services().playSound) m_body.services().playSound("beam_end_1", pivotPosition(), 0);
      vibrate(0, 1, 0.3, state);
    }
    return shoot(delta, *tool, size, state);
  }
  if (charge > 0) {
    // A charge let go in time drains twice as fast: 2 s of charge is gone in 1 s, but takes 2 s
    // after overheating.
    charge -= overheated ? delta : 2 * delta;
    if (charge <= 0) {
      charge = 0;
      overheated = false;
    }
  }
  stopShoot();
  return {};
}

Vec2 WeaponComp::shoot(double delta, const Equipment& tool, double size, PlayerStateComp& state) {
  const EquipmentData& rec = *tool.data;
  BodyServices& s = m_body.services();
  const Vec2 muzzle = muzzlePosition();
  const double angle = muzzleAngle();
  // Done before the rate check, so that the beam follows the hand between shots too.
  if (auto* b = dynamic_cast<engine::Node2D*>(m_beam.get())) {
    b->setGlobalPosition(muzzle);
    b->setRotation(float(angle));
  }
  const double now = m_body.now();
  // With a delay of 0.25 s and a shot at 10.0, calls before 10.25 return no push. A record whose
  // shoot_delay is 0 does not fire at all.
  if (now < shootTime + tool.getDelay() || rec.shoot_delay == 0) return {};
  shootTime = now;
  if (const stateData* fuel = m_body.fuelStat) state.setStat(fuel, -tool.getFuel(), true);

  if (const ProjectileData* p = rec.projectile.data) {
    if (engine::Node* root = s.sceneRoot ? s.sceneRoot() : nullptr) p->spawn(root, muzzle, angle, &m_body);
    m_flashColor = p->decal_color;
  }
  if (rec.beam.data) {
    if (BeamNode* b = beam()) b->spawnBeam(delta, &m_body, rec.shoot_delay, size, muzzle, angle);
    m_flashColor = {1, 1, 1, 1};
  }
  if (m_flashShown && m_flash) {
    m_flash->setModulate(m_flashColor);
    m_flash->restart();
    ++flashes;
  }
  // The loop starts with the first shot and is kept over later ones, since a second start would
  // lose the first handle.
  if (!sprayLoop && rec.loop_sound.data) {
    if (s.startLoopAt) sprayLoop = s.startLoopAt(rec.loop_sound.data, m_pivot, 0, float(LOOP_VOLUME_DB));
    else if (s.startLoop) sprayLoop = s.startLoop(rec.loop_sound.data, m_pivot, 0);
  }
  if (rec.fire_sound.data && s.playRecord) s.playRecord(rec.fire_sound.data, pivotPosition());
  // The loop's speed follows the charge, from 0.3 up to 1, and is renewed with each shot.
  if (sprayLoop && s.setLoopSpeed) s.setLoopSpeed(sprayLoop, float(size));

  double factor = 1.0;
  if (s.waterAt)
    if (std::optional<double> w = s.waterAt(pivotPosition()); w && *w > 0) factor = UNDERWATER_THRUST;
  // The push points against the aim: a thrust of 100 at angle 0 gives (-100, 0), or (-30, 0) under
  // water.
  return Vec2{float(-rec.thrust * factor), 0}.rotated(float(angle));
}

void WeaponComp::flashOnce() {
  m_flashColor = {1, 1, 1, 1};
  if (!m_flashShown || !m_flash) return;
  m_flash->setModulate(m_flashColor);
  m_flash->restart();
  ++flashes;
}

}  // namespace game
