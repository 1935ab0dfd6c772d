/*
 * Parses the engine's command line and drives the frame loop. Each step routes injected input,
 * then injected SDL events, then the window's own events into the scene tree, runs as many fixed
 * physics steps as the elapsed time allows, processes the tree once with the full frame time and
 * draws. The run loop repeats this until a quit is requested or the frame count is reached, and
 * measures the time handed to the next step. Without a window, polling and drawing are skipped,
 * while injected input, physics and processing still run.
 */
#include "engine/app/MainLoop.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <string_view>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/input/SdlInput.h"
#include "engine/render/Canvas.h"

namespace engine {

namespace {

// "--name VALUE" or "--name=VALUE": true when `args[i]` is the option; `value` is empty
// (with a log line) when the value is missing.
bool takeValue(const std::vector<std::string>& args, size_t& i, std::string_view name, const char* what,
               std::string& value) {
  // True means the argument was recognised, even when its value is missing, so the caller must
  // check for an empty value.
  const std::string& a = args[i];
  value.clear();
  if (a == name) {
    if (i + 1 >= args.size()) {
      Log::warn(std::string(name) + " needs " + what);
      return true;
    }
    // Moving the caller's index past the value keeps its loop from reading the value as an
    // argument of its own. Whatever comes next is taken, even if it starts with dashes.
    value = args[++i];
    return true;
  }
  // The equals sign must follow the name directly, so a longer option that merely begins with this
  // name does not match.
  if (a.size() > name.size() && a.compare(0, name.size(), name) == 0 && a[name.size()] == '=') {
    value = a.substr(name.size() + 1);
    if (value.empty()) Log::warn(std::string(name) + " needs " + what);
    return true;
  }
  return false;
}

}  // namespace

// When an option is repeated, the last valid value wins. A bad or missing value leaves the earlier
// setting in place.
EngineOptions parseEngineOptions(const std::vector<std::string>& args) {
  EngineOptions o;
  std::string v;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (takeValue(args, i, "--frames", "a number", v)) {
      if (v.empty()) continue;
      int n = 0;
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      // The whole text has to be a number: 12x stops at the x and is refused, as are negative
      // counts and values too large for an int.
      if (ec != std::errc() || p != v.data() + v.size() || n < 0) {
        Log::warn("--frames: not a frame count: " + v);
        continue;
      }
      o.frames = n;
    } else if (takeValue(args, i, "--screenshot", "a file name", v)) {
      if (!v.empty()) o.screenshot = v;
    } else if (takeValue(args, i, "--script", "a file name", v)) {
      if (!v.empty()) o.script = v;
    } else if (takeValue(args, i, "--report", "a file name", v)) {
      if (!v.empty()) o.report = v;
    } else {
      // Anything the engine does not know is passed on in its original order, for the game to
      // read.
      o.gameArgs.push_back(a);
    }
  }
  return o;
}

struct MainLoop::InjectedEvents {
  std::vector<SDL_Event> events;
};

MainLoop::MainLoop(SceneTree& tree)
    : m_tree(tree),
      m_canvas(std::make_unique<Canvas>()),
      m_sdlInput(std::make_unique<SdlInput>()),
      m_injected(std::make_unique<InjectedEvents>()) {}

MainLoop::~MainLoop() {
  // Pads and cached textures go before the renderer and SDL itself.
  m_sdlInput.reset();
  m_canvas.reset();
  m_window.reset();
}

bool MainLoop::openWindow(const Window::Options& options) {
  // The old canvas is replaced before the old window, so it is gone before the renderer it was
  // drawing with.
  m_canvas = std::make_unique<Canvas>();
  m_window = std::make_unique<Window>();
  if (!m_window->open(options)) {
    m_window.reset();
    return false;
  }
  m_canvas->setRenderer(m_window->renderer());
  Vec2i v = m_window->viewSize();
  m_tree.setViewportSize(Vec2{float(v.x), float(v.y)});
  // Missing controller support is only logged; the window counts as open without it.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
    m_sdlInput->openPresentPads();
  else
    Log::info(std::string("No game pads: ") + SDL_GetError());
  return true;
}

void MainLoop::requestQuit() {
  // Whoever listens decides (a dialog may ask first); with nobody listening we quit.
  if (m_tree.onQuitRequest.connectionCount() > 0)
    m_tree.onQuitRequest.emit();
  else
    m_tree.quit(0);
}

void MainLoop::injectEvent(const SDL_Event& ev) { m_injected->events.push_back(ev); }

void MainLoop::injectInput(const InputEvent& e) { m_injectedInput.push_back(e); }

void MainLoop::handleEvent(const SDL_Event& ev) {
  // Listeners get the raw event first, quit and close events included, before any translation.
  onSdlEvent.emit(ev);
  if (ev.type == SDL_QUIT) {
    requestQuit();
    return;
  }
  if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE) {
    requestQuit();
    return;
  }
  Window* w = window();
  auto toBase = [w](Vec2 p) { return w ? w->windowToBase(p) : p; };
  Vec2 winSize;
  if (w) {
    Vec2i s = w->windowSize();
    winSize = {float(s.x), float(s.y)};
  }
  for (const InputEvent& e : m_sdlInput->translate(ev, toBase, winSize)) {
    onInputEvent.emit(e);
    m_tree.pushInput(e);
  }
}

void MainLoop::step(double delta) {
  const auto started = std::chrono::steady_clock::now();
  // A NaN would stay in the accumulator for good and fail every comparison below, which would stop
  // physics altogether.
  if (!std::isfinite(delta) || delta < 0) delta = 0;
  {
    // Swapped out first: routing one may inject more, which wait for the next step.
    std::vector<InputEvent> events;
    events.swap(m_injectedInput);
    for (const InputEvent& e : events) {
      onInputEvent.emit(e);
      m_tree.pushInput(e);
    }
  }
  // By index and by copy: handling an event may inject more, which run in this frame too.
  std::vector<SDL_Event>& injected = m_injected->events;
  for (size_t i = 0; i < injected.size(); ++i) {
    SDL_Event ev = injected[i];
    handleEvent(ev);
  }
  injected.clear();
  if (window()) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) handleEvent(ev);
  }

  // Time that does not fill a physics step is carried over: a frame worth 2.5 steps runs two and
  // leaves half a step for the next frame.
  m_accumulator += delta;
  int steps = 0;
  // A small slack keeps 1/60 s frames from missing a step to rounding.
  while (m_accumulator + 1e-9 >= kPhysicsStep && steps < kMaxPhysicsSteps) {
    m_tree.physicsFrame(kPhysicsStep);
    m_accumulator -= kPhysicsStep;
    ++steps;
  }
  // When the cap is hit, the whole steps still owed are dropped and only the fraction is kept, 3.4
  // steps becoming 0.4. Otherwise a slow stretch would pile up work for later frames.
  if (steps == kMaxPhysicsSteps && m_accumulator >= kPhysicsStep) m_accumulator = std::fmod(m_accumulator, kPhysicsStep);
  // The slack above can start a step slightly early and leave a tiny negative rest.
  if (m_accumulator < 0) m_accumulator = 0;
  m_lastPhysicsSteps = steps;

  m_tree.processFrame(delta);
  render();
  ++m_frames;
  onStepEnd.emit(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

// Draws once even while drawing is switched off, then puts the switch back. It handles no events,
// advances no time and does not count as a frame.
void MainLoop::drawFrame() {
  const bool was = m_drawing;
  m_drawing = true;
  render();
  m_drawing = was;
}

void MainLoop::render() {
  Window* w = window();
  if (!w) return;
  // The view size steers cameras and chunk windows, drawn or not.
  Vec2i v = w->viewSize();
  m_tree.setViewportSize(Vec2{float(v.x), float(v.y)});
  if (!m_drawing) return;
  if (!w->beginFrame()) return;
  m_canvas->newFrame();
  m_tree.render(*m_canvas);
  w->endFrame();
}

// A negative count runs until a quit is requested, and zero returns at once. The quit flag is read
// between steps, so a step that has begun is finished.
int MainLoop::run(int frames) {
  const double freq = double(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  int done = 0;
  double delta = kPhysicsStep;  // the first frame has no measured time yet
  while (!m_tree.quitRequested() && (frames < 0 || done < frames)) {
    step(delta);
    ++done;
    Window* w = window();
    int cap = w ? w->maxFps() : 0;
    if (cap > 0) {
      double target = 1.0 / cap;
      // The time spent covers the step just made. With a cap of 50 the target is 20 ms, so a step
      // of 12.7 ms waits 7 ms, the fraction being cut off.
      double spent = double(SDL_GetPerformanceCounter() - last) / freq;
      if (spent < target) SDL_Delay(Uint32((target - spent) * 1000.0));
    }
    Uint64 now = SDL_GetPerformanceCounter();
    // The clock is read after the wait, so the wait counts as frame time. The limit of 0.25 s
    // keeps a long stall from reaching the game as one huge step.
    delta = m_fixedStep ? kPhysicsStep : std::min(double(now - last) / freq, 0.25);
    last = now;
  }
  return m_tree.exitCode();
}

}  // namespace engine
