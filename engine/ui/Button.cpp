/*
 * Turns pointer and ui_accept input into presses, keeps the toggle state and draws the look that
 * fits it. A click and an accept action both end in press(), which toggles first, then runs
 * pressedAction() and emits onPressed last. Grouped buttons share a ButtonGroup, whose list
 * setGroup() maintains and setPressedNoSignal() uses to keep one button pressed. CheckBox keeps
 * the input and toggle logic and replaces only measuring and drawing.
 */
#include "engine/ui/Button.h"

#include <cmath>

#include "engine/input/InputEvent.h"
#include "engine/render/Canvas.h"
#include "engine/ui/Font.h"

namespace engine {

Button* ButtonGroup::pressedButton() const {
  for (auto& b : m_buttons)
    if (b && b->isPressed()) return b.get();
  return nullptr;
}

Button::Button(std::string name, std::string text) : Control(std::move(name)), m_text(std::move(text)) {
  setFocusMode(FocusMode::All);
}

Button::~Button() { setGroup(nullptr); }

std::string Button::displayedText() const {
  if (!m_translate) return m_text;
  Theme* th = theme();
  return th ? th->tr(m_text) : m_text;
}

void Button::setGroup(std::shared_ptr<ButtonGroup> g) {
  // Leaving a group also sweeps out entries whose button no longer exists.
  if (m_group) std::erase_if(m_group->m_buttons, [this](const Ref<Button>& b) { return !b.valid() || b.get() == this; });
  m_group = std::move(g);
  // Joining turns toggle mode on; leaving does not turn it off again.
  if (m_group) {
    m_group->m_buttons.emplace_back(this);
    m_toggle = true;
  }
}

void Button::setPressedNoSignal(bool on) {
  // Switching on releases the rest of the group without a report. Switching off touches this
  // button alone, so a group can end up with none pressed.
  if (on && m_group)
    for (auto& b : m_group->m_buttons)
      if (b && b.get() != this) b->m_pressed = false;
  m_pressed = on;
}

void Button::setPressed(bool on) {
  if (on == m_pressed) return;
  // The buttons about to be released are noted first, because setPressedNoSignal() clears their
  // flags. The flags are settled before the first handler runs, and the released buttons report
  // before this one.
  std::vector<Ref<Button>> released;
  if (on && m_group)
    for (auto& b : m_group->m_buttons)
      if (b && b.get() != this && b->m_pressed) released.push_back(b);
  setPressedNoSignal(on);
  for (auto& b : released)
    if (b) b->onToggled.emit(false);
  onToggled.emit(on);
}

void Button::press() {
  if (isDisabled()) return;
  // A handler or pressedAction() may delete this button, so the reference is tested before members
  // are used again.
  Ref<Button> self(this);
  // In a group without allowUnpress, pressing the pressed button leaves it pressed, but onPressed
  // is still emitted.
  if (m_toggle) {
    if (!m_pressed) setPressed(true);
    else if (!m_group || m_group->allowUnpress) setPressed(false);
  }
  if (!self) return;
  pressedAction();
  if (self) onPressed.emit();
}

void Button::setDisabled(bool d) {
  Control::setDisabled(d);
  if (d) {
    // Drops a press under way, so letting go of the mouse later does not count as a click.
    m_mouseDown = false;
    releaseFocus();
  }
}

bool Button::guiInput(const InputEvent& e) {
  // A disabled button still reports the left mouse button as handled.
  if (isDisabled()) return e.type == InputEventType::MouseButton && e.button == 1;
  if (e.type == InputEventType::MouseButton && e.button == 1) {
    if (e.pressed) {
      m_mouseDown = true;
      onButtonDown.emit();
      return true;
    }
    bool wasDown = m_mouseDown;
    m_mouseDown = false;
    if (wasDown) {
      onButtonUp.emit();
      // The press counts on release and only over the button, so dragging off cancels it;
      // onButtonUp is emitted either way.
      if (hasPoint(e.position)) press();
    }
    return true;
  }
  if (e.type == InputEventType::Action && e.pressed && e.action == "ui_accept") {
    press();
    return true;
  }
  return false;
}

ButtonState Button::drawState() const {
  if (isDisabled()) return ButtonState::Disabled;
  // A held mouse button looks pressed only while the pointer is over the control. Focus borrows
  // the hover look.
  if (m_pressed || (m_mouseDown && m_hovered)) return ButtonState::Pressed;
  if (m_hovered || hasFocus()) return ButtonState::Hover;
  return ButtonState::Normal;
}

StyleBox Button::style(ButtonState s) const {
  if (m_styles[size_t(s)]) return *m_styles[size_t(s)];
  Theme* th = theme();
  if (!th) return {};
  switch (s) {
    case ButtonState::Hover: return th->buttonHover;
    case ButtonState::Pressed: return th->buttonPressed;
    case ButtonState::Disabled: return th->buttonDisabled;
    default: return th->buttonNormal;
  }
}

Vec2 Button::contentMinimumSize() const {
  StyleBox st = style(ButtonState::Normal);
  float pad = st.contentMargin * 2;
  Vec2 m{pad, pad};
  Font* f = font();
  std::string t = displayedText();
  Vec2 ts = f && !t.empty() ? f->measure(t) : Vec2{};
  Vec2 is = iconDrawSize();
  // Adds 3 between text and icon, and 4 for the 2 pixel inset drawCaption() leaves at a side. Text
  // 40, icon 16 and margins of 5 give 10 + 40 + 16 + 3 + 4 = 73.
  m.x += ts.x + is.x + (ts.x > 0 && is.x > 0 ? 3 : 0) + (ts.x > 0 ? 4 : 0);
  m.y += std::max(ts.y, is.y);
  return {std::ceil(m.x), std::ceil(m.y)};
}

Vec2 Button::iconDrawSize() const {
  Rect2i src = m_icon.bounds();
  if (src.size.x <= 0 || src.size.y <= 0) return {};
  // A custom icon size counts only when both sides are above 0.
  return m_iconSize.x > 0 && m_iconSize.y > 0 ? m_iconSize : src.size.toVec2();
}

Color Button::captionColor() const {
  Theme* th = theme();
  if (!th) return {};
  if (isDisabled()) return th->textDisabledColor;
  return th->textColor;
}

void Button::drawCaption(Canvas& canvas, const Rect2& area, Color c) {
  Font* f = font();
  std::string t = displayedText();
  Vec2 ts = f && !t.empty() ? f->measure(t) : Vec2{};
  Vec2 is = iconDrawSize();
  float gap = ts.x > 0 && is.x > 0 ? 3 : 0;
  float total = ts.x + is.x + gap;
  float x = m_align == HAlign::Left ? area.position.x + 2
            : m_align == HAlign::Right ? area.end().x - total - 2
                                       : area.position.x + std::floor((area.size.x - total) / 2);
  if (is.x > 0) {
    Rect2i src = m_icon.bounds();
    canvas.drawTextureRect(*m_icon.texture, {src.position.toVec2(), src.size.toVec2()},
                           {{x, area.position.y + std::floor((area.size.y - is.y) / 2)}, is},
                           isDisabled() ? Color{1, 1, 1, 0.5f} : Color{});
    x += is.x + gap;
  }
  if (f && !t.empty()) f->drawLine(canvas, t, {x, area.position.y + std::floor((area.size.y - ts.y) / 2)}, c);
}

void Button::drawControl(Canvas& canvas) {
  // A flat button shows its background only when it is not in the normal state.
  if (!m_flat || drawState() != ButtonState::Normal) style(drawState()).draw(canvas, Rect2({}, size()));
  float m = style(ButtonState::Normal).contentMargin;
  drawCaption(canvas, Rect2({m, m}, size() - Vec2{2 * m, 2 * m}), captionColor());
}

CheckBox::CheckBox(std::string name, std::string text) : Button(std::move(name), std::move(text)) {
  setToggleMode(true);
  setTextAlign(HAlign::Left);
}

Vec2 CheckBox::contentMinimumSize() const {
  Font* f = font();
  std::string t = displayedText();
  Vec2 ts = f && !t.empty() ? f->measure(t) : Vec2{};
  return {std::ceil(12 + (ts.x > 0 ? 4 + ts.x : 0)), std::max(12.f, ts.y)};
}

void CheckBox::drawControl(Canvas& canvas) {
  Theme* th = theme();
  if (!th) return;
  float y = std::floor((size().y - 10) / 2);
  // The box spans x 1 to 11, the 4 pixel mark sits 3 pixels inside it and the caption starts at
  // 15.
  Rect2 box(1, y, 10, 10);
  th->field.draw(canvas, box);
  if (m_hovered && !isDisabled()) canvas.drawRect(box, th->buttonHover.border);
  if (isPressed()) canvas.fillRect({4, y + 3, 4, 4}, isDisabled() ? th->textDisabledColor : th->accentColor);
  Font* f = font();
  std::string t = displayedText();
  if (f && !t.empty()) f->drawLine(canvas, t, {15, std::floor((size().y - f->measure(t).y) / 2)}, captionColor());
}

}  // namespace engine
