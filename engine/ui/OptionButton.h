#pragma once
// A button showing the chosen one of several items (each with an id); pressing it opens
// the list.
#include "engine/core/Json.h"
#include "engine/ui/MenuButton.h"

namespace engine {

class OptionButton : public MenuButton {
 public:
  explicit OptionButton(std::string name = "OptionButton");
  void addOption(std::string text, int id = -1, bool translate = true);
  void clearOptions();
  size_t optionCount() const { return m_items.size(); }
  int selected() const { return m_selected; }
  int selectedId() const { return m_selected >= 0 ? m_items[size_t(m_selected)].id : -1; }
  std::string selectedText() const { return m_selected >= 0 ? m_items[size_t(m_selected)].text : ""; }
  // From code: no signal.
  void select(int index);
  bool selectById(int id);
  int indexOfText(std::string_view text) const;
  Signal<int> onItemSelected;  // index

  Vec2 contentMinimumSize() const override;
  void drawControl(Canvas& canvas) override;

 protected:
  size_t focusIndex() const override { return m_selected < 0 ? 0 : size_t(m_selected); }
  void chosen(size_t index) override;

 private:
  int m_selected = -1;
};

}  // namespace engine
