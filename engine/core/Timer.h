#pragma once
// Countdown node: fires onTimeout when its wait time has run out, once or repeating.
// It counts only while it may process, so a pausable timer stops with the game.
#include "engine/core/Node.h"

namespace engine {

class Timer : public Node {
 public:
  enum class Callback { Idle, Physics };

  explicit Timer(std::string name = "Timer") : Node(std::move(name)) {}

  double waitTime() const { return m_waitTime; }
  // Applies from the next start; a running countdown keeps its time left.
  void setWaitTime(double seconds);
  bool isOneShot() const { return m_oneShot; }
  void setOneShot(bool on) { m_oneShot = on; }
  bool autostart() const { return m_autostart; }
  void setAutostart(bool on) { m_autostart = on; }
  Callback processCallback() const { return m_callback; }
  void setProcessCallback(Callback c) { m_callback = c; }

  // A time <= 0 uses the wait time (and sets it when given).
  void start(double seconds = -1);
  void stop();
  bool isStopped() const { return m_timeLeft <= 0; }
  double timeLeft() const { return m_timeLeft > 0 ? m_timeLeft : 0; }
  void setPaused(bool p) { m_paused = p; }
  bool isPaused() const { return m_paused; }

  Signal<> onTimeout;

  void ready() override;
  void process(double delta) override;
  void physicsProcess(double delta) override;

 private:
  void advance(double delta);

  double m_waitTime = 1.0;
  double m_timeLeft = -1;
  bool m_oneShot = false;
  bool m_autostart = false;
  bool m_paused = false;
  Callback m_callback = Callback::Idle;
};

}  // namespace engine
