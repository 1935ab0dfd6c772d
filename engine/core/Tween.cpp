/*
 * Hands a frame's time down a list of steps and carries what is left over into the next step, so
 * one long frame can finish several steps or loops. The builder calls fill m_steps; Tween::step()
 * then starts the tweeners of the current step, advances them side by side and moves on when none
 * is still active. A tweener takes its time by reference and leaves the unused part there.
 */
#include "engine/core/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/SceneTree.h"

namespace engine {

namespace {
constexpr double kPi = 3.14159265358979323846;

double easeIn(Trans trans, double t) {
  switch (trans) {
    case Trans::Linear: return t;
    case Trans::Sine: return 1 - std::cos(t * kPi / 2);
    case Trans::Quad: return t * t;
    case Trans::Cubic: return t * t * t;
    // Since c3 - c1 is 1, the curve still ends at 1, but it dips below 0 on the way: t = 0.5 gives
    // about -0.088.
    case Trans::Back: {
      const double c1 = 1.70158, c3 = c1 + 1;
      return c3 * t * t * t - c1 * t * t;
    }
  }
  return t;
}
}  // namespace

double easeValue(Trans trans, Ease ease, double t) {
  t = std::clamp(t, 0.0, 1.0);
  switch (ease) {
    case Ease::In: return easeIn(trans, t);
    case Ease::Out: return 1 - easeIn(trans, 1 - t);
    // Each half is the ease-in curve at half size, the second one mirrored: Quad at 0.75 gives 1 -
    // 0.25 / 2 = 0.875.
    case Ease::InOut:
      if (t < 0.5) return easeIn(trans, 2 * t) / 2;
      return 1 - easeIn(trans, 2 - 2 * t) / 2;
  }
  return t;
}

// With delay 0.2, duration 0.5 and 0.6 already elapsed, a delta of 0.2 makes t 0.6, so the end
// value is applied and 0.1 is handed back. A zero duration goes straight to the end value and
// never reaches the division.
bool PropertyTweener::step(double& delta) {
  m_elapsed += delta;
  if (m_elapsed < m_delay) {
    delta = 0;
    return true;
  }
  double t = m_elapsed - m_delay;
  if (t < m_duration) {
    apply(easeValue(m_trans, m_ease, t / m_duration));
    delta = 0;
    return true;
  }
  apply(1.0);
  delta = t - m_duration;
  return false;
}

bool CallbackTweener::step(double& delta) {
  m_elapsed += delta;
  if (m_elapsed < m_delay) {
    delta = 0;
    return true;
  }
  if (m_fn) m_fn();
  delta = m_elapsed - m_delay;
  return false;
}

bool IntervalTweener::step(double& delta) {
  m_elapsed += delta;
  double t = m_elapsed - m_delay;
  if (t < m_duration) {
    delta = 0;
    return true;
  }
  delta = t - m_duration;
  return false;
}

void Tween::addTweener(std::unique_ptr<Tweener> t) {
  if (m_dead) return;
  // The first tweener opens a step even after parallel(), as there is none to join.
  bool join = (m_parallelNext || m_parallelAll) && !m_steps.empty();
  m_parallelNext = false;
  if (!join) m_steps.emplace_back();
  m_steps.back().push_back(std::move(t));
}

CallbackTweener& Tween::tweenCallback(std::function<void()> fn) {
  return add(std::make_unique<CallbackTweener>(std::move(fn)));
}

IntervalTweener& Tween::tweenInterval(double seconds) { return add(std::make_unique<IntervalTweener>(seconds)); }

Tween& Tween::parallel() {
  m_parallelNext = true;
  return *this;
}
Tween& Tween::setParallel(bool on) {
  m_parallelAll = on;
  return *this;
}
Tween& Tween::chain() {
  m_parallelAll = false;
  m_parallelNext = false;
  return *this;
}
Tween& Tween::setLoops(int loops) {
  m_loops = std::max(0, loops);
  return *this;
}
// Also reaches property tweeners added earlier, except those given a curve of their own.
Tween& Tween::setTrans(Trans t) {
  m_trans = t;
  for (auto* p : m_props)
    if (!p->m_hasTrans) p->m_trans = t;
  return *this;
}
Tween& Tween::setEase(Ease e) {
  m_ease = e;
  for (auto* p : m_props)
    if (!p->m_hasEase) p->m_ease = e;
  return *this;
}
Tween& Tween::setSpeedScale(double s) {
  m_speed = std::isfinite(s) && s >= 0 ? s : 1;
  return *this;
}
Tween& Tween::setPauseMode(PauseMode m) {
  m_pauseMode = m;
  return *this;
}
Tween& Tween::bindNode(Node* node) {
  m_bound = Ref<Node>(node);
  m_hasBound = node != nullptr;
  return *this;
}

void Tween::stop() {
  m_running = false;
  m_started = false;
  m_current = 0;
  m_loopsDone = 0;
  m_total = 0;
}

void Tween::kill() {
  m_dead = true;
  m_running = false;
}

bool Tween::shouldProcess() const {
  if (m_dead || !m_running) return false;
  if (m_hasBound) {
    Node* n = m_bound.get();
    // A bound node outside the tree holds the tween in each pause mode, even Process.
    if (!n || !n->isInsideTree()) return false;
    if (m_pauseMode == PauseMode::Bound) return n->canProcess();
  }
  if (m_pauseMode == PauseMode::Process) return true;
  return !(m_tree && m_tree->isPaused());
}

void Tween::startStep(size_t index) {
  for (auto& t : m_steps[index]) t->start();
}

bool Tween::step(double delta) {
  if (m_dead) return false;
  // Tested before m_running, so a paused tween also ends with its node; onFinished is not emitted.
  if (m_hasBound && !m_bound.valid()) {
    kill();
    return false;
  }
  if (!m_running) return true;
  if (m_steps.empty()) {
    // Nothing to animate: done at once.
    kill();
    onFinished.emit();
    return false;
  }
  if (!m_started) {
    m_started = true;
    m_current = 0;
    startStep(0);
  }
  double rem = delta * m_speed;
  m_total += rem;
  double loopStartRem = rem;
  // Index loops: a callback may add to this tween or kill it.
  while (!m_dead && m_running) {
    double left = rem;
    bool active = false;
    auto& step = m_steps[m_current];
    for (size_t i = 0; i < step.size() && !m_dead; ++i) {
      // Each tweener gets its own copy of the time. The smallest remainder counts, because the
      // step ends with its slowest tweener: remainders of 0.3 and 0.1 pass on 0.1.
      double d = rem;
      if (step[i]->step(d)) active = true;
      else left = std::min(left, d);
    }
    if (m_dead) return false;
    if (active) break;
    rem = left;
    int finished = int(m_current);
    ++m_current;
    onStepFinished.emit(finished);
    if (m_dead) return false;
    if (m_current < m_steps.size()) {
      startStep(m_current);
      continue;
    }
    ++m_loopsDone;
    if (m_loops != 0 && m_loopsDone >= m_loops) {
      // Marked dead before the signal, so receivers already see isValid() as false.
      m_dead = true;
      m_running = false;
      onFinished.emit();
      return false;
    }
    // A loop that took no time would repeat forever within this one frame.
    if (rem >= loopStartRem && m_loops == 0) {
      Log::warn("Tween: endless loop of zero length stopped");
      kill();
      return false;
    }
    // With a loop of 0.2 and 0.5 to spend, the remainder goes 0.5, 0.3, 0.1, and the third loop
    // stays active.
    loopStartRem = rem;
    onLoopFinished.emit(m_loopsDone);
    m_current = 0;
    startStep(0);
  }
  return !m_dead;
}

}  // namespace engine
