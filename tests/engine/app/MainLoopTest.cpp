/*
 * Drives MainLoop by hand, mostly through step() with chosen frame times, and checks what reaches
 * the nodes of a SceneTree: physics steps, input, process and drawing. Small node types record
 * what they receive, so a test can count or compare it afterwards. Tests about pictures open a
 * headless window and read its pixels back. The loop is built on a tree, so the tree is declared
 * first and outlives it. The splitting of the command line is checked without a loop.
 */
#include "engine/app/MainLoop.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/CanvasItem.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Canvas.h"

using namespace engine;

namespace {
// Keeps the count and the last delta, so a test can tell how often the loop called it and with
// what step length.
struct PhysicsCounter : Node {
  int steps = 0;
  double lastDelta = 0;
  using Node::Node;
  void physicsProcess(double d) override {
    ++steps;
    lastDelta = d;
  }
};

struct KeyLog : Node {
  std::vector<InputEvent> got;
  using Node::Node;
  void input(const InputEvent& e) override { got.push_back(e); }
};

// Covers 10 by 10 pixels from its own position. Placed at (20, 10) it fills x 20 to 29 and y 10 to
// 19, which is why the tests probe (25, 15) for red.
struct RedSquare : Node2D {
  using Node2D::Node2D;
  void draw(Canvas& c) override { c.fillRect(Rect2{{0, 0}, {10, 10}}, Color{1, 0, 0, 1}); }
};

// pitch is the row length in bytes and may exceed the visible width, so a quarter of it steps one
// row in 32-bit pixels. This holds only for surfaces with four bytes per pixel.
Uint32 pixelAt(SDL_Surface* s, int x, int y) {
  return static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
}
}  // namespace

TEST(MainLoopPhysics, StepsSixtyTimesASecondForUnevenFrameTimes) {
  // The expected steps follow from the total time. The uneven row adds up to 0.1 s, so ten rounds
  // make 1 s and 60 steps; the stall also lasts 1 s, but in a single frame, where the cap applies.
  struct Case {
    const char* what;
    std::vector<double> frames;
    int repeat;
    int expectSteps;
    int lastSteps;  // of the last frame
  } cases[] = {
      {"steady 60", {1.0 / 60}, 60, 60, 1},
      {"steady 144", {1.0 / 144}, 144, 60, 1},
      {"steady 30", {1.0 / 30}, 30, 60, 2},
      {"uneven", {0.001, 0.05, 0.0, 0.033, 0.016}, 10, 60, 1},  // 1.0 s in total
      {"one long stall is capped", {1.0}, 1, MainLoop::kMaxPhysicsSteps, MainLoop::kMaxPhysicsSteps},
      {"zero and bad times", {0.0, -1.0, NAN}, 5, 0, 0},
  };
  for (auto& c : cases) {
    // A new tree and loop for each case, so no leftover part of a physics step carries over into
    // the next one.
    SceneTree tree;
    MainLoop loop(tree);
    auto* n = tree.root()->makeChild<PhysicsCounter>("n");
    for (int r = 0; r < c.repeat; ++r)
      for (double f : c.frames) loop.step(f);
    EXPECT_EQ(n->steps, c.expectSteps) << c.what;
    // lastDelta means something only after a step has run; the case with bad times has none.
    if (n->steps) {
      EXPECT_DOUBLE_EQ(n->lastDelta, MainLoop::kPhysicsStep) << c.what;
    }
    // Frames with zero, negative or NaN time still count as frames: five rounds of three give 15
    // processed frames and no physics step.
    EXPECT_EQ(tree.processFrames(), uint64_t(c.repeat * c.frames.size())) << c.what;
    // The fraction must stay within 0 and 1, with 1 excluded, even after a stall or a NaN. A NaN
    // that got into the stored time would fail both comparisons.
    EXPECT_GE(loop.physicsFraction(), 0.0) << c.what;
    EXPECT_EQ(loop.lastPhysicsSteps(), c.lastSteps) << c.what;
    EXPECT_LT(loop.physicsFraction(), 1.0) << c.what;
  }
}

TEST(MainLoopPhysics, AFixedStepRunsOnePhysicsStepPerFrameHoweverLongTheFramesTake) {
  // Frames of 20 ms each: on real time they hold more than one 1/60 s step on average.
  struct SlowFrame : PhysicsCounter {
    using PhysicsCounter::PhysicsCounter;
    // A 20 ms frame holds 1.2 steps of 1/60 s, so on real time the step count runs ahead of the
    // frame count, while the fixed step stays at one per frame.
    void process(double) override { SDL_Delay(20); }
  };
  for (bool fixed : {true, false}) {
    SceneTree tree;
    MainLoop loop(tree);
    loop.setFixedStep(fixed);
    auto* n = tree.root()->makeChild<SlowFrame>("n");
    loop.run(6);
    if (fixed) EXPECT_EQ(n->steps, 6);
    else EXPECT_GT(n->steps, 6);
  }
}

TEST(MainLoopQuit, CloseRequestQuitsUnlessSomeoneListens) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  {
    SceneTree tree;
    MainLoop loop(tree);
    loop.injectEvent(quit);
    loop.step(0.016);
    EXPECT_TRUE(tree.quitRequested());
    // No frame limit is given, so a loop that missed the request would hang the test here.
    EXPECT_EQ(loop.run(), 0);  // returns at once
  }
  {
    SceneTree tree;
    MainLoop loop(tree);
    int asked = 0;
    // One connected listener turns the close request into a question: quitRequested() stays false
    // until someone calls quit(), whose code 3 then becomes the result of run().
    tree.onQuitRequest.connect([&] { ++asked; });
    loop.injectEvent(quit);
    loop.step(0.016);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(tree.quitRequested());
    tree.quit(3);
    EXPECT_EQ(loop.run(5), 3);
  }
}

TEST(MainLoopInput, EventsReachTheTreeAndListenersBeforeProcess) {
  SceneTree tree;
  MainLoop loop(tree);
  auto* sink = tree.root()->makeChild<KeyLog>("sink");
  int heard = 0;
  // Counts keys only, so other events routed in the same step do not disturb the result.
  loop.onInputEvent.connect([&](const InputEvent& e) {
    if (e.type == InputEventType::Key) ++heard;
  });
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.state = SDL_PRESSED;
  key.key.keysym.sym = SDLK_SPACE;
  key.key.keysym.scancode = SDL_SCANCODE_SPACE;
  loop.injectEvent(key);
  loop.step(0.016);
  EXPECT_EQ(heard, 1);
  ASSERT_EQ(sink->got.size(), 1u);
  EXPECT_TRUE(sink->got[0].pressed);
  EXPECT_EQ(sink->got[0].keycode, int(SDLK_SPACE));
}

// Scripted input goes the way of a device's events: routed at the start of the step, so the
// physics and process of that very frame see it, and the step's end is announced after it.
TEST(MainLoopInput, InjectedInputIsRoutedAtTheStartOfTheNextStep) {
  // The node's hooks, the input listener and the step-end listener write to one shared log, so
  // their order can be compared as a single list.
  struct Probe : Node {
    std::vector<std::string>* log;
    Probe(std::vector<std::string>* l) : Node("probe"), log(l) {}
    void input(const InputEvent& e) override { log->push_back("input " + e.action); }
    void physicsProcess(double) override { log->push_back("physics"); }
    void process(double) override { log->push_back("process"); }
  };
  SceneTree tree;
  MainLoop loop(tree);
  std::vector<std::string> log;
  tree.root()->addChild(std::make_unique<Probe>(&log));
  loop.onInputEvent.connect([&](const InputEvent& e) { log.push_back("listener " + e.action); });
  // The frame count is already raised when this fires: the first step logs "end 1", not "end 0".
  loop.onStepEnd.connect([&](double seconds) {
    EXPECT_GE(seconds, 0.0);
    log.push_back("end " + std::to_string(loop.frameCount()));
  });
  InputEvent e;
  e.type = InputEventType::Action;
  e.action = "JUMP";
  e.pressed = true;
  loop.injectInput(e);
  // Injecting only queues the event; nothing hears of it before the next step.
  EXPECT_TRUE(log.empty());
  loop.step(1.0 / 60);
  // The second step shows that the event is delivered once and then forgotten.
  loop.step(1.0 / 60);
  EXPECT_EQ(log, (std::vector<std::string>{"listener JUMP", "input JUMP", "physics", "process", "end 1", "physics",
                                           "process", "end 2"}));
}

TEST(EngineOptions, AreTakenOutOfTheGameCommandLine) {
  // frames is -1 when no usable count was given. A bad value is still taken out with its option:
  // "--frames x --position 10,20" leaves only the position for the game. Option names must match
  // whole, so "--scripts" stays in the rest together with its value.
  struct Case {
    std::vector<std::string> args;
    bool headless;
    int frames;
    std::string shot;
    std::vector<std::string> rest;
    std::string script = "", report = "";
  } cases[] = {
      {{"--headless", "--frames", "60", "--screenshot", "a.png", "listen"}, true, 60, "a.png", {"listen"}},
      {{"join", "--frames=5"}, false, 5, "", {"join"}},
      {{"--frames", "x", "--position", "10,20"}, false, -1, "", {"--position", "10,20"}},
      {{"--frames"}, false, -1, "", {}},
      {{"--frames", "-4"}, false, -1, "", {}},
      {{"--script", "s.txt", "listen", "--report", "r.json"}, false, -1, "", {"listen"}, "s.txt", "r.json"},
      {{"--script=s.txt", "--report=r.json"}, false, -1, "", {}, "s.txt", "r.json"},
      // A missing file name leaves the option unset and takes nothing else.
      {{"--report"}, false, -1, "", {}},
      {{"--script=", "join"}, false, -1, "", {"join"}},
      {{"--scripts", "x"}, false, -1, "", {"--scripts", "x"}},
  };
  for (auto& c : cases) {
    EngineOptions o = parseEngineOptions(c.args);
    EXPECT_EQ(o.headless, c.headless);
    EXPECT_EQ(o.frames, c.frames);
    EXPECT_EQ(o.screenshot, c.shot);
    EXPECT_EQ(o.gameArgs, c.rest);
    EXPECT_EQ(o.script, c.script);
    EXPECT_EQ(o.report, c.report);
  }
}

TEST(WindowHeadless, LetterboxesTheBasePictureAndMapsMouseCoordinates) {
  SceneTree tree;
  MainLoop loop(tree);
  Window::Options o;
  o.headless = true;
  o.baseWidth = 320;
  o.baseHeight = 180;
  o.width = 640;
  o.height = 480;
  ASSERT_TRUE(loop.openWindow(o));
  Window* w = loop.window();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowSize(), (Vec2i{640, 480}));
  EXPECT_EQ(w->screenSize(), (Vec2i{1920, 1080}));
  // The scale is the smaller of 640/320 = 2 and 480/180 = 2.67. The picture becomes 640 by 360,
  // and the 120 rows left over are split into bars of 60 above and below.
  Rect2 r = w->pictureRect();
  EXPECT_FLOAT_EQ(r.position.y, 60);
  EXPECT_FLOAT_EQ(r.size.x, 640);
  EXPECT_FLOAT_EQ(r.size.y, 360);
  // The way back takes off the bar and divides by the scale: (320, 240) becomes (320/2,
  // (240-60)/2) = (160, 90).
  Vec2 centre = w->windowToBase({320, 240});
  EXPECT_FLOAT_EQ(centre.x, 160);
  EXPECT_FLOAT_EQ(centre.y, 90);
  Vec2 corner = w->windowToBase({0, 60});
  EXPECT_FLOAT_EQ(corner.x, 0);
  EXPECT_FLOAT_EQ(corner.y, 0);

  w->setAspectExpand(true);
  // The scale stays 2, so the full window height of 480 holds 240 base rows.
  EXPECT_EQ(w->viewSize(), (Vec2i{320, 240}));  // more world shows on the taller side
  w->setAspectExpand(false);
  // One bad side refuses the whole call, so the height of 10 is not taken either.
  w->setBaseSize(0, 10);  // refused
  EXPECT_EQ(w->baseSize(), (Vec2i{320, 180}));
}

TEST(WindowHeadless, DrawsTheTreeIntoTheBasePicture) {
  SceneTree tree;
  MainLoop loop(tree);
  Window::Options o;
  o.headless = true;
  o.baseWidth = 64;
  o.baseHeight = 32;
  ASSERT_TRUE(loop.openWindow(o));
  loop.window()->setClearColor(Color{0, 0, 1, 1});
  auto* sq = tree.root()->makeChild<RedSquare>("sq");
  sq->setPosition({20, 10});
  loop.step(0.016);
  SDL_Surface* s = loop.window()->readPicture();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 64);
  EXPECT_EQ(s->h, 32);
  Uint8 r, g, b;
  SDL_GetRGB(pixelAt(s, 25, 15), s->format, &r, &g, &b);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(b, 0);
  // This point lies outside the square and must show the clear colour.
  SDL_GetRGB(pixelAt(s, 5, 5), s->format, &r, &g, &b);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(b, 255);
  // The surface from readPicture() belongs to the caller, who has to free it.
  SDL_FreeSurface(s);
  EXPECT_EQ(tree.viewportSize().x, 64);
}

TEST(WindowHeadless, WithDrawingOffStepsWithoutDrawingUntilAFrameIsAskedFor) {
  SceneTree tree;
  MainLoop loop(tree);
  Window::Options o;
  o.headless = true;
  o.baseWidth = 64;
  o.baseHeight = 32;
  ASSERT_TRUE(loop.openWindow(o));
  loop.window()->setClearColor(Color{0, 0, 1, 1});
  loop.step(0.016);  // drawn: all blue
  auto* sq = tree.root()->makeChild<RedSquare>("sq");
  sq->setPosition({20, 10});
  loop.setDrawing(false);
  auto* counter = tree.root()->makeChild<PhysicsCounter>("counter");
  for (int i = 0; i < 3; ++i) loop.step(1.0 / 60);
  EXPECT_EQ(counter->steps, 3);  // the frame still runs
  // One drawn step and three undrawn ones: the frame count makes no difference between them.
  EXPECT_EQ(loop.frameCount(), 4u);
  auto red = [&] {
    SDL_Surface* s = loop.window()->readPicture();
    // An ASSERT cannot be used in a lambda that returns a value, so the check is an EXPECT
    // followed by an early return.
    EXPECT_NE(s, nullptr);
    if (!s) return false;
    Uint8 r, g, b;
    SDL_GetRGB(pixelAt(s, 25, 15), s->format, &r, &g, &b);
    SDL_FreeSurface(s);
    return r == 255 && b == 0;
  };
  EXPECT_FALSE(red());  // the last picture is the one before the square came
  loop.drawFrame();
  EXPECT_TRUE(red());
  EXPECT_FALSE(loop.drawing());  // asking for one frame leaves the mode as it was
}
