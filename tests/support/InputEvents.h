/*
 * Each helper fills in one InputEvent of a single type and returns it by value; fields it does not
 * set keep their InputEvent defaults, and nothing is dispatched, so the test hands the event on
 * itself.
 */
#pragma once
// Input events as a device would send them, for tests.
#include "engine/input/InputEvent.h"

namespace testinput {

inline engine::InputEvent key(int code, bool pressed = true, int mods = 0, bool echo = false) {
  engine::InputEvent e;
  e.type = engine::InputEventType::Key;
  e.keycode = code;
  e.pressed = pressed;
  e.mods = mods;
  e.echo = echo;
  return e;
}

inline engine::InputEvent padButton(int button, bool pressed = true, int device = 0) {
  engine::InputEvent e;
  e.type = engine::InputEventType::JoypadButton;
  e.joyButton = button;
  e.pressed = pressed;
  e.device = device;
  return e;
}

inline engine::InputEvent padAxis(int axis, float value, int device = 0) {
  engine::InputEvent e;
  e.type = engine::InputEventType::JoypadMotion;
  e.axis = axis;
  e.axisValue = value;
  e.device = device;
  return e;
}

// Unlike in key and padButton, pressed has no default here, so press and release are both spelled
// out.
inline engine::InputEvent mouseButton(int button, bool pressed) {
  engine::InputEvent e;
  e.type = engine::InputEventType::MouseButton;
  e.button = button;
  e.pressed = pressed;
  return e;
}

}  // namespace testinput
