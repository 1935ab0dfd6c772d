#pragma once
// The capture popup of the controls list: modal over the whole screen until the first
// key, mouse button, pad button or stick deflection, which it hands on once and closes.
// Pointer motion, touches and releases pass unnoticed.
#include <optional>

#include "engine/input/InputEvent.h"
#include "engine/ui/Control.h"

namespace engine {
class Label;
}

namespace game {

class BindingPopup : public engine::Control {
 public:
  BindingPopup();
  // Shows the popup and starts capturing.
  void open();
  void close();
  bool isCapturing() const { return m_capturing; }
  // Sets the message again (the language changed).
  void retranslate();

  std::optional<engine::InputEvent> NewEvent;
  engine::Signal<const engine::InputEvent&> NewControl;
  engine::Label* message = nullptr;

  bool guiInput(const engine::InputEvent& e) override;
  // Whether the event can become a binding.
  static bool isCapturable(const engine::InputEvent& e);

 private:
  bool m_capturing = false;
};

}  // namespace game
