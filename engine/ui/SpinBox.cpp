/*
 * Couples a numeric Range with a text field: the value decides, and typed text is only a proposal
 * until applyText() parses it. Submitting or leaving the field applies the text, and the stepping
 * keys and arrow buttons do so before they add a step, so a number just typed is the one stepped
 * from. A changed value comes back through onValueChanged to refreshText(), which sets the text
 * without a text signal, so the two do not loop.
 */
#include "engine/ui/SpinBox.h"

#include <SDL.h>

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/input/InputEvent.h"
#include "engine/render/Canvas.h"
#include "engine/ui/Theme.h"

namespace engine {

namespace {
constexpr float kArrowW = 10;

// Catches the stepping keys before LineEdit sees them and hands everything else on. While it sits
// in a SpinBox, left and right therefore change the value instead of reaching the text field.
class SpinField : public LineEdit {
 public:
  SpinField() : LineEdit("Field") {}
  SpinBox* box() const { return dynamic_cast<SpinBox*>(parent()); }
  bool guiInput(const InputEvent& e) override {
    SpinBox* b = box();
    if (b && e.type == InputEventType::Key && e.pressed && (e.keycode == SDLK_PAGEUP || e.keycode == SDLK_PAGEDOWN)) {
      b->applyText();
      b->setValue(b->value() + (e.keycode == SDLK_PAGEUP ? 1 : -1) * std::max(b->step(), 1e-9));
      return true;
    }
    if (b && e.type == InputEventType::Action && e.pressed && (e.action == "ui_left" || e.action == "ui_right")) {
      b->applyText();
      b->setValue(b->value() + (e.action == "ui_right" ? 1 : -1) * std::max(b->step(), 1e-9));
      return true;
    }
    return LineEdit::guiInput(e);
  }
};
}  // namespace

SpinBox::SpinBox(std::string name) : Range(std::move(name)) {
  setMouseFilter(MouseFilter::Pass);
  m_edit = makeChild<SpinField>();
  m_edit->setAllowedCharacters("[0-9.\\-]");
  m_edit->onTextSubmitted.connect(this, [this](const std::string&) { applyText(); });
  m_edit->onFocusExited.connect(this, [this] { applyText(); });
  onValueChanged.connect(this, [this](double) { refreshText(); });
  // No change signal has fired yet, so without this call the field would start out empty.
  refreshText();
}

std::string SpinBox::formatted(double v) const {
  int d = m_decimals;
  if (d < 0) {
    d = 0;
    // Looks for the fewest decimals, at most 6, that make the step whole: 0.25 is 2.5 at one digit
    // and 25 at two, so d ends at 2. A step of 0 shows none.
    double s = step();
    while (d < 6 && s > 0 && std::fabs(s * std::pow(10.0, d) - std::round(s * std::pow(10.0, d))) > 1e-9) ++d;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", d, v);
  return std::string(buf) + m_suffix;
}

void SpinBox::refreshText() {
  if (m_edit) m_edit->setText(formatted(value()));
}

void SpinBox::applyText() {
  std::string t = m_edit->text();
  // The field shows the suffix, so it is cut before parsing; if the user deleted it, the text is
  // parsed as it stands.
  if (!m_suffix.empty() && t.size() >= m_suffix.size() && t.ends_with(m_suffix)) t.resize(t.size() - m_suffix.size());
  double v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // The number must use up the whole text: "12-3" stops at the dash and is rejected, leaving the
  // value as it was.
  if (ec == std::errc() && p == t.data() + t.size() && std::isfinite(v)) setValue(v);
  // Needed even when the text was rejected or gave the same value, since onValueChanged stays
  // silent then and the field would keep what was typed.
  refreshText();
}

Vec2 SpinBox::contentMinimumSize() const {
  Vec2 m = m_edit->minimumSize();
  return {m.x + kArrowW, m.y};
}

void SpinBox::layoutChildren() { m_edit->fitInto({0, 0, std::max(0.f, size().x - kArrowW), size().y}); }

bool SpinBox::guiInput(const InputEvent& e) {
  if (isDisabled()) return e.isMouse();
  if (e.type == InputEventType::MouseButton && e.pressed && e.button == 1 && e.position.x >= size().x - kArrowW) {
    applyText();
    // The upper half of the arrow strip steps up, the lower half down.
    setValue(value() + (e.position.y < size().y / 2 ? 1 : -1) * std::max(step(), 1e-9));
    return true;
  }
  // The wheel counts only while the field has focus; otherwise it is returned unhandled, so
  // rolling over the box does not alter the value.
  if (e.type == InputEventType::MouseButton && e.pressed && (e.button == 4 || e.button == 5) && m_edit->hasFocus()) {
    setValue(value() + (e.button == 4 ? 1 : -1) * std::max(step(), 1e-9));
    return true;
  }
  return false;
}

void SpinBox::drawControl(Canvas& canvas) {
  Theme* th = theme();
  if (!th) return;
  Rect2 a(size().x - kArrowW, 0, kArrowW, size().y);
  th->buttonNormal.draw(canvas, a);
  float cx = a.position.x + kArrowW / 2, h = size().y;
  Color c = isDisabled() ? th->textDisabledColor : th->textColor;
  canvas.fillPolygon({{cx, h * 0.18f}, {cx + 3, h * 0.4f}, {cx - 3, h * 0.4f}}, c);
  canvas.fillPolygon({{cx - 3, h * 0.6f}, {cx + 3, h * 0.6f}, {cx, h * 0.82f}}, c);
}

}  // namespace engine
