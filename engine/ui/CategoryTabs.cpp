/*
 * Reduces the records to their distinct categories, then rebuilds the whole strip with one tab for
 * each. The former choice is read before clear() removes the tabs and is set again at the end.
 */
#include "engine/ui/CategoryTabs.h"

#include <algorithm>

namespace engine {

void CategoryTabs::setTabs(const std::vector<std::pair<std::string, std::string>>& records,
                           const std::vector<std::string>& allowed, const std::vector<std::string>& denied) {
  std::string keep = currentTab();
  std::vector<std::string> cats;
  for (auto& [name, cat] : records) {
    if (cat.empty() || std::find(cats.begin(), cats.end(), cat) != cats.end()) continue;
    if (!allowed.empty() && std::find(allowed.begin(), allowed.end(), cat) == allowed.end()) continue;
    // Deny wins over allow: allowed a and b with denied b leaves only a.
    if (std::find(denied.begin(), denied.end(), cat) != denied.end()) continue;
    cats.push_back(cat);
  }
  clear();
  for (auto& c : cats) addTab(c);
  // Keep the chosen category across rebuilds when it still exists.
  if (!keep.empty()) setCurrentTab(keep);
}

std::vector<std::string> CategoryTabs::categories() const {
  std::vector<std::string> out;
  for (Card* c : cards()) out.push_back(c->name());
  return out;
}

}  // namespace engine
