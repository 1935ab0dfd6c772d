/*
 * Grows a platform's legs on a countdown and lets wreckage sink to rest. The platform's process
 * runs the timer down and calls growLegs, which lengthens each leg that finds nothing under its
 * foot and sets the next wait; draw reads the same lengths. Only a negative timer left by growLegs
 * ends that cycle. Debris has no timer: each frame it is freed, held in place or moved down.
 */
#include "game/machines/Platform.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Canvas.h"
#include "game/session/Globals.h"

namespace game {

using engine::Vec2;

Platform::Platform(PlatformServices services, uint32_t random)
    : engine::StaticBody2D("Platform"), m_services(std::move(services)) {
  setCollisionLayer(engine::layerBit(1));
  setShape(engine::Shape2D::rectangle(Vec2{64, 6}, Vec2{32, 3}));
  // The remainders of one sum pick the decorations, so at most one leg gets a ladder. A draw of 1
  // gives 15: a ladder on the first leg (15 % 5 = 0), cable picture 3 and no back panel (15 % 11 =
  // 4).
  const uint64_t index = uint64_t(random & 0x7fffffffu) + 14;
  ladder[0] = index % 5 == 0;
  ladder[1] = index % 5 == 1;
  cables = int(index % 4);
  background = index % 11 == 0;
  height[0] = int((random >> 7) % 4);
  height[1] = int((random >> 13) % 4);
}

void Platform::setData(Record* record, bool placedInWorld, int wantedOid) {
  Entity::setData(record, placedInWorld, wantedOid);
}

void Platform::growLegs() {
  const Vec2 p = globalPosition();
  // Off screen the test is only put off by a second; the legs keep the length they have.
  if (m_services.isInScreen && !m_services.isInScreen(p, 90)) {
    timer = 1.0;
    return;
  }
  engine::PhysicsWorld* w = m_services.physics ? m_services.physics() : nullptr;
  bool grew = false;
  bool finished[2] = {false, false};
  for (int i = 0; i < 2; ++i) {
    const float y = float(increase[i]);
    // The ray covers the 6 pixels below the foot and leaves out the platform itself. A leg that
    // hits is not finished: later firings test it again, and it grows on if the ground has gone.
    // Without a physics world nothing hits, so both legs reach full length.
    const bool hit = w && w->intersectRay(p + Vec2{LEG_X[i], 6 + y}, p + Vec2{LEG_X[i], 12 + y}, 3, {this}).hit;
    if (hit) continue;
    if (increase[i] < longest(i)) {
      increase[i] += 8;
      grew = true;
    } else {
      finished[i] = true;
    }
  }
  if (finished[0] && finished[1]) {
    timer = -1;
    return;
  }
  // Short legs shoot out at 0.01 s a step; once either has passed 60 pixels (64 is the first such
  // length) a step takes 0.1 s.
  if (grew) timer = increase[0] < 60 && increase[1] < 60 ? 0.01 : 0.1;
  else timer = 1.0;
}

void Platform::process(double delta) {
  if (!physicsWorld() && m_services.physics)
    if (engine::PhysicsWorld* w = m_services.physics()) setPhysicsWorld(w);
  if (timer < 0) return;
  timer -= delta;
  if (timer <= 0) growLegs();
}

void Platform::onRemove() {
  if (m_services.playSound) m_services.playSound("destruct", globalPosition());
  queueFree();
}

bool Platform::setDeletePhase() {
  deletePhase = !deletePhase;
  return deletePhase;
}

void Platform::draw(engine::Canvas& canvas) {
  const engine::Color deck = deletePhase  ? engine::Color{0.9f, 0.3f, 0.3f}
                            : highlighted ? engine::Color{0.55f, 0.85f, 0.55f}
                                          : engine::Color::rgba8(118, 128, 140);
  const engine::Color leg = engine::Color::rgba8(82, 88, 98);
  if (background) canvas.fillRect({Vec2{4, -20}, Vec2{56, 20}}, engine::Color::rgba8(40, 46, 56));
  for (int i = 0; i < 2; ++i) {
    canvas.fillRect({Vec2{LEG_X[i] - 4, 6}, Vec2{8, float(increase[i])}}, leg);
    if (ladder[i]) canvas.fillRect({Vec2{LEG_X[i] + 5, 6}, Vec2{3, float(increase[i])}}, engine::Color::rgba8(150, 120, 60));
  }
  canvas.fillRect({Vec2{0, 0}, Vec2{64, 6}}, deck);
  canvas.fillRect({Vec2{float(8 + cables * 12), 6}, Vec2{2, 6}}, engine::Color::rgba8(60, 60, 60));
}

MachineDebris::MachineDebris(Globals& globals, std::function<engine::PhysicsWorld*()> physics, double random)
    : engine::Node2D("MachineDebris"), m_globals(globals), m_physics(std::move(physics)) {
  // A draw of exactly 1.0 would give 4, hence the clamp.
  variant = std::clamp(int(random * 4), 0, 3);
}

void MachineDebris::process(double delta) {
  engine::Node2D* player = m_globals.localPlayer.get();
  const Vec2 p = globalPosition();
  if (!player) {
    queueFree();
    return;
  }
  const Vec2 d = player->globalPosition() - p;
  if (double(d.x) * d.x + double(d.y) * d.y > FAR_SQUARED) {
    queueFree();
    return;
  }
  engine::PhysicsWorld* w = m_physics ? m_physics() : nullptr;
  // The ray looks one pixel up, so the wreck sinks until something solid lies just above its
  // origin.
  if (w && w->intersectRay(p, p + Vec2{0, -1}, 3).hit) setPosition(Vec2{std::floor(position().x), std::floor(position().y)});
  else setPosition(position() + Vec2{0, FALL_SPEED * float(delta)});
}

void MachineDebris::draw(engine::Canvas& canvas) {
  const engine::Color c = engine::Color::rgba8(70 + variant * 10, 66, 60);
  canvas.fillRect({Vec2{-10, -6}, Vec2{20, 6}}, c);
  canvas.fillRect({Vec2{float(-6 + variant * 2), -10}, Vec2{8, 4}}, c);
}

}  // namespace game
