/*
 * Divides a control between its first two visible child controls and lets the mouse drag the gap
 * between them. parts() picks the children anew on every call and clamped() turns the stored
 * offset into a legal one; layout, hit testing and drawing go through both, so the grip is drawn
 * where the gap is. The stored m_offset may be out of range or negative until clamped() reads it.
 */
#include "engine/ui/SplitContainer.h"

#include "engine/input/InputEvent.h"
#include "engine/render/Canvas.h"
#include "engine/ui/Theme.h"

namespace engine {

SplitContainer::SplitContainer(std::string name, bool vertical) : Control(std::move(name)), m_vertical(vertical) {
  setMouseFilter(MouseFilter::Pass);
}

// Hidden children and nodes that are not controls are skipped, so hiding one of two parts leaves a
// single part that gets the whole area. A third visible control is ignored.
std::vector<Control*> SplitContainer::parts() const {
  std::vector<Control*> out;
  for (auto& c : children())
    if (auto* ctl = kindCast<Control>(c.get()); ctl && ctl->isVisible() && out.size() < 2) out.push_back(ctl);
  return out;
}

Vec2 SplitContainer::contentMinimumSize() const {
  auto p = parts();
  Vec2 m;
  for (Control* c : p) {
    Vec2 cm = c->minimumSize();
    if (m_vertical) m = {std::max(m.x, cm.x), m.y + cm.y};
    else m = {m.x + cm.x, std::max(m.y, cm.y)};
  }
  // The gap takes space only when there are two parts to separate.
  if (p.size() == 2) (m_vertical ? m.y : m.x) += dividerThickness;
  return m;
}

float SplitContainer::clamped() const {
  auto p = parts();
  float len = m_vertical ? size().y : size().x;
  if (p.size() < 2) return len;
  float min0 = m_vertical ? p[0]->minimumSize().y : p[0]->minimumSize().x;
  float min1 = m_vertical ? p[1]->minimumSize().y : p[1]->minimumSize().x;
  // A negative offset means centred: a length of 206 with a divider of 6 gives 100 to each side.
  float o = m_offset < 0 ? (len - dividerThickness) / 2 : m_offset;
  // The outer max makes the first child's minimum win when the space is too small for both; the
  // second child is then squeezed.
  return std::max(min0, std::min(o, len - dividerThickness - min1));
}

void SplitContainer::layoutChildren() {
  auto p = parts();
  if (p.empty()) return;
  if (p.size() == 1) {
    fitChild(p[0], {{}, size()});
    return;
  }
  // Whole pixels for the split; the second child gets what is left, so no space is lost to the
  // rounding.
  float o = std::floor(clamped());
  float rest = (m_vertical ? size().y : size().x) - o - dividerThickness;
  if (m_vertical) {
    fitChild(p[0], {0, 0, size().x, o});
    fitChild(p[1], {0, o + dividerThickness, size().x, rest});
  } else {
    fitChild(p[0], {0, 0, o, size().y});
    fitChild(p[1], {o + dividerThickness, 0, rest, size().y});
  }
}

bool SplitContainer::guiInput(const InputEvent& e) {
  float at = m_vertical ? e.position.y : e.position.x;
  if (e.type == InputEventType::MouseButton && e.button == 1) {
    float o = clamped();
    if (e.pressed && at >= o && at < o + dividerThickness) {
      m_drag = true;
      return true;
    }
    // The release ends the drag wherever the pointer is, not just over the divider.
    if (!e.pressed && m_drag) {
      m_drag = false;
      return true;
    }
  }
  if (e.type == InputEventType::MouseMotion && m_drag) {
    m_offset = at - dividerThickness / 2;
    // clamped() reads m_offset, so the raw pointer position has to be stored first; listeners then
    // receive the limited value.
    m_offset = clamped();
    layoutChildren();
    onDragged.emit(m_offset);
    return true;
  }
  return false;
}

void SplitContainer::drawControl(Canvas& canvas) {
  if (parts().size() < 2) return;
  Theme* th = theme();
  float o = std::floor(clamped());
  Color c = th ? th->panel.border : Color{0.4f, 0.4f, 0.4f, 1};
  if (m_vertical) canvas.fillRect({size().x / 2 - 8, o + dividerThickness / 2 - 1, 16, 2}, c);
  else canvas.fillRect({o + dividerThickness / 2 - 1, size().y / 2 - 8, 2, 16}, c);
}

}  // namespace engine
