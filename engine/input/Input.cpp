/*
 * Turns the event stream into a state per action. feed() asks the InputMap how strongly an event
 * drives each action and passes the answer to apply(), the same path that actionPress() and
 * actionRelease() take. An action counts as held while its set of sources is not empty. The "just"
 * queries compare frame stamps with m_frame, so nextFrame() has to run before the events of a
 * frame are fed.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Shared by Action events and actionPress()/actionRelease(), so either route can release what the
// other pressed.
constexpr uint64_t kInjected = 7;
}

// kind in the top bits, then device, then the key/button/axis code.
uint64_t Input::sourceOf(const InputEvent& e) {
  // The unsigned casts keep a negative code or device from spreading sign bits into the fields
  // above. Button 3 of pad 1 becomes 3 << 56 | 1 << 32 | 3.
  auto pack = [](uint64_t kind, int device, int code) {
    return (kind << 56) | (uint64_t(uint16_t(device)) << 32) | uint64_t(uint32_t(code));
  };
  switch (e.type) {
    case InputEventType::Key: return pack(1, 0, e.keycode);
    case InputEventType::MouseButton: return pack(2, 0, e.button);
    case InputEventType::JoypadButton: return pack(3, e.device, e.joyButton);
    case InputEventType::JoypadMotion: return pack(4, e.device, e.axis);
    case InputEventType::Action: return pack(kInjected, 0, 0);
    default: return 0;
  }
}

bool Input::countsAsDeviceUse(const InputEvent& e) {
  if (e.type == InputEventType::JoypadMotion) return std::isfinite(e.axisValue) && std::fabs(e.axisValue) >= kDeviceDeadzone;
  if (e.type == InputEventType::JoypadButton) return true;
  return e.type != InputEventType::Text;
}

void Input::feed(const InputEvent& e) {
  if (countsAsDeviceUse(e)) {
    m_lastPad = e.isPad();
    if (e.isPad()) m_lastPadDevice = e.device;
  }
  // A repeat still marks the device as last used, but must not reach apply(): after releaseAll()
  // it would read as a new press.
  if (e.echo) return;
  const uint64_t src = sourceOf(e);
  if (!src) return;
  for (const auto& action : m_map.actions()) {
    auto s = m_map.eventStrength(action, e);
    // A strength of 0 must get through, as it is the release; only nullopt leaves the action
    // alone.
    if (s) apply(action, src, *s);
  }
}

void Input::apply(const std::string& action, uint64_t source, float strength) {
  State& st = m_states[action];
  const bool was = !st.sources.empty();
  if (strength > 0) st.sources[source] = strength;
  else st.sources.erase(source);
  const bool now = !st.sources.empty();
  st.strength = 0;
  // With a key at 1.0 and a stick at 0.6 the strength is 1.0; letting go of the key drops it to
  // 0.6 without stamping a release.
  for (const auto& [k, v] : st.sources) st.strength = std::max(st.strength, v);
  if (now && !was) st.pressedFrame = m_frame;
  if (was && !now) st.releasedFrame = m_frame;
}

void Input::actionPress(const std::string& action, float strength) {
  // Written as a negation so that NaN, like 0, becomes a full press.
  if (!(strength > 0)) strength = 1.0f;
  apply(action, kInjected << 56, std::min(strength, 1.0f));
}

void Input::actionRelease(const std::string& action) { apply(action, kInjected << 56, 0); }

void Input::releaseAll() {
  for (auto& [name, st] : m_states) {
    if (!st.sources.empty()) st.releasedFrame = m_frame;
    st.sources.clear();
    st.strength = 0;
  }
}

const Input::State* Input::find(std::string_view action) const {
  auto it = m_states.find(std::string(action));
  return it == m_states.end() ? nullptr : &it->second;
}

bool Input::isActionPressed(std::string_view action) const {
  const State* s = find(action);
  return s && !s->sources.empty();
}
bool Input::isActionJustPressed(std::string_view action) const {
  const State* s = find(action);
  return s && s->pressedFrame == m_frame;
}
bool Input::isActionJustReleased(std::string_view action) const {
  const State* s = find(action);
  return s && s->releasedFrame == m_frame;
}
float Input::getActionStrength(std::string_view action) const {
  const State* s = find(action);
  return s ? s->strength : 0.0f;
}
float Input::getAxis(std::string_view negative, std::string_view positive) const {
  return getActionStrength(positive) - getActionStrength(negative);
}

}  // namespace engine
