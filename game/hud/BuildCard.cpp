/*
 * Builds a square card whose picture lies under two small corner marks, then fills it from a
 * trade. Construction gives it a dimmed look; setTrade swaps the texture in and, for an unlocked
 * trade, lifts the dimming and makes the card active.
 */
#include "game/hud/BuildCard.h"

#include "game/content/TradeData.h"

namespace game {

BuildCard::BuildCard(std::string name) : engine::Card(std::move(name)) {
  setCustomMinimumSize({SIZE, SIZE});
  m_icon = makeChild<engine::TextureRect>("Icon");
  m_icon->setMouseFilter(engine::MouseFilter::Ignore);
  m_icon->setStretchMode(engine::StretchMode::KeepAspectCentered);
  m_icon->setRect({{3, 3}, {SIZE - 6, SIZE - 6}});
  m_icon->setSelfModulate({0.35f, 0.35f, 0.35f, 1});  // locked look until set
  m_lock = makeChild<engine::ColorRect>("Lock", engine::Color{0.85f, 0.25f, 0.2f, 1});
  m_lock->setMouseFilter(engine::MouseFilter::Ignore);
  // With SIZE at 24 this mark starts at x 17 and ends 2 short of the right edge; the research mark
  // mirrors it at the bottom left.
  m_lock->setRect({{SIZE - 7, 2}, {5, 5}});
  m_research = makeChild<engine::ColorRect>("Research", engine::Color{0.35f, 0.6f, 1, 1});
  m_research->setMouseFilter(engine::MouseFilter::Ignore);
  m_research->setRect({{2, SIZE - 7}, {5, 5}});
}

void BuildCard::setTrade(const TradeData* trade) {
  data = trade;
  if (!trade) {
    m_lock->hide();
    m_research->hide();
    return;
  }
  if (trade->out_action != "research") m_research->hide();
  m_icon->setTexture(trade->getPrevewTexture());
  if (trade->isLocked()) {
    m_lock->show();
    active = false;
  } else {
    m_lock->hide();
    m_icon->setSelfModulate({1, 1, 1, 1});
    active = true;
  }
}

}  // namespace game
