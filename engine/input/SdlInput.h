#pragma once
// Turns SDL events into InputEvents in the game's numbering (SdlNumbering.h) and keeps
// the open game pads.
//
// The main loop calls, for every SDL event:
//   for (const InputEvent& e : sdlInput.translate(ev, windowToBase)) { ...route e... }
// where windowToBase maps window pixels to base-resolution pixels. Most events give one
// InputEvent; a wheel notch gives a press and a release; a trigger crossing the half-way
// point also gives its pad button (6 or 7); device and window events give none.
//
// Pads get small device numbers (0, 1, ...: the lowest free) in the order they appear;
// SDL's instance ids never leak out. A pad with a game-controller mapping (SDL's built-in
// database plus any file given to loadMappings) is "known" and uses the standard layout;
// any other joystick reports its raw button and axis numbers.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/GamePadService.h"
#include "engine/input/InputEvent.h"

// SDL's own declarations of these names, repeated so this header needs no SDL include.
typedef struct _SDL_GameController SDL_GameController;
typedef struct _SDL_Joystick SDL_Joystick;
union SDL_Event;

namespace engine {

class SdlInput : public GamePadService {
 public:
  using WindowToBase = std::function<Vec2(Vec2)>;

  SdlInput() = default;
  ~SdlInput() override;
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Adds mappings from a gamecontrollerdb-style file; returns how many were added, -1 on
  // a missing or broken file (logged).
  int loadMappings(const std::string& path);
  // Opens pads already present (events only report pads plugged in later on some systems).
  void openPresentPads();

  std::vector<InputEvent> translate(const SDL_Event& ev, const WindowToBase& windowToBase, Vec2 windowSize = {});

  bool hasPad(int device) const override;
  bool isKnownPad(int device) const override;
  bool rumble(int device, float weak, float strong, double seconds) override;
  std::string padName(int device) const;
  int padCount() const { return int(m_pads.size()); }

 private:
  struct Pad {
    int device = 0;
    SDL_GameController* controller = nullptr;
    SDL_Joystick* joystick = nullptr;  // only for pads without a mapping
    bool triggerDown[2] = {false, false};
    uint8_t hat = 0;
  };
  void openPad(int joystickIndex);
  // Ids as SDL gives them: SDL_JoystickID is a Sint32, SDL_FingerID a Sint64.
  void closePad(int32_t id);
  Pad* padByInstance(int32_t id);
  const Pad* padByDevice(int device) const;
  int touchIndex(int64_t finger, bool down);
  Vec2 mapPoint(const WindowToBase& f, Vec2 p) const { return f ? f(p) : p; }

  std::map<int32_t, Pad> m_pads;  // by SDL instance id
  std::map<int64_t, int> m_fingers;
  int m_buttonMask = 0;
  Vec2 m_mouseWindowPos;
};

}  // namespace engine
