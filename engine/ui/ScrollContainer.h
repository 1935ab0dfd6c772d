#pragma once
// Shows a window onto its first child, which may be larger; the wheel and a scroll bar
// move it, children are clipped to the window, and a focused descendant is brought
// into view.
#include "engine/ui/Control.h"

namespace engine {

class ScrollContainer : public Control {
 public:
  explicit ScrollContainer(std::string name = "ScrollContainer");
  void setScrollEnabled(bool horizontal, bool vertical) { m_h = horizontal; m_v = vertical; }
  Vec2 scroll() const { return m_scroll; }
  void setScroll(Vec2 s);
  Vec2 maxScroll() const;
  // Scrolls the least amount that shows `c` (a descendant) whole.
  void ensureVisible(Control* c);
  float wheelStep = 24;

  Vec2 contentMinimumSize() const override;
  bool guiInput(const InputEvent& e) override;
  void descendantFocused(Control* c) override { ensureVisible(c); }
  void drawControl(Canvas& canvas) override;

 protected:
  void layoutChildren() override;

 private:
  Control* content() const;
  Vec2 viewSize() const;
  bool needsVBar() const;
  bool m_h = false, m_v = true;
  Vec2 m_scroll;
  bool m_dragging = false;
  float m_dragStart = 0, m_dragScroll = 0;
};

}  // namespace engine
