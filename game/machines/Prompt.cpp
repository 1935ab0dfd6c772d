/*
 * Shows the icon of an input action and turns matching input events into press and release
 * signals. Both halves go through currentAction, so the icon and the binding that is listened to
 * stay the same action. updateActionVisuals runs when the context is set and when the input device
 * switches, and it fills the two textures that unhandledInput later swaps between.
 */
#include "game/machines/Prompt.h"

#include "engine/ui/Button.h"
#include "game/session/GameInstance.h"
#include "game/session/Settings.h"

namespace game {

Prompt::Prompt(PromptContext ctx, std::string action, std::string name)
    : engine::Control(std::move(name)), ActionName(std::move(action)) {
  setMouseFilter(engine::MouseFilter::Ignore);
  setCustomMinimumSize({ICON_SIZE, ICON_SIZE});
  setSize({ICON_SIZE, ICON_SIZE});
  m_action = makeChild<engine::TextureRect>("Action");
  m_action->setMouseFilter(engine::MouseFilter::Ignore);
  m_action->setStretchMode(engine::StretchMode::KeepAspectCentered);
  m_action->setRect({{0, 0}, {ICON_SIZE, ICON_SIZE}});
  // Last, because it ends in updateActionVisuals, which needs m_action.
  setContext(ctx);
}

void Prompt::setContext(PromptContext ctx) {
  m_ctx = ctx;
  // Connects once, so setting the context again does not make each device switch refresh the icon
  // twice.
  if (m_ctx.settings && !m_listening) {
    m_listening = true;
    m_ctx.settings->onSwitchInput.connect(this, [this] { updateActionVisuals(); });
  }
  updateActionVisuals();
}

bool Prompt::lastInputController() const { return m_ctx.settings && m_ctx.settings->lastInputController; }

std::string Prompt::currentAction() const {
  if (lastInputController() && !ControllerAltActionName.empty()) return ControllerAltActionName;
  return ActionName;
}

void Prompt::updateActionVisuals() {
  actionTextureNormal = {};
  actionTexturePressed = {};
  // A pad-only prompt has no icon while the keyboard or mouse was used last, as both textures were
  // just emptied.
  if (m_ctx.settings && (lastInputController() || !ControllerOnly)) {
    const std::string action = currentAction();
    engine::TexturePtr sheet = m_ctx.settings->promptTexture();
    if (sheet) {
      if (auto r = m_ctx.settings->get_action_atlas(action, false)) actionTextureNormal = {sheet, *r};
      if (auto r = m_ctx.settings->get_action_atlas(action, true)) actionTexturePressed = {sheet, *r};
    }
  }
  m_action->setTexture(pressed && actionTexturePressed ? actionTexturePressed : actionTextureNormal);
  if (auto* button = dynamic_cast<engine::Button*>(parent())) {
    if (button->isDisabled()) {
      // Saved only on the first pass over a disabled button; a second pass would store the hidden
      // state and the prompt would never come back.
      if (!previousVisible) previousVisible = isVisible();
      hide();
    } else if (previousVisible) {
      setVisible(*previousVisible);
      previousVisible.reset();
    }
  }
}

bool Prompt::isInParent(const engine::Node* node, const engine::Node* testNode) {
  if (!node || !testNode) return false;
  for (const engine::Node* p = node->parent(); p; p = p->parent())
    if (p == testNode) return true;
  return false;
}

void Prompt::unhandledInput(const engine::InputEvent& e) {
  if (!active || !m_ctx.settings) return;
  if (m_ctx.game)
    if (engine::Node* dialog = m_ctx.game->dialog.get(); dialog && !isInParent(this, dialog)) return;
  const std::optional<float> strength = m_ctx.settings->inputMap().eventStrength(currentAction(), e);
  // No strength means the event does not belong to this action.
  if (!strength) return;
  if (e.pressed && *strength > 0) {
    // Key repeats and presses on a hidden prompt are dropped, and as pressed stays false their
    // release is not reported either.
    if (e.echo || pressed || !isVisibleInTree()) return;
    pressed = true;
    m_action->setTexture(actionTexturePressed ? actionTexturePressed : actionTextureNormal);
    onJustPressed.emit();
    return;
  }
  // The held state is cleared even when the prompt was hidden meanwhile; only the signal needs it
  // visible.
  const bool wasPressed = pressed;
  pressed = false;
  m_action->setTexture(actionTextureNormal);
  if (wasPressed && isVisibleInTree()) onJustReleased.emit();
}

}  // namespace game
