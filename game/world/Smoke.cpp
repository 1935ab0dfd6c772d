#include "game/world/Smoke.h"

#include "engine/core/Tween.h"
#include "engine/render/Canvas.h"
#include "engine/render/Particles.h"

namespace game {

namespace {
// A thick grey cloud that billows out sideways and slowly rises while it thins.
engine::Particles::Settings smokeSettings() {
  engine::Particles::Settings s;
  s.amount = 160;
  s.lifetime = 3.0;
  s.velocityMin = {-90, -40};
  s.velocityMax = {90, 10};
  s.gravity = {0, -6};
  s.spawnExtent = {20, 6};
  s.sizeStart = 10;
  s.sizeEnd = 28;
  s.colorStart = engine::Color{0.78f, 0.74f, 0.70f, 0.75f};
  s.colorEnd = engine::Color{0.55f, 0.53f, 0.52f, 0.0f};
  s.seed = 0x5a0e;
  return s;
}
}  // namespace

Smoke::Smoke(std::string name) : engine::Node2D(std::move(name)) {
  m_emitter = makeChild<engine::Particles>("Emitter");
  m_emitter->setSettings(smokeSettings());
  m_emitter->setPosition(LAND_TO);
  m_emitter->setEmitting(false);
  // Drawn into the picture by draw(), never straight into the world.
  m_emitter->setVisible(false);
  hide();
}

void Smoke::begin() {
  if (engine::Tween* t = m_sequence.get()) t->kill();
  m_sequence.reset();
  show();
  m_emitter->restart();
}

void Smoke::stopAndHide() {
  m_emitter->setEmitting(false);
  hide();
}

void Smoke::playLand() {
  begin();
  if (continuous) return;
  engine::Tween* t = createTween();
  if (!t) {
    // Outside the tree nothing would ever run the sequence and the cloud would hang
    // there emitting; end it the way it would end.
    m_emitter->setPosition(LAND_TO);
    stopAndHide();
    return;
  }
  m_sequence = t;
  engine::Particles* e = m_emitter;
  t->setParallel(true);
  t->tweenProperty<engine::Vec2>([e](engine::Vec2 p) { e->setPosition(p); }, LAND_FROM, LAND_TO, LAND_MOVE)
      .setTrans(engine::Trans::Sine)
      .setEase(engine::Ease::Out);
  t->tweenCallback([e] { e->setEmitting(false); }).setDelay(STOP_EMITTING_AT);
  t->tweenCallback([this] { hide(); }).setDelay(HIDE_AT);
}

void Smoke::playLaunch() {
  begin();
  if (continuous) return;
  engine::Tween* t = createTween();
  if (!t) {
    stopAndHide();
    return;
  }
  m_sequence = t;
  engine::Particles* e = m_emitter;
  t->setParallel(true);
  t->tweenProperty<engine::Vec2>([e](engine::Vec2 p) { e->setPosition(p); }, LAUNCH_FROM, LAUNCH_TO, LAUNCH_MOVE)
      .setTrans(engine::Trans::Sine)
      .setEase(engine::Ease::InOut);
  t->tweenCallback([e] { e->setEmitting(false); }).setDelay(STOP_EMITTING_AT);
  t->tweenCallback([this] { hide(); }).setDelay(HIDE_AT);
}

void Smoke::draw(engine::Canvas& canvas) {
  if (!canvas.hasRenderer() || m_emitter->aliveCount() == 0) return;
  const engine::Transform2D world = canvas.transform();
  const engine::Color mod = canvas.modulate();
  if (!m_picture.begin(canvas, PICTURE_SIZE)) return;
  m_picture.clear(engine::Color{0, 0, 0, 0});
  canvas.setTransform({});
  canvas.setModulate({1, 1, 1, 1});
  m_emitter->drawParticles(canvas);
  m_picture.end();
  // The container is placed and scaled in the world, never turned.
  const engine::Vec2 size = PICTURE_SIZE.toVec2() * engine::Vec2{world.x.x, world.y.y};
  const engine::Vec2 at = world.xform(-PICTURE_ANCHOR);
  m_picture.draw(canvas, engine::Rect2{{0, 0}, PICTURE_SIZE.toVec2()}, engine::Rect2{at, size}, engine::BlendMode::Alpha,
                 mod);
}

}  // namespace game
