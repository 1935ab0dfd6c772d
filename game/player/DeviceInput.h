#pragma once
// The local devices as the player state reads them: the action state of engine::Input,
// plus what it does not keep (raw pad stick values, held pad buttons, the pointer's
// screen position), taken from the same event stream. The owner feeds it every event
// and sets the two settings flags.
#include <map>
#include <set>
#include <utility>

#include "engine/input/Input.h"
#include "engine/input/InputMap.h"
#include "game/player/PlayerServices.h"

namespace game {

class DeviceInput : public PlayerInputSource {
 public:
  DeviceInput(const engine::Input& input, const engine::InputMap& map) : m_input(input), m_map(map) {}

  void feed(const engine::InputEvent& e);

  bool touchShown = false;    // the on-screen touch controls are visible
  bool captureKeys = false;   // the media-capture option "show_coordinate"

  bool isActionPressed(std::string_view a) const override { return m_input.isActionPressed(a); }
  bool isActionJustPressed(std::string_view a) const override { return m_input.isActionJustPressed(a); }
  float getActionStrength(std::string_view a) const override { return m_input.getActionStrength(a); }
  bool touchControlsShown() const override { return touchShown; }
  bool lastInputWasPad() const override { return m_input.lastInputWasPad(); }
  int lastControllerDevice() const override { return m_input.lastControllerDevice(); }
  float padAxis(int device, int axis) const override;
  bool padButtonPressed(int device, int button) const override { return m_padButtons.count({device, button}) > 0; }
  engine::Vec2 pointerScreenPosition() const override { return m_pointer; }
  bool isEventAction(const engine::InputEvent& e, std::string_view action) const override;
  bool mediaCaptureKeys() const override { return captureKeys; }

 private:
  const engine::Input& m_input;
  const engine::InputMap& m_map;
  std::map<std::pair<int, int>, float> m_axes;  // (device, axis) -> value
  std::set<std::pair<int, int>> m_padButtons;   // (device, button) held
  engine::Vec2 m_pointer;
};

}  // namespace game
