/*
 * Builds short-lived particle nodes and hands them to the scene root, not the body, so they do not
 * move along with the player. spawnEffect picks the node type and settings by kind, attaches the
 * node and then starts it; particleLevel reads the setting separately, and spawnEffect does not
 * consult it.
 */
#include "game/player/PlayerEffects.h"

#include <cmath>

#include "game/player/Player.h"
#include "game/world/Dustparticle.h"
#include "game/world/Particle.h"

namespace game {

int particleLevel(const Player& body) {
  // The cast is needed because services() is not const; the services are only read here.
  const BodyServices& s = const_cast<Player&>(body).services();
  if (!s.setting) return 1;
  const engine::Json v = s.setting("particles");
  return v.is_number() ? int(v.get<double>()) : 1;
}

void spawnEffect(Player& body, Effect kind, engine::Vec2 worldpos, engine::Vec2 drift, float rotationDeg) {
  BodyServices& s = body.services();
  engine::Node* root = s.sceneRoot ? s.sceneRoot() : nullptr;
  if (!root) return;
  std::unique_ptr<Particle> p;
  if (kind == Effect::Dust) {
    p = std::make_unique<Dustparticle>();
  } else {
    p = std::make_unique<Particle>(kind == Effect::Splash ? "WaterSplashParticle" : "Jetblast");
    engine::Particles::Settings st = p->settings();
    st.oneShot = true;
    if (kind == Effect::Splash) {
      st.amount = 12;
      st.lifetime = 0.5;
      st.velocityMin = {-40, -80};
      st.velocityMax = {40, -20};
      st.gravity = {0, 240};
      st.colorStart = {0.55f, 0.75f, 1, 0.9f};
      st.colorEnd = {0.55f, 0.75f, 1, 0};
    } else {
      // A puff along the jet: straight down at rotation 0, sideways at +-90 degrees.
      const engine::Vec2 dir = engine::Vec2{0, 1}.rotated(-rotationDeg * 3.14159265f / 180);
      st.amount = 14;
      st.lifetime = 0.4;
      // At rotation 0 dir is (0, 1), so velocities range from (-25, 35) to (25, 165).
      st.velocityMin = dir * 60 - engine::Vec2{25, 25};
      st.velocityMax = dir * 140 + engine::Vec2{25, 25};
      st.colorStart = {1, 0.8f, 0.4f, 1};
      st.colorEnd = {0.5f, 0.5f, 0.5f, 0};
      st.sizeStart = 3;
      st.sizeEnd = 1;
    }
    // Multiplying by an odd number modulo 2^64 keeps different instance ids on different seeds.
    st.seed = uint64_t(p->instanceId()) * 0x9E3779B97F4A7C15ull;
    p->setSettings(st);
  }
  p->setPosition(worldpos);
  // Taken before the move, since p is empty once the root owns the node.
  Particle* raw = p.get();
  root->addChild(std::move(p));
  raw->start(drift);
}

}  // namespace game
