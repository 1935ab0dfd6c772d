/*
 * Moves the menu's view each frame by adding up a timed downward drift and the pan actions, then
 * refreshes it once through updateView. Zooming is separate and comes from mouse button events.
 */
#include "game/session/MenuCamera.h"

#include <algorithm>

#include "engine/input/InputEvent.h"
#include "game/session/SessionServices.h"

namespace game {

MenuCamera::MenuCamera(SessionServices& services) : CameraRig("MenuCamera"), m_services(services) {}

void MenuCamera::reset(int64_t, Record*) {
  setPosition({0, 0});
  snapToPosition();
}

void MenuCamera::process(double delta) {
  if (autoMove) {
    if (m_waited < DRIFT_WAIT - 1e-9) {  // tolerance: ten 0.1 s frames make 0.9999...
      m_waited += delta;
    } else {
      translate({0, float(m_driftSpeed * delta)});
      // Losing 50 a second from 200, the drift reaches its floor of 10 after 3.8 seconds.
      m_driftSpeed = std::max(MIN_DRIFT, m_driftSpeed - DRIFT_SLOWDOWN * delta);
    }
  }
  bool typing = m_services.textFieldHasFocus && m_services.textFieldHasFocus();
  if (!typing && m_services.actionStrength) {
    auto s = [&](const char* a) { return double(std::clamp(m_services.actionStrength(a), 0.f, 1.f)); };
    // Opposite actions held together cancel out.
    double dx = s("ui_pan_right") - s("ui_pan_left");
    double dy = s("ui_pan_down") - s("ui_pan_up");
    translate({float(dx * moveSpeed * delta), float(dy * moveSpeed * delta)});
  }
  updateView(delta);
}

void MenuCamera::unhandledInput(const engine::InputEvent& e) {
  if (!scrollZoom || e.type != engine::InputEventType::MouseButton || !e.pressed) return;
  double z = zoom();
  if (e.button == 5 && z < ZOOM_MAX) z += ZOOM_STEP;        // wheel down: show more
  else if (e.button == 4 && z > ZOOM_MIN) z -= ZOOM_STEP;   // wheel up: show less
  else if (e.button == 3) z = 1.0;
  else return;
  setZoom(z);
  // Events that change nothing have returned by now, so they are not marked as handled.
  if (tree()) tree()->setInputAsHandled();
}

}  // namespace game
