/*
 * Takes input events from the scene tree's hook, picks a control for each, and keeps layout and
 * the tooltip up to date. Mouse events find their target by walking the draw order backwards;
 * keys, pad buttons and actions start at the focused control. Both then go through deliver(),
 * which climbs the parent controls until one uses the event. Focus, hover, mouse capture and the
 * modal stack are held as Refs, which are tested before use because a handler may destroy a
 * control. Modals limit both the mouse search and focus movement.
 */
#include "engine/ui/UiRoot.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/CanvasItem.h"
#include "engine/core/SceneTree.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/Control.h"
#include "engine/ui/Label.h"
#include "engine/ui/Theme.h"

namespace engine {

namespace {
// The d-pad in the game's numbering (engine/input/SdlNumbering): 11 is Start.
constexpr int kPadA = 0, kPadB = 1, kPadUp = 12, kPadDown = 13, kPadLeft = 14, kPadRight = 15;

struct DrawEntry {
  int layer, z;
  size_t order;
  Control* c;
};

// Walks depth first, so a parent is recorded before its children. A hidden canvas item or layer
// cuts off its whole subtree. A CanvasLayer replaces the layer number and restarts z at 0. Under a
// parent at z 2, a child with zIndex 3 gets 5 if relative and 3 if not.
void gather(Node* n, int layer, int parentZ, std::vector<DrawEntry>& out) {
  if (auto* cl = kindCast<CanvasLayer>(n)) {
    if (!cl->isVisible()) return;
    for (auto& c : n->children()) gather(c.get(), cl->layer(), 0, out);
    return;
  }
  // A node that is not a canvas item passes its parent's z on unchanged.
  int z = parentZ;
  if (auto* ci = kindCast<CanvasItem>(n)) {
    if (!ci->isVisible()) return;
    z = ci->zAsRelative() ? parentZ + ci->zIndex() : ci->zIndex();
    if (auto* c = kindCast<Control>(n)) out.push_back({layer, z, out.size(), c});
  }
  for (auto& c : n->children()) gather(c.get(), layer, z, out);
}

// Hidden controls are skipped (a panel is laid out on the frame it is shown): the HUD keeps
// many closed panels, and laying them all out twice a frame cost more than the game.
void layoutTops(Node* n) {
  // The walk stops at the first control on each branch; what lies below it is left to that
  // control's own layout().
  for (auto& c : n->children()) {
    if (auto* ctl = kindCast<Control>(c.get())) {
      if (ctl->isVisible()) ctl->layout();
    } else if (auto* ci = kindCast<CanvasItem>(c.get()); !ci || ci->isVisible()) {
      layoutTops(c.get());
    }
  }
}
}  // namespace

// A null theme is replaced by a default one, because theme() dereferences the pointer without a
// test.
UiRoot::UiRoot(std::shared_ptr<Theme> theme) : Node("UiRoot"), m_theme(theme ? std::move(theme) : std::make_shared<Theme>()) {
  addKind(KindUiRoot);
  // 128 is above the popup layer's 120, so a tooltip is drawn over an open popup.
  m_tooltipLayer = makeChild<CanvasLayer>("TooltipLayer", 128);
  m_tooltipPanel = m_tooltipLayer->makeChild<PanelContainer>("Tooltip");
  // The tooltip must not be a mouse target: controlAt() would find it under the pointer and take
  // the hover from the control it describes.
  m_tooltipPanel->setMouseFilter(MouseFilter::Ignore);
  m_tooltipPanel->setStyle(m_theme->tooltip);
  m_tooltipLabel = m_tooltipPanel->makeChild<Label>("Text");
  // process() has already passed the text through the theme's tr().
  m_tooltipLabel->setTranslate(false);
  m_tooltipLabel->setMouseFilter(MouseFilter::Ignore);
  m_tooltipPanel->hide();
  m_popupLayer = makeChild<CanvasLayer>("PopupLayer", 120);
}

UiRoot::~UiRoot() = default;

// Looks only at direct children of the tree's root, so a UiRoot placed deeper is not found.
// Returns null for a null node or one outside a tree.
UiRoot* UiRoot::of(const Node* n) {
  if (!n) return nullptr;
  SceneTree* t = n->tree();
  if (!t) return nullptr;
  for (auto& c : t->root()->children())
    if (auto* r = kindCast<UiRoot>(c.get())) return r;
  return nullptr;
}

void UiRoot::enterTree() {
  tree()->guiInputHook = [this](const InputEvent& e) { handleInput(e); };
  // A second layout, besides the one in process(), picks up changes made later in the frame.
  m_frameEndConn = tree()->onFrameEnd.connect(this, [this] { layoutAll(); });
}

void UiRoot::exitTree() {
  // The hook captures this, so it must not outlive the node's stay in the tree.
  tree()->guiInputHook = nullptr;
  tree()->onFrameEnd.disconnect(m_frameEndConn);
}

void UiRoot::layoutAll() {
  if (tree()) layoutTops(tree()->root());
}

// An empty m_tooltipText means no tooltip is showing. With the default delay of 0.5 and frames of
// 0.25, a tip appears on the second frame over a control.
void UiRoot::process(double delta) {
  layoutAll();
  Control* h = m_hover.get();
  std::string tip;
  if (h && h->isVisibleInTree()) tip = h->tooltipAt(h->screenToLocal(m_lastMouse));
  if (tip.empty()) {
    m_hoverTime = 0;
    m_tooltipText.clear();
    m_tooltipPanel->hide();
    return;
  }
  // While a tip is waiting, m_tooltipText is empty and this branch runs each frame. The inner test
  // leaves the timer alone then; resetting it here would keep it from reaching the delay.
  if (tip != m_tooltipText) {
    if (!m_tooltipText.empty()) m_hoverTime = 0;
    m_tooltipText.clear();
    m_tooltipPanel->hide();
  }
  m_hoverTime += delta;
  if (m_hoverTime >= tooltipDelay && m_tooltipText.empty()) {
    m_tooltipText = tip;
    m_tooltipLabel->setText(m_theme->tr(tip));
    // Fitting and layout come before size() is read, since the clamp below needs the size for this
    // text.
    m_tooltipPanel->show();
    m_tooltipPanel->fitInto({{}, {}});
    m_tooltipPanel->layout();
    Vec2 vs = tree() ? tree()->viewportSize() : Vec2{};
    Vec2 sz = m_tooltipPanel->size();
    Vec2 p = m_lastMouse + Vec2{8, 12};
    // In a viewport 800 wide, a panel 120 wide with the mouse at 750 moves from 758 to 680. The
    // inner max keeps the upper bound from going below 0, which std::clamp requires, so an
    // oversized panel sits at the left edge.
    p.x = std::clamp(p.x, 0.f, std::max(0.f, vs.x - sz.x));
    p.y = std::clamp(p.y, 0.f, std::max(0.f, vs.y - sz.y));
    m_tooltipPanel->setPosition(p.floor());
  }
}

std::vector<Control*> UiRoot::controlsInDrawOrder() const {
  std::vector<DrawEntry> entries;
  if (tree()) gather(tree()->root(), 0, 0, entries);
  // The layer outranks z: layer 120 at z 0 comes after layer 0 at z 50. The stable sort keeps tree
  // order between equals.
  std::stable_sort(entries.begin(), entries.end(), [](const DrawEntry& a, const DrawEntry& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    return a.z < b.z;
  });
  std::vector<Control*> out;
  out.reserve(entries.size());
  for (auto& e : entries) out.push_back(e.c);
  return out;
}

void UiRoot::pushModal(Control* c) {
  // Removing it first means a second push moves the control to the top instead of listing it
  // twice.
  popModal(c);
  m_modals.emplace_back(c);
}

void UiRoot::popModal(Control* c) {
  std::erase_if(m_modals, [c](const Ref<Control>& r) { return !r.valid() || r.get() == c; });
}

// Hidden modals stay on the stack but are passed over, so one counts again once it is shown.
Control* UiRoot::topModal() const {
  for (auto it = m_modals.rbegin(); it != m_modals.rend(); ++it)
    if (Control* c = it->get(); c && c->isInsideTree() && c->isVisibleInTree()) return c;
  return nullptr;
}

// With no modal open, any control counts as inside.
bool UiRoot::insideModal(const Control* c) const {
  Control* m = topModal();
  return !m || m == c || m->isAncestorOf(c);
}

Control* UiRoot::controlAt(Vec2 screen) const {
  auto list = controlsInDrawOrder();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    Control* c = *it;
    if (c->mouseFilter() == MouseFilter::Ignore || !insideModal(c)) continue;
    Rect2 clip;
    if (c->clipRect(clip) && !clip.hasPoint(screen)) continue;
    if (c->hasPoint(c->screenToLocal(screen))) return c;
  }
  return nullptr;
}

// An explicitly set neighbour that can take focus wins; otherwise the lowest score does. Pressing
// Down from x 0-100, y 0-20: a control at x 0-100, y 30-50 scores 10 (gap only), while one at x
// 110-210, y 22-42 scores 2 + 10*4 + 110*0.05 = 47.5, so the aligned one is chosen.
Control* UiRoot::findNeighbour(Control* from, Side dir) const {
  if (!from) return nullptr;
  if (Control* n = from->focusNeighbour(dir); n && n->canTakeFocus()) return n;
  Rect2 fr = from->screenRect();
  Control* best = nullptr;
  float bestScore = 0;
  bool vertical = dir == Side::Top || dir == Side::Bottom;
  float sign = (dir == Side::Bottom || dir == Side::Right) ? 1.f : -1.f;
  for (Control* c : controlsInDrawOrder()) {
    if (c == from || c->focusMode() != FocusMode::All || !c->canTakeFocus() || !insideModal(c)) continue;
    Rect2 cr = c->screenRect();
    Vec2 d = cr.center() - fr.center();
    float along = (vertical ? d.y : d.x) * sign;
    if (along <= 0.5f) continue;
    // Gap in the pressed direction, and how far apart the two are across it.
    float gap = vertical ? (sign > 0 ? cr.position.y - fr.end().y : fr.position.y - cr.end().y)
                         : (sign > 0 ? cr.position.x - fr.end().x : fr.position.x - cr.end().x);
    float a0 = vertical ? fr.position.x : fr.position.y, a1 = vertical ? fr.end().x : fr.end().y;
    float b0 = vertical ? cr.position.x : cr.position.y, b1 = vertical ? cr.end().x : cr.end().y;
    // Zero when the two spans overlap on the cross axis, leaving the small centre term to separate
    // such candidates.
    float across = std::max(0.f, std::max(b0 - a1, a0 - b1));
    float centreAcross = std::fabs(vertical ? d.x : d.y);
    float score = std::max(0.f, gap) + across * 4 + centreAcross * 0.05f;
    if (!best || score < bestScore) {
      best = c;
      bestScore = score;
    }
  }
  return best;
}

void UiRoot::setFocus(Control* c) {
  if (c && !c->canTakeFocus()) return;
  Control* old = m_focus.get();
  if (old == c) return;
  // Stored before the signals go out, so handlers asking for focusOwner() already see the new one.
  m_focus = Ref<Control>(c);
  if (old) old->onFocusExited.emit();
  if (c) {
    c->onFocusEntered.emit();
    for (Control* p = c->parentControl(); p; p = p->parentControl()) p->descendantFocused(c);
  }
  onFocusChanged.emit(c);
}

// Clears the references to c without sending c its own focus or mouse exit signals; listeners on
// the root still hear that focus is now null.
void UiRoot::controlLeaving(Control* c) {
  if (m_focus.get() == c) {
    m_focus.reset();
    onFocusChanged.emit(nullptr);
  }
  if (m_hover.get() == c) m_hover.reset();
  if (m_capture.get() == c) m_capture.reset();
  popModal(c);
}

InputEvent UiRoot::toLocal(const InputEvent& e, Control* c) const {
  InputEvent l = e;
  if (e.isMouse() || e.isTouch()) {
    Transform2D inv = c->screenTransform().affineInverse();
    l.position = inv.xform(e.position);
    // Movement goes through the basis alone, as an offset must not be shifted by the control's
    // position. At (100, 50) with scale 2, point (120, 60) becomes (10, 5) and movement (4, 0)
    // becomes (2, 0).
    l.relative = inv.basisXform(e.relative);
  }
  return l;
}

// Returns true when a control used the event, or when a Stop filter held a mouse event even though
// nobody used it. Keys ignore mouse filters and are passed on unconverted.
bool UiRoot::deliver(Control* target, const InputEvent& e, bool mouse) {
  bool stopped = false;
  bool wheel = e.type == InputEventType::MouseButton && e.button >= 4 && e.button <= 7;
  for (Control* c = target; c; c = c->parentControl()) {
    if (mouse && c->mouseFilter() == MouseFilter::Ignore) continue;
    Ref<Control> keep(c);
    if (c->guiInput(mouse ? toLocal(e, c) : e)) return true;
    // The handler destroyed the control, so its parent chain can no longer be followed; the event
    // counts as used.
    if (!keep.valid()) return true;
    if (mouse && c->mouseFilter() == MouseFilter::Stop) {
      stopped = true;
      // Wheel steps travel on to an enclosing scroll area; everything else stops here.
      if (!wheel) break;
    }
  }
  return stopped;
}

void UiRoot::updateHover(Control* c) {
  Control* old = m_hover.get();
  if (old == c) return;
  m_hover = Ref<Control>(c);
  m_hoverTime = 0;
  if (old) {
    old->m_hovered = false;
    old->onMouseExited.emit();
  }
  if (c) {
    c->m_hovered = true;
    c->onMouseEntered.emit();
  }
}

void UiRoot::handleMouse(const InputEvent& e) {
  m_lastMouse = e.position;
  bool used = false;
  Control* target = controlAt(e.position);
  if (e.type == InputEventType::MouseMotion) {
    // Hover follows the control really under the pointer, even while another one holds the capture
    // and receives the motion.
    updateHover(target);
    if (Control* cap = m_capture.get()) used = deliver(cap, e, true) || true;
    else if (target) used = deliver(target, e, true);
  } else {
    bool wheel = e.button >= 4 && e.button <= 7;
    if (e.pressed && !wheel)
      if (Control* m = topModal(); m && !m->hasPoint(m->screenToLocal(e.position))) {
        // clickedOutside() may close or destroy the modal. If it does, the press ends here and
        // does not also act on what was underneath.
        Ref<Control> keep(m);
        m->clickedOutside();
        if (!keep || !m->isVisibleInTree()) {
          tree()->setInputAsHandled();
          return;
        }
      }
    if (e.pressed) {
      if (target && !wheel) {
        if (target->focusMode() != FocusMode::None) target->grabFocus();
        else if (Control* f = m_focus.get(); f && !f->isAncestorOf(target)) {
          // Clicking elsewhere ends typing in a field.
          if (f->focusMode() == FocusMode::Click) setFocus(nullptr);
        }
        // The capture sends later motion and the release to the pressed control, even when the
        // pointer has left it.
        m_capture = Ref<Control>(target);
      }
      if (target) used = deliver(target, e, true);
    } else {
      // Read before the reset, so the release still reaches the captured control. Wheel releases
      // leave a drag running.
      Control* cap = m_capture.get();
      if (!wheel) m_capture.reset();
      if (cap) used = deliver(cap, e, true) || true;
      else if (target) used = deliver(target, e, true);
    }
  }
  if (used || topModal()) tree()->setInputAsHandled();
}

// Stick events update m_axisDir, so call this once per event; a second call would see the step as
// already taken.
UiRoot::Nav UiRoot::navOf(const InputEvent& e) {
  if (e.type == InputEventType::Action) {
    if (!e.pressed) return Nav::None;
    if (e.action == "ui_up") return Nav::Up;
    if (e.action == "ui_down") return Nav::Down;
    if (e.action == "ui_left") return Nav::Left;
    if (e.action == "ui_right") return Nav::Right;
    if (e.action == "ui_accept") return Nav::Accept;
    if (e.action == "ui_cancel") return Nav::Cancel;
    return Nav::None;
  }
  if (!m_rawNav) return Nav::None;
  if (e.type == InputEventType::Key && e.pressed) {
    switch (e.keycode) {
      case SDLK_UP: return Nav::Up;
      case SDLK_DOWN: return Nav::Down;
      case SDLK_LEFT: return Nav::Left;
      case SDLK_RIGHT: return Nav::Right;
      // Held arrow keys repeat, but a held Enter or Escape counts once.
      case SDLK_RETURN: case SDLK_KP_ENTER: return e.echo ? Nav::None : Nav::Accept;
      case SDLK_ESCAPE: return e.echo ? Nav::None : Nav::Cancel;
      default: return Nav::None;
    }
  }
  if (e.type == InputEventType::JoypadButton && e.pressed) {
    switch (e.joyButton) {
      case kPadUp: return Nav::Up;
      case kPadDown: return Nav::Down;
      case kPadLeft: return Nav::Left;
      case kPadRight: return Nav::Right;
      case kPadA: return Nav::Accept;
      case kPadB: return Nav::Cancel;
      default: return Nav::None;
    }
  }
  if (e.type == InputEventType::JoypadMotion && (e.axis == 0 || e.axis == 1)) {
    // A stick step counts once when it crosses the threshold, not while it is held.
    int& last = m_axisDir[e.axis];
    int dir = e.axisValue > 0.5f ? 1 : e.axisValue < -0.5f ? -1 : 0;
    // Between 0.3 and 0.5 the last direction is kept, so a stick trembling around the threshold
    // does not step again: 0.6 steps, 0.4 then 0.6 does nothing, 0.2 then 0.6 steps anew.
    if (std::fabs(e.axisValue) < 0.3f) last = 0;
    if (dir == 0 || dir == last) return Nav::None;
    last = dir;
    if (e.axis == 0) return dir > 0 ? Nav::Right : Nav::Left;
    return dir > 0 ? Nav::Down : Nav::Up;
  }
  return Nav::None;
}

void UiRoot::handleKeyLike(const InputEvent& e) {
  Control* focus = m_focus.get();
  // Only the local pointer is cleared. m_focus keeps its control, which can receive keys again
  // once the modal closes.
  if (focus && (!focus->canTakeFocus() || !insideModal(focus))) focus = nullptr;
  // Done before delivery so the stick state stays current even when the focused control uses the
  // event.
  Nav nav = navOf(e);
  bool used = false;
  if (focus) used = deliver(focus, e, false);
  if (!used && focus && nav != Nav::None && e.type != InputEventType::Action) {
    // Raw keys and pad buttons reach controls as the "ui_*" action they stand for.
    static const char* const names[] = {"", "ui_up", "ui_down", "ui_left", "ui_right", "ui_accept", "ui_cancel"};
    InputEvent a;
    a.type = InputEventType::Action;
    a.pressed = true;
    a.strength = 1;
    // Indexed by Nav's value, so the table must keep the enum's order: Up is 1, "ui_up".
    a.action = names[int(nav)];
    a.device = e.device;
    used = deliver(focus, a, false);
  }
  if (!used && nav != Nav::None && nav != Nav::Accept && nav != Nav::Cancel) {
    Side side = nav == Nav::Up ? Side::Top : nav == Nav::Down ? Side::Bottom : nav == Nav::Left ? Side::Left : Side::Right;
    if (focus) {
      if (Control* n = findNeighbour(focus, side)) {
        setFocus(n);
        used = true;
      }
    } else if (topModal()) {
      // With no usable focus inside a modal, the first direction press focuses its first eligible
      // control in draw order instead of moving.
      for (Control* c : controlsInDrawOrder())
        if (c->focusMode() == FocusMode::All && c->canTakeFocus() && insideModal(c)) {
          setFocus(c);
          used = true;
          break;
        }
    }
  }
  // With a focused control, cancel has already climbed its parents, so the modal is addressed
  // directly only when there is none.
  if (!used && nav == Nav::Cancel && !focus) {
    if (Control* m = topModal()) {
      InputEvent a;
      a.type = InputEventType::Action;
      a.pressed = true;
      a.action = "ui_cancel";
      used = deliver(m, a, false);
    }
  }
  if (used || topModal()) tree()->setInputAsHandled();
}

void UiRoot::handleInput(const InputEvent& e) {
  if (!tree()) return;
  if (e.isMouse()) handleMouse(e);
  else if (e.isTouch()) {
    // Touches are not delivered to controls here; an open modal just keeps them from the game.
    if (topModal()) tree()->setInputAsHandled();
  } else if (e.type == InputEventType::Text) {
    // Text goes to the focused control alone and does not climb to its parents.
    Control* f = m_focus.get();
    if (f && f->canTakeFocus() && insideModal(f) && f->guiInput(e)) tree()->setInputAsHandled();
    else if (topModal()) tree()->setInputAsHandled();
  } else {
    handleKeyLike(e);
  }
}

}  // namespace engine
