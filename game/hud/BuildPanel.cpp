/*
 * Turns raw input into quick-bar selection and construction commands. Cards carry a trade name as
 * JSON data, which tradeOf resolves for makeCard and showPanel. Key and button events come through
 * cycleInput and buildInput, both matched by eventIs, while the analogue stick is polled once a
 * frame by stickRepeat; either way the steps end in setInput on the construction component. The
 * pointer position is stored by input and read later by pointerCheck.
 */
#include "game/hud/BuildPanel.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputMap.h"
#include "game/content/BlockData.h"
#include "game/content/TradeData.h"
#include "game/hud/BuildCard.h"
#include "game/player/ConstructionComp.h"
#include "game/player/Player.h"
#include "game/player/PlayerStateComp.h"
#include "game/session/Settings.h"

namespace game {

using engine::Vec2;

BuildPanel::BuildPanel(std::string name, HudContext ctx) : engine::Control(std::move(name)), m_ctx(std::move(ctx)) {
  setMouseFilter(engine::MouseFilter::Ignore);
  m_quick = makeChild<engine::CardContainer>("QuickContainer", engine::CardLayout::Row);
  m_quick->setSeparation(2);
  m_quick->setCardFactory([this](const engine::Json& d) { return makeCard(d); });
  m_prompt = makeChild<engine::Label>("Prompt");
  m_prompt->setTranslate(false);
  m_prompt->setMouseFilter(engine::MouseFilter::Ignore);
  m_prompt->setSize({200, 10});
  m_prompt->hide();
  // Pictures of the keys only: the panel reads the keys itself (cycleInput).
  const PromptContext prompts{m_ctx.settings, m_ctx.game};
  m_previous = makeChild<Prompt>(prompts, "PREVIOUS2", "PromptPrevious");
  m_next = makeChild<Prompt>(prompts, "NEXT2", "PromptNext");
  m_previous->ControllerAltActionName = "PREVIOUS";
  m_next->ControllerAltActionName = "NEXT";
  for (Prompt* p : {m_previous, m_next}) {
    p->active = false;
    p->updateActionVisuals();
  }
}

// A release of a cycling key is claimed too, without moving the selection, so a caller that stops
// on true sees neither half of the key press.
bool BuildPanel::cycleInput(const engine::InputEvent& e) {
  bool pressed = false;
  if (eventIs(e, m_next->currentAction(), pressed)) {
    if (pressed) m_quick->next();
    return true;
  }
  if (eventIs(e, m_previous->currentAction(), pressed)) {
    if (pressed) m_quick->previous();
    return true;
  }
  return false;
}

void BuildPanel::bind(PlayerStateComp* state) { playerStateComp = state; }

// Replays the current selection through onBuildCardChanged, so the subclass starts from the card
// that is pressed now; with none pressed it gets an empty name and a null trade.
void BuildPanel::showPanel() {
  show();
  m_next->show();
  m_previous->show();
  m_quick->show();
  modeChangedTime = m_ctx.now();
  engine::Card* pressed = m_quick->pressedCard();
  onBuildCardChanged(pressed ? pressed->name() : std::string(), pressed ? tradeOf(pressed->data()) : nullptr);
}

// A construction callback in the context wins outright, even if it returns null; the local player
// is asked only when no callback is set. Callers must handle null.
ConstructionComp* BuildPanel::construction() const {
  if (m_ctx.construction) return m_ctx.construction();
  auto* p = dynamic_cast<Player*>(m_ctx.localPlayer());
  return p ? p->construction : nullptr;
}

std::unique_ptr<engine::Card> BuildPanel::makeCard(const engine::Json& data) const {
  auto card = std::make_unique<BuildCard>();
  card->setTrade(tradeOf(data));
  return card;
}

// Data that is not a string gives null, which makeCard passes on to setTrade as a card without a
// trade.
const TradeData* BuildPanel::tradeOf(const engine::Json& data) const {
  return data.is_string() ? m_ctx.find<TradeData>(data.get<std::string>()) : nullptr;
}

std::string BuildPanel::capitalised(std::string_view name) {
  std::string out;
  bool start = true;
  for (char c : name) {
    if (c == '_' || c == ' ') {
      out += ' ';
      start = true;
      continue;
    }
    // The casts to unsigned char matter because toupper and tolower are undefined for negative
    // char values. Letters after the first are lowered, so "IRON_ore" becomes "Iron Ore".
    out += start ? char(std::toupper(static_cast<unsigned char>(c))) : char(std::tolower(static_cast<unsigned char>(c)));
    start = false;
  }
  return out;
}

// For an output "small_furnace" with 5 "stone" and 2 "iron" this gives "Small Furnace: 5 Stone, 2
// Iron". Empty input slots are skipped, and a trade with no inputs gives the output's name alone.
// Records without a name fall back to pan.
std::string BuildPanel::costText(const TradeData& trade) const {
  const Record* out = trade.getOutput();
  std::string text = out ? capitalised(out->name.empty() ? out->pan : out->name) : std::string();
  const Link<const BlockData>* ins[] = {&trade.in_block_1, &trade.in_block_2, &trade.in_block_3};
  std::string cost;
  for (int k = 0; k < 3; ++k) {
    const BlockData* b = ins[k]->data;
    if (!b) continue;
    if (!cost.empty()) cost += ", ";
    // The array counts slots from 0 but getInCount from 1, hence k + 1.
    cost += std::to_string(trade.getInCount(k + 1)) + " " + capitalised(b->name.empty() ? b->pan : b->name);
  }
  if (!cost.empty()) text += (text.empty() ? "" : ": ") + cost;
  return text;
}

void BuildPanel::hoverCard(const TradeData* trade, engine::Card* card) {
  if (!trade || !card) return;
  m_prompt->setText(costText(*trade));
  // Subtracting the panel's own origin turns the card's global position into the local one that
  // setPosition expects.
  const Vec2 at = card->globalTransform().origin - globalTransform().origin + Vec2{10, 34};
  m_prompt->setPosition(at);
  if (trade->out_module.data) {
    if (playerStateComp) playerStateComp->onShowInfo.emit(trade, nullptr, 0);
    m_prompt->hide();
  } else {
    // Emitting nulls clears the trade of a module hovered earlier, so the info panel and the cost
    // prompt don't describe two different cards.
    if (playerStateComp) playerStateComp->onShowInfo.emit(nullptr, nullptr, 0);
    m_prompt->show();
  }
}

// Finds the trade's quick-bar card, or adds one, and presses it. The trade must not be null. A
// card already pressed is left alone, so pressAt isn't called on it a second time.
engine::Card* BuildPanel::pressCardFor(const TradeData* trade) {
  const engine::Json key = trade->pan;
  engine::Card* card = m_quick->find(key);
  if (!card) card = m_quick->add(key, trade->pan, "", false);
  if (card && !card->isPressed()) {
    // pressAt takes an index, so the card's place in the row has to be looked up, after any add.
    const auto cards = m_quick->cards();
    const auto it = std::find(cards.begin(), cards.end(), card);
    if (it != cards.end()) m_quick->pressAt(size_t(it - cards.begin()));
  }
  return card;
}

Vec2 BuildPanel::rightStick() const {
  engine::Input* in = m_ctx.settings ? &m_ctx.settings->input() : nullptr;
  return in ? Vec2{in->getAxis("R_JOY_L", "R_JOY_R"), in->getAxis("R_JOY_T", "R_JOY_B")} : Vec2{};
}

void BuildPanel::stickRepeat(double delta) {
  const Vec2 stick = rightStick();
  // The squared length is compared, so the dead zone ends at a deflection of about 0.32. Falling
  // inside it resets the timer, which makes the next push count as a new one.
  if (stick.lengthSquared() <= 0.1f) {
    inputAccumulate = {};
    inputAccumulateTime = 0;
    return;
  }
  // A new push is seeded with three times the deflection: fully right starts at 3, and as each
  // frame sends at most one step per axis, the first three frames move the cursor three cells.
  if (inputAccumulateTime < 0.0001) inputAccumulate = stick * 3.0f;
  // After the seed, the growth per frame scales with the time held. The timer runs at half speed,
  // so the gain reaches its cap of 1 after two seconds, when a full push steps every frame.
  inputAccumulate += stick * float(std::clamp(inputAccumulateTime, 0.0, 1.0));
  inputAccumulateTime += delta * 0.5;
  ConstructionComp* c = construction();
  if (std::fabs(inputAccumulate.x) >= 1) {
    const int s = inputAccumulate.x > 0 ? 1 : -1;
    if (c) c->setInput("direction", engine::Vec2i{s, 0});
    // Only the whole step is taken off; the remainder carries over, so slow pushes still add up.
    inputAccumulate.x -= float(s);
  }
  if (std::fabs(inputAccumulate.y) >= 1) {
    const int s = inputAccumulate.y > 0 ? 1 : -1;
    if (c) c->setInput("direction", engine::Vec2i{0, s});
    inputAccumulate.y -= float(s);
  }
}

void BuildPanel::pointerCheck(const engine::Control* strip) {
  ConstructionComp* c = construction();
  if (!c || !strip) return;
  const Vec2 pos = strip->globalTransform().origin;
  // The tested area runs from the top of the screen to the strip's bottom edge and is at least 50
  // deep: a strip at y 10 with height 24 ends at 34 and is extended to 50.
  const float bottom = std::max(pos.y + strip->size().y, 50.0f);
  const engine::Rect2 r{{pos.x, 0}, {strip->size().x, bottom}};
  // m_pointer stays at -1 until the first mouse event, and the x test keeps that from counting as
  // a hit.
  c->mouseOnHud(m_pointer.x >= 0 && r.hasPoint(m_pointer));
}

// `pressed` is written only when the result is true. Echoes are refused, so a held key acts once.
// Action events are compared by name; other events go through the input map and need settings.
bool BuildPanel::eventIs(const engine::InputEvent& e, std::string_view action, bool& pressed) const {
  if (e.echo) return false;
  if (e.type == engine::InputEventType::Action) {
    if (e.action != action) return false;
    pressed = e.pressed;
    return true;
  }
  if (!m_ctx.settings || e.type == engine::InputEventType::MouseMotion) return false;
  if (!m_ctx.settings->inputMap().eventStrength(action, e)) return false;
  pressed = e.pressed;
  return true;
}

void BuildPanel::input(const engine::InputEvent& e) {
  if (e.type == engine::InputEventType::MouseMotion || e.type == engine::InputEventType::MouseButton)
    m_pointer = e.position;
}

bool BuildPanel::buildInput(const engine::InputEvent& e) {
  // Stick motion is left to stickRepeat; handling it here as well would step the cursor twice.
  if (e.type == engine::InputEventType::JoypadMotion) return false;
  ConstructionComp* c = construction();
  if (!c) return false;
  bool pressed = false;
  struct Step {
    const char* key;
    const char* stick;
    engine::Vec2i step;
  };
  for (const Step& s : {Step{"LEFT", "R_JOY_L", {-1, 0}}, Step{"RIGHT", "R_JOY_R", {1, 0}},
                        Step{"UP", "R_JOY_T", {0, -1}}, Step{"DOWN", "R_JOY_B", {0, 1}}}) {
    // Directions act on the press only, and their release returns false. Place and remove below
    // forward both states, so the component also learns when the button is let go.
    if ((eventIs(e, s.key, pressed) || eventIs(e, s.stick, pressed)) && pressed) {
      c->setInput("direction", s.step);
      return true;
    }
  }
  if (eventIs(e, "PLACE", pressed)) {
    c->setInput("place", pressed);
    return true;
  }
  if (eventIs(e, "REMOVE", pressed)) {
    c->setInput("remove", pressed);
    return true;
  }
  return false;
}

}  // namespace game
