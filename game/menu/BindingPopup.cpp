/*
 * Holds the modal focus from open() to close() and consumes the events it gets until one can serve
 * as a binding. That event is kept in NewEvent and sent out through NewControl.
 */
#include "game/menu/BindingPopup.h"

#include <cmath>

#include "engine/input/InputMap.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/UiRoot.h"
#include "game/menu/MenuLook.h"

namespace game {

using namespace engine;

BindingPopup::BindingPopup() : Control("BindingPopup") {
  setAnchorsPreset(AnchorPreset::FullRect);
  setMouseFilter(MouseFilter::Stop);
  setFocusMode(FocusMode::All);
  auto* panel = menulook::framedPanel(this, "Panel");
  panel->setAnchorsPreset(AnchorPreset::Center);
  panel->setOffsets(-120, -18, 120, 18);
  // The panel and its message let the pointer through, so clicks on them reach the popup's own
  // guiInput().
  panel->setMouseFilter(MouseFilter::Ignore);
  message = menulook::label(panel, "Message", "USE_NEW_CONTROLS");
  message->setAutowrap(true);
  message->setAlign(HAlign::Center);
  message->setMouseFilter(MouseFilter::Ignore);
  hide();
}

void BindingPopup::retranslate() { message->setText("USE_NEW_CONTROLS"); }

void BindingPopup::open() {
  NewEvent.reset();
  show();
  // Its parent is a canvas layer, which the menu's layout pass does not go through: the
  // popup fits itself to the screen, or its panel would sit off the top left corner.
  layout();
  m_capturing = true;
  if (UiRoot* r = uiRoot()) {
    r->pushModal(this);
    r->setFocus(this);
  }
}

void BindingPopup::close() {
  m_capturing = false;
  if (UiRoot* r = uiRoot()) r->popModal(this);
  hide();
}

bool BindingPopup::isCapturable(const InputEvent& e) {
  switch (e.type) {
    // Repeats of a key still held down do not count as a new press.
    case InputEventType::Key: return e.pressed && !e.echo;
    case InputEventType::MouseButton: return e.pressed;
    case InputEventType::JoypadButton: return e.pressed;
    // The absolute value lets both directions of an axis count.
    case InputEventType::JoypadMotion: return std::fabs(e.axisValue) >= InputMap::kDefaultDeadzone;
    default: return false;
  }
}

bool BindingPopup::guiInput(const InputEvent& e) {
  if (!m_capturing) return false;
  // Consumed all the same, so nothing else reacts to it.
  if (!isCapturable(e)) return true;
  NewEvent = e;
  // Closing comes first: the listener moves the focus to another button, which needs the modal
  // popup out of the way.
  close();
  NewControl.emit(e);
  return true;
}

}  // namespace game
