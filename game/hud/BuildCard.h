#pragma once
// One build trade as a card: its preview picture, a lock mark while research keeps it
// locked (the card is then inactive) and a research mark for research trades. Used by the
// construction panel's grid and quick bar and by the build tool's bar; the card's data item
// is the trade's name.
#include "engine/ui/Card.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/TextureRect.h"

namespace game {

struct TradeData;

class BuildCard : public engine::Card {
 public:
  static constexpr float SIZE = 24;
  explicit BuildCard(std::string name = "BuildCard");

  const TradeData* data = nullptr;
  bool active = true;
  void setTrade(const TradeData* trade);

  engine::TextureRect* icon() const { return m_icon; }
  engine::ColorRect* lock() const { return m_lock; }
  engine::ColorRect* research() const { return m_research; }

 private:
  engine::TextureRect* m_icon = nullptr;
  engine::ColorRect* m_lock = nullptr;
  engine::ColorRect* m_research = nullptr;
};

}  // namespace game
