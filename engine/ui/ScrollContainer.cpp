/*
 * Scrolls by moving one child: m_scroll is how far the window lies into the content, and
 * layoutChildren() places the child at its negative. The limits are worked out anew from the
 * child's minimum size and viewSize(), so they follow content that grows or shrinks. Wheel, bar
 * drag and ensureVisible() all go through setScroll(), which rounds, clamps and lays out.
 */
#include "engine/ui/ScrollContainer.h"

#include <cmath>

#include "engine/input/InputEvent.h"
#include "engine/render/Canvas.h"
#include "engine/ui/Theme.h"

namespace engine {

ScrollContainer::ScrollContainer(std::string name) : Control(std::move(name)) {
  setClipsContents(true);
  setMouseFilter(MouseFilter::Pass);
}

Control* ScrollContainer::content() const {
  for (auto& c : children())
    if (auto* ctl = kindCast<Control>(c.get()); ctl && ctl->isVisible()) return ctl;
  return nullptr;
}

bool ScrollContainer::needsVBar() const {
  Control* c = content();
  // Compares with the full height rather than viewSize(), which itself calls this method and would
  // recurse.
  return m_v && c && c->minimumSize().y > size().y;
}

Vec2 ScrollContainer::viewSize() const {
  Theme* th = theme();
  float bar = needsVBar() ? (th ? th->scrollbarWidth : 4) + 1 : 0;
  return {std::max(0.f, size().x - bar), size().y};
}

Vec2 ScrollContainer::contentMinimumSize() const {
  Control* c = content();
  if (!c) return {};
  Vec2 m = c->minimumSize();
  // An axis that scrolls asks for no room, since the content may exceed it; a fixed axis passes on
  // the child's need.
  return {m_h ? 0 : m.x, m_v ? 0 : m.y};
}

Vec2 ScrollContainer::maxScroll() const {
  Control* c = content();
  if (!c) return {};
  Vec2 m = c->minimumSize(), v = viewSize();
  return {m_h ? std::max(0.f, m.x - v.x) : 0, m_v ? std::max(0.f, m.y - v.y) : 0};
}

void ScrollContainer::setScroll(Vec2 s) {
  Vec2 mx = maxScroll();
  m_scroll = {std::clamp(std::round(s.x), 0.f, mx.x), std::clamp(std::round(s.y), 0.f, mx.y)};
  layoutChildren();
}

void ScrollContainer::layoutChildren() {
  Control* c = content();
  if (!c) return;
  Vec2 mx = maxScroll();
  m_scroll = {std::clamp(m_scroll.x, 0.f, mx.x), std::clamp(m_scroll.y, 0.f, mx.y)};
  Vec2 m = c->minimumSize(), v = viewSize();
  // On a scrolling axis the child gets at least the view's size, so small content still fills it;
  // on a fixed axis it gets exactly the view.
  Vec2 sz{m_h ? std::max(m.x, v.x) : v.x, m_v ? std::max(m.y, v.y) : v.y};
  c->fitInto({-m_scroll, sz});
}

void ScrollContainer::ensureVisible(Control* c) {
  if (!c || !isAncestorOf(c)) return;
  // Places the content for the current scroll first, because the offsets below are measured from
  // where the child now lies.
  layoutChildren();
  Rect2 sr = c->screenRect();
  // Brings both corners into this control's own space, where the view runs from 0 to v: a top edge
  // at -12 lowers the scroll by 12.
  Transform2D inv = screenTransform().affineInverse();
  Vec2 a = inv.xform(sr.position), b = inv.xform(sr.end());
  Vec2 v = viewSize();
  Vec2 s = m_scroll;
  if (m_v) {
    if (b.y > v.y) s.y += b.y - v.y;
    if (a.y < 0) s.y += a.y;
  }
  if (m_h) {
    if (b.x > v.x) s.x += b.x - v.x;
    if (a.x < 0) s.x += a.x;
  }
  setScroll(s);
}

bool ScrollContainer::guiInput(const InputEvent& e) {
  if (e.type == InputEventType::MouseButton && e.pressed && (e.button == 4 || e.button == 5)) {
    Vec2 before = m_scroll;
    setScroll(m_scroll + Vec2{0, e.button == 4 ? -wheelStep : wheelStep});
    // The wheel is taken whenever there is vertical room to scroll, even at either end, so the
    // event is not reported unhandled there.
    return !(before == m_scroll) || maxScroll().y > 0;
  }
  if (e.type == InputEventType::MouseButton && e.button == 1) {
    if (e.pressed && needsVBar() && e.position.x >= viewSize().x) {
      m_dragging = true;
      m_dragStart = e.position.y;
      m_dragScroll = m_scroll.y;
      return true;
    }
    if (!e.pressed && m_dragging) {
      m_dragging = false;
      return true;
    }
  }
  if (e.type == InputEventType::MouseMotion && m_dragging) {
    Control* c = content();
    float contentH = c ? std::max(1.f, c->minimumSize().y) : 1;
    // Pointer travel is scaled by content height over window height: with content 400 in a window
    // of 100, dragging by 10 scrolls by 40. Working from the scroll at the press keeps clamped
    // moves from adding up to an offset.
    setScroll({m_scroll.x, m_dragScroll + (e.position.y - m_dragStart) * contentH / std::max(1.f, size().y)});
    return true;
  }
  return false;
}

void ScrollContainer::drawControl(Canvas& canvas) {
  if (!needsVBar()) return;
  Theme* th = theme();
  if (!th) return;
  Control* c = content();
  float contentH = std::max(1.f, c->minimumSize().y);
  float h = size().y;
  // The bar is to the window as the window is to the content: 100 over 400 gives 25, with a floor
  // of 8 to keep it large enough to grab.
  float barH = std::max(8.f, h * h / contentH);
  float y = (h - barH) * (maxScroll().y > 0 ? m_scroll.y / maxScroll().y : 0);
  float w = th->scrollbarWidth;
  canvas.fillRect({size().x - w, 0, w, h}, Color{0, 0, 0, 0.3f});
  canvas.fillRect({size().x - w, y, w, barH}, th->scrollbarColor);
}

}  // namespace engine
