#pragma once
// A panel shown above everything else; modal while open (input outside it stops in the
// UI), closed by ui_cancel or, unless exclusive, by a click outside it.
#include "engine/ui/PanelContainer.h"

namespace engine {

class Popup : public PanelContainer {
 public:
  explicit Popup(std::string name = "Popup");
  void popup();
  // Centred in its parent (or the viewport), at least `size` large.
  void popupCentered(Vec2 size = {});
  void popupAt(Vec2 screenPos);
  void closePopup();
  bool isOpen() const { return isVisible() && m_open; }
  void setExclusive(bool e) { m_exclusive = e; }
  void setCloseOnCancel(bool c) { m_closeOnCancel = c; }
  Signal<> onPopupHide;

  bool guiInput(const InputEvent& e) override;
  void clickedOutside() override;
  void exitTree() override;

 private:
  bool m_open = false;
  bool m_exclusive = false;
  bool m_closeOnCancel = true;
};

}  // namespace engine
