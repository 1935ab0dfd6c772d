#pragma once
// Drives the scene tree one frame at a time, exactly the same way in the real loop and
// in tests: SDL events -> input routing, fixed 60 Hz physics steps from an accumulator,
// process, end of frame, render. run() adds real time, the frame cap and the exit.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Window.h"
#include "engine/core/Signal.h"
#include "engine/input/InputEvent.h"

union SDL_Event;

namespace engine {

class SceneTree;
class Canvas;
class SdlInput;

// Engine options, taken out of the command line before the game sees it.
struct EngineOptions {
  bool headless = false;
  int frames = -1;  // -1 = until quit
  std::string screenshot;
  std::string script;  // FRAME COMMAND lines that drive the input actions
  std::string report;  // JSON written at exit
  bool help = false;     // --help / -h: print the options and exit
  bool version = false;  // --version: print the version and exit
  std::vector<std::string> gameArgs;
};
// `args` excludes the program name. A bad value is logged and the option ignored.
EngineOptions parseEngineOptions(const std::vector<std::string>& args);

class MainLoop {
 public:
  static constexpr int kPhysicsFps = 60;
  static constexpr double kPhysicsStep = 1.0 / kPhysicsFps;
  // A long stall is not caught up in full: beyond this many steps the time is dropped.
  static constexpr int kMaxPhysicsSteps = 8;

  explicit MainLoop(SceneTree& tree);
  ~MainLoop();
  MainLoop(const MainLoop&) = delete;
  MainLoop& operator=(const MainLoop&) = delete;

  // Without a window the loop still steps; events and drawing are skipped.
  bool openWindow(const Window::Options& options);
  Window* window() const { return m_window && m_window->isOpen() ? m_window.get() : nullptr; }
  Canvas* canvas() const { return m_canvas.get(); }
  SdlInput& sdlInput() { return *m_sdlInput; }
  SceneTree& tree() const { return m_tree; }

  // One frame with the given frame time in seconds.
  void step(double delta);
  // Until the tree quits or `frames` frames (when >= 0) have run; gives the exit code.
  int run(int frames = -1);

  // Events handled at the start of the next step, ahead of SDL's own (tests).
  void injectEvent(const SDL_Event& ev);
  // An event already in the game's numbering, handled at the start of the next step ahead
  // of the injected SDL events, exactly like a device's (scripted runs).
  void injectInput(const InputEvent& e);

  // Whether step() draws (the default). Without a screen nobody sees a frame, so a headless
  // run turns drawing off and draws with drawFrame() only when a picture will be read.
  void setDrawing(bool on) { m_drawing = on; }
  bool drawing() const { return m_drawing; }
  // Draws the tree into the window's picture now, whether step() draws or not.
  void drawFrame();
  // With a fixed step, run() advances every frame by exactly one physics step of game time,
  // however long the frame took: a run driven by frame numbers then plays the same game on
  // a fast machine and on a loaded one. Frames are still paced by the window's cap.
  void setFixedStep(bool on) { m_fixedStep = on; }
  bool fixedStep() const { return m_fixedStep; }

  uint64_t frameCount() const { return m_frames; }
  // Physics steps the last step ran (0 when its time did not fill one).
  int lastPhysicsSteps() const { return m_lastPhysicsSteps; }
  // Share of a physics step accumulated but not yet run (for smoothing drawn positions).
  double physicsFraction() const { return m_accumulator / kPhysicsStep; }

  // Every translated input event before the tree routes it (action state lives there).
  Signal<const InputEvent&> onInputEvent;
  // Every raw SDL event (text input, window focus, drops).
  Signal<const SDL_Event&> onSdlEvent;
  // After each step, once frameCount() counts it: the step's main-thread time in seconds
  // (the frame-rate cap's wait is not part of it).
  Signal<double> onStepEnd;

 private:
  void handleEvent(const SDL_Event& ev);
  void requestQuit();
  void render();
  // Holds whole SDL_Events, so it is complete only in the .cpp.
  struct InjectedEvents;

  SceneTree& m_tree;
  std::unique_ptr<Window> m_window;
  std::unique_ptr<Canvas> m_canvas;
  std::unique_ptr<SdlInput> m_sdlInput;
  std::unique_ptr<InjectedEvents> m_injected;
  std::vector<InputEvent> m_injectedInput;
  double m_accumulator = 0;
  uint64_t m_frames = 0;
  int m_lastPhysicsSteps = 0;
  bool m_drawing = true;
  bool m_fixedStep = false;
};

}  // namespace engine
