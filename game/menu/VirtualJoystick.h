#pragma once
// The on-screen stick for touch screens. It follows one finger inside its own
// rectangle, shows a ring and a knob under it, and turns the finger's offset from the
// ring's centre into an output with a dead zone and a clamp: (offset - dir * deadzone) /
// (clamp - deadzone), 0 at the dead zone's edge and length 1 at the clamp. The output
// presses four actions with its components as strengths, so the game reads the stick
// like any other input. A touch that starts on the jetpack button is left to it; any
// further finger outside the stick presses "SECONDARY" until a further finger lifts.
#include <functional>
#include <optional>
#include <string>

#include "engine/input/InputEvent.h"
#include "engine/ui/Control.h"

namespace game {

class VirtualJoystick : public engine::Control {
 public:
  enum class JoystickMode { FIXED, DYNAMIC };
  enum class VisibilityMode { ALWAYS, TOUCHSCREEN_ONLY };

  struct Hooks {
    // Feeds an action event (pressed or released, with its strength) into the input.
    std::function<void(const engine::InputEvent&)> feed;
    // "SECONDARY" of the touch buttons: its pressed flag and the press or release.
    std::function<bool()> secondaryPressed;
    std::function<void(bool pressed)> setSecondary;
    // The jetpack touch button's rectangle on the screen, when there is one.
    std::function<std::optional<engine::Rect2>()> jetpackArea;
    bool touchScreen = false;
  };

  explicit VirtualJoystick(std::string name, Hooks hooks);

  engine::Color pressed_color{0.6f, 0.6f, 0.6f, 0.8f};
  float deadzone_size = 10;
  float clampzone_size = 75;
  JoystickMode joystick_mode = JoystickMode::DYNAMIC;
  VisibilityMode visibility_mode = VisibilityMode::TOUCHSCREEN_ONLY;
  bool use_input_actions = true;
  std::string action_left = "ui_left", action_right = "ui_right", action_up = "ui_up", action_down = "ui_down";

  bool is_pressed() const { return m_pressed; }
  engine::Vec2 get_output() const { return m_output; }
  int touchIndex() const { return m_touch_index; }

  // The output for a knob offset (after the clamp) with these zones.
  static engine::Vec2 outputFor(engine::Vec2 offset, float deadzone, float clampzone);

  void ready() override;
  void input(const engine::InputEvent& e) override;
  void drawControl(engine::Canvas& canvas) override;

  // The ring: its place (local to the stick) and size; the knob follows the finger.
  engine::Vec2 basePosition;
  engine::Vec2 baseSize{64, 64};
  engine::Vec2 tipOffset;  // from the ring's centre

 private:
  bool handle(const engine::InputEvent& e);
  void update_joystick(engine::Vec2 point);
  void update_input_actions();
  void reset();
  void setAction(const std::string& action, float strength, bool& held);
  bool isBadArea(engine::Vec2 p) const;
  bool insideArea(engine::Vec2 p) const;
  bool insideBase(engine::Vec2 p) const;
  engine::Vec2 baseCentre() const;  // on the screen

  Hooks m_hooks;
  bool m_pressed = false;
  engine::Vec2 m_output;
  int m_touch_index = -1;
  engine::Vec2 m_defaultBasePosition;
  engine::Color m_color{1, 1, 1, 0};
  bool m_left = false, m_right = false, m_up = false, m_down = false;
};

}  // namespace game
