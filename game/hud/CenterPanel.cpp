/*
 * Shows fuel, health and resist from the stat signals of one player state. bind looks up the stat
 * records and subscribes; onUpdateStat then compares each incoming stat with those records and
 * hands it to one updater. Time-based effects run separately in update, which shakes the bar,
 * plays the heartbeat and ends the fill's blink. The two halves share m_fuelBlinkEnd and the
 * remembered fill: updateFuel sets them, and update puts the fill back once the time has passed.
 */
#include "game/hud/CenterPanel.h"

#include <cmath>

#include "engine/ui/BoxContainer.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/TextureRect.h"
#include "game/content/stateData.h"
#include "game/hud/HealthBlip.h"
#include "game/hud/HudNodes.h"
#include "game/player/PlayerStateComp.h"

namespace game {

using engine::Vec2;

CenterPanel::CenterPanel(const HudContext& ctx) : engine::Control("CenterPanel"), m_ctx(ctx) {
  setMouseFilter(engine::MouseFilter::Ignore);
  setRect({{220, 326}, {BAR_WIDTH, 30}});  // the bar's top edge; blips and warning sit above it
  m_rest = {0, 0};
  m_fuel = makeChild<engine::TextureProgress>("FuelProgress");
  m_fuel->setMouseFilter(engine::MouseFilter::Ignore);
  m_fuel->setRect({m_rest, {BAR_WIDTH, 12}});
  m_fuel->setRange(0, 100, 0);
  m_warning = m_fuel->makeChild<engine::Label>("WarningLabel");
  m_warning->setTranslate(false);
  m_warning->setAlign(engine::HAlign::Right);
  m_warning->setRect({{BAR_WIDTH / 2, -10}, {BAR_WIDTH / 2, 9}});
  m_warning->setColor({1, 0.25f, 0.2f, 1});
  m_warning->hide();
  m_posts = m_fuel->makeChild<engine::Control>("Posts");
  m_posts->setMouseFilter(engine::MouseFilter::Ignore);
  auto* blips = m_fuel->makeChild<engine::HBox>("MarkersContainer");
  blips->setSeparation(1);
  blips->setPosition({0, -10});
  blips->setMouseFilter(engine::MouseFilter::Ignore);
  m_markers = blips;
  m_resist = m_fuel->makeChild<engine::ProgressBar>("ResistProgress");
  m_resist->setRect({{0, 13}, {BAR_WIDTH, 3}});
  // The range is a percentage, since updateResist scales the value by the maximum itself.
  m_resist->setRange(0, 100, 0);
  m_resist->setFillColor({0.45f, 0.8f, 1, 1});
  m_resist->hide();
  auto* tut = makeChild<engine::Label>("CenterTut", "HUD_TUTORIAL_HINT");
  tut->setAlign(engine::HAlign::Center);
  tut->setRect({{-60, 0}, {BAR_WIDTH + 120, 20}});
  tut->hide();
  m_tut = tut;
  setUnder("fuelbar1");
  setFill("fuelbar3");
}

// Records that aren't found stay null, and stat reads those as 0. The maxima of health and fuel
// come through their max_stat links, while the one for resist is looked up by name.
void CenterPanel::bind(PlayerStateComp* state) {
  m_state = state;
  m_health = m_ctx.find<const stateData>("health");
  m_fuelStat = m_ctx.find<const stateData>("fuel");
  m_resistStat = m_ctx.find<const stateData>("resist");
  m_maxResist = m_ctx.find<const stateData>("max_resist");
  m_maxHealth = m_health ? m_health->max_stat.data : nullptr;
  m_maxFuel = m_fuelStat ? m_fuelStat->max_stat.data : nullptr;
  if (state)
    state->onUpdateStat.connect(this, [this](const stateData* s, double v, double o) { onUpdateStat(s, v, o); });
}

double CenterPanel::stat(const stateData* s) const { return m_state && s ? m_state->getStat(s) : 0.0; }

void CenterPanel::onUpdateStat(const stateData* s, double value, double oldValue) {
  // Without this check a null stat would match the first record that bind could not find.
  if (!s) return;
  if (s == m_health) updateHealth(value, oldValue);
  else if (s == m_maxHealth) rebuildBlips(value);
  else if (s == m_fuelStat) updateFuel(value, oldValue);
  else if (s == m_maxFuel) updateMaxFuel(value);
  else if (s == m_resistStat) updateResist(value);
}

float CenterPanel::shakeOffset() {
  // xorshift: the shake needs no quality, only a fresh number each frame
  m_random ^= m_random << 13;
  m_random ^= m_random >> 17;
  m_random ^= m_random << 5;
  // The remainder runs from 0 to 6000, so the offset lies between -3 and 3 in steps of a
  // thousandth.
  return float(m_random % 6001) / 1000.f - 3.f;
}

void CenterPanel::update() {
  const double fuel = stat(m_fuelStat), health = stat(m_health), now = m_ctx.now();
  if (fuel < 50 && health > 0) {
    const float dx = shakeOffset(), dy = shakeOffset();
    // The offset is added to the resting position, not the current one, so the bar can't drift
    // away over many frames.
    m_fuel->setPosition(m_rest + Vec2{dx, dy});
    if (now > m_nextBeep) {
      // The fraction picks both the sound and the pause. Fuel 40 gives 0.8, so heart_beat_1 with
      // 0.8 until the next beat; fuel 5 gives 0.1, so heart_beat_4 with the pause raised to
      // MIN_BEAT_INTERVAL.
      const double d = fuel / 50;
      m_ctx.playSound(d > 0.75 ? "heart_beat_1" : d > 0.5 ? "heart_beat_2" : d > 0.25 ? "heart_beat_3" : "heart_beat_4");
      m_nextBeep = now + std::max(d, MIN_BEAT_INTERVAL);
    }
  } else {
    m_fuel->setPosition(m_rest);
  }
  // Ends the blink even if no further fuel change arrives. Comparing the names first avoids
  // setting the same image every frame.
  if (now >= m_fuelBlinkEnd && m_fill != m_rememberedFill) setFill(m_rememberedFill);
}

void CenterPanel::setUnder(const std::string& image) {
  m_under = image;
  m_fuel->setUnder(m_ctx.image(image));
}

void CenterPanel::setFill(const std::string& image) {
  m_fill = image;
  m_fuel->setProgress(m_ctx.image(image));
}

// The warning limits are amounts of fuel, not shares of the capacity: 90 out of 300 shows LOW
// FUEL. Each limit belongs to the lower band, so exactly 100 already warns and exactly 50 is
// CRITICAL.
void CenterPanel::updateFuel(double value, double oldValue) {
  const double maxFuel = stat(m_maxFuel);
  m_fuel->setRange(0, maxFuel > 0 ? maxFuel : 100, 0);
  m_fuel->setValueNoSignal(value);
  setUnder("fuelbar1");
  m_rememberedFill = "fuelbar3";
  if (value > 100) {
    m_warning->hide();
  } else if (value > 50) {
    m_rememberedFill = "fuelbar4";
    m_warning->setText("LOW FUEL");
    m_warning->show();
  } else if (value > 0.1) {
    m_rememberedFill = "fuelbar4";
    m_warning->setText("CRITICAL");
    m_warning->show();
  } else {
    setUnder("fuelbar2");
    m_warning->setText("CRITICAL");
    m_warning->show();
  }
  // Only a drop of more than 0.1 in one update blinks, so a slow drain doesn't. Every such drop
  // restarts the 0.2 period, and during it other updates change only the remembered fill.
  if (value - oldValue < -0.1) {
    m_fuelBlinkEnd = m_ctx.now() + 0.2;
    setFill("fuelbar5");
  } else if (m_ctx.now() >= m_fuelBlinkEnd) {
    setFill(m_rememberedFill);
  }
}

void CenterPanel::updateMaxFuel(double value) {
  hud::freeChildren(m_posts);
  const int n = value > 0 ? int(value / 100) : 0;
  // Posts stand between the segments, so there is one fewer than n. A capacity of 300 gives n 3
  // and a whole-number step of 66, with posts at 66 and 132; below 200 there are none.
  const int stepX = n > 0 ? int(BAR_WIDTH) / n : 0;
  for (int k = 1; k < n; ++k) {
    auto* post = m_posts->makeChild<engine::ColorRect>("Post" + std::to_string(k), engine::Color{0.1f, 0.1f, 0.12f, 1});
    post->setRect({{float(k * stepX), 0}, {1, 12}});
  }
  m_fuel->setRange(0, value > 0 ? value : 100, 0);
  // The value is set again from the state because the range has just changed.
  m_fuel->setValueNoSignal(stat(m_fuelStat));
}

void CenterPanel::updateResist(double value) {
  const double maxResist = stat(m_maxResist);
  m_resist->setVisible(value < maxResist);
  // A maximum of 0 skips the division and leaves the bar's value as it was.
  if (maxResist > 0) m_resist->setValueNoSignal(value / maxResist * 100);
}

// One blip per whole unit of maximum health, replacing the old row. With a maximum of 4 and health
// 2, blips 0 and 1 start filled and 2 and 3 unfilled.
void CenterPanel::rebuildBlips(double value) {
  hud::freeChildren(m_markers);
  const double health = stat(m_health);
  for (int i = 0; i < int(value); ++i) m_markers->makeChild<HealthBlip>(m_ctx, "Blip" + std::to_string(i))->start(i < health);
}

void CenterPanel::updateHealth(double value, double oldValue) {
  for (size_t i = 0; i < m_markers->childCount(); ++i) {
    auto* blip = dynamic_cast<HealthBlip*>(m_markers->child(i));
    if (!blip) continue;
    blip->start(double(i) < value);
    // Picks out the blips lost in this change: a fall from 5 to 3 calls setEmpty on 3 and 4, while
    // blips that were already unfilled only get start.
    if (value < oldValue && value <= double(i) && double(i) < oldValue) blip->setEmpty();
  }
}

}  // namespace game
