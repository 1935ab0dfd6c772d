/*
 * Stores the actions with their bindings and works out how strongly an event drives them.
 * eventStrength() looks up the action, asks each of its bindings through strengthFor() and keeps
 * the strongest answer; Input builds its state from that. m_actions holds the data and m_order the
 * order of adding, and the two must list the same names, so new actions are created through
 * addAction().
 */
#include "engine/input/InputMap.h"

#include <SDL2/SDL_keycode.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Both shift keys act as one "Shift", as the key names do.
int normalKey(int keycode) { return keycode == SDLK_RSHIFT ? SDLK_LSHIFT : keycode; }

// Lock states such as Num Lock and Caps Lock fall outside the mask, so they never become part of a
// binding.
constexpr int kModMask = KMOD_SHIFT | KMOD_CTRL | KMOD_ALT | KMOD_GUI;

// A held modifier satisfies a binding that names either side of it.
bool modsHeld(int required, int held) {
  // Each KMOD_ group holds the left and right bits together, so a binding that asks for left Ctrl
  // is met by right Ctrl. Modifiers held beyond the required ones do no harm.
  const int groups[] = {KMOD_SHIFT, KMOD_CTRL, KMOD_ALT, KMOD_GUI};
  for (int g : groups)
    if ((required & g) && !(held & g)) return false;
  return true;
}

}  // namespace

Binding Binding::key(int keycode, int mods) {
  Binding b;
  b.kind = BindingKind::Key;
  b.keycode = keycode;
  b.mods = mods & kModMask;
  return b;
}
Binding Binding::padButton(int button, int device) {
  Binding b;
  b.kind = BindingKind::PadButton;
  b.button = button;
  b.device = device;
  return b;
}
Binding Binding::padAxis(int axis, float direction, int device) {
  Binding b;
  b.kind = BindingKind::PadAxis;
  b.axis = axis;
  // Only the sign is kept: -0.4 is stored as -1, and 0 counts as positive.
  b.axisValue = direction < 0 ? -1.0f : 1.0f;
  b.device = device;
  return b;
}
Binding Binding::mouseButton(int button) {
  Binding b;
  b.kind = BindingKind::MouseButton;
  b.button = button;
  return b;
}

std::optional<Binding> Binding::fromEvent(const InputEvent& e) {
  switch (e.type) {
    case InputEventType::Key: {
      // A modifier key pressed alone reports itself as held; it is not its own modifier.
      int own = 0;
      switch (e.keycode) {
        case SDLK_LSHIFT: case SDLK_RSHIFT: own = KMOD_SHIFT; break;
        case SDLK_LCTRL: case SDLK_RCTRL: own = KMOD_CTRL; break;
        case SDLK_LALT: case SDLK_RALT: own = KMOD_ALT; break;
        case SDLK_LGUI: case SDLK_RGUI: own = KMOD_GUI; break;
        default: break;
      }
      // Pressing left Shift reports KMOD_LSHIFT as held; with that group removed the result is
      // plain Shift, while Ctrl held at the same time stays in the binding.
      return key(e.keycode, e.mods & ~own);
    }
    case InputEventType::MouseButton: return mouseButton(e.button);
    case InputEventType::JoypadButton: return padButton(e.joyButton, e.device);
    case InputEventType::JoypadMotion:
      // An axis at rest has no sign to take a direction from.
      if (!std::isfinite(e.axisValue) || e.axisValue == 0) return std::nullopt;
      return padAxis(e.axis, e.axisValue, e.device);
    default: return std::nullopt;
  }
}

bool Binding::sameInput(const Binding& o) const {
  if (kind != o.kind) return false;
  switch (kind) {
    case BindingKind::Key: return normalKey(keycode) == normalKey(o.keycode) && mods == o.mods;
    case BindingKind::PadButton: return device == o.device && button == o.button;
    // Compares directions by sign, so the two halves of one stick axis are different inputs.
    case BindingKind::PadAxis: return device == o.device && axis == o.axis && (axisValue < 0) == (o.axisValue < 0);
    case BindingKind::MouseButton: return button == o.button;
  }
  return false;
}

std::optional<float> Binding::strengthFor(const InputEvent& e, float deadzone) const {
  switch (kind) {
    case BindingKind::Key:
      if (e.type != InputEventType::Key || normalKey(e.keycode) != normalKey(keycode)) return std::nullopt;
      if (!e.pressed) return 0.0f;  // a release counts whatever modifiers are still held
      return modsHeld(mods, e.mods) ? std::optional<float>(1.0f) : std::nullopt;
    case BindingKind::MouseButton:
      if (e.type != InputEventType::MouseButton || e.button != button) return std::nullopt;
      return e.pressed ? 1.0f : 0.0f;
    case BindingKind::PadButton:
      if (e.type != InputEventType::JoypadButton || e.joyButton != button) return std::nullopt;
      if (device >= 0 && e.device != device) return std::nullopt;
      return e.pressed ? 1.0f : 0.0f;
    case BindingKind::PadAxis: {
      if (e.type != InputEventType::JoypadMotion || e.axis != axis) return std::nullopt;
      if (device >= 0 && e.device != device) return std::nullopt;
      if (!std::isfinite(e.axisValue)) return 0.0f;
      // Makes a deflection toward the bound direction positive. For a binding of -1, an axis value
      // of -0.8 gives 0.8, while +0.8 gives -0.8 and so 0 below. Swinging the stick across
      // therefore releases the opposite direction.
      float s = e.axisValue * (axisValue < 0 ? -1.0f : 1.0f);
      if (s <= deadzone) return 0.0f;
      // The value is not rescaled past the dead zone: with a dead zone of 0.5, a deflection of 0.6
      // yields 0.6.
      return std::min(s, 1.0f);
    }
  }
  return std::nullopt;
}

void InputMap::addAction(const std::string& action, float deadzone) {
  if (m_actions.count(action)) {
    // Adding an action again changes only its dead zone; its bindings and its place in m_order
    // stay, and the name is not listed twice.
    m_actions[action].deadzone = deadzone;
    return;
  }
  m_order.push_back(action);
  m_actions[action].deadzone = deadzone;
}

void InputMap::eraseAction(const std::string& action) {
  if (!m_actions.erase(action)) return;
  std::erase(m_order, action);
}

bool InputMap::hasAction(std::string_view action) const { return find(action) != nullptr; }

void InputMap::clear() {
  m_order.clear();
  m_actions.clear();
}

float InputMap::deadzone(std::string_view action) const {
  const Action* a = find(action);
  return a ? a->deadzone : kDefaultDeadzone;
}

void InputMap::setDeadzone(const std::string& action, float deadzone) {
  // Indexing m_actions alone would create an action that m_order lacks, and Input::feed(), which
  // walks actions(), would never reach it.
  if (!hasAction(action)) addAction(action, deadzone);
  m_actions[action].deadzone = deadzone;
}

void InputMap::actionAddBinding(const std::string& action, BindingRef binding) {
  // eventStrength() dereferences every stored binding, so a null one must not get into the list.
  if (!binding) return;
  if (!hasAction(action)) addAction(action);
  m_actions[action].bindings.push_back(std::move(binding));
}

bool InputMap::actionEraseBinding(const std::string& action, const BindingRef& binding) {
  auto it = m_actions.find(action);
  if (it == m_actions.end()) return false;
  auto& list = it->second.bindings;
  // Shared pointers compare by address, so an equal binding in another object is not found. If the
  // same object was added twice, one call removes one entry.
  auto pos = std::find(list.begin(), list.end(), binding);
  if (pos == list.end()) return false;
  list.erase(pos);
  return true;
}

void InputMap::actionEraseBindings(const std::string& action) {
  auto it = m_actions.find(action);
  if (it != m_actions.end()) it->second.bindings.clear();
}

const std::vector<BindingRef>& InputMap::bindings(std::string_view action) const {
  // Gives the returned reference something lasting to point to when the action is unknown.
  static const std::vector<BindingRef> none;
  const Action* a = find(action);
  return a ? a->bindings : none;
}

std::optional<float> InputMap::eventStrength(std::string_view action, const InputEvent& e) const {
  const Action* a = find(action);
  if (!a) return std::nullopt;
  if (e.type == InputEventType::Action) {
    // Injected events match by action name alone; the bindings play no part.
    if (e.action != action) return std::nullopt;
    if (!e.pressed) return 0.0f;
    // InputEvent's strength defaults to 0; an injected press without one is a full press.
    if (!(e.strength > 0)) return 1.0f;
    return std::min(e.strength, 1.0f);
  }
  std::optional<float> best;
  for (const auto& b : a->bindings) {
    auto s = b->strengthFor(e, a->deadzone);
    // A 0 still beats no answer, so a release is reported as soon as one binding recognises the
    // input. If two bindings give 0 and 0.7, the action gets 0.7.
    if (s && (!best || *s > *best)) best = s;
  }
  return best;
}

const InputMap::Action* InputMap::find(std::string_view action) const {
  auto it = m_actions.find(std::string(action));
  return it == m_actions.end() ? nullptr : &it->second;
}

}  // namespace engine
