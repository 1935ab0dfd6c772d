#pragma once
// A popup list of choices, each with an id; choosing one closes it.
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Popup.h"

namespace engine {

class PopupMenu : public Popup {
 public:
  explicit PopupMenu(std::string name = "PopupMenu");
  // An id below 0 takes the item's index.
  void addItem(std::string text, int id = -1, bool translate = true);
  void setItemDisabled(size_t index, bool d);
  void clear();
  size_t itemCount() const { return m_items.size(); }
  int itemId(size_t index) const { return index < m_items.size() ? m_items[index].id : -1; }
  std::string itemText(size_t index) const { return index < m_items.size() ? m_items[index].text : ""; }
  Button* itemButton(size_t index) const { return index < m_items.size() ? m_items[index].button.get() : nullptr; }
  // Opens it and focuses the item at `index` (for keyboard and pad use).
  void popupWithFocus(Vec2 screenPos, size_t index);
  void choose(size_t index);

  Signal<int> onIdPressed;
  Signal<size_t> onIndexPressed;

 private:
  struct Item {
    std::string text;
    int id;
    Ref<Button> button;
  };
  VBox* m_list;
  std::vector<Item> m_items;
};

}  // namespace engine
