#pragma once
// The player state's records, read from the content database. Lookups go through
// Collections each time, so a full content load needs no refresh here (the player state
// itself still holds records of the old load until its state is read again).
#include <functional>
#include <string>

#include "game/player/PlayerServices.h"

namespace game {

class Collections;

class CollectionsPlayerContent : public PlayerContent {
 public:
  using Translate = std::function<std::string(std::string_view key)>;
  CollectionsPlayerContent(Collections& collections, Translate translate = {})
      : m_collections(collections), m_translate(std::move(translate)) {}

  Record* find(std::string_view system, std::string_view pan) const override;
  std::vector<const stateData*> stats() const override;
  std::vector<TradeData*> trades() const override;
  std::vector<AchievementData*> achievements() const override;
  void playSound(std::string_view name) override;
  std::string translate(std::string_view key) const override;

 private:
  Collections& m_collections;
  Translate m_translate;
};

}  // namespace game
