#pragma once
// Named actions and the inputs bound to them.
//
// A binding is shared by pointer: the key-binding file tells "changed from the default"
// by object identity, so a binding read back from disk never equals a default one even
// when its fields do.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/input/InputEvent.h"

namespace engine {

enum class BindingKind { Key, PadButton, PadAxis, MouseButton };

struct Binding {
  BindingKind kind = BindingKind::Key;
  int keycode = 0;  // SDL keycode
  int mods = 0;     // SDL KMOD_* bits that must be held; 0 matches any
  int device = -1;  // pad number; -1 matches every pad
  int button = 0;   // pad button (0-15) or mouse button (1-5...)
  int axis = 0;
  float axisValue = 0;  // direction of an axis binding, -1 or 1

  static Binding key(int keycode, int mods = 0);
  static Binding padButton(int button, int device = -1);
  static Binding padAxis(int axis, float direction, int device = -1);
  static Binding mouseButton(int button);

  // The binding an event would make (the controls screen's capture): keys keep their
  // modifiers, axes take the sign of the deflection; nothing for other events or an axis
  // at rest.
  static std::optional<Binding> fromEvent(const InputEvent& e);

  bool sameInput(const Binding& o) const;
  // How strongly the event drives this binding: nullopt when the event is not about this
  // binding's input at all, 0 when it is but releases it (or stays inside the dead zone).
  std::optional<float> strengthFor(const InputEvent& e, float deadzone) const;
};

using BindingRef = std::shared_ptr<const Binding>;
inline BindingRef makeBinding(const Binding& b) { return std::make_shared<const Binding>(b); }

class InputMap {
 public:
  static constexpr float kDefaultDeadzone = 0.5f;

  void addAction(const std::string& action, float deadzone = kDefaultDeadzone);
  void eraseAction(const std::string& action);
  bool hasAction(std::string_view action) const;
  void clear();
  // In the order the actions were added.
  const std::vector<std::string>& actions() const { return m_order; }

  float deadzone(std::string_view action) const;
  void setDeadzone(const std::string& action, float deadzone);

  // Adding to an unknown action creates it.
  void actionAddBinding(const std::string& action, BindingRef binding);
  // Removes that very binding object; false when it is not bound there.
  bool actionEraseBinding(const std::string& action, const BindingRef& binding);
  void actionEraseBindings(const std::string& action);
  const std::vector<BindingRef>& bindings(std::string_view action) const;

  // Strength of the event for the action (nullopt: the event is not bound to it).
  std::optional<float> eventStrength(std::string_view action, const InputEvent& e) const;

 private:
  struct Action {
    float deadzone = kDefaultDeadzone;
    std::vector<BindingRef> bindings;
  };
  const Action* find(std::string_view action) const;
  std::vector<std::string> m_order;
  std::unordered_map<std::string, Action> m_actions;
};

}  // namespace engine
