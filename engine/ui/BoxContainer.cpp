/*
 * Measures and places a run of children along one axis, using the same code for rows and columns.
 * The minimum size and the layout both start from visibleChildren(), so they agree on which
 * children count and how many gaps lie between them. Layout adds up the minimums first and then
 * hands out what is left of the container's own size.
 */
#include "engine/ui/BoxContainer.h"

#include <cmath>

#include "engine/ui/Theme.h"

namespace engine {

BoxContainer::BoxContainer(std::string name, bool vertical) : Control(std::move(name)), m_vertical(vertical) {
  setMouseFilter(MouseFilter::Pass);
}

float BoxContainer::separation() const {
  if (m_sep >= 0) return m_sep;
  Theme* th = theme();
  return th ? th->separation : 4;
}

std::vector<Control*> BoxContainer::visibleChildren() const {
  std::vector<Control*> out;
  for (auto& c : children())
    if (auto* ctl = kindCast<Control>(c.get()); ctl && ctl->isVisible()) out.push_back(ctl);
  return out;
}

Vec2 BoxContainer::contentMinimumSize() const {
  auto kids = visibleChildren();
  float along = 0, across = 0;
  for (Control* c : kids) {
    Vec2 m = c->minimumSize();
    along += m_vertical ? m.y : m.x;
    across = std::max(across, m_vertical ? m.x : m.y);
  }
  // n children have n - 1 gaps, and an empty run must not reach size() - 1.
  if (kids.size() > 1) along += separation() * float(kids.size() - 1);
  return m_vertical ? Vec2{across, along} : Vec2{along, across};
}

void BoxContainer::layoutChildren() {
  auto kids = visibleChildren();
  if (kids.empty()) return;
  float sep = separation();
  float avail = m_vertical ? size().y : size().x;
  float across = m_vertical ? size().x : size().y;
  std::vector<float> mins;
  float total = sep * float(kids.size() - 1), ratios = 0;
  for (Control* c : kids) {
    Vec2 m = c->minimumSize();
    mins.push_back(m_vertical ? m.y : m.x);
    total += mins.back();
    int flags = m_vertical ? c->sizeFlagsV() : c->sizeFlagsH();
    if (flags & SizeExpand) ratios += c->stretchRatio();
  }
  // Never negative: when the minimums do not fit, the children keep them and run past the end.
  float extra = std::max(0.f, avail - total);
  float pos = 0;
  if (ratios == 0) pos = m_align == BoxAlign::Center ? std::floor(extra / 2) : m_align == BoxAlign::End ? extra : 0;
  for (size_t i = 0; i < kids.size(); ++i) {
    Control* c = kids[i];
    float len = mins[i];
    int flags = m_vertical ? c->sizeFlagsV() : c->sizeFlagsH();
    // With 100 pixels, two minimums of 20 and a separation of 4, extra is 56; ratios 1 and 2 add
    // 18 and 37, and the pixel lost to rounding stays free at the end.
    if (ratios > 0 && (flags & SizeExpand)) len += std::floor(extra * c->stretchRatio() / ratios);
    Rect2 slot = m_vertical ? Rect2(0, pos, across, len) : Rect2(pos, 0, len, across);
    // Along the axis the slot is the child's; across it the size flags decide.
    int keepH = c->sizeFlagsH(), keepV = c->sizeFlagsV();
    // fitChild() reads the flags of both axes, so fill is forced along the run for this call and
    // the child's own flags are put back after it.
    if (m_vertical) c->setSizeFlagsV(keepV | SizeFill); else c->setSizeFlagsH(keepH | SizeFill);
    fitChild(c, slot);
    c->setSizeFlagsH(keepH);
    c->setSizeFlagsV(keepV);
    pos += len + sep;
  }
}

}  // namespace engine
