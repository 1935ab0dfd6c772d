#pragma once
// The start menu's camera: drifts down over the backdrop world, slowing from 200 to 10
// pixels per second after a one-second wait; pans with the "ui_pan_*" actions unless a
// text field has the focus; with scrollZoom, wheel and middle button change the zoom.
#include <cstdint>

#include "engine/core/Json.h"
#include "game/session/CameraRig.h"

namespace game {

struct SessionServices;
class Record;

class MenuCamera : public CameraRig {
 public:
  static constexpr double START_DRIFT = 200, MIN_DRIFT = 10, DRIFT_SLOWDOWN = 50, DRIFT_WAIT = 1;
  static constexpr double ZOOM_STEP = 0.1, ZOOM_MAX = 2, ZOOM_MIN = 0.2;

  explicit MenuCamera(SessionServices& services);

  double moveSpeed = 500;
  bool autoMove = true;
  bool scrollZoom = false;

  double driftSpeed() const { return m_driftSpeed; }
  double zoomFactor() const { return zoom(); }

  // Handler of onRegenerate: back to the origin; the drift goes on at its speed.
  void reset(int64_t seed, Record* layout);

  void process(double delta) override;
  void unhandledInput(const engine::InputEvent& e) override;

 private:
  SessionServices& m_services;
  double m_driftSpeed = START_DRIFT;
  double m_waited = 0;
};

}  // namespace game
