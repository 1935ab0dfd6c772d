/*
 * Turns one finger's touches and drags into a stick output and feeds that output to the input as
 * four directional actions. input() passes touch events to handle(), which captures a finger in
 * m_touch_index, sends its position through update_joystick() and gives the stick back through
 * reset() when that finger lifts. basePosition and tipOffset, written on this path, place what
 * drawControl() paints, and the alpha of m_color decides whether it paints. Fingers the stick has
 * not captured may drive the secondary button through the hooks.
 */
#include "game/menu/VirtualJoystick.h"

#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/render/Canvas.h"

namespace game {

using namespace engine;

namespace {
float length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
}  // namespace

VirtualJoystick::VirtualJoystick(std::string name, Hooks hooks) : Control(std::move(name)), m_hooks(std::move(hooks)) {
  setMouseFilter(MouseFilter::Ignore);
}

Vec2 VirtualJoystick::outputFor(Vec2 offset, float deadzone, float clampzone) {
  const float len = length(offset);
  // The second test keeps the divisor below above zero, whatever zones a caller sets.
  if (len <= deadzone || clampzone <= deadzone) return {};
  const Vec2 dir = offset * (1.0f / len);
  // With a dead zone of 10 and a clamp of 75, an offset of (42.5, 0) gives (42.5 - 10) / 65 = 0.5.
  Vec2 out = (offset - dir * deadzone) * (1.0f / (clampzone - deadzone));
  const float l = length(out);
  if (l > 1) out = out * (1.0f / l);
  return out;
}

void VirtualJoystick::ready() {
  m_color = {1, 1, 1, 0};
  // Hiding is enough to switch the stick off, since input() ignores events while it is not
  // visible.
  if (visibility_mode == VisibilityMode::TOUCHSCREEN_ONLY && !m_hooks.touchScreen) hide();
}

Vec2 VirtualJoystick::baseCentre() const { return screenTransform().xform(basePosition + baseSize * 0.5f); }

bool VirtualJoystick::isBadArea(Vec2 p) const {
  if (!m_hooks.jetpackArea) return false;
  auto r = m_hooks.jetpackArea();
  if (!r) return false;
  const Vec2 s = scale();
  // The hook's size is multiplied by this control's own scale; its position is taken as it comes.
  const Rect2 area{r->position, {r->size.x * s.x, r->size.y * s.y}};
  return p.x >= area.position.x && p.y >= area.position.y && p.x <= area.position.x + area.size.x &&
         p.y <= area.position.y + area.size.y;
}

bool VirtualJoystick::insideArea(Vec2 p) const {
  const Rect2 r = screenRect();
  return p.x >= r.position.x && p.y >= r.position.y && p.x <= r.position.x + r.size.x && p.y <= r.position.y + r.size.y;
}

bool VirtualJoystick::insideBase(Vec2 p) const {
  const Vec2 d = p - baseCentre();
  const float radius = baseSize.x * 0.5f;
  return d.x * d.x + d.y * d.y <= radius * radius;
}

void VirtualJoystick::input(const InputEvent& e) {
  if (!isVisibleInTree() || !e.isTouch()) return;
  if (handle(e))
    if (SceneTree* t = tree()) t->setInputAsHandled();
}

bool VirtualJoystick::handle(const InputEvent& e) {
  if (e.type == InputEventType::ScreenTouch && e.pressed) {
    if (isBadArea(e.position)) return false;
    if (insideArea(e.position) && m_touch_index == -1) {
      if (joystick_mode == JoystickMode::DYNAMIC || insideBase(e.position)) {
        // Where the ring was placed; it goes back there on release.
        m_defaultBasePosition = basePosition;
        // The ring's centre moves under the finger, so the update_joystick() call below starts
        // from an offset of about zero: the finger is captured, but there is no output until it
        // drags past the dead zone.
        if (joystick_mode == JoystickMode::DYNAMIC)
          basePosition = screenTransform().affineInverse().xform(e.position) - baseSize * 0.5f;
        m_touch_index = e.touchIndex;
        m_color = pressed_color;
        update_joystick(e.position);
        return true;
      }
      return false;
    }
    // Asking for the flag first means that a third finger does not press the button again.
    if (e.touchIndex >= 1 && m_hooks.secondaryPressed && m_hooks.setSecondary && !m_hooks.secondaryPressed())
      m_hooks.setSecondary(true);
    return false;
  }
  if (e.type == InputEventType::ScreenTouch && !e.pressed) {
    if (e.touchIndex == m_touch_index) {
      reset();
      return true;
    }
    if (e.touchIndex >= 1 && m_hooks.secondaryPressed && m_hooks.setSecondary && m_hooks.secondaryPressed())
      m_hooks.setSecondary(false);
    return false;
  }
  if (e.type == InputEventType::ScreenDrag && e.touchIndex == m_touch_index) {
    update_joystick(e.position);
    return true;
  }
  return false;
}

void VirtualJoystick::update_joystick(Vec2 point) {
  Vec2 offset = point - baseCentre();
  const float len = length(offset);
  // Shortens the offset and keeps its direction: with a clamp of 75, (150, 0) becomes (75, 0). The
  // knob and the output both use the shortened offset.
  if (len > clampzone_size && len > 0) offset = offset * (clampzone_size / len);
  tipOffset = offset;
  if (length(offset) > deadzone_size) {
    m_pressed = true;
    m_output = outputFor(offset, deadzone_size, clampzone_size);
  } else {
    m_pressed = false;
    m_output = {};
  }
  if (use_input_actions) update_input_actions();
}

void VirtualJoystick::setAction(const std::string& action, float strength, bool& held) {
  // A direction at rest sends nothing, and the move from held to zero sends one release. While
  // held, each update feeds the action again, so that its strength follows the finger.
  if (strength <= 0 && !held) return;
  held = strength > 0;
  if (!m_hooks.feed) return;
  InputEvent e;
  e.type = InputEventType::Action;
  e.action = action;
  e.pressed = strength > 0;
  e.strength = std::max(0.0f, strength);
  m_hooks.feed(e);
}

void VirtualJoystick::update_input_actions() {
  setAction(action_left, m_output.x < 0 ? -m_output.x : 0, m_left);
  setAction(action_right, m_output.x > 0 ? m_output.x : 0, m_right);
  setAction(action_up, m_output.y < 0 ? -m_output.y : 0, m_up);
  setAction(action_down, m_output.y > 0 ? m_output.y : 0, m_down);
}

void VirtualJoystick::reset() {
  m_pressed = false;
  m_output = {};
  m_touch_index = -1;
  m_color = {1, 1, 1, 0};
  basePosition = m_defaultBasePosition;
  tipOffset = {};
  // Without these releases a direction held at the moment of lifting would stay pressed, as no
  // drag follows to bring it to zero.
  if (use_input_actions) {
    setAction(action_left, 0, m_left);
    setAction(action_right, 0, m_right);
    setAction(action_down, 0, m_down);
    setAction(action_up, 0, m_up);
  }
}

void VirtualJoystick::drawControl(Canvas& canvas) {
  if (m_color.a <= 0) return;
  const Vec2 centre = basePosition + baseSize * 0.5f;
  const float r = baseSize.x * 0.5f;
  std::vector<Vec2> ring;
  for (int i = 0; i < 32; ++i) {
    const float a = float(i) * 6.2831853f / 32;
    ring.push_back(centre + Vec2{std::cos(a) * r, std::sin(a) * r});
  }
  canvas.drawPolyline(ring, m_color, 2, true);
  canvas.fillCircle(centre + tipOffset, r * 0.35f, m_color);
}

}  // namespace game
