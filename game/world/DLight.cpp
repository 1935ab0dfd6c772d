#include "game/world/DLight.h"

#include <algorithm>

#include "engine/core/SceneTree.h"
#include "engine/input/InputEvent.h"
#include "game/content/ProcGen.h"
#include "game/session/Globals.h"
#include "game/session/Visibility.h"

namespace game {

namespace {
// Uniform in -0.5..0.5 from the hash: no shared generator state, and each light (seeded
// by its own id) wanders its own way.
float centred(uint64_t seed, uint64_t step, int axis) {
  constexpr int kSteps = 1 << 20;
  const int r = ProcGen::getRandom(int64_t(seed), int64_t(step), int64_t(axis)) % kSteps;
  return float(r) / float(kSteps - 1) - 0.5f;
}
}  // namespace

DLight::DLight(Globals& globals, const Visibility* visibility)
    : engine::Node2D("DLight"), m_globals(globals), m_visibility(visibility) {}

engine::Vec2 DLight::pointerWorld() const {
  return tree() ? tree()->canvasTransform().affineInverse().xform(m_pointer) : m_pointer;
}

void DLight::enterTree() {
  auto& list = m_globals.dlights;
  if (std::none_of(list.begin(), list.end(), [this](const auto& r) { return r.get() == this; }))
    list.emplace_back(this);
}

void DLight::exitTree() {
  // Also drops handles of lights that died without leaving the tree first.
  std::erase_if(m_globals.dlights, [this](const auto& r) { return !r.get() || r.get() == this; });
}

void DLight::unhandledInput(const engine::InputEvent& e) {
  if (e.isMouse()) m_pointer = e.position;
}

void DLight::process(double delta) {
  const auto& strength = m_globals.services.actionStrength;
  if (strength && strength("SECONDARY") > 0) setGlobalPosition(pointerWorld());

  engine::Vec2 pos = globalPosition();
  if (m_visibility) {
    const engine::Rect2 view = m_visibility->getScreenRect();
    const float extent = std::max(view.size.x, view.size.y);
    if (extent > 0) {
      const engine::Vec2 pull = (view.center() - pos) / extent * SPEED;
      m_velocity += pull * 0.2f;
    }
  }
  const uint64_t step = m_steps++;
  m_velocity += engine::Vec2{centred(instanceId(), step, 0), centred(instanceId(), step, 1)} * (SPEED * 0.1f);
  // Constant speed: only the direction wanders. A velocity that cancelled out exactly
  // keeps the light still for one frame rather than dividing by zero.
  m_velocity = m_velocity.normalized() * SPEED;
  pos += m_velocity * float(delta);
  setGlobalPosition(pos);

  m_globals.onSetLightSource.emit(pos, LIGHT_COLOR, LIGHT_SIZE, LIGHT_TTL, LIGHT_SLOT);
}

}  // namespace game
