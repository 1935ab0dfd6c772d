/*
 * Keeps the item list in the button and builds a fresh PopupMenu from it at each opening, so later
 * edits to the list do not reach a menu that is already open. A press in the menu comes back by
 * index to chosen(), which turns it into the item's id.
 */
#include "engine/ui/MenuButton.h"

#include "engine/ui/UiRoot.h"

namespace engine {

MenuButton::MenuButton(std::string name, std::string text) : Button(std::move(name), std::move(text)) {}

MenuButton::~MenuButton() {
  if (PopupMenu* p = m_popup.get()) p->queueFree();
}

void MenuButton::addItem(std::string text, int id, bool translate) {
  // The size is read before the push, so a negative id becomes the item's position: the third item
  // gets 2.
  m_items.push_back({std::move(text), id < 0 ? int(m_items.size()) : id, translate});
}

void MenuButton::clearItems() { m_items.clear(); }

void MenuButton::openMenu() {
  UiRoot* r = uiRoot();
  if (!r || m_items.empty()) return;
  if (PopupMenu* old = m_popup.get()) old->queueFree();
  auto* p = r->popupLayer()->makeChild<PopupMenu>("Menu");
  for (auto& it : m_items) p->addItem(it.text, it.id, it.translate);
  m_popup = Ref<PopupMenu>(p);
  p->setCustomMinimumSize({size().x, 0});
  p->onIndexPressed.connect(this, [this](size_t i) { chosen(i); });
  // On a choice this runs before chosen(), since PopupMenu::choose() closes the menu first. A
  // handler of onIdPressed that moves the focus therefore has the last word.
  p->onPopupHide.connect(this, [this] {
    if (PopupMenu* m = m_popup.get()) m->queueFree();
    grabFocus();
  });
  Rect2 sr = screenRect();
  p->popupWithFocus({sr.position.x, sr.end().y}, focusIndex());
}

void MenuButton::chosen(size_t index) {
  if (index < m_items.size()) onIdPressed.emit(m_items[index].id);
}

}  // namespace engine
