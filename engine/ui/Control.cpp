/*
 * Positions, sizes and draws UI nodes and looks up what they take from their ancestors. layout()
 * works downward: it settles the control's own size, lets layoutChildren() place the children and
 * then recurses, so children are placed against a parent size that is already settled.
 * setPosition() and setSize() also shift the anchor offsets, while fitInto() writes a layout
 * result and leaves them alone. Theme, font, layer and clip area are found by climbing the parents
 * on each call, so no cached copy has to be refreshed when a node moves.
 */
#include "engine/ui/Control.h"

#include <SDL.h>

#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/render/Canvas.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UiRoot.h"

namespace engine {

Control::Control(std::string name) : CanvasItem(std::move(name)) { addKind(KindControl); }
Control::~Control() = default;

void Control::setPosition(Vec2 p) {
  // The offsets move along with the position; otherwise the next applyAnchors() would put the
  // control back.
  if (m_useAnchors) {
    Vec2 d = p - m_position;
    m_offset[0] += d.x;
    m_offset[2] += d.x;
    m_offset[1] += d.y;
    m_offset[3] += d.y;
  }
  m_position = p;
}

void Control::setSize(Vec2 s) {
  Vec2 mn = minimumSize();
  s = {std::max(s.x, mn.x), std::max(s.y, mn.y)};
  // Only the right and bottom offsets take the change, so the left and top edges stay where they
  // are.
  if (m_useAnchors) {
    m_offset[2] += s.x - m_size.x;
    m_offset[3] += s.y - m_size.y;
  }
  bool changed = !(s == m_size);
  m_size = s;
  if (changed) onResized.emit();
}

void Control::setRect(const Rect2& r) {
  setPosition(r.position);
  setSize(r.size);
}

void Control::fitInto(const Rect2& r) {
  // Takes the rectangle as it is, without a minimum check; the callers here clamp it first.
  m_position = r.position;
  bool changed = !(r.size == m_size);
  m_size = r.size;
  if (changed) onResized.emit();
}

Vec2 Control::minimumSize() const {
  Vec2 c = contentMinimumSize();
  return {std::max(c.x, m_customMin.x), std::max(c.y, m_customMin.y)};
}

void Control::setAnchors(float l, float t, float r, float b) {
  m_anchor = {l, t, r, b};
  m_useAnchors = true;
}

void Control::setOffsets(float l, float t, float r, float b) {
  m_offset = {l, t, r, b};
  m_useAnchors = true;
}

void Control::setAnchorsPreset(AnchorPreset p, float m) {
  // Presets keep the current size, or the minimum where that is larger, and m is the gap to the
  // edges. A 50 x 20 control with m 4 at BottomRight gets the offsets -54, -24, -4, -4. Center
  // ignores m.
  Vec2 mn = minimumSize();
  float w = std::max(m_size.x, mn.x), h = std::max(m_size.y, mn.y);
  switch (p) {
    case AnchorPreset::TopLeft: setAnchors(0, 0, 0, 0); setOffsets(m, m, m + w, m + h); break;
    case AnchorPreset::TopRight: setAnchors(1, 0, 1, 0); setOffsets(-m - w, m, -m, m + h); break;
    case AnchorPreset::BottomLeft: setAnchors(0, 1, 0, 1); setOffsets(m, -m - h, m + w, -m); break;
    case AnchorPreset::BottomRight: setAnchors(1, 1, 1, 1); setOffsets(-m - w, -m - h, -m, -m); break;
    case AnchorPreset::Center: setAnchors(.5f, .5f, .5f, .5f); setOffsets(-w / 2, -h / 2, w / 2, h / 2); break;
    case AnchorPreset::FullRect: setAnchors(0, 0, 1, 1); setOffsets(m, m, -m, -m); break;
    case AnchorPreset::TopWide: setAnchors(0, 0, 1, 0); setOffsets(m, m, -m, m + h); break;
    case AnchorPreset::BottomWide: setAnchors(0, 1, 1, 1); setOffsets(m, -m - h, -m, -m); break;
    case AnchorPreset::LeftWide: setAnchors(0, 0, 0, 1); setOffsets(m, m, m + w, -m); break;
    case AnchorPreset::RightWide: setAnchors(1, 0, 1, 1); setOffsets(-m - w, m, -m, -m); break;
  }
}

Vec2 Control::anchorParentSize() const {
  // Without a parent control the viewport is the reference, and outside a tree the size is zero.
  if (auto* p = parentControl()) return p->size();
  return tree() ? tree()->viewportSize() : Vec2{};
}

void Control::applyAnchors() {
  if (!m_useAnchors) return;
  Vec2 P = anchorParentSize();
  // Each edge is its anchor times the parent's size plus its offset: anchor 1 and offset -54 in a
  // parent 200 wide give 146.
  float l = m_anchor[0] * P.x + m_offset[0], t = m_anchor[1] * P.y + m_offset[1];
  float r = m_anchor[2] * P.x + m_offset[2], b = m_anchor[3] * P.y + m_offset[3];
  Vec2 mn = minimumSize();
  Vec2 s{std::max(r - l, mn.x), std::max(b - t, mn.y)};
  // A centred control grows both ways when its content outgrows the offsets.
  const bool autoH = m_grow[0] == Grow::Auto, autoV = m_grow[1] == Grow::Auto;
  // Edges at 90 and 110 with a minimum width of 30 lack 10 pixels, so l moves to 85 and the
  // control spans 85 to 115, still centred on 100.
  if (autoH && m_anchor[0] == m_anchor[2] && m_anchor[0] == 0.5f) l -= (s.x - (r - l)) / 2;
  if (autoV && m_anchor[1] == m_anchor[3] && m_anchor[1] == 0.5f) t -= (s.y - (b - t)) / 2;
  // One pinned to the right or bottom edge grows away from it, so it stays on screen.
  if (autoH && m_anchor[0] == m_anchor[2] && m_anchor[0] == 1.f) l -= s.x - (r - l);
  if (autoV && m_anchor[1] == m_anchor[3] && m_anchor[1] == 1.f) t -= s.y - (b - t);
  fitInto({{l, t}, s});
}

void Control::layout() {
  // A control with a parent control is placed by that parent's layoutChildren() instead.
  if (!parentControl()) applyAnchors();
  Vec2 mn = minimumSize();
  // The minimum may exceed the size given so far; growing comes before layoutChildren(), which
  // relies on size().
  if (m_size.x < mn.x || m_size.y < mn.y) fitInto({m_position, {std::max(m_size.x, mn.x), std::max(m_size.y, mn.y)}});
  layoutChildren();
  // A hidden branch is laid out when it shows: the frame-end pass runs before drawing.
  for (auto& c : children())
    if (auto* ctl = kindCast<Control>(c.get()); ctl && ctl->isVisible()) ctl->layout();
}

// Places only the children that use anchors; the others keep their position. Containers override
// this to arrange their children.
void Control::layoutChildren() {
  for (auto& c : children())
    if (auto* ctl = kindCast<Control>(c.get()))
      if (ctl->usesAnchors()) ctl->applyAnchors();
}

void Control::fitChild(Control* child, const Rect2& slot) {
  Vec2 mn = child->minimumSize();
  Rect2 r = slot;
  // Without fill the child shrinks to its minimum inside the slot. For a slot of 100 and a minimum
  // of 40, centre moves it by 30, end by 60, and with neither flag it stays at the start.
  auto place = [](int flags, float& pos, float& size, float minSize) {
    if (flags & SizeFill) return;
    float s = std::min(size, minSize);
    if (flags & SizeShrinkCenter) pos += std::floor((size - s) / 2);
    else if (flags & SizeShrinkEnd) pos += size - s;
    size = s;
  };
  place(child->sizeFlagsH(), r.position.x, r.size.x, mn.x);
  place(child->sizeFlagsV(), r.position.y, r.size.y, mn.y);
  // A slot below the minimum is overrun; the child is not squeezed.
  r.size = {std::max(r.size.x, mn.x), std::max(r.size.y, mn.y)};
  child->fitInto(r);
}

Control* Control::parentControl() const { return kindCast<Control>(parent()); }

Transform2D Control::localTransform() const {
  // The pivot is a fraction of the size, and the shift holds that point still while scaling. Width
  // 100, pivot 0.5 and scale 2 shift by -50, so the control spans -50 to 150 around the same
  // middle, 50.
  const Vec2 pivot{m_scalePivot.x * m_size.x, m_scalePivot.y * m_size.y};
  const Vec2 shift{pivot.x * (1 - m_scale.x), pivot.y * (1 - m_scale.y)};
  return Transform2D::make(m_position + m_drawOffset + shift, 0, m_scale);
}

Transform2D Control::screenTransform() const {
  Transform2D base;
  bool inLayer = false;
  // The nearest CanvasLayer above decides the base. The tree's canvas transform joins in only when
  // that layer follows the viewport, or when there is no layer at all.
  for (const Node* n = parent(); n; n = n->parent()) {
    if (auto* cl = kindCast<const CanvasLayer>(n)) {
      base = cl->followViewport() && tree() ? tree()->canvasTransform() * cl->layerTransform() : cl->layerTransform();
      inLayer = true;
      break;
    }
  }
  if (!inLayer && tree()) base = tree()->canvasTransform();
  return base * globalTransform();
}

Rect2 Control::screenRect() const {
  Transform2D t = screenTransform();
  // Takes the bounds of all four corners, because a transform can turn or mirror the rectangle.
  Vec2 a = t.xform({0, 0}), b = t.xform({m_size.x, 0}), c = t.xform(m_size), d = t.xform({0, m_size.y});
  float x0 = std::min({a.x, b.x, c.x, d.x}), y0 = std::min({a.y, b.y, c.y, d.y});
  float x1 = std::max({a.x, b.x, c.x, d.x}), y1 = std::max({a.y, b.y, c.y, d.y});
  return {x0, y0, x1 - x0, y1 - y0};
}

// Intersects the screen rectangles of the clipping ancestors, not of this control; draw() adds its
// own. Areas that do not overlap give a size of 0, and out is left untouched when the result is
// false.
bool Control::clipRect(Rect2& out) const {
  bool any = false;
  for (Control* p = parentControl(); p; p = p->parentControl()) {
    if (!p->clipsContents()) continue;
    Rect2 r = p->screenRect();
    if (!any) {
      out = r;
      any = true;
    } else {
      float x0 = std::max(out.position.x, r.position.x), y0 = std::max(out.position.y, r.position.y);
      float x1 = std::min(out.end().x, r.end().x), y1 = std::min(out.end().y, r.end().y);
      out = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    }
  }
  return any;
}

int Control::canvasLayer() const {
  for (const Node* n = parent(); n; n = n->parent())
    if (auto* cl = kindCast<const CanvasLayer>(n)) return cl->layer();
  return 0;
}

Theme* Control::theme() const {
  // The search starts at this control and passes through nodes that are not controls; the UI
  // root's theme is the fallback.
  for (const Node* n = this; n; n = n->parent())
    if (auto* c = kindCast<const Control>(n); c && c->m_theme) return c->m_theme.get();
  if (UiRoot* r = uiRoot()) return &r->theme();
  return nullptr;
}

Font* Control::font() const {
  Theme* th = theme();
  if (!th) return nullptr;
  // The font path comes from the nearest control that sets one, but it is loaded through the theme
  // found for this control, which may belong to a different ancestor.
  for (const Node* n = this; n; n = n->parent())
    if (auto* c = kindCast<const Control>(n); c && !c->m_fontPath.empty()) return th->fontAt(c->m_fontPath, c->m_fontSize);
  return th->font();
}

UiRoot* Control::uiRoot() const { return UiRoot::of(this); }

bool Control::canTakeFocus() const {
  return m_focusMode != FocusMode::None && !m_disabled && isInsideTree() && isVisibleInTree() && !isQueuedForDeletion();
}

void Control::grabFocus() {
  // The request is dropped without notice when the control is hidden, disabled or outside the
  // tree.
  if (UiRoot* r = uiRoot(); r && canTakeFocus()) r->setFocus(this);
}

void Control::releaseFocus() {
  // Only the owner may clear the focus, so disabling one button does not take it from another
  // control.
  if (UiRoot* r = uiRoot(); r && r->focusOwner() == this) r->setFocus(nullptr);
}

bool Control::hasFocus() const {
  UiRoot* r = uiRoot();
  return r && r->focusOwner() == this;
}

bool Control::isHovered() const { return m_hovered; }

void Control::exitTree() {
  if (UiRoot* r = uiRoot()) r->controlLeaving(this);
  // Cleared so that a control put back into a tree does not start out hovered or pressed.
  m_hovered = false;
  m_pressedInside = false;
}

void Control::draw(Canvas& canvas) {
  SDL_Renderer* sdl = canvas.sdl();
  Rect2 clip;
  bool clipped = clipRect(clip);
  if (m_clip) {
    // A clipping control keeps its own drawing inside too (long text in a field).
    Rect2 own = screenRect();
    if (!clipped) clip = own;
    else {
      float x0 = std::max(clip.position.x, own.position.x), y0 = std::max(clip.position.y, own.position.y);
      float x1 = std::min(clip.end().x, own.end().x), y1 = std::min(clip.end().y, own.end().y);
      clip = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    }
    clipped = true;
  }
  if (clipped) {
    // Nothing would be visible, so the content and the focus frame are both skipped.
    if (clip.size.x <= 0 || clip.size.y <= 0) return;
    SDL_Rect r{int(std::floor(clip.position.x)), int(std::floor(clip.position.y)), int(std::ceil(clip.size.x)),
               int(std::ceil(clip.size.y))};
    if (sdl) SDL_RenderSetClipRect(sdl, &r);
  }
  drawControl(canvas);
  // The frame lies one pixel outside the control on each side. It is drawn over the content and
  // under the same clip.
  if (m_focusMode != FocusMode::None && hasFocus())
    if (Theme* th = theme()) th->focus.draw(canvas, Rect2({-1, -1}, m_size + Vec2{2, 2}));
  // The clip rectangle is renderer state and would otherwise carry over to whatever is drawn next.
  if (clipped && sdl) SDL_RenderSetClipRect(sdl, nullptr);
}

}  // namespace engine
