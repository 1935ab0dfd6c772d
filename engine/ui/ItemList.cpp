/*
 * Draws equally high rows from a pixel offset, m_scroll, and turns mouse and action input into a
 * selection. The top of row i lies at 2 + i * rowHeight() - m_scroll; itemAt() inverts that and
 * drawControl() applies it, so they must change together. User input goes through choose(), which
 * refuses disabled rows and signals, and on to select(), which is silent and scrolls. m_selected
 * is a row index, or -1 for none.
 */
#include "engine/ui/ItemList.h"

#include <cmath>

#include "engine/input/InputEvent.h"
#include "engine/render/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Theme.h"

namespace engine {

ItemList::ItemList(std::string name) : Control(std::move(name)) {
  setFocusMode(FocusMode::All);
  // Rows cut by the upper or lower edge are drawn at full height, so the clipping is what keeps
  // them inside the list.
  setClipsContents(true);
  setCustomMinimumSize({40, 30});
}

size_t ItemList::addItem(std::string text, TextureRegion icon) {
  Item it;
  it.text = std::move(text);
  it.icon = std::move(icon);
  m_items.push_back(std::move(it));
  return m_items.size() - 1;
}

// Selection and offset refer to the removed rows, so both are reset. No signal is sent.
void ItemList::clear() {
  m_items.clear();
  m_selected = -1;
  m_scroll = 0;
}

// The flag is needed because any colour, even the default white, may be a deliberate choice. An
// index out of range is ignored, as in the setters below.
void ItemList::setItemColor(size_t i, Color c) {
  if (Item* it = item(i)) {
    it->color = c;
    it->hasColor = true;
  }
}
void ItemList::setItemTooltip(size_t i, std::string t) { if (Item* it = item(i)) it->tooltip = std::move(t); }
void ItemList::setItemMetadata(size_t i, Json m) { if (Item* it = item(i)) it->metadata = std::move(m); }
void ItemList::setItemDisabled(size_t i, bool d) { if (Item* it = item(i)) it->disabled = d; }

// The tallest icon or the font line sets the height of all rows: a 12 pixel line and one 16 pixel
// icon give 18. It is worked out anew on each call, so adding an item can move every row.
float ItemList::rowHeight() const {
  Font* f = font();
  float h = f ? float(f->lineHeight()) : 12;
  for (auto& it : m_items) h = std::max(h, float(it.icon.bounds().size.y));
  return h + 2;
}

int ItemList::itemAt(Vec2 local) const {
  if (local.x < 0 || local.x >= size().x || local.y < 0 || local.y >= size().y) return -1;
  // With rows of 14 and an offset of 28, y = 20 gives 46 / 14, so row 3. floor matters in the top
  // margin: y = 1 unscrolled gives -1, where a plain cast would round up to row 0.
  int i = int(std::floor((local.y - 2 + m_scroll) / rowHeight()));
  return i >= 0 && size_t(i) < m_items.size() ? i : -1;
}

// Scrolls no further than needed. With rows of 14 and a height of 74, the view is 70; row 6 ends
// at 98, so an offset of 0 becomes 28.
void ItemList::ensureVisible(int index) {
  if (index < 0) return;
  float rh = rowHeight(), top = float(index) * rh, view = size().y - 4;
  if (top < m_scroll) m_scroll = top;
  if (top + rh > m_scroll + view) m_scroll = top + rh - view;
}

// -1 is allowed and clears the selection. Disabled rows can be selected this way, unlike through
// choose().
void ItemList::select(int index) {
  if (index < -1 || index >= int(m_items.size())) return;
  m_selected = index;
  ensureVisible(index);
}

void ItemList::choose(int index) {
  if (index < 0 || size_t(index) >= m_items.size() || m_items[size_t(index)].disabled) return;
  select(index);
  onItemSelected.emit(index);
}

std::string ItemList::tooltipAt(Vec2 local) const {
  int i = itemAt(local);
  if (i >= 0 && !m_items[size_t(i)].tooltip.empty()) return m_items[size_t(i)].tooltip;
  return tooltip();
}

Vec2 ItemList::contentMinimumSize() const { return {}; }

bool ItemList::guiInput(const InputEvent& e) {
  if (e.type == InputEventType::MouseButton && e.pressed) {
    if (e.button == 4 || e.button == 5) {
      // Ten rows of 14 in a list 74 high can scroll by 140 - 70 = 70; a list that fits can't
      // scroll.
      float maxScroll = std::max(0.f, float(m_items.size()) * rowHeight() - (size().y - 4));
      float before = m_scroll;
      m_scroll = std::clamp(m_scroll + (e.button == 4 ? -rowHeight() : rowHeight()), 0.f, maxScroll);
      // At either end the wheel event is reported as unhandled.
      return m_scroll != before;
    }
    if (e.button == 1) {
      int i = itemAt(e.position);
      if (i >= 0) {
        // A double click activates only the row already selected; on another row it counts as a
        // choice.
        if (e.doubleClick && i == m_selected) onItemActivated.emit(i);
        else choose(i);
      }
      return true;
    }
  }
  if (e.type == InputEventType::Action && e.pressed) {
    if (e.action == "ui_accept" && m_selected >= 0) {
      onItemActivated.emit(m_selected);
      return true;
    }
    // At the ends the keys leave the list.
    if (e.action == "ui_down" && m_selected + 1 < int(m_items.size())) {
      choose(m_selected + 1);
      return true;
    }
    if (e.action == "ui_up" && m_selected > 0) {
      choose(m_selected - 1);
      return true;
    }
  }
  return false;
}

void ItemList::drawControl(Canvas& canvas) {
  Theme* th = theme();
  if (!th) return;
  th->field.draw(canvas, Rect2({}, size()));
  Font* f = font();
  float rh = rowHeight();
  for (size_t i = 0; i < m_items.size(); ++i) {
    float y = 2 + float(i) * rh - m_scroll;
    if (y + rh < 0 || y > size().y) continue;
    const Item& it = m_items[i];
    if (int(i) == m_selected) canvas.fillRect({1, y, size().x - 2, rh}, th->selectionColor);
    float x = 3;
    Rect2i ib = it.icon.bounds();
    if (ib.size.x > 0 && ib.size.y > 0) {
      Rect2 src{ib.position.toVec2(), ib.size.toVec2()};
      // Icons are shrunk to fit the row but never enlarged.
      float s = std::min(1.f, (rh - 2) / src.size.y);
      canvas.drawTextureRect(*it.icon.texture, src, {x, y + 1, src.size.x * s, src.size.y * s});
      x += src.size.x * s + 3;
    }
    // The disabled colour wins over an item's own colour.
    Color c = it.disabled ? th->textDisabledColor : it.hasColor ? it.color : th->textColor;
    if (f) f->drawLine(canvas, m_translate ? th->tr(it.text) : it.text, {x, y + 1}, c);
  }
}

}  // namespace engine
