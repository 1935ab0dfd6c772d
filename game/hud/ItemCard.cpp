/*
 * Shows a count with an icon and reports its changes. updateCount compares the new count with
 * prevCount and passes the difference to showChange, which adds it to a running sum and starts the
 * fade. process then drives the bounce and calls fadeStep until labelFade runs out. inventoryOpen
 * uses the same label for the plain name, so it stops the fade first.
 */
#include "game/hud/ItemCard.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Theme.h"
#include "engine/ui/UiRoot.h"
#include "game/content/BlockData.h"

namespace game {

ItemCard::ItemCard(std::string name) : engine::HBox(std::move(name)) {
  setSeparation(2);
  setMouseFilter(engine::MouseFilter::Ignore);
  m_icon = makeChild<engine::TextureRect>("Icon");
  m_icon->setStretchMode(engine::StretchMode::KeepCentered);
  m_icon->setCustomMinimumSize({8, 8});
  m_icon->onMouseEntered.connect(this, [this] { setScale({1.2f, 1.2f}); });
  m_icon->onMouseExited.connect(this, [this] { setScale({1, 1}); });
  m_count = makeChild<engine::Label>("Label");
  m_count->setTranslate(false);
  m_name = makeChild<engine::Label>("NameLabel");
  m_name->setTranslate(false);
  m_name->hide();
}

void ItemCard::init(const BlockData* block, int count) {
  if (block) {
    m_icon->setTexture(block->iconAtlas);
    displayName = const_cast<BlockData*>(block)->getDisplayName();
  }
  m_icon->setTooltip(displayName);
  updateCount(count);
}

void ItemCard::updateCount(int count) {
  m_count->setText(std::to_string(count));
  m_bounce = 0.2;
  // The first count and a rise from zero show no change text.
  if (prevCount && *prevCount != 0 && count != *prevCount) showChange(count - *prevCount);
  prevCount = count;
  setVisible(count > 0);
  if (count <= 0) {
    // The change goes with the card, so a new rise from nothing starts without one.
    m_timerOn = false;
    labelFade = 0;
    cumulativeChange = 0;
    m_name->hide();
  }
}

void ItemCard::showChange(int change) {
  // A change of direction starts a new sum: +3 followed by -1 reads -1, not +2.
  if ((change < 0 && cumulativeChange > 0) || (change > 0 && cumulativeChange < 0)) cumulativeChange = 0;
  cumulativeChange += change;
  labelFade = 3;
  m_timerOn = true;
  m_tick = 0;
  m_name->show();
  m_name->setText((cumulativeChange > 0 ? "+" : "") + std::to_string(cumulativeChange) + " " + shownName());
  colorLabel();
}

void ItemCard::fadeStep() {
  labelFade -= 0.1;
  // Repeated subtraction of 0.1 does not land exactly on 0, hence the small tolerance.
  if (labelFade <= 1e-9) {
    m_timerOn = false;
    cumulativeChange = 0;
    m_name->hide();
  }
  colorLabel();
}

void ItemCard::colorLabel() {
  const float alpha = float(std::clamp(labelFade, 0.0, 1.0));
  engine::Color c = cumulativeChange < 0 ? DecreaseColor : IncreaseColor;
  c.a = alpha;
  // White is mixed in at 0.5 when labelFade is 3 and at 0 from 2.9 down, which gives a brief flash
  // at the start.
  const float white = float((std::min(std::max(labelFade, 2.9), 3.0) - 2.9) * 5);
  c = c.lerp({1, 1, 1, 1}, white);
  m_name->setColor(c);
}

void ItemCard::inventoryOpen(bool value) {
  if (value) {
    m_timerOn = false;
    m_name->setText(shownName());
    m_name->setColor({0.7f, 0.7f, 0.7f, 1});
    m_name->show();
  } else {
    m_name->hide();
    m_name->setText(shownName());
  }
}

std::string ItemCard::shownName() const {
  // The display name is looked up in the language's table; it stands as it is when absent.
  if (engine::UiRoot* ui = uiRoot()) return ui->theme().tr(displayName);
  return displayName;
}

void ItemCard::process(double delta) {
  engine::HBox::process(delta);
  if (m_bounce > 0) {
    m_bounce = std::max(0.0, m_bounce - delta);
    // Half a sine wave: the card is 2 up when 0.1 seconds remain and back at 0 at the end.
    setDrawOffset({0, -float(std::sin(m_bounce / 0.2 * M_PI) * 2)});
  }
  if (!m_timerOn) return;
  m_tick += delta;
  // A long frame runs several steps; fadeStep may switch the timer off in between.
  while (m_timerOn && m_tick >= FADE_TICK) {
    m_tick -= FADE_TICK;
    fadeStep();
  }
}

}  // namespace game
