/*
 * Shows the bindings as one flat list, each action's row followed by the rows of its bindings, and
 * passes edits on to the settings. Adding takes two steps: add_control() notes the action and
 * opens the popup, and the popup's NewControl signal finishes the job. Removing and resetting act
 * at once. All three end by saving the controls.
 */
#include "game/menu/ControlsPanel.h"

#include "engine/core/CanvasItem.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/UiRoot.h"
#include "game/menu/BindingPopup.h"
#include "game/menu/MenuLook.h"
#include "game/session/Settings.h"

namespace game {

using namespace engine;

ControlsPanel::ControlsPanel(Settings& settings) : VBox("ControlsPanel"), m_settings(settings) {
  setSeparation(3);
  auto* scroll = makeChild<ScrollContainer>("Scroll");
  scroll->setScrollEnabled(false, true);
  scroll->setSizeFlagsV(SizeExpandFill);
  scroll->setCustomMinimumSize({380, 150});
  actionList = scroll->makeChild<VBox>("ActionList");
  actionList->setSeparation(1);
  actionList->setSizeFlagsH(SizeExpandFill);
  resetDefault = menulook::button(this, "ResetDefault", "RESET_DEFAULT_CONTROLS");
  resetDefault->onPressed.connect(this, [this] { _on_Default_pressed(); });
  // The popup covers the whole screen, above every menu: a layer of its own.
  bindingPopup = makeChild<CanvasLayer>("PopupLayer", 90)->makeChild<BindingPopup>();
  bindingPopup->NewControl.connect(this, [this](const InputEvent& e) {
    // Taken and cleared at once, so one captured event serves one request.
    const std::string action = m_waitingAction;
    m_waitingAction.clear();
    auto b = Binding::fromEvent(e);
    if (!b || action.empty()) return;
    BindingRef ref = m_settings.addActionBinding(action, *b);
    Control* row = nullptr;
    if (Control* actionRow = actionNodes[action].get()) {
      row = new_bind(action, ref);
      // Right below the action's other bindings.
      size_t at = actionRow->indexInParent() + 1;
      // new_bind() appends its row at the end of the list, so it has to be moved up. With the
      // action at index 4 and its bindings at 5 and 6, the walk stops at 7. For the last action it
      // stops at the new row itself.
      while (at < actionList->childCount() && actionList->child(at)->name().rfind("ControlBind", 0) == 0 &&
             actionList->child(at) != row)
        ++at;
      actionList->moveChild(row, at);
    }
    m_settings.saveControls();
    if (row)
      if (auto* remove = row->getNodeAs<Button>("RemoveAction")) {
        // The captured press may still be held while its row gets the focus. Disabling the button
        // keeps that same press from removing the new binding; input() enables it again on
        // release.
        remove->grabFocus();
        if (b->kind == BindingKind::Key || b->kind == BindingKind::PadButton) {
          remove->setDisabled(true);
          lastEvent = *b;
          removeButton = Ref<Button>(remove);
        }
      }
  });
  // Without a sheet, or when it cannot be loaded, m_prompts stays null and the rows show names
  // without pictures.
  if (!settings.promptSheet.empty()) {
    Image img = Image::load(settings.promptSheet);
    if (!img.empty()) m_prompts = Texture::make(std::move(img), settings.promptSheet);
  }
  settings.onReTranslate.connect(this, [this] { bindingPopup->retranslate(); });
  set_action_list();
}

void ControlsPanel::set_action_list() {
  actionNodes.clear();
  // The rows are queued for deletion rather than deleted here, as the loop is walking the list
  // that holds them.
  for (const auto& c : actionList->children()) c->queueFree();
  for (const std::string& action : Settings::actions()) {
    auto* row = actionList->makeChild<HBox>("ActionBind_" + action);
    row->setSeparation(4);
    auto* name = menulook::label(row, "Name", action);
    name->setSizeFlagsH(SizeExpandFill);
    name->setColor({0.98f, 0.72f, 0.25f, 1});
    auto* add = menulook::button(row, "AddAction", "+", 16);
    add->setTranslate(false);
    // The handler outlives this loop, so it captures its own copy of the action's name.
    add->onPressed.connect(this, [this, action] { add_control(action); });
    actionNodes[action] = Ref<Control>(row);
    set_control_list(action);
  }
}

void ControlsPanel::set_control_list(const std::string& action) {
  // An action without an entry keeps its row and its add button, just with no bindings below.
  auto it = m_settings.actionControls.find(action);
  if (it == m_settings.actionControls.end()) {
    Log::warn("actionControls does not have: " + action);
    return;
  }
  for (const BindingRef& b : it->second) new_bind(action, b);
}

Control* ControlsPanel::new_bind(const std::string& action, const BindingRef& binding) {
  auto* row = actionList->makeChild<HBox>("ControlBind");
  row->setSeparation(4);
  auto* indent = row->makeChild<Control>("Indent");
  indent->setCustomMinimumSize({8, 0});
  auto* prompt = row->makeChild<TextureRect>("Prompt");
  prompt->setCustomMinimumSize({12, 12});
  if (m_prompts)
    if (auto region = m_settings.get_InputEvent_atlas(*binding, false)) prompt->setTexture({m_prompts, *region});
  auto* name = menulook::label(row, "Name", m_settings.get_InputEvent_name(*binding), false);
  name->setSizeFlagsH(SizeExpandFill);
  auto* remove = menulook::button(row, "RemoveAction", "x", 16);
  remove->setTranslate(false);
  Ref<Control> rowRef(row);
  // The row is held through a Ref, which reads null once the row is gone; remove_control() accepts
  // a null row.
  remove->onPressed.connect(this, [this, action, binding, rowRef] { remove_control(action, binding, rowRef.get()); });
  return row;
}

void ControlsPanel::add_control(const std::string& action) {
  if (UiRoot* r = uiRoot())
    if (Control* f = r->focusOwner()) f->releaseFocus();
  // Must be set before the popup opens, since the signal handler drops an event that has no action
  // waiting.
  m_waitingAction = action;
  bindingPopup->open();
}

void ControlsPanel::remove_control(const std::string& action, const BindingRef& binding, Control* row) {
  m_settings.removeActionBinding(action, binding);
  if (row) row->queueFree();
  // The focus would be lost with the removed row, so it moves to the action's add button and
  // keyboard or pad users can go on from there.
  if (Control* a = actionNodes[action].get())
    if (auto* add = a->getNodeAs<Button>("AddAction")) add->grabFocus();
  m_settings.saveControls();
}

void ControlsPanel::_on_Default_pressed() {
  // The defaults must be in place before the list is rebuilt, because the rows are read from the
  // settings.
  m_settings.default_controls();
  set_action_list();
  m_settings.saveControls();
  resetDefault->grabFocus();
}

void ControlsPanel::input(const InputEvent& e) {
  // Only a release matters, and only while a new binding's button is held disabled. Any key or pad
  // button release ends that; lastEvent is not compared with it.
  if (!lastEvent || e.pressed) return;
  if (e.type != InputEventType::Key && e.type != InputEventType::JoypadButton) return;
  // The row may have been removed in the meantime, which leaves the Ref null.
  if (Button* b = removeButton.get()) b->setDisabled(false);
  lastEvent.reset();
  removeButton.reset();
}

}  // namespace game
