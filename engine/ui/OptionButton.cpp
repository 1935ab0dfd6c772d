/*
 * Turns a menu button into a selector whose caption mirrors the item at m_selected, an index into
 * the inherited m_items, with -1 for none. A choice in the menu arrives at chosen(), which updates
 * the selection before it emits, so handlers read the new state. clearOptions() resets the index
 * along with the items, because selectedId() and selectedText() use it on m_items without a bounds
 * check.
 */
#include "engine/ui/OptionButton.h"

#include <cmath>

#include "engine/render/Canvas.h"
#include "engine/ui/Font.h"

namespace engine {

OptionButton::OptionButton(std::string name) : MenuButton(std::move(name)) { setTextAlign(HAlign::Left); }

void OptionButton::addOption(std::string text, int id, bool translate) {
  addItem(std::move(text), id, translate);
  // The first option added selects itself, without a signal.
  if (m_selected < 0) select(0);
}

void OptionButton::clearOptions() {
  clearItems();
  m_selected = -1;
  setText("");
}

void OptionButton::select(int index) {
  if (index < 0 || size_t(index) >= m_items.size()) return;
  m_selected = index;
  setText(m_items[size_t(index)].text);
  setTranslate(m_items[size_t(index)].translate);
}

bool OptionButton::selectById(int id) {
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i].id == id) {
      select(int(i));
      return true;
    }
  return false;
}

int OptionButton::indexOfText(std::string_view text) const {
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i].text == text) return int(i);
  return -1;
}

void OptionButton::chosen(size_t index) {
  if (index >= m_items.size()) return;
  // Compared before select() overwrites m_selected. Picking the current option again emits
  // onIdPressed but not onItemSelected.
  bool changed = int(index) != m_selected;
  select(int(index));
  MenuButton::chosen(index);
  if (changed) onItemSelected.emit(int(index));
}

Vec2 OptionButton::contentMinimumSize() const {
  Vec2 m = Button::contentMinimumSize();
  // Wide enough for the longest option, plus the arrow.
  if (Font* f = font(); f && theme())
    for (auto& it : m_items) {
      std::string t = it.translate ? theme()->tr(it.text) : it.text;
      m.x = std::max(m.x, std::ceil(f->measure(t).x) + 2 * style(ButtonState::Normal).contentMargin + 4);
    }
  return {m.x + 10, m.y};
}

void OptionButton::drawControl(Canvas& canvas) {
  Button::drawControl(canvas);
  Color c = captionColor();
  // The arrow spans from 9 to 3 units off the right edge, inside the 10 that contentMinimumSize()
  // adds.
  float x = size().x - 9, y = std::floor(size().y / 2);
  canvas.fillPolygon({{x, y - 2}, {x + 6, y - 2}, {x + 3, y + 2}}, c);
}

}  // namespace engine
