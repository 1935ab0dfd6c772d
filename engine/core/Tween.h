#pragma once
// Animations over time, built as a list of steps: each step is one or more tweeners
// (property changes through setters, plain callbacks, intervals) that run side by side;
// the next step starts when all of a step's tweeners are done. The scene tree owns its
// tweens and advances them every frame after the nodes; a tween bound to a node waits
// while that node is outside the tree or paused, and dies with it.
//
//   tree.createTween().tweenProperty<float>(setAlpha, 1.0f, 0.0f, 0.5).setTrans(Trans::Sine);
//   node->createTween()->tweenInterval(2);  // steps run one after another
//   ...then ->tweenCallback([] { ... });
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Signal.h"

namespace engine {

class Node;
class SceneTree;

enum class Trans { Linear, Sine, Quad, Cubic, Back };
enum class Ease { In, Out, InOut };
// Maps progress 0..1 through the curve; Back overshoots below 0 or above 1.
double easeValue(Trans trans, Ease ease, double t);

template <class T>
T tweenLerp(const T& a, const T& b, double t) {
  if constexpr (std::is_integral_v<T>) {
    double v = double(a) + (double(b) - double(a)) * t;
    return T(v < 0 ? v - 0.5 : v + 0.5);
  } else {
    return T(a + (b - a) * t);
  }
}
template <>
inline Vec2 tweenLerp<Vec2>(const Vec2& a, const Vec2& b, double t) {
  return {float(a.x + (b.x - a.x) * t), float(a.y + (b.y - a.y) * t)};
}
template <>
inline Color tweenLerp<Color>(const Color& a, const Color& b, double t) {
  auto l = [t](float x, float y) { return float(x + (y - x) * t); };
  return {l(a.r, b.r), l(a.g, b.g), l(a.b, b.b), l(a.a, b.a)};
}

class Tween;

class Tweener {
 public:
  virtual ~Tweener() = default;
  // Called when its step begins (again on every loop).
  virtual void start() { m_elapsed = 0; }
  // Advances by `delta`; when done returns false and leaves in `delta` the time not used.
  virtual bool step(double& delta) = 0;
  Tweener& setDelay(double seconds) {
    m_delay = seconds > 0 ? seconds : 0;
    return *this;
  }

 protected:
  double m_elapsed = 0;
  double m_delay = 0;
};

class PropertyTweener : public Tweener {
 public:
  PropertyTweener& setTrans(Trans t) {
    m_trans = t;
    m_hasTrans = true;
    return *this;
  }
  PropertyTweener& setEase(Ease e) {
    m_ease = e;
    m_hasEase = true;
    return *this;
  }
  PropertyTweener& setDelay(double seconds) {
    Tweener::setDelay(seconds);
    return *this;
  }
  bool step(double& delta) override;

 protected:
  friend class Tween;
  virtual void apply(double weight) = 0;
  double m_duration = 0;
  Trans m_trans = Trans::Linear;
  Ease m_ease = Ease::InOut;
  bool m_hasTrans = false, m_hasEase = false;
};

template <class T>
class PropertyTweenerT : public PropertyTweener {
 public:
  PropertyTweenerT(std::function<T()> get, std::function<void(T)> set, T from, T to, double duration)
      : m_get(std::move(get)), m_set(std::move(set)), m_from(from), m_to(to) {
    m_duration = duration > 0 ? duration : 0;
  }
  // A fixed start value in place of the value read when the step begins.
  PropertyTweenerT& from(T value) {
    m_from = value;
    m_get = nullptr;
    return *this;
  }
  void start() override {
    PropertyTweener::start();
    if (m_get) m_start = m_get();
    else m_start = m_from;
  }

 protected:
  void apply(double w) override {
    if (m_set) m_set(tweenLerp(m_start, m_to, w));
  }

 private:
  std::function<T()> m_get;
  std::function<void(T)> m_set;
  T m_from, m_to, m_start{};
};

class CallbackTweener : public Tweener {
 public:
  explicit CallbackTweener(std::function<void()> fn) : m_fn(std::move(fn)) {}
  bool step(double& delta) override;
  CallbackTweener& setDelay(double seconds) {
    Tweener::setDelay(seconds);
    return *this;
  }

 private:
  std::function<void()> m_fn;
};

class IntervalTweener : public Tweener {
 public:
  explicit IntervalTweener(double seconds) : m_duration(seconds > 0 ? seconds : 0) {}
  bool step(double& delta) override;

 private:
  double m_duration;
};

class Tween : public Object {
 public:
  // Bound: follows the bound node's process mode (without one, like Stop).
  // Stop: waits while the tree is paused. Process: runs always.
  enum class PauseMode { Bound, Stop, Process };

  explicit Tween(SceneTree* tree = nullptr) : m_tree(tree) {}

  // Animates from the value `get` gives when the step begins to `to`.
  template <class T>
  PropertyTweenerT<T>& tweenProperty(std::function<T()> get, std::function<void(T)> set, T to, double duration) {
    T start = get ? get() : T{};
    return add(std::make_unique<PropertyTweenerT<T>>(std::move(get), std::move(set), start, to, duration));
  }
  // Animates from `from` to `to`.
  template <class T>
  PropertyTweenerT<T>& tweenProperty(std::function<void(T)> set, T from, T to, double duration) {
    return add(std::make_unique<PropertyTweenerT<T>>(nullptr, std::move(set), from, to, duration));
  }
  // A method called with every value (same as a property without a getter).
  template <class T>
  PropertyTweenerT<T>& tweenMethod(std::function<void(T)> method, T from, T to, double duration) {
    return tweenProperty<T>(std::move(method), from, to, duration);
  }
  CallbackTweener& tweenCallback(std::function<void()> fn);
  IntervalTweener& tweenInterval(double seconds);

  // The next tweener joins the last step instead of starting a new one.
  Tween& parallel();
  // Every following tweener joins the last step until chain().
  Tween& setParallel(bool on = true);
  Tween& chain();
  // 0 loops forever.
  Tween& setLoops(int loops = 0);
  Tween& setTrans(Trans t);
  Tween& setEase(Ease e);
  Tween& setSpeedScale(double s);
  Tween& setPauseMode(PauseMode m);
  Tween& bindNode(Node* node);

  void pause() { m_running = false; }
  void play() { m_running = true; }
  // Back to the start, paused; play() runs it again.
  void stop();
  void kill();
  bool isRunning() const { return m_running && !m_dead; }
  bool isValid() const { return !m_dead; }
  int loopsLeft() const { return m_loops == 0 ? -1 : m_loops - m_loopsDone; }
  double elapsedTime() const { return m_total; }

  // Advances by `delta` (scaled); false once finished or killed. The tree calls it; tests may too.
  bool step(double delta);
  // Whether the tree should advance it this frame (bound node, pause state).
  bool shouldProcess() const;
  bool isBoundNodeGone() const { return m_hasBound && !m_bound.valid(); }

  Signal<> onFinished;
  Signal<int> onStepFinished;
  Signal<int> onLoopFinished;

 private:
  template <class X>
  X& add(std::unique_ptr<X> t) {
    X& ref = *t;
    if constexpr (std::is_base_of_v<PropertyTweener, X>) {
      if (!ref.m_hasTrans) ref.m_trans = m_trans;
      if (!ref.m_hasEase) ref.m_ease = m_ease;
      m_props.push_back(&ref);
    }
    addTweener(std::move(t));
    return ref;
  }
  void addTweener(std::unique_ptr<Tweener> t);
  void startStep(size_t index);

  SceneTree* m_tree;
  std::vector<std::vector<std::unique_ptr<Tweener>>> m_steps;
  std::vector<PropertyTweener*> m_props;
  Ref<Node> m_bound;
  bool m_hasBound = false;
  PauseMode m_pauseMode = PauseMode::Bound;
  Trans m_trans = Trans::Linear;
  Ease m_ease = Ease::InOut;
  size_t m_current = 0;
  int m_loops = 1;
  int m_loopsDone = 0;
  double m_speed = 1;
  double m_total = 0;
  bool m_parallelAll = false;
  bool m_parallelNext = false;
  bool m_started = false;
  bool m_running = true;
  bool m_dead = false;
};

}  // namespace engine
