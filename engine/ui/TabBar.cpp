/*
 * Builds a row of cards that act as tabs, found by node name and drawn with the theme's tab boxes.
 * Selection itself lives in CardContainer: selecting by name goes through pressAt(), while
 * setCurrentTab() goes through forceChosen().
 */
#include "engine/ui/TabBar.h"

namespace engine {

namespace {
class TabButton : public Card {
 public:
  using Card::Card;
  StyleBox style(ButtonState s) const override {
    Theme* th = theme();
    if (!th) return Card::style(s);
    if (s == ButtonState::Pressed) return th->tabSelected;
    if (s == ButtonState::Hover) {
      // Hover changes the fill alone; border and margin stay those of a normal tab, so the content
      // does not shift under the pointer.
      StyleBox b = th->tab;
      b.bg = th->buttonHover.bg;
      return b;
    }
    return th->tab;
  }
};
}  // namespace

TabBar::TabBar(std::string name) : CardContainer(std::move(name), CardLayout::Row) { setSeparation(1); }

std::unique_ptr<Card> TabBar::makeCard(const Json& data) { return std::make_unique<TabButton>("Tab"); }

Card* TabBar::addTab(const std::string& name, const Json& data, bool translate) {
  // Null data is replaced by the name, so a listener that reads the data still gets something to
  // identify the tab.
  Card* c = add(data.is_null() ? Json(name) : data, name, name);
  if (c) c->setTranslate(translate);
  return c;
}

void TabBar::setTabs(const std::vector<std::string>& names) {
  clear();
  for (auto& n : names) addTab(n);
}

bool TabBar::selectTabByName(std::string_view name) {
  auto cs = cards();
  for (size_t i = 0; i < cs.size(); ++i)
    if (cs[i]->name() == name) {
      pressAt(i);
      return true;
    }
  return false;
}

void TabBar::setCurrentTab(std::string_view name) {
  Card* c = findByName(name);
  // An unknown name leaves the present choice as it is.
  if (!c) return;
  forceChosen(c);
}

}  // namespace engine
