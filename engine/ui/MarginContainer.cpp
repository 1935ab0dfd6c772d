/*
 * Measures and places all visible child Controls in one shared rectangle, so several children
 * overlap rather than stack; both passes read the insets through margins(), which a derived class
 * can override.
 */
#include "engine/ui/MarginContainer.h"

namespace engine {

MarginContainer::MarginContainer(std::string name, float all) : Control(std::move(name)), m_m{all, all, all, all} {
  setMouseFilter(MouseFilter::Pass);
}

Vec2 MarginContainer::contentMinimumSize() const {
  Vec2 m;
  for (auto& c : children())
    if (auto* ctl = kindCast<Control>(c.get()); ctl && ctl->isVisible()) {
      Vec2 cm = ctl->minimumSize();
      m = {std::max(m.x, cm.x), std::max(m.y, cm.y)};
    }
  auto mg = margins();
  return {m.x + mg[0] + mg[2], m.y + mg[1] + mg[3]};
}

void MarginContainer::layoutChildren() {
  auto mg = margins();
  // Clamped at zero: a control 10 wide with side margins of 8 and 8 gives an inner width of 0, not
  // -6.
  Rect2 inner(mg[0], mg[1], std::max(0.f, size().x - mg[0] - mg[2]), std::max(0.f, size().y - mg[1] - mg[3]));
  for (auto& c : children())
    if (auto* ctl = kindCast<Control>(c.get()); ctl && ctl->isVisible()) fitChild(ctl, inner);
}

}  // namespace engine
