/*
 * Arranges visible child controls in a grid, filling each row from left to right. measure derives
 * column widths and row heights from the children's minimum sizes, and both the reported minimum
 * size and the layout start from it, so they agree. Layout then hands spare room to expanding
 * tracks and places each child in its slot through fitChild.
 */
#include "engine/ui/GridContainer.h"

#include <cmath>

namespace engine {

GridContainer::GridContainer(std::string name, int columns) : Control(std::move(name)), m_columns(std::max(1, columns)) {
  setMouseFilter(MouseFilter::Pass);
}

std::vector<Control*> GridContainer::cells() const {
  std::vector<Control*> out;
  // Hidden children are dropped before indexing, so they leave no gap and later children move up a
  // cell.
  for (auto& c : children())
    if (auto* ctl = kindCast<Control>(c.get()); ctl && ctl->isVisible()) out.push_back(ctl);
  return out;
}

void GridContainer::measure(std::vector<float>& colW, std::vector<float>& rowH) const {
  auto cs = cells();
  size_t cols = size_t(m_columns);
  // Fewer children than columns create only as many columns as there are children, so unused ones
  // add no separation.
  colW.assign(std::min(cols, cs.size()), 0);
  // Rounds up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
  rowH.assign((cs.size() + cols - 1) / cols, 0);
  for (size_t i = 0; i < cs.size(); ++i) {
    Vec2 m = cs[i]->minimumSize();
    colW[i % cols] = std::max(colW[i % cols], m.x);
    rowH[i / cols] = std::max(rowH[i / cols], m.y);
  }
}

Vec2 GridContainer::contentMinimumSize() const {
  std::vector<float> colW, rowH;
  measure(colW, rowH);
  float w = 0, h = 0;
  for (float c : colW) w += c;
  for (float r : rowH) h += r;
  if (colW.size() > 1) w += m_hsep * float(colW.size() - 1);
  if (rowH.size() > 1) h += m_vsep * float(rowH.size() - 1);
  return {w, h};
}

void GridContainer::layoutChildren() {
  auto cs = cells();
  // Also keeps `lens.size() - 1` below from wrapping around on an empty list.
  if (cs.empty()) return;
  std::vector<float> colW, rowH;
  measure(colW, rowH);
  size_t cols = size_t(m_columns);
  std::vector<bool> colExp(colW.size(), false), rowExp(rowH.size(), false);
  for (size_t i = 0; i < cs.size(); ++i) {
    if (cs[i]->sizeFlagsH() & SizeExpand) colExp[i % cols] = true;
    if (cs[i]->sizeFlagsV() & SizeExpand) rowExp[i / cols] = true;
  }
  auto spread = [](std::vector<float>& lens, const std::vector<bool>& exp, float avail, float sep) {
    float total = sep * float(lens.size() - 1);
    int n = 0;
    for (size_t i = 0; i < lens.size(); ++i) {
      total += lens[i];
      n += exp[i];
    }
    float extra = avail - total;
    if (n == 0 || extra <= 0) return;
    // Shares are floored to whole units: 10 spare among 3 columns adds 3 to each and leaves 1
    // unused at the end.
    for (size_t i = 0; i < lens.size(); ++i)
      if (exp[i]) lens[i] += std::floor(extra / float(n));
  };
  spread(colW, colExp, size().x, m_hsep);
  spread(rowH, rowExp, size().y, m_vsep);
  float y = 0;
  for (size_t r = 0; r < rowH.size(); ++r) {
    float x = 0;
    for (size_t c = 0; c < colW.size(); ++c) {
      size_t i = r * cols + c;
      if (i >= cs.size()) break;
      fitChild(cs[i], {x, y, colW[c], rowH[r]});
      x += colW[c] + m_hsep;
    }
    y += rowH[r] + m_vsep;
  }
}

}  // namespace engine
