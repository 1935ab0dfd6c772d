/*
 * Translates SDL events into the game's InputEvents and owns the handles of the open pads.
 * translate() is the centre: device events open and close entries in m_pads, and later pad events
 * look their entry up by instance id to get the small device number. Mouse buttons, fingers,
 * triggers and the hat need memory between events, so every SDL event should pass through the same
 * object once and in order. The GamePadService calls read the same m_pads by device number.
 */
#include "engine/input/SdlInput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/input/SdlNumbering.h"

namespace engine {

static_assert(std::is_same_v<SDL_JoystickID, int32_t> && std::is_same_v<SDL_FingerID, int64_t>,
              "SdlInput.h keys its pads and fingers by SDL's id types");

namespace {

// Sint16 reaches one step further down than up: -32768 / 32767 is slightly below -1, hence the
// clamp.
float axisValue(Sint16 v) { return std::clamp(float(v) / 32767.0f, -1.0f, 1.0f); }

constexpr int kModMask = KMOD_SHIFT | KMOD_CTRL | KMOD_ALT | KMOD_GUI;
constexpr float kTriggerPress = 0.5f;

InputEvent padButtonEvent(int device, int button, bool pressed) {
  InputEvent e;
  e.type = InputEventType::JoypadButton;
  e.device = device;
  e.joyButton = button;
  e.pressed = pressed;
  e.strength = pressed ? 1.0f : 0.0f;
  return e;
}

InputEvent padAxisEvent(int device, int axis, float value) {
  InputEvent e;
  e.type = InputEventType::JoypadMotion;
  e.device = device;
  e.axis = axis;
  e.axisValue = value;
  return e;
}

}  // namespace

SdlInput::~SdlInput() {
  for (auto& [id, p] : m_pads) {
    if (p.controller) SDL_GameControllerClose(p.controller);
    if (p.joystick) SDL_JoystickClose(p.joystick);
  }
}

int SdlInput::loadMappings(const std::string& path) {
  int n = SDL_GameControllerAddMappingsFromFile(path.c_str());
  if (n < 0) Log::warn("Input: cannot read pad mappings " + path + ": " + SDL_GetError());
  return n;
}

void SdlInput::openPresentPads() {
  // A pad opened here may be announced again by an SDL event; openPad() then finds its instance id
  // and does nothing.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) openPad(i);
}

void SdlInput::openPad(int joystickIndex) {
  // SDL's "added" events carry a joystick index, which shifts as pads come and go, while later
  // events carry the instance id. The id is therefore looked up at once and used as the key.
  SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(joystickIndex);
  if (id < 0 || m_pads.count(id)) return;
  Pad p;
  // Exactly one of the two handles gets set, and which one decides whether translate() listens to
  // the pad's controller events or its raw joystick events.
  if (SDL_IsGameController(joystickIndex)) {
    p.controller = SDL_GameControllerOpen(joystickIndex);
    if (!p.controller) {
      Log::warn(std::string("Input: cannot open game pad: ") + SDL_GetError());
      return;
    }
  } else {
    p.joystick = SDL_JoystickOpen(joystickIndex);
    if (!p.joystick) {
      Log::warn(std::string("Input: cannot open joystick: ") + SDL_GetError());
      return;
    }
  }
  // Takes the lowest free number: with devices 0 and 2 open, the new pad becomes 1. A pad plugged
  // back in can thus get its old number again.
  int device = 0;
  while (padByDevice(device)) ++device;
  p.device = device;
  // Must come before the log line, since padName() finds the pad through m_pads.
  m_pads[id] = p;
  Log::info("Input: pad " + std::to_string(device) + " connected: " + padName(device));
}

void SdlInput::closePad(SDL_JoystickID id) {
  auto it = m_pads.find(id);
  // A mapped pad is reported as removed twice, as controller and as joystick; the second call
  // finds no entry and must not close the handle again.
  if (it == m_pads.end()) return;
  if (it->second.controller) SDL_GameControllerClose(it->second.controller);
  if (it->second.joystick) SDL_JoystickClose(it->second.joystick);
  Log::info("Input: pad " + std::to_string(it->second.device) + " disconnected");
  m_pads.erase(it);
}

SdlInput::Pad* SdlInput::padByInstance(SDL_JoystickID id) {
  auto it = m_pads.find(id);
  return it == m_pads.end() ? nullptr : &it->second;
}

const SdlInput::Pad* SdlInput::padByDevice(int device) const {
  for (const auto& [id, p] : m_pads)
    if (p.device == device) return &p;
  return nullptr;
}

bool SdlInput::hasPad(int device) const { return padByDevice(device) != nullptr; }

bool SdlInput::isKnownPad(int device) const {
  const Pad* p = padByDevice(device);
  return p && p->controller;
}

std::string SdlInput::padName(int device) const {
  const Pad* p = padByDevice(device);
  if (!p) return "";
  const char* n = p->controller ? SDL_GameControllerName(p->controller) : SDL_JoystickName(p->joystick);
  return n ? n : "";
}

bool SdlInput::rumble(int device, float weak, float strong, double seconds) {
  const Pad* p = padByDevice(device);
  // The negated test also turns away a NaN duration.
  if (!p || !(seconds > 0)) return false;
  // NaN would pass through clamp, so non-finite strengths become 0 first. A strength of 0.5 gives
  // 32767.5, rounded to 32768.
  auto level = [](float s) { return Uint16(std::lround(std::clamp(std::isfinite(s) ? s : 0.0f, 0.0f, 1.0f) * 65535.0f)); };
  // The cap at 60 seconds keeps the product well inside Uint32; 0.25 seconds gives 250 ms.
  Uint32 ms = Uint32(std::min(seconds, 60.0) * 1000.0);
  // SDL's first motor is the low-frequency (strong) one.
  if (p->controller) return SDL_GameControllerRumble(p->controller, level(strong), level(weak), ms) == 0;
  return SDL_JoystickRumble(p->joystick, level(strong), level(weak), ms) == 0;
}

int SdlInput::touchIndex(SDL_FingerID finger, bool down) {
  auto it = m_fingers.find(finger);
  if (it != m_fingers.end()) return it->second;
  // Only a touch down may claim an index. Motion or lift of a finger that was never seen going
  // down gives -1, and translate() drops it.
  if (!down) return -1;
  int idx = 0;
  // Finds the lowest index not in use. The map is ordered by finger id, not by index, so the scan
  // restarts after each hit: with indices 1 and 0 stored in that order, idx goes 0, 1, 2, and the
  // pass that finds no match ends the loop.
  for (bool used = true; used; ) {
    used = false;
    for (const auto& [f, i] : m_fingers)
      if (i == idx) { used = true; ++idx; break; }
  }
  m_fingers[finger] = idx;
  return idx;
}

std::vector<InputEvent> SdlInput::translate(const SDL_Event& ev, const WindowToBase& windowToBase, Vec2 windowSize) {
  std::vector<InputEvent> out;
  switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      InputEvent e;
      e.type = InputEventType::Key;
      e.pressed = ev.type == SDL_KEYDOWN;
      e.echo = ev.key.repeat != 0;
      e.keycode = ev.key.keysym.sym;
      e.scancode = ev.key.keysym.scancode;
      e.mods = ev.key.keysym.mod & kModMask;
      out.push_back(e);
      break;
    }
    case SDL_TEXTINPUT: {
      InputEvent e;
      e.type = InputEventType::Text;
      e.pressed = true;
      e.text = ev.text.text;
      out.push_back(e);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int b = sdlnum::mouseButton(ev.button.button);
      if (!b) break;
      const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
      // Button b owns bit b - 1, so right (2) adds the value 2. The mask changes before it is
      // copied into the event: a press includes its own button, a release no longer does.
      if (down) m_buttonMask |= 1 << (b - 1);
      else m_buttonMask &= ~(1 << (b - 1));
      m_mouseWindowPos = Vec2(float(ev.button.x), float(ev.button.y));
      InputEvent e;
      e.type = InputEventType::MouseButton;
      e.pressed = down;
      e.button = b;
      e.buttonMask = m_buttonMask;
      // A third quick click has a count of 3 and is not another double click.
      e.doubleClick = down && ev.button.clicks == 2;
      e.position = mapPoint(windowToBase, m_mouseWindowPos);
      e.strength = down ? 1.0f : 0.0f;
      out.push_back(e);
      break;
    }
    case SDL_MOUSEMOTION: {
      m_mouseWindowPos = Vec2(float(ev.motion.x), float(ev.motion.y));
      // Both end points are mapped and then subtracted, so the mapping's scale applies to the
      // movement but its offset cancels out. With a scale of 0.5 and an offset of 100, moving from
      // 200 to 210 maps to 200 and 205, a relative movement of 5.
      Vec2 prev = m_mouseWindowPos - Vec2(float(ev.motion.xrel), float(ev.motion.yrel));
      InputEvent e;
      e.type = InputEventType::MouseMotion;
      e.buttonMask = m_buttonMask;
      e.position = mapPoint(windowToBase, m_mouseWindowPos);
      e.relative = e.position - mapPoint(windowToBase, prev);
      out.push_back(e);
      break;
    }
    case SDL_MOUSEWHEEL: {
      int x = ev.wheel.x, y = ev.wheel.y;
      // SDL reports flipped scrolling with reversed signs; undoing that here keeps the tests below
      // the same for both settings.
      if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) { x = -x; y = -y; }
      m_mouseWindowPos = Vec2(float(ev.wheel.mouseX), float(ev.wheel.mouseY));
      // The wheel has no held state, so a press and its release are sent together. Its bit appears
      // only in the press event's mask and never enters m_buttonMask.
      auto notch = [&](int button) {
        for (bool down : {true, false}) {
          InputEvent e;
          e.type = InputEventType::MouseButton;
          e.pressed = down;
          e.button = button;
          e.buttonMask = m_buttonMask | (down ? 1 << (button - 1) : 0);
          e.position = mapPoint(windowToBase, m_mouseWindowPos);
          e.strength = down ? 1.0f : 0.0f;
          out.push_back(e);
        }
      };
      if (y > 0) notch(4);
      if (y < 0) notch(5);
      if (x < 0) notch(6);
      if (x > 0) notch(7);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // Finger positions arrive as fractions of the window, so its size in window units is needed;
      // without one from the caller, the event's own window is asked.
      if (windowSize.x <= 0 || windowSize.y <= 0) {
        int w = 0, h = 0;
        if (SDL_Window* win = SDL_GetWindowFromID(ev.tfinger.windowID)) SDL_GetWindowSize(win, &w, &h);
        windowSize = Vec2(float(w), float(h));
      }
      const bool down = ev.type == SDL_FINGERDOWN;
      int idx = touchIndex(ev.tfinger.fingerId, down);
      if (idx < 0) break;
      // The index was read above, so the lift still reports it, and from here on the next finger
      // down can take it.
      if (ev.type == SDL_FINGERUP) m_fingers.erase(ev.tfinger.fingerId);
      Vec2 p(ev.tfinger.x * windowSize.x, ev.tfinger.y * windowSize.y);
      InputEvent e;
      e.type = ev.type == SDL_FINGERMOTION ? InputEventType::ScreenDrag : InputEventType::ScreenTouch;
      e.pressed = ev.type != SDL_FINGERUP;
      e.touchIndex = idx;
      e.position = mapPoint(windowToBase, p);
      if (ev.type == SDL_FINGERMOTION) {
        Vec2 prev = p - Vec2(ev.tfinger.dx * windowSize.x, ev.tfinger.dy * windowSize.y);
        e.relative = e.position - mapPoint(windowToBase, prev);
      }
      out.push_back(e);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      openPad(ev.cdevice.which);
      break;
    case SDL_JOYDEVICEADDED:
      // Pads with a mapping arrive again as SDL_CONTROLLERDEVICEADDED.
      if (!SDL_IsGameController(ev.jdevice.which)) openPad(ev.jdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      closePad(ev.cdevice.which);
      break;
    case SDL_JOYDEVICEREMOVED:
      closePad(ev.jdevice.which);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      Pad* p = padByInstance(ev.cbutton.which);
      int b = sdlnum::padButton(ev.cbutton.button);
      if (!p || !p->controller || b < 0) break;
      out.push_back(padButtonEvent(p->device, b, ev.type == SDL_CONTROLLERBUTTONDOWN));
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      Pad* p = padByInstance(ev.caxis.which);
      int a = sdlnum::padAxis(ev.caxis.axis);
      if (!p || !p->controller || a < 0) break;
      float v = axisValue(ev.caxis.value);
      out.push_back(padAxisEvent(p->device, a, v));
      if (a == 6 || a == 7) {
        // The stored state turns a continuous axis into single button events. Going 0.4, 0.6, 0.7,
        // 0.45 gives a press at 0.6, nothing at 0.7 and a release at 0.45, each after the axis
        // event of the same motion.
        bool& down = p->triggerDown[a - 6];
        bool now = v >= kTriggerPress;
        if (now != down) {
          down = now;
          out.push_back(padButtonEvent(p->device, a == 6 ? sdlnum::kTriggerLeftButton : sdlnum::kTriggerRightButton, now));
        }
      }
      break;
    }
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: {
      Pad* p = padByInstance(ev.jbutton.which);
      if (!p || !p->joystick) break;  // mapped pads speak through the controller events
      out.push_back(padButtonEvent(p->device, ev.jbutton.button, ev.type == SDL_JOYBUTTONDOWN));
      break;
    }
    case SDL_JOYAXISMOTION: {
      Pad* p = padByInstance(ev.jaxis.which);
      if (!p || !p->joystick) break;
      out.push_back(padAxisEvent(p->device, ev.jaxis.axis, axisValue(ev.jaxis.value)));
      break;
    }
    case SDL_JOYHATMOTION: {
      Pad* p = padByInstance(ev.jhat.which);
      // Pad remembers the bits of a single hat, so only the first one is followed.
      if (!p || !p->joystick || ev.jhat.hat != 0) break;
      // The order must match pad buttons 12 to 15: up, down, left, right. Moving from up to
      // up-right leaves 12 held and presses only 15.
      const uint8_t bits[] = {SDL_HAT_UP, SDL_HAT_DOWN, SDL_HAT_LEFT, SDL_HAT_RIGHT};
      for (int i = 0; i < 4; ++i) {
        bool was = p->hat & bits[i], now = ev.jhat.value & bits[i];
        if (was != now) out.push_back(padButtonEvent(p->device, 12 + i, now));
      }
      // Stored after the loop, which still needs the previous bits for its comparison.
      p->hat = ev.jhat.value;
      break;
    }
    default:
      break;
  }
  return out;
}

}  // namespace engine
