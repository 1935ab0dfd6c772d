/*
 * Builds one flat button per item in a vertical list and routes each press by index through
 * choose(). The index captured by a button stays right because items are only appended, or cleared
 * all together.
 */
#include "engine/ui/PopupMenu.h"

namespace engine {

PopupMenu::PopupMenu(std::string name) : Popup(std::move(name)) {
  m_list = makeChild<VBox>("Items");
  m_list->setSeparation(1);
}

void PopupMenu::addItem(std::string text, int id, bool translate) {
  size_t index = m_items.size();
  auto* b = m_list->makeChild<Button>("Item" + std::to_string(index), text);
  b->setTranslate(translate);
  b->setFlat(true);
  b->setTextAlign(HAlign::Left);
  b->onPressed.connect(this, [this, index] { choose(index); });
  m_items.push_back({std::move(text), id < 0 ? int(index) : id, Ref<Button>(b)});
}

void PopupMenu::setItemDisabled(size_t index, bool d) {
  if (Button* b = itemButton(index)) b->setDisabled(d);
}

void PopupMenu::clear() {
  for (auto& it : m_items)
    if (Button* b = it.button.get()) m_list->removeChild(b).reset();
  m_items.clear();
}

void PopupMenu::popupWithFocus(Vec2 screenPos, size_t index) {
  popupAt(screenPos);
  // An index out of range falls back to the first item, and an empty menu focuses nothing.
  if (Button* b = itemButton(index)) b->grabFocus();
  else if (Button* f = itemButton(0)) f->grabFocus();
}

void PopupMenu::choose(size_t index) {
  if (index >= m_items.size()) return;
  int id = m_items[index].id;
  // Handlers of each signal may destroy the menu, so self is tested before members are used again.
  // The id is copied beforehand because a handler may also clear m_items.
  Ref<PopupMenu> self(this);
  closePopup();
  if (!self) return;
  onIndexPressed.emit(index);
  if (self) onIdPressed.emit(id);
}

}  // namespace engine
