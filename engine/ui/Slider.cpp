/*
 * Turns pointer positions into values of a Range and steps it by wheel or by the left and right
 * actions. A press jumps to the pointer at once and starts a drag, motion counts only while m_drag
 * is set, and the release reports whether the value differs from the one at the press. Changes go
 * through setValue(), which snaps them and emits onValueChanged.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/input/InputEvent.h"
#include "engine/render/Canvas.h"
#include "engine/ui/Theme.h"

namespace engine {

namespace {
constexpr float kGrab = 6;
}

Slider::Slider(std::string name) : Range(std::move(name)) { setFocusMode(FocusMode::All); }

void Slider::setFromX(float x) {
  // Half the grab's width is left out at each end so that its centre follows the pointer: at width
  // 106, x = 53 gives (53 - 3) / 100 = 0.5.
  float usable = std::max(1.f, size().x - kGrab);
  double r = std::clamp(double((x - kGrab / 2) / usable), 0.0, 1.0);
  setValue(minValue() + r * (maxValue() - minValue()));
}

bool Slider::guiInput(const InputEvent& e) {
  if (isDisabled()) return e.isMouse();
  if (e.type == InputEventType::MouseButton && e.button == 1) {
    if (e.pressed) {
      m_drag = true;
      // Saved before setFromX(), so the jump made by the press itself counts as a change for
      // onDragEnded.
      m_dragStart = value();
      setFromX(e.position.x);
    } else if (m_drag) {
      m_drag = false;
      onDragEnded.emit(value() != m_dragStart);
    }
    return true;
  }
  if (e.type == InputEventType::MouseMotion && m_drag) {
    setFromX(e.position.x);
    return true;
  }
  if (e.type == InputEventType::MouseButton && e.pressed && (e.button == 4 || e.button == 5)) {
    // Without a step, one notch moves a twentieth of the range: 5 for 0 to 100.
    double st = step() > 0 ? step() : (maxValue() - minValue()) / 20;
    setValue(value() + (e.button == 4 ? st : -st));
    return true;
  }
  if (e.type == InputEventType::Action && e.pressed && (e.action == "ui_left" || e.action == "ui_right")) {
    double st = step() > 0 ? step() : (maxValue() - minValue()) / 20;
    setValue(value() + (e.action == "ui_right" ? st : -st));
    return true;
  }
  return false;
}

void Slider::drawControl(Canvas& canvas) {
  Theme* th = theme();
  if (!th) return;
  float cy = std::floor(size().y / 2);
  canvas.fillRect({kGrab / 2, cy - 1, size().x - kGrab, 3}, th->field.border);
  // Uses the same travel as setFromX(), so the grab is drawn where the pointer put it, apart from
  // snapping.
  float x = float(ratio()) * (size().x - kGrab);
  canvas.fillRect({kGrab / 2, cy - 1, x, 3}, isDisabled() ? th->textDisabledColor : th->accentColor);
  StyleBox g = m_hovered || hasFocus() || m_drag ? th->buttonHover : th->buttonNormal;
  g.draw(canvas, {x, cy - 5, kGrab, 11});
}

}  // namespace engine
