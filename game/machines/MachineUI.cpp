/*
 * Builds its child widgets once, hidden or empty, and afterwards only changes their text, place
 * and visibility as a machine reports its state. The setters keep the latest trade, counts and
 * player presence, and later calls combine them: the take prompt depends on all three. Because
 * setStoredNumber() reads the current trade, a new trade has to be set before the counts that
 * belong to it. The fuel bar's colour is shared between setProgress(), which turns it red, and
 * removeFuel(), which restores it.
 */
#include "game/machines/MachineUI.h"

#include <algorithm>
#include <cmath>

#include "game/content/BlockData.h"
#include "game/content/MachineData.h"
#include "game/content/TradeData.h"

namespace game {

namespace {

// Translation is off because counters show bare digits, and the mouse is ignored so the text does
// not catch clicks.
engine::Label* counter(engine::Node* parent, const std::string& name) {
  auto* l = parent->makeChild<engine::Label>(name);
  l->setTranslate(false);
  l->setFontSize(8);
  l->setMouseFilter(engine::MouseFilter::Ignore);
  return l;
}

// Null counts as not research, so callers need not test the trade first.
bool isResearch(const TradeData* t) { return t && t->out_action == "research"; }

}  // namespace

MachineUI::MachineUI(TradePromptContext ctx) : engine::Node2D("UI") {
  setZIndex(50);
  m_progress = makeChild<engine::ProgressBar>("ProgressBar");
  m_progress->setRange(0, 100, 0);
  m_progress->setRect({{-12, -6}, {24, 4}});
  m_progress->setFillColor({0.45f, 0.85f, 0.4f, 1});
  m_progress->setMouseFilter(engine::MouseFilter::Ignore);
  m_progress->hide();
  m_fuel = makeChild<engine::ProgressBar>("FuelBar");
  m_fuel->setRange(0, 100, 0);
  m_fuel->setRect({{-12, -1}, {24, 3}});
  m_fuel->setFillColor({0.95f, 0.7f, 0.2f, 1});
  m_fuel->setBackgroundColor(defaultFuelBarColor);
  m_fuel->setMouseFilter(engine::MouseFilter::Ignore);
  // Matches the initial fuelPercent; the bar is otherwise written only by removeFuel().
  m_fuel->setValue(100);
  m_fuel->hide();
  m_counters = makeChild<engine::HBox>("HBox");
  m_counters->setPosition({-12, -18});
  m_counters->setSeparation(0);
  m_counters->setMouseFilter(engine::MouseFilter::Ignore);
  m_stored = counter(m_counters, "CounterStored");
  m_finished = counter(m_counters, "CounterFinished");
  m_output = makeChild<engine::TextureRect>("OutputIcon");
  m_output->setStretchMode(engine::StretchMode::KeepAspectCentered);
  m_output->setRect({{6, -20}, {10, 10}});
  m_output->setMouseFilter(engine::MouseFilter::Ignore);
  m_output->hide();
  m_take = makeChild<Prompt>(ctx.prompts, "TAKE", "TakePrompt");
  // Kept because updateTakePrompt() moves the prompt for instant trades and must be able to put it
  // back.
  m_takeRest = {14, -22};
  m_take->setPosition(m_takeRest);
  m_prompt = makeChild<TradePrompt>(ctx, "Prompt");
  m_prompt->setPosition({-30, PROMPT_Y});
  m_fuelPrompt = makeChild<Prompt>(ctx.prompts, "INTERACT", "FuelPrompt");
  m_label = counter(this, "Label");
  // Turned back on, as this label carries words rather than digits.
  m_label->setTranslate(true);
  m_label->setPosition({-40, -32});
  m_label->setSize({80, 10});
  m_label->setAlign(engine::HAlign::Center);
  // Hidden until there is something to show.
  m_take->hide();
  m_prompt->setVisible(false);
  m_fuelPrompt->hide();
  m_stored->hide();
  m_label->hide();
}

// `value` is a share from 0 to 1, so 0.25 fills a quarter of the bar.
void MachineUI::setProgress(bool visible, double value) {
  m_progress->setVisible(visible);
  m_progress->setValue(value * 100);
  m_fuel->setVisible(showFuel && visible);
  // Comes last so that an empty tank wins: the progress bar is hidden even when `visible` is true.
  if (fuelPercent == 0) {
    m_fuel->setBackgroundColor(EMPTY_FUEL_BAR);
    m_progress->hide();
  }
}

void MachineUI::removeFuel(double value) {
  // Tests the level before it changes, since afterwards the tank is no longer at 0 and the red
  // would stay.
  if (fuelPercent == 0 && value < 0) m_fuel->setBackgroundColor(defaultFuelBarColor);
  // With fuelMax at 200, taking 10 units lowers the level by 5 percent. The floor pins an
  // overdrawn tank to exactly 0, the value the equality tests look for, and the divisor is kept at
  // 1 or more.
  fuelPercent = std::max(0.0, fuelPercent - 100.0 * value / std::max(1, fuelMax));
  m_fuel->setValue(fuelPercent);
}

// Leaves the fuel bar as it is; setProgress() decides about that one.
void MachineUI::stopProgress() { m_progress->hide(); }

void MachineUI::setStoredNumber(int stored, int finished) {
  storedCount = stored;
  finishedCount = finished;
  m_counters->hide();
  // Instant trades have no counters; their stored units are shown by the take prompt alone.
  if (trade && trade->isTimed() && (stored > 0 || finished > 0)) m_counters->show();
  m_stored->setVisible(stored > 0 && !isResearch(trade));
  // The slash joins the two labels, so 3 stored and 5 finished read "3/5".
  m_stored->setText(std::to_string(stored) + "/");
  m_finished->setText(std::to_string(finished));
  // Runs after both counts are written, because it reads them from the members.
  updateTakePrompt();
  // Full strength once there is something to collect, or for research; half strength while
  // waiting.
  m_output->setModulate({1, 1, 1, finished > 0 || isResearch(trade) ? 1.f : 0.5f});
}

void MachineUI::setTrade(const TradeData* t) {
  trade = t;
  // Hidden first, so that a null or instant trade leaves no icon from the trade before.
  m_output->hide();
  if (!t) return;
  if (t->isTimed()) {
    m_output->setModulate({1, 1, 1, 0.5f});
    m_output->show();
  }
  engine::TextureRegion image;
  if (t->out_block.data) image = t->out_block.data->getPrevewTexture(nullptr, false);
  else if (t->out_machine.data) image = t->out_machine.data->getPrevewTexture();
  // A timed trade without a picture loses its icon again here. For an instant trade the texture is
  // set but the icon stays hidden.
  if (image) m_output->setTexture(image);
  else m_output->hide();
  if (isResearch(t)) {
    m_stored->hide();
    m_finished->hide();
  } else {
    // Undoes the hiding done by an earlier research trade. The stored counter is left to
    // setStoredNumber().
    m_finished->show();
  }
}

void MachineUI::playerEntered(bool value) {
  entered = value;
  updateTakePrompt();
  m_prompt->setVisible(value);
}

// Starts from the rest position each time, so a switch away from an instant trade moves the prompt
// back. Finished units show it for any trade; stored units do so only for an instant one, at its
// own place.
void MachineUI::updateTakePrompt() {
  m_take->setPosition(m_takeRest);
  bool visible = entered && finishedCount > 0;
  if (entered && trade && !trade->isTimed() && storedCount > 0) {
    visible = true;
    m_take->setPosition(INSTANT_TAKE_POS);
  }
  m_take->setVisible(visible);
}

void MachineUI::showLabel(const std::string& text) {
  m_label->setText(text);
  m_label->show();
}

void MachineUI::hideLabel() { m_label->hide(); }

void MachineUI::process(double) {
  // Rounded down to a whole pixel: a width of 61 gives -30.5, placed at -31.
  if (m_prompt->isVisible()) m_prompt->setPosition({std::floor(-m_prompt->size().x / 2), PROMPT_Y});
}

}  // namespace game
