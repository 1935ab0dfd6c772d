/*
 * Builds a square trade card and switches it between empty, open and locked. The constructor makes
 * the picture and both marks once; setTrade then only changes textures, tint and visibility, so a
 * card can be reused for another trade.
 */
#include "game/hud/TradeCard.h"

#include "engine/ui/Theme.h"
#include "game/content/TradeData.h"

namespace game {

namespace {
const engine::Color LOCKED_TINT{0.35f, 0.35f, 0.4f, 1};
}

TradeCard::TradeCard(std::string name) : engine::Card(std::move(name)) {
  setCustomMinimumSize({SIZE, SIZE});
  setFocusMode(engine::FocusMode::None);
  using engine::ButtonState;
  using engine::StyleBox;
  setStyle(ButtonState::Normal, StyleBox::flat({0.10f, 0.11f, 0.15f, 0.92f}, {0.30f, 0.33f, 0.40f, 1}, 1, 2));
  setStyle(ButtonState::Hover, StyleBox::flat({0.16f, 0.18f, 0.24f, 0.95f}, {0.55f, 0.60f, 0.70f, 1}, 1, 2));
  setStyle(ButtonState::Pressed, StyleBox::flat({0.22f, 0.20f, 0.10f, 0.95f}, {0.98f, 0.80f, 0.30f, 1}, 1, 2));
  setStyle(ButtonState::Disabled, StyleBox::flat({0.08f, 0.08f, 0.10f, 0.9f}, {0.2f, 0.2f, 0.25f, 1}, 1, 2));
  m_icon = makeChild<engine::TextureRect>("Icon");
  m_icon->setMouseFilter(engine::MouseFilter::Ignore);
  m_icon->setStretchMode(engine::StretchMode::KeepAspectCentered);
  m_icon->setRect({{3, 3}, {SIZE - 6, SIZE - 6}});
  m_lock = makeChild<engine::ColorRect>("Lock", engine::Color{0.85f, 0.25f, 0.25f, 1});
  m_lock->setMouseFilter(engine::MouseFilter::Ignore);
  // With SIZE 22 the lock mark covers x 15 to 20 and y 2 to 7, the top right corner; the research
  // mark takes the bottom left.
  m_lock->setRect({{SIZE - 7, 2}, {5, 5}});
  m_research = makeChild<engine::ColorRect>("Research", engine::Color{0.35f, 0.75f, 1.0f, 1});
  m_research->setMouseFilter(engine::MouseFilter::Ignore);
  m_research->setRect({{2, SIZE - 7}, {5, 5}});
  // Starts the card in its empty state; this has to come after the children are made, since
  // setTrade uses them.
  setTrade(nullptr);
}

void TradeCard::setTrade(const TradeData* trade) {
  data = trade;
  // Flag, picture and tint are reset first, so nothing of a previous locked trade stays behind. A
  // card without a trade remains active.
  active = true;
  m_icon->setTexture({});
  m_icon->setSelfModulate({1, 1, 1, 1});
  if (!trade) {
    m_lock->hide();
    m_research->hide();
    return;
  }
  m_research->setVisible(trade->out_action == "research");
  m_icon->setTexture(trade->getPrevewTexture());
  if (trade->dataChange.locked > 0) {
    m_lock->show();
    m_icon->setSelfModulate(LOCKED_TINT);
    active = false;
  } else {
    m_lock->hide();
  }
}

}  // namespace game
