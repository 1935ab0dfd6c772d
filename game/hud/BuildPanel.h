#pragma once
// What the two build panels share (the construction panel of the mode "construct" and the
// build tool's bar of "constructWeapon"): the quick bar of build cards, the cost prompt of
// the hovered card, the right-stick repeat, the pointer test over the card strip and the
// cursor, place and remove inputs they pass to the local player's construction component.
#include <string>
#include <string_view>

#include "engine/core/Json.h"
#include "engine/ui/CardContainer.h"
#include "engine/ui/Control.h"
#include "engine/ui/Label.h"
#include "game/hud/HudContext.h"
#include "game/machines/Prompt.h"

namespace game {

class ConstructionComp;
class PlayerStateComp;
class Record;
struct TradeData;

class BuildPanel : public engine::Control {
 public:
  BuildPanel(std::string name, HudContext ctx);

  PlayerStateComp* playerStateComp = nullptr;
  engine::Vec2 inputAccumulate;
  double inputAccumulateTime = 0;
  double modeChangedTime = 0;

  virtual void bind(PlayerStateComp* state);
  // The kit's show with the cycling prompts and the quick bar, and the quick bar's pressed
  // card chosen again.
  virtual void showPanel();
  // A card pressed (its name and trade), or the pressed one released (empty, none).
  virtual void onBuildCardChanged(const std::string& name, const TradeData* trade) = 0;
  ConstructionComp* construction() const;
  engine::CardContainer* quick() const { return m_quick; }
  engine::Label* prompt() const { return m_prompt; }
  // The keys that cycle the quick bar: NEXT2 and PREVIOUS2, or the pad's NEXT and PREVIOUS
  // when a pad was used last.
  Prompt* promptNext() const { return m_next; }
  Prompt* promptPrevious() const { return m_previous; }

  // "Small Furnace" for "small_furnace": blanks for underscores, each word capitalised.
  static std::string capitalised(std::string_view name);
  // The cost line of a trade: its inputs, labelled with its output's name.
  std::string costText(const TradeData& trade) const;
  const TradeData* tradeOf(const engine::Json& data) const;

  // The hovered card: the cost prompt below it, or the info panel for a module.
  void hoverCard(const TradeData* trade, engine::Card* card);
  // One frame of the right stick's repeat (the cursor steps it sends).
  void stickRepeat(double delta);
  // Whether the pointer is over the strip, told to the construction component.
  void pointerCheck(const engine::Control* strip);
  // Cursor steps, place and remove from an input event; true when it was one of them.
  bool buildInput(const engine::InputEvent& e);
  // The next or previous quick-bar card for the cycling keys of the device used last; true
  // when the event was one of them.
  bool cycleInput(const engine::InputEvent& e);
  // Whether the event is that action; `pressed` tells a press from a release.
  bool eventIs(const engine::InputEvent& e, std::string_view action, bool& pressed) const;

  void input(const engine::InputEvent& e) override;

 protected:
  // The right stick of game pad 0 (x right, y down), from the input actions.
  virtual engine::Vec2 rightStick() const;
  engine::Card* pressCardFor(const TradeData* trade);
  std::unique_ptr<engine::Card> makeCard(const engine::Json& data) const;

  HudContext m_ctx;
  engine::CardContainer* m_quick = nullptr;
  engine::Label* m_prompt = nullptr;
  Prompt* m_next = nullptr;
  Prompt* m_previous = nullptr;
  engine::Vec2 m_pointer{-1, -1};
};

}  // namespace game
