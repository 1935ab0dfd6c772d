#include "engine/core/Timer.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

void Timer::setWaitTime(double seconds) {
  if (!(seconds > 0) || !std::isfinite(seconds)) {
    Log::warn("Timer " + name() + ": wait time must be above 0");
    return;
  }
  m_waitTime = seconds;
}

void Timer::start(double seconds) {
  if (seconds > 0) setWaitTime(seconds);
  m_timeLeft = m_waitTime;
}

void Timer::stop() {
  m_timeLeft = -1;
  m_autostart = false;
}

void Timer::ready() {
  if (m_autostart) start();
}

void Timer::process(double delta) {
  if (m_callback == Callback::Idle) advance(delta);
}

void Timer::physicsProcess(double delta) {
  if (m_callback == Callback::Physics) advance(delta);
}

void Timer::advance(double delta) {
  if (m_paused || m_timeLeft <= 0) return;
  m_timeLeft -= delta;
  if (m_timeLeft > 1e-9) return;
  if (m_oneShot) {
    m_timeLeft = -1;
  } else {
    // Keep the remainder so a repeating timer does not drift; at most one timeout per
    // frame, and a long frame does not queue a burst of them.
    m_timeLeft += m_waitTime;
    if (m_timeLeft <= 1e-9) m_timeLeft = m_waitTime;
  }
  onTimeout.emit();
}

}  // namespace engine
