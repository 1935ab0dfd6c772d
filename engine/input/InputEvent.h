#pragma once
// One input event in the game's own numbering (see SdlNumbering.h for the table that maps
// SDL's numbers onto it). Mouse buttons: 1 left, 2 right, 3 middle, 4 wheel up,
// 5 wheel down, 6 wheel left, 7 wheel right. Pad buttons 0-15, pad axes 0-3 (sticks), 6, 7 (triggers).
#include <string>

#include "engine/core/Math.h"

namespace engine {

enum class InputEventType {
  Key,
  MouseButton,
  MouseMotion,
  JoypadButton,
  JoypadMotion,
  ScreenTouch,
  ScreenDrag,
  Action,  // injected action with a strength
  Text,    // text typed (UTF-8), for line edits
};

struct InputEvent {
  InputEventType type = InputEventType::Key;
  bool pressed = false;
  bool echo = false;  // key repeat
  int device = 0;     // pad instance / mouse id / touch finger group

  // Key
  int keycode = 0;   // SDL keycode
  int scancode = 0;  // SDL scancode
  int mods = 0;      // SDL KMOD_* bits

  // Mouse button / motion / touch: position in base-resolution (viewport) pixels
  int button = 0;
  int buttonMask = 0;
  bool doubleClick = false;
  Vec2 position;
  Vec2 relative;
  int touchIndex = 0;

  // Pad
  int joyButton = 0;
  int axis = 0;
  float axisValue = 0;

  // Action / text
  std::string action;
  float strength = 0;
  std::string text;

  bool isMouse() const { return type == InputEventType::MouseButton || type == InputEventType::MouseMotion; }
  bool isPad() const { return type == InputEventType::JoypadButton || type == InputEventType::JoypadMotion; }
  bool isTouch() const { return type == InputEventType::ScreenTouch || type == InputEventType::ScreenDrag; }
};

}  // namespace engine
