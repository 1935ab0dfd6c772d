#pragma once
// A strip of tabs by name; choosing one reports its name and data item. The chosen tab
// can be set from code without a report.
#include "engine/ui/CardContainer.h"

namespace engine {

class TabBar : public CardContainer {
 public:
  explicit TabBar(std::string name = "TabBar");
  // The tab's data defaults to its name.
  Card* addTab(const std::string& name, const Json& data = nullptr, bool translate = true);
  void setTabs(const std::vector<std::string>& names);
  void selectTab(size_t index) { pressAt(index); }
  bool selectTabByName(std::string_view name);
  // Marks the tab as chosen without reporting it.
  void setCurrentTab(std::string_view name);
  std::string currentTab() const { return cardName(pressedCard()); }
  bool isTabSelected(std::string_view name) const { return pressedCard() && currentTab() == name; }
  size_t tabCount() const { return count(); }

 protected:
  std::unique_ptr<Card> makeCard(const Json& data) override;
};

}  // namespace engine
