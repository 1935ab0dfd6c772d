#pragma once
// The controls tab: every rebindable action with its bindings, a button to add one (the
// capture popup takes the next press), a remove button per binding and the way back to
// the defaults. Every change is in the game's input at once and written to
// "controls.cfg".
#include <map>
#include <memory>
#include <string>

#include "engine/input/InputMap.h"
#include "engine/ui/BoxContainer.h"

namespace engine {
class Button;
class Texture;
}  // namespace engine

namespace game {

class BindingPopup;
class Settings;

class ControlsPanel : public engine::VBox {
 public:
  explicit ControlsPanel(Settings& settings);

  void set_action_list();
  void set_control_list(const std::string& action);
  engine::Control* new_bind(const std::string& action, const engine::BindingRef& binding);
  void add_control(const std::string& action);
  void remove_control(const std::string& action, const engine::BindingRef& binding, engine::Control* row);
  void _on_Default_pressed();

  void input(const engine::InputEvent& e) override;

  engine::VBox* actionList = nullptr;
  engine::Button* resetDefault = nullptr;
  BindingPopup* bindingPopup = nullptr;
  std::map<std::string, engine::Ref<engine::Control>> actionNodes;
  // The binding just added by a key or pad button and its remove button, held disabled
  // until that press is released.
  std::optional<engine::Binding> lastEvent;
  engine::Ref<engine::Button> removeButton;

 private:
  Settings& m_settings;
  std::shared_ptr<engine::Texture> m_prompts;
  std::string m_waitingAction;
};

}  // namespace game
