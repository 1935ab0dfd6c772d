/*
 * Builds the parts of one blast hidden and then drives them in three stages. Entering the tree
 * stamps the start time, setData picks from the record and the settings which parts show and plays
 * the sounds, and explode changes the world around the blast. These must run in that order: the
 * looks are computed from the start time, and explode has no effect on the world without a record.
 * After that, process redraws the looks from the session clock until the lifetime has passed.
 */
#include "game/entities/Explosion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/CollisionObject2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Particles.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteMaterial.h"
#include "game/content/ExplosionData.h"
#include "game/content/ProjectileData.h"
#include "game/content/SoundData.h"
#include "game/content/Utils.h"
#include "game/entities/Debris.h"
#include "game/entities/ExplosionSprite.h"
#include "game/entities/ExplosionTarget.h"
#include "game/session/Globals.h"
#include "game/session/SessionNetwork.h"
#include "game/session/Visibility.h"

namespace game {

using engine::Color;
using engine::Vec2;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A round picture: `profile`(distance from the centre, 0..1) gives each pixel's alpha.
template <class Profile>
engine::TexturePtr roundPicture(int diameter, Profile profile) {
  // Keeps the radius above zero, so the division below is defined for a zero or negative diameter.
  diameter = std::max(diameter, 4);
  engine::Image img(diameter, diameter);
  const float r = float(diameter) * 0.5f;
  for (int y = 0; y < diameter; ++y)
    for (int x = 0; x < diameter; ++x) {
      // Half a pixel is added to measure from pixel centres, which makes the picture symmetric: at
      // diameter 4 the columns fall at -0.75, -0.25, 0.25 and 0.75.
      const float dx = (float(x) + 0.5f - r) / r, dy = (float(y) + 0.5f - r) / r;
      const float a = std::clamp(profile(std::sqrt(dx * dx + dy * dy)), 0.f, 1.f);
      img.setPixel(x, y, engine::Rgba8{255, 255, 255, Color::to8(a)});
    }
  return engine::Texture::make(std::move(img));
}

engine::Particles::Settings burst(const ExplosionData::particlesData& p, int which, Color tint, uint32_t seed) {
  engine::Particles::Settings s;
  // The amount comes from the record, so a negative or oversized value is brought into range here.
  s.amount = std::clamp(p.amount, 0, engine::Particles::MAX_AMOUNT);
  s.oneShot = true;
  s.seed = seed;
  if (which == 0) {
    // Sparks: fast, short, in the blast's colour.
    s.lifetime = 0.5;
    s.velocityMin = {-140, -160};
    s.velocityMax = {140, 100};
    s.gravity = {0, 240};
    s.sizeStart = 2;
    s.sizeEnd = 1;
    s.colorStart = {std::min(1.f, tint.r + 0.3f), std::min(1.f, tint.g + 0.3f), std::min(1.f, tint.b + 0.3f), 1};
    // Green and blue drop further than red, so a spark reddens while its alpha runs out.
    s.colorEnd = {tint.r, tint.g * 0.5f, tint.b * 0.3f, 0};
  } else {
    // Smoke: slow, rising, grey.
    s.lifetime = 1.2;
    s.velocityMin = {-35, -45};
    s.velocityMax = {35, 10};
    // Y grows downward: a negative pull lifts the smoke, while the sparks' positive one drops
    // them.
    s.gravity = {0, -20};
    s.spawnExtent = {4, 4};
    s.sizeStart = 3;
    s.sizeEnd = 6;
    s.colorStart = {0.45f, 0.42f, 0.4f, 0.7f};
    s.colorEnd = {0.3f, 0.3f, 0.3f, 0};
  }
  return s;
}

}  // namespace

// The factor 1.4 pushes the middle above 1, where the clamp cuts it: the core is solid out to
// about 0.15 of the radius and dims from there.
engine::TexturePtr Explosion::makeFlashPicture(int diameter) {
  return roundPicture(diameter, [](float d) { return (1.f - d) * (1.f - d) * 1.4f; });
}

// Alpha peaks at distance 0.82 and reaches zero 0.16 to either side, at 0.66 and 0.98; at 0.74 it
// is half. Negative results beyond the band are clamped to clear.
engine::TexturePtr Explosion::makeRingPicture(int diameter) {
  // A band near the rim, soft on both sides.
  return roundPicture(diameter, [](float d) { return 1.f - std::fabs(d - 0.82f) / 0.16f; });
}

Explosion::Explosion(Globals& globals, Visibility& visibility, ExplosionServices services, uint32_t seed)
    : engine::Node2D("Explosion"), m_globals(globals), m_visibility(visibility), m_services(std::move(services)),
      m_rng(seed) {
  // Without shared pictures in the services, this blast draws its own pixel by pixel.
  if (!m_services.flashPicture) m_services.flashPicture = makeFlashPicture();
  if (!m_services.ringPicture) m_services.ringPicture = makeRingPicture();
  m_shockwave = makeChild<engine::Sprite>("Shockwave");
  m_shockwave->setTexture(m_services.ringPicture);
  m_shockwave->setMaterial(engine::SpriteMaterial::additive());
  m_shockwave->hide();
  for (int i = 0; i < 2; ++i) {
    m_particles[i] = makeChild<engine::Particles>(i == 0 ? "Particles1" : "Particles2");
    m_particles[i]->setEmitting(false);
    m_particles[i]->hide();
  }
  // The altered seed keeps the animation's generator from repeating this blast's own sequence.
  m_animation = engine::Ref<ExplosionSprite>(makeChild<ExplosionSprite>(seed ^ 0x9e3779b9u));
  m_flash = makeChild<engine::Sprite>("Flash");
  m_flash->setTexture(m_services.flashPicture);
  m_flash->setMaterial(engine::SpriteMaterial::additive());
  m_flash->hide();
}

// Accepts a boolean or a number, nonzero meaning on; a value of another type, or no settings
// source, gives the fallback.
bool Explosion::settingFlag(std::string_view name, bool fallback) const {
  if (!m_services.setting) return fallback;
  const engine::Json v = m_services.setting(name);
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return v.get<double>() != 0;
  return fallback;
}

int Explosion::settingInt(std::string_view name, int fallback) const {
  if (!m_services.setting) return fallback;
  const engine::Json v = m_services.setting(name);
  return v.is_number() ? int(v.get<double>()) : fallback;
}

void Explosion::enterTree() { m_startTime = m_globals.timeSinceStart; }

// Keeps a pointer to the record, not a copy, so the record must outlive the blast.
void Explosion::setData(const ExplosionData& data, bool) {
  m_data = &data;
  if (ExplosionSprite* a = m_animation.get()) a->setData(data, false);

  // The light colour's alpha acts as a switch here; the strength of the flash comes from
  // FLASH_ALPHA.
  m_flashShown = settingFlag("lighting", true) && data.light_color.a > 0.01f;
  if (m_flashShown) {
    auto look = engine::SpriteMaterial::additive();
    look->tint = Color{data.light_color.r, data.light_color.g, data.light_color.b, FLASH_ALPHA};
    m_flash->setMaterial(std::move(look));
    m_flash->show();
  }

  m_shockShown = data.shockwave_scale > 0 && settingFlag("distortion", true);
  if (m_shockShown) {
    // Each blast its own copy: the ring fades on its own.
    m_shockwave->setMaterial(engine::SpriteMaterial::additive());
    m_shockwave->show();
  }

  // The setting is a count: 0 shows no burst, 1 the first, 2 or more both.
  const int particles = settingInt("particles", 2);
  const std::optional<ExplosionData::particlesData>* bursts[2] = {&data.particles1, &data.particles2};
  for (int i = 0; i < 2; ++i) {
    engine::Particles* p = m_particles[i];
    p->setEmitting(false);
    p->hide();
    if (particles <= i || !bursts[i]->has_value()) continue;
    p->setSettings(burst(**bursts[i], i, data.light_color, uint32_t(m_rng())));
    p->restart();
    p->setEmitting(true);
    p->show();
  }

  // The sounds use the position before explode shifts it.
  const Vec2 at = globalPosition();
  if (data.sound.data && m_services.playBlast) m_services.playBlast(data.sound.data, at);
  if (data.rock_sound_enabled && m_services.playSound && m_visibility.isInScreen(at, ROCK_SOUND_CLEARANCE))
    m_services.playSound("rock_explosion", at);
  // Sets scale and brightness for the current moment at once, without waiting for the next process
  // call.
  updateLooks();
}

void Explosion::explode(Vec2 worldpos, engine::Node* cause) {
  m_outcome = Outcome{};
  if (!m_visibility.isInScreen(worldpos, CULL_CLEARANCE)) {
    m_outcome.culled = true;
    m_outcome.position = worldpos;
    queueFree();
    return;
  }
  // Both shifts are zero or positive, so the centre moves right and down by up to 8 pixels, one
  // tile. The later steps use this shifted centre.
  std::uniform_real_distribution<float> jitter(0.f, JITTER);
  const float jx = jitter(m_rng), jy = jitter(m_rng);
  const Vec2 pos = worldpos + Vec2{jx, jy};
  setGlobalPosition(pos);
  m_outcome.position = pos;
  if (!m_data) return;
  const ExplosionData& d = *m_data;

  // A null cause, or one that does not offer ExplosionCause, casts to null and gives no bonus.
  const auto* by = dynamic_cast<const ExplosionCause*>(cause);
  const int bonus = by ? std::max(0, by->explosionRadiusBonus()) : 0;

  // A zero radius skips tiles, bodies and light, but debris can still wake and fragments still
  // fly.
  if (d.radius > 0) {
    // Floor, not truncation, keeps tiles left of the origin right: x = -3 gives tile -1, where a
    // plain cast would give 0.
    const engine::Vec2i tile{int(std::floor(pos.x / TILESIZE)), int(std::floor(pos.y / TILESIZE))};
    const int tileRadius = d.tile_radius + bonus;
    SessionNetwork* net = m_globals.services.network;
    if (net && net->isMultiplayerGame()) {
      // Clients break the tiles when the host's message arrives.
      if (net->isHost() && m_services.destroyTiles) {
        m_services.destroyTiles(tile, tileRadius, d.strength);
        m_outcome.tileRadius = tileRadius;
        net->sendDestroyTiles(tile, tileRadius, d.strength);
      }
    } else if (m_services.destroyTiles) {
      m_services.destroyTiles(tile, tileRadius, d.strength);
      m_outcome.tileRadius = tileRadius;
    }

    if (engine::PhysicsWorld* world = m_services.physicsWorld ? m_services.physicsWorld() : nullptr)
      m_outcome.bodiesHit = Utils::testCircleCollision<ExplosionTarget>(
          *world, this, pos, float(d.radius),
          [&](ExplosionTarget& t) { t.on_explosion(&d, pos, float(d.radius)); });

    if (d.light_radius > 0 && m_services.lightPulse)
      m_services.lightPulse(pos, d.light_color, float(d.light_radius), LIGHT_SECONDS);
  }

  // The larger of two reaches, so debris resting on destroyed tiles wakes even when the blast
  // radius is small. With radius 40, tile radius 6 and bonus 2 they are 60 and 8 * 8 * 1.5 = 96,
  // so 96 is used.
  m_outcome.wakeRadius =
      std::max(float(d.radius) * DEBRIS_WAKE_FACTOR, float(d.tile_radius + bonus) * TILESIZE * DEBRIS_WAKE_FACTOR);
  if (m_services.debrisInRadius && m_outcome.wakeRadius > 0)
    for (engine::Node2D* n : m_services.debrisInRadius(pos, m_outcome.wakeRadius))
      if (auto* debris = dynamic_cast<Debris*>(n)) {
        debris->setGrounded(false);
        ++m_outcome.debrisWoken;
      }

  if (const ProjectileData* shot = d.projectile.data; shot && d.projectile_count > 0) {
    // The parent stands in when no sceneRoot function is set; a function that returns null means
    // no fragments.
    engine::Node* root = m_services.sceneRoot ? m_services.sceneRoot() : parent();
    std::uniform_real_distribution<double> angle(-kPi, kPi);
    if (root)
      for (int i = 0; i < d.projectile_count; ++i)
        if (shot->spawn(root, pos, angle(m_rng), nullptr)) ++m_outcome.fragments;
  }
}

void Explosion::updateLooks() {
  // Time is read from the clock, not summed, so a skipped frame does not slow the looks. The lower
  // bound covers a clock behind the start time.
  const double t = std::max(0.0, m_globals.timeSinceStart - m_startTime);
  if (m_flashShown) {
    // Falls from 1 to 0 over a quarter second; at 0.125 s it is 0.71. Capping the angle at pi
    // stops the cosine from rising again, which would flash a second time at 1 s.
    const float s = float(std::max(std::cos(std::min(t * 2 * kPi, kPi)), 0.0));
    m_flash->setScale({2 * s, 2 * s});
    m_flash->setSelfModulate({s, s, s, 1});
    m_flash->setVisible(s > 0);
  }
  if (m_shockShown && m_data) {
    // The ring widens with the time and fades out within half a second.
    const float k = float(m_data->shockwave_scale) * float(0.2 + 3.0 * t);
    m_shockwave->setScale({k, k});
    // Starts at 0.6 and is 0.3 at 0.25 s, when a ring of shockwave scale 1 is drawn at 0.95.
    const float a = float(std::max(0.0, 1.0 - 2.0 * t)) * 0.6f;
    m_shockwave->setSelfModulate({1, 1, 1, a});
    m_shockwave->setVisible(a > 0);
  }
}

void Explosion::process(double delta) {
  updateLooks();
  // Comes after the looks, so a stopped blast still updates them but does not age.
  if (!m_timed) return;
  m_age += delta;
  if (m_age >= m_services.lifetime) {
    // Hidden at once, since queueFree defers the actual removal.
    hide();
    queueFree();
  }
}

}  // namespace game
