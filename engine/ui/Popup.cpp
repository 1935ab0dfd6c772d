/*
 * Shows and hides a panel while keeping its modal entry in the UiRoot in step. popupCentered() and
 * popupAt() size and place the panel first, then end in popup(), which shows it, pushes it as
 * modal and lays it out. Cancel and outside clicks close it through closePopup(), the one place
 * that emits onPopupHide.
 */
#include "engine/ui/Popup.h"

#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/input/InputEvent.h"
#include "engine/ui/UiRoot.h"

namespace engine {

Popup::Popup(std::string name) : PanelContainer(std::move(name)) {
  hide();
  setZIndex(100);
}

void Popup::popup() {
  show();
  m_open = true;
  if (UiRoot* r = uiRoot()) r->pushModal(this);
  layout();
}

void Popup::popupCentered(Vec2 s) {
  Vec2 mn = minimumSize();
  Vec2 sz{std::max(s.x, mn.x), std::max(s.y, mn.y)};
  Vec2 ps = anchorParentSize();
  fitInto({((ps - sz) * 0.5f).floor(), sz});
  popup();
}

void Popup::popupAt(Vec2 screenPos) {
  Vec2 local = screenPos;
  if (Control* p = parentControl()) local = p->screenToLocal(screenPos);
  Vec2 mn = minimumSize();
  Vec2 ps = anchorParentSize();
  // Keep it on screen.
  local.x = std::clamp(local.x, 0.f, std::max(0.f, ps.x - mn.x));
  // The inner max keeps the upper bound from falling below 0, which std::clamp requires; a popup
  // larger than its parent lands at 0.
  local.y = std::clamp(local.y, 0.f, std::max(0.f, ps.y - mn.y));
  fitInto({local.floor(), mn});
  popup();
}

void Popup::closePopup() {
  // A repeated close stops here, so onPopupHide is not emitted twice.
  if (!m_open && !isVisible()) return;
  m_open = false;
  hide();
  if (UiRoot* r = uiRoot()) r->popModal(this);
  // Last, so that handlers find the popup hidden and no longer modal; MenuButton queues its menu
  // for freeing from this signal.
  onPopupHide.emit();
}

bool Popup::guiInput(const InputEvent& e) {
  if (m_closeOnCancel && e.type == InputEventType::Action && e.pressed && e.action == "ui_cancel") {
    closePopup();
    return true;
  }
  return PanelContainer::guiInput(e);
}

void Popup::clickedOutside() {
  if (!m_exclusive) closePopup();
}

void Popup::exitTree() {
  m_open = false;
  PanelContainer::exitTree();
}

}  // namespace engine
