/*
 * Answers the player's content requests by forwarding them to the collections, with translation
 * left to an optional function.
 */
#include "game/player/CollectionsPlayerContent.h"

#include "game/content/AchievementData.h"
#include "game/content/Collections.h"
#include "game/content/TradeData.h"
#include "game/content/stateData.h"

namespace game {

Record* CollectionsPlayerContent::find(std::string_view system, std::string_view pan) const {
  // An empty name means no link, so no lookup is made.
  if (pan.empty()) return nullptr;
  return m_collections.findData(system, pan);
}

std::vector<const stateData*> CollectionsPlayerContent::stats() const {
  std::vector<const stateData*> out;
  // Copied one by one because a vector of mutable pointers does not convert to one of const
  // pointers.
  for (stateData* s : m_collections.all<stateData>()) out.push_back(s);
  return out;
}

std::vector<TradeData*> CollectionsPlayerContent::trades() const { return m_collections.all<TradeData>(); }

std::vector<AchievementData*> CollectionsPlayerContent::achievements() const {
  return m_collections.all<AchievementData>();
}

void CollectionsPlayerContent::playSound(std::string_view name) { m_collections.playSound(name); }

std::string CollectionsPlayerContent::translate(std::string_view key) const {
  // Without a translator the key itself is shown.
  return m_translate ? m_translate(key) : std::string(key);
}

}  // namespace game
