#pragma once
// One card of the machine panel: the trade's preview picture, a lock mark while its
// research lock holds it and a mark on research trades. The card without a trade stands
// for "no trade".
#include "engine/ui/Card.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/TextureRect.h"

namespace game {

struct TradeData;

class TradeCard : public engine::Card {
 public:
  static constexpr float SIZE = 22;

  explicit TradeCard(std::string name = "TradeCard");
  void setTrade(const TradeData* trade);

  const TradeData* data = nullptr;
  bool active = true;

  engine::TextureRect* icon() const { return m_icon; }
  engine::Control* lockMark() const { return m_lock; }
  engine::Control* researchMark() const { return m_research; }

 private:
  engine::TextureRect* m_icon = nullptr;
  engine::ColorRect* m_lock = nullptr;
  engine::ColorRect* m_research = nullptr;
};

}  // namespace game
