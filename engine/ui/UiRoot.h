#pragma once
// The UI's entry point in a scene tree: a node under the tree's root that owns the theme,
// the focus, the hover and the modal stack, lays controls out every frame, and takes
// every input event first through SceneTree::guiInputHook. An event a control uses is
// marked handled, so the game never sees it; while a modal control is open every event
// stops in the UI.
#include <memory>
#include <vector>

#include "engine/core/Node.h"
#include "engine/input/InputEvent.h"
#include "engine/ui/Control.h"

namespace engine {

class Control;
class Theme;
class CanvasLayer;
class Label;
class PanelContainer;

class UiRoot : public Node {
 public:
  static constexpr Kind KIND = KindUiRoot;
  explicit UiRoot(std::shared_ptr<Theme> theme = nullptr);
  ~UiRoot() override;

  // The UiRoot of the tree `n` is in, or null.
  static UiRoot* of(const Node* n);

  Theme& theme() { return *m_theme; }
  std::shared_ptr<Theme> themePtr() const { return m_theme; }

  Control* focusOwner() const { return m_focus.get(); }
  void setFocus(Control* c);
  Signal<Control*> onFocusChanged;
  Control* hovered() const { return m_hover.get(); }

  // Modal controls: input outside the top one is swallowed, focus stays inside it.
  void pushModal(Control* c);
  void popModal(Control* c);
  Control* topModal() const;

  // Arrow keys, Enter, Escape and the pad's d-pad/stick drive navigation directly;
  // switch off when an action map already turns them into "ui_*" actions.
  void setRawNavigation(bool on) { m_rawNav = on; }

  void layoutAll();
  void handleInput(const InputEvent& e);
  // Topmost control under a viewport position (honouring mouse filters and clipping).
  Control* controlAt(Vec2 screen) const;
  // The focusable control nearest in direction `dir` from `from`, or null.
  Control* findNeighbour(Control* from, Side dir) const;
  // Every visible control in draw order (back to front).
  std::vector<Control*> controlsInDrawOrder() const;

  // Screen-space layer above the game for popups that must not be clipped by their opener.
  CanvasLayer* popupLayer() const { return m_popupLayer; }

  float tooltipDelay = 0.5f;
  const std::string& shownTooltip() const { return m_tooltipText; }

  void enterTree() override;
  void exitTree() override;
  void process(double delta) override;

  // Called by controls leaving the tree.
  void controlLeaving(Control* c);

 private:
  enum class Nav { None, Up, Down, Left, Right, Accept, Cancel };
  Nav navOf(const InputEvent& e);
  bool deliver(Control* target, const InputEvent& local, bool bubble);
  InputEvent toLocal(const InputEvent& e, Control* c) const;
  void updateHover(Control* c);
  void handleMouse(const InputEvent& e);
  void handleKeyLike(const InputEvent& e);
  bool insideModal(const Control* c) const;

  std::shared_ptr<Theme> m_theme;
  Ref<Control> m_focus, m_hover, m_capture;
  std::vector<Ref<Control>> m_modals;
  bool m_rawNav = true;
  int m_axisDir[2] = {0, 0};
  double m_hoverTime = 0;
  Vec2 m_lastMouse;
  std::string m_tooltipText;
  CanvasLayer* m_tooltipLayer = nullptr;
  CanvasLayer* m_popupLayer = nullptr;
  PanelContainer* m_tooltipPanel = nullptr;
  Label* m_tooltipLabel = nullptr;
  ConnectionId m_frameEndConn = 0;
};

}  // namespace engine
