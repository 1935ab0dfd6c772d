#pragma once
// Per-frame action state built from the event stream: pressed, just pressed, just
// released and strength per action, plus which kind of device spoke last.
//
// Frame protocol: call nextFrame() once at the start of a frame, then feed() every event
// of that frame; "just pressed" holds for the rest of the frame in which the press came.
// A press and release in one frame (a wheel notch) reads as just pressed and just
// released, not pressed.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/input/InputEvent.h"
#include "engine/input/InputMap.h"

namespace engine {

class Input {
 public:
  // Stick deflections below this do not count as using the pad (drift).
  static constexpr float kDeviceDeadzone = 0.3f;

  explicit Input(const InputMap& map) : m_map(map) {}

  void nextFrame() { ++m_frame; }
  uint64_t frame() const { return m_frame; }
  void feed(const InputEvent& e);

  bool isActionPressed(std::string_view action) const;
  bool isActionJustPressed(std::string_view action) const;
  bool isActionJustReleased(std::string_view action) const;
  float getActionStrength(std::string_view action) const;
  // -strength(negative) + strength(positive), for stick-like pairs of actions.
  float getAxis(std::string_view negative, std::string_view positive) const;

  // Injected input (touch buttons, scripts): behaves as a device press of the action.
  void actionPress(const std::string& action, float strength = 1.0f);
  void actionRelease(const std::string& action);
  // Forgets every held input (focus loss, scene change).
  void releaseAll();

  bool lastInputWasPad() const { return m_lastPad; }
  int lastControllerDevice() const { return m_lastPadDevice; }
  // Whether the event is real use of its device (a stick inside the drift zone is not).
  static bool countsAsDeviceUse(const InputEvent& e);

 private:
  struct State {
    std::unordered_map<uint64_t, float> sources;  // held inputs and their strengths
    float strength = 0;
    uint64_t pressedFrame = UINT64_MAX;
    uint64_t releasedFrame = UINT64_MAX;
  };
  static uint64_t sourceOf(const InputEvent& e);
  void apply(const std::string& action, uint64_t source, float strength);
  const State* find(std::string_view action) const;

  const InputMap& m_map;
  std::unordered_map<std::string, State> m_states;
  uint64_t m_frame = 0;
  bool m_lastPad = false;
  int m_lastPadDevice = 0;
};

}  // namespace engine
