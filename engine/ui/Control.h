#pragma once
// Base of every UI control: a rectangle in its parent's coordinates, placed either by
// anchors and offsets or by the container it sits in, with a minimum size, size flags,
// a mouse filter, a tooltip and keyboard/pad focus. Controls live in screen-space
// canvas layers or among world nodes; the UiRoot maps pointer positions through the
// same transforms the renderer uses, so both get clicks.
#include <array>
#include <memory>
#include <string>

#include "engine/core/CanvasItem.h"
#include "engine/core/Signal.h"
#include "engine/i18n/FontOverridable.h"

namespace engine {

class Theme;
class UiRoot;
class Font;
struct InputEvent;

enum class MouseFilter { Stop, Pass, Ignore };
enum class FocusMode { None, Click, All };
enum class Side { Left = 0, Top = 1, Right = 2, Bottom = 3 };
// Which way an anchored control grows when its content needs more than its offsets give:
// Auto grows away from a right or bottom edge it is pinned to, both ways when centred, and
// towards the right and bottom otherwise; End always towards the right and bottom.
enum class Grow { Auto, End };
enum class AnchorPreset { TopLeft, TopRight, BottomLeft, BottomRight, Center, FullRect, TopWide, BottomWide, LeftWide, RightWide };

// Size flags for container layout.
enum SizeFlag : int { SizeFill = 1, SizeExpand = 2, SizeShrinkCenter = 4, SizeShrinkEnd = 8, SizeExpandFill = 3 };

class Control : public CanvasItem, public FontOverridable {
 public:
  static constexpr Kind KIND = KindControl;
  explicit Control(std::string name = "Control");
  ~Control() override;

  Vec2 position() const { return m_position; }
  void setPosition(Vec2 p);
  Vec2 size() const { return m_size; }
  void setSize(Vec2 s);
  Rect2 rect() const { return {m_position, m_size}; }
  void setRect(const Rect2& r);
  // Set by a container: no anchor bookkeeping.
  void fitInto(const Rect2& r);
  Vec2 scale() const { return m_scale; }
  void setScale(Vec2 s) { m_scale = s; }
  // The point that stays put when the control is scaled, as a fraction of its size: (0, 0) the
  // top-left corner (the default), (1, 1) the bottom-right one, so a control in that corner
  // grows up and left and stays on screen.
  Vec2 scalePivot() const { return m_scalePivot; }
  void setScalePivot(Vec2 fraction) { m_scalePivot = fraction; }
  // Drawn and hit-tested shifted by this, without moving the layout (slide animations).
  Vec2 drawOffset() const { return m_drawOffset; }
  void setDrawOffset(Vec2 o) { m_drawOffset = o; }

  Vec2 customMinimumSize() const { return m_customMin; }
  void setCustomMinimumSize(Vec2 s) { m_customMin = s; }
  // max(custom minimum, what the content needs)
  Vec2 minimumSize() const;
  virtual Vec2 contentMinimumSize() const { return {}; }

  // Anchors are fractions of the parent's size; offsets are pixels from them.
  void setAnchors(float left, float top, float right, float bottom);
  void setOffsets(float left, float top, float right, float bottom);
  void setAnchorsPreset(AnchorPreset p, float margin = 0);
  bool usesAnchors() const { return m_useAnchors; }
  void setGrow(Grow horizontal, Grow vertical) { m_grow = {horizontal, vertical}; }

  int sizeFlagsH() const { return m_flagsH; }
  int sizeFlagsV() const { return m_flagsV; }
  void setSizeFlagsH(int f) { m_flagsH = f; }
  void setSizeFlagsV(int f) { m_flagsV = f; }
  float stretchRatio() const { return m_stretch; }
  void setStretchRatio(float r) { m_stretch = r > 0 ? r : 1; }

  MouseFilter mouseFilter() const { return m_mouseFilter; }
  void setMouseFilter(MouseFilter f) { m_mouseFilter = f; }
  const std::string& tooltip() const { return m_tooltip; }
  void setTooltip(std::string t) { m_tooltip = std::move(t); }
  // Per-position tooltip (list items); defaults to tooltip().
  virtual std::string tooltipAt(Vec2 local) const { return m_tooltip; }

  FocusMode focusMode() const { return m_focusMode; }
  void setFocusMode(FocusMode m) { m_focusMode = m; }
  // Visible in the tree, focusable and not disabled.
  bool canTakeFocus() const;
  void grabFocus();
  void releaseFocus();
  bool hasFocus() const;
  void setFocusNeighbour(Side s, Control* c) { m_neighbours[size_t(s)] = Ref<Control>(c); }
  Control* focusNeighbour(Side s) const { return m_neighbours[size_t(s)].get(); }

  // Children are clipped to this control's rectangle when drawn and hit-tested.
  bool clipsContents() const { return m_clip; }
  void setClipsContents(bool c) { m_clip = c; }

  bool isDisabled() const { return m_disabled; }
  virtual void setDisabled(bool d) { m_disabled = d; }

  Signal<> onMouseEntered;
  Signal<> onMouseExited;
  Signal<> onFocusEntered;
  Signal<> onFocusExited;
  Signal<> onResized;

  // Events reach the control in its local coordinates (mouse positions converted).
  // Return true when the control used the event.
  virtual bool guiInput(const InputEvent& e) { return false; }
  // A descendant took the focus (scroll containers bring it into view).
  virtual void descendantFocused(Control* c) {}
  // This control is the top modal one and a click landed outside it.
  virtual void clickedOutside() {}
  // Hit test in local coordinates.
  virtual bool hasPoint(Vec2 local) const { return Rect2({}, m_size).hasPoint(local); }

  // Sizes itself (anchors against the parent), then its children, recursively.
  void layout();
  Control* parentControl() const;

  Transform2D localTransform() const override;
  // From this control's local space to viewport pixels.
  Transform2D screenTransform() const;
  Vec2 screenToLocal(Vec2 screen) const { return screenTransform().affineInverse().xform(screen); }
  Rect2 screenRect() const;
  // Intersection of the clipping ancestors' screen rectangles; false when none clips.
  bool clipRect(Rect2& out) const;
  // Canvas layer number (0 = world) and z, as the renderer sorts them.
  int canvasLayer() const;

  Theme* theme() const;
  void setTheme(std::shared_ptr<Theme> t) { m_theme = std::move(t); }
  UiRoot* uiRoot() const;
  Font* font() const;
  // A face by path for this control and its descendants ("" clears it); a language
  // switch uses this to hand a menu the Japanese-capable font and back.
  void setFontOverride(const std::string& path) override { m_fontPath = path; }
  void setFontOverride(const std::string& path, int pixelSize) { m_fontPath = path; m_fontSize = pixelSize; }
  std::string fontOverride() const override { return m_fontPath; }

  void draw(Canvas& canvas) final;
  virtual void drawControl(Canvas& canvas) {}

 protected:
  // Positions the children; the default applies anchors to anchored children.
  virtual void layoutChildren();
  // Places a child in `slot` by its size flags (containers use it).
  void fitChild(Control* child, const Rect2& slot);
  void exitTree() override;
  Vec2 anchorParentSize() const;
  bool isHovered() const;
  bool m_hovered = false;
  bool m_pressedInside = false;

 private:
  friend class UiRoot;
  void applyAnchors();

  Vec2 m_position, m_size, m_scale{1, 1}, m_scalePivot, m_drawOffset, m_customMin;
  bool m_useAnchors = false;
  std::array<float, 4> m_anchor{0, 0, 0, 0};
  std::array<float, 4> m_offset{0, 0, 0, 0};
  std::array<Grow, 2> m_grow{Grow::Auto, Grow::Auto};
  int m_flagsH = SizeFill, m_flagsV = SizeFill;
  float m_stretch = 1;
  MouseFilter m_mouseFilter = MouseFilter::Stop;
  FocusMode m_focusMode = FocusMode::None;
  std::string m_tooltip;
  std::array<Ref<Control>, 4> m_neighbours;
  bool m_clip = false;
  bool m_disabled = false;
  std::shared_ptr<Theme> m_theme;
  std::string m_fontPath;
  int m_fontSize = 0;
};

}  // namespace engine
