/*
 * Stores stick, pad button and pointer state from the event stream, and tests single events
 * against named actions.
 */
#include "game/player/DeviceInput.h"

namespace game {

void DeviceInput::feed(const engine::InputEvent& e) {
  using T = engine::InputEventType;
  switch (e.type) {
    case T::JoypadMotion: m_axes[{e.device, e.axis}] = e.axisValue; break;
    case T::JoypadButton:
      if (e.pressed) m_padButtons.insert({e.device, e.joyButton});
      else m_padButtons.erase({e.device, e.joyButton});
      break;
    case T::MouseMotion:
    case T::MouseButton: m_pointer = e.position; break;
    default: break;
  }
}

float DeviceInput::padAxis(int device, int axis) const {
  // A stick that has sent no event yet reads as centred.
  auto it = m_axes.find({device, axis});
  return it == m_axes.end() ? 0.0f : it->second;
}

bool DeviceInput::isEventAction(const engine::InputEvent& e, std::string_view action) const {
  // Key repeats are refused first, so holding a key triggers an action once. Ready-made action
  // events skip the input map.
  if (e.echo) return false;
  if (e.type == engine::InputEventType::Action) return e.pressed && e.action == action;
  auto s = m_map.eventStrength(action, e);
  return s && *s > 0;
}

}  // namespace game
