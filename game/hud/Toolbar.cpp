/*
 * Keeps a row of cards in step with the player state. After bind, the state's signals update the
 * cards, while a pressed card goes the other way through selectCard, which emits the state's
 * selection signal. Slots that exist at bind time and slots added later both pass through
 * addToolSlot.
 */
#include "game/hud/Toolbar.h"

#include "game/hud/HudNodes.h"
#include "game/player/PlayerStateComp.h"

namespace game {

Toolbar::Toolbar(PromptContext prompts) : engine::HBox("Toolbar"), m_prompts(prompts) {
  setSeparation(6);
  m_armor = makeChild<ToolCard>("ArmorCard", m_prompts);
  m_armor->setToggleMode(false);
  m_tools = makeChild<engine::HBox>("Tools");
  m_tools->setSeparation(2);
}

// Gives null for a negative number, so callers test the result before using it.
ToolCard* Toolbar::card(int nr) const {
  return nr >= 0 ? dynamic_cast<ToolCard*>(m_tools->child(size_t(nr))) : nullptr;
}

void Toolbar::bind(PlayerStateComp* state) {
  m_state = state;
  hud::freeChildren(m_tools);
  if (!state) return;
  state->onToolChanged.connect(this, [this](int nr, const Equipment* e) {
    if (ToolCard* c = card(nr)) c->setEquipment(e);
  });
  state->onSetSelectedTool.connect(this, [this](int nr) {
    for (size_t i = 0; i < m_tools->childCount(); ++i)
      if (auto* c = dynamic_cast<ToolCard*>(m_tools->child(i))) c->setPressedNoSignal(int(i) == nr);
  });
  state->onArmorChanged.connect(this, [this](const Equipment* e) { m_armor->setEquipment(e); });
  state->onAddToolSlot.connect(this, [this](int nr) { addToolSlot(nr); });
  // Slots already present are added by hand, because the signal connected above reports just the
  // later ones.
  for (size_t i = 0; i < state->tools.size(); ++i) addToolSlot(int(i));
  m_armor->setEquipment(state->jetpack ? &*state->jetpack : nullptr);
}

void Toolbar::addToolSlot(int nr) {
  if (!m_state || nr < 0) return;
  auto* c = m_tools->makeChild<ToolCard>("Tool" + std::to_string(nr), m_prompts);
  const size_t slot = size_t(nr);
  c->setEquipment(slot < m_state->tools.size() && m_state->tools[slot] ? &*m_state->tools[slot] : nullptr);
  // Pressed without a signal, so that showing the current selection does not count as a new
  // choice.
  if (nr == m_state->selected_tool) c->setPressedNoSignal(true);
  c->onPressed.connect(this, [this, nr] { selectCard(nr); });
  if (m_state->tools.size() > 1) {
    const size_t n = m_tools->childCount();
    // The last card changes as slots are added, so the prompts are hidden and then given out
    // again. With three tools, the second card shows NEXT until the third arrives and takes it
    // over.
    for (size_t i = 0; i < n; ++i)
      if (auto* t = dynamic_cast<ToolCard*>(m_tools->child(i))) t->prompt()->hide();
    if (auto* first = dynamic_cast<ToolCard*>(m_tools->child(0))) {
      first->prompt()->ActionName = "PREVIOUS";
      first->prompt()->ControllerAltActionName = "controller_L3";
      first->prompt()->show();
      first->prompt()->updateActionVisuals();
    }
    // While bind has added just one of several cards, first and last are the same card; n > 1 lets
    // it keep PREVIOUS.
    if (auto* last = dynamic_cast<ToolCard*>(m_tools->child(n - 1)); last && n > 1) {
      last->prompt()->ActionName = "NEXT";
      last->prompt()->ControllerAltActionName = "controller_R3";
      last->prompt()->setPosition({24, last->prompt()->position().y});
      last->prompt()->show();
      last->prompt()->updateActionVisuals();
    }
  }
}

void Toolbar::selectCard(int nr) {
  // The pressed state is set on every card, the clicked one included, so clicking the selected
  // card again leaves it pressed instead of toggling it off.
  for (size_t i = 0; i < m_tools->childCount(); ++i)
    if (auto* c = dynamic_cast<ToolCard*>(m_tools->child(i))) c->setPressedNoSignal(int(i) == nr);
  if (m_state) m_state->onSetSelectedTool.emit(nr);
}

}  // namespace game
