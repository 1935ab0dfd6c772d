#pragma once
// A button that opens a popup menu of items with ids. The menu lives in the UI's popup
// layer (so no scroll area clips it) and is freed with the button.
#include "engine/ui/Button.h"
#include "engine/ui/PopupMenu.h"

namespace engine {

class MenuButton : public Button {
 public:
  explicit MenuButton(std::string name = "MenuButton", std::string text = "");
  ~MenuButton() override;
  void addItem(std::string text, int id = -1, bool translate = true);
  void clearItems();
  size_t itemCount() const { return m_items.size(); }
  // The open menu, or null.
  PopupMenu* menu() const { return m_popup.get(); }
  void openMenu();
  Signal<int> onIdPressed;

 protected:
  void pressedAction() override { openMenu(); }
  struct Item {
    std::string text;
    int id;
    bool translate;
  };
  std::vector<Item> m_items;
  virtual size_t focusIndex() const { return 0; }
  virtual void chosen(size_t index);
  Ref<PopupMenu> m_popup;
};

}  // namespace engine
