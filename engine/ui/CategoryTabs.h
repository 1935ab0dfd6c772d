#pragma once
// A tab strip with one tab per category of a list of records, in order of first
// appearance, limited by allow and deny lists. Records without a category get no tab.
#include <utility>

#include "engine/ui/TabBar.h"

namespace engine {

class CategoryTabs : public TabBar {
 public:
  explicit CategoryTabs(std::string name = "CategoryTabs") : TabBar(std::move(name)) {}
  // records: (record name, category). An empty allow list allows every category.
  void setTabs(const std::vector<std::pair<std::string, std::string>>& records,
               const std::vector<std::string>& allowed = {}, const std::vector<std::string>& denied = {});
  bool isTabSelected(std::string_view category) const { return TabBar::isTabSelected(category); }
  std::vector<std::string> categories() const;
};

}  // namespace engine
