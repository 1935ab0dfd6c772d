#pragma once
// Pages with a tab strip on top: one tab per page (named after the page node), the chosen
// page shown and the others hidden. Reports the newly chosen tab with the one it
// remembered as pressed before.
#include "engine/ui/TabBar.h"

namespace engine {

class TabContainer : public Control {
 public:
  explicit TabContainer(std::string name = "TabContainer");
  // Adds a page; its node name is the tab's name (and translation key).
  Control* addPage(std::unique_ptr<Control> page);
  template <class T, class... A>
  T* makePage(A&&... args) {
    return static_cast<T*>(addPage(std::make_unique<T>(std::forward<A>(args)...)));
  }
  TabBar* tabBar() const { return m_bar; }
  size_t pageCount() const { return pages().size(); }
  std::vector<Control*> pages() const;
  Control* currentPage() const;
  int currentIndex() const { return m_current; }
  std::string currentTabName() const;
  // Chooses and reports; false when out of range.
  bool selectTab(size_t index);
  bool selectTabByName(std::string_view name);
  // Sets the remembered tab from code, without a report.
  void setPressedTab(std::string_view name);
  const std::string& pressedTab() const { return m_pressed; }

  // (new tab, the tab remembered as pressed until now)
  Signal<const std::string&, const std::string&> onTabChanged;

  Vec2 contentMinimumSize() const override;

 protected:
  void layoutChildren() override;

 private:
  void showPage(int index);
  TabBar* m_bar;
  int m_current = -1;
  std::string m_pressed;
};

}  // namespace engine
