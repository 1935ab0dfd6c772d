#pragma once
// A scrolling list of rows (text, icon, colour, tooltip, metadata), one selected; a
// double click or ui_accept activates the selected row.
#include "engine/core/Json.h"
#include "engine/render/Texture.h"
#include "engine/ui/Control.h"

namespace engine {

class ItemList : public Control {
 public:
  struct Item {
    std::string text;
    TextureRegion icon;  // an empty region means the whole texture
    Color color{1, 1, 1, 1};
    bool hasColor = false;
    std::string tooltip;
    Json metadata;
    bool disabled = false;
  };

  explicit ItemList(std::string name = "ItemList");
  size_t addItem(std::string text, TextureRegion icon = {});
  void clear();
  size_t itemCount() const { return m_items.size(); }
  Item* item(size_t i) { return i < m_items.size() ? &m_items[i] : nullptr; }
  const Item* item(size_t i) const { return i < m_items.size() ? &m_items[i] : nullptr; }
  void setItemColor(size_t i, Color c);
  void setItemTooltip(size_t i, std::string t);
  void setItemMetadata(size_t i, Json m);
  void setItemDisabled(size_t i, bool d);
  void setTranslateItems(bool t) { m_translate = t; }

  int selected() const { return m_selected; }
  // From code: no signal; the row is scrolled into view.
  void select(int index);
  void deselect() { m_selected = -1; }
  int itemAt(Vec2 local) const;
  float rowHeight() const;

  Signal<int> onItemSelected;
  Signal<int> onItemActivated;

  std::string tooltipAt(Vec2 local) const override;
  Vec2 contentMinimumSize() const override;
  bool guiInput(const InputEvent& e) override;
  void drawControl(Canvas& canvas) override;

 private:
  void choose(int index);
  void ensureVisible(int index);
  std::vector<Item> m_items;
  int m_selected = -1;
  float m_scroll = 0;
  bool m_translate = false;
};

}  // namespace engine
