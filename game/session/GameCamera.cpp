/*
 * Follows the local player each frame, eases a lead offset toward the one Visibility asks for, and
 * adds a decaying random shake. Shake signals only raise m_shake; process turns it into pixels and
 * lowers it again.
 */
#include "game/session/GameCamera.h"

#include <algorithm>

#include "game/session/Globals.h"
#include "game/session/Visibility.h"

namespace game {

GameCamera::GameCamera(Globals& globals, Visibility& visibility)
    : CameraRig("GameCamera"), m_globals(globals), m_visibility(visibility) {
  m_visibility.onCameraShake.connect(this, [this](float a) { onCameraShake(a); });
  m_globals.services.onSettingChanged.connect(this, [this](const std::string& name, const engine::Json& v) {
    if (name == "camera_speed")
      if (auto s = engine::json::as<double>(v)) setSmoothingSpeed(*s);
  });
}

void GameCamera::enterTree() {
  // The signal reports only later changes, so the current speed is read here.
  setSmoothingSpeed(engine::json::as<double>(m_globals.services.settingOr("camera_speed", 10)).value_or(10));
  CameraRig::enterTree();
}

void GameCamera::onCameraShake(float amount) {
  if (!engine::json::as<bool>(m_globals.services.settingOr("screenshake", true)).value_or(true)) return;
  // Written as a negated test so that NaN is refused too.
  if (!(amount > 0)) return;
  // An amount of 1 adds 0.4; a second one at once would make 0.8 and is capped at 0.5, a range of
  // 10 pixels.
  m_shake = std::min(MAX_SHAKE, m_shake + 0.4 * double(amount) * double(amount));
}

double GameCamera::random01() {
  // Shake only looks random; xorshift keeps it off the std distributions.
  m_rng ^= m_rng << 13;
  m_rng ^= m_rng >> 7;
  m_rng ^= m_rng << 17;
  // The top 53 bits fit a double exactly, giving 0 up to but not including 1.
  return double(m_rng >> 11) / double(1ull << 53);
}

void GameCamera::process(double delta) {
  if (engine::Node2D* p = m_globals.localPlayer.get()) setGlobalPosition(p->globalPosition());
  std::string mode = engine::json::as<std::string>(m_globals.services.mediaCaptureOr("camera_mode", "Default"))
                         .value_or("Default");
  if (mode == "Default") {
    // Capped at 1 so that a long frame lands on the target instead of overshooting it.
    double f = std::min(1.0, delta);
    m_lead = m_lead + (m_visibility.cameraOffset - m_lead) * float(f);
    engine::Vec2 off = m_lead;
    if (m_shake > 0) {
      float range = float(SHAKEPOWER * m_shake);
      off += engine::Vec2{float(random01()) * range, float(random01()) * range};
      m_shake = std::max(0.0, m_shake - delta);
    }
    setOffset(off);
  }
  updateView(delta);
}

}  // namespace game
