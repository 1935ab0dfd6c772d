#pragma once
// A `listen` game of the real App on the built-in content, headless, in temp folders: the
// game tests step it frame by frame.
#include <chrono>
#include <thread>

#include "AppFolders.h"
#include "game/app/App.h"
#include "game/player/Player.h"
#include "game/session/Globals.h"

struct ListenGame {
  AppFolders folders;
  game::App app{[this] {
    game::AppOptions o = folders.options(KORVAN_SOURCE_DIR "/res", {"listen"});
    o.logToFile = false;
    return o;
  }()};

  void step(int frames) {
    for (int i = 0; i < frames; ++i) app.loop().step(1.0 / 60);
  }
  void seconds(double s) { step(int(s * 60 + 0.5)); }
  // Steps frames, with a little sleep for the world's workers, until `done` holds or
  // `frames` have passed; whether it holds.
  template <class F>
  bool until(F&& done, int frames = 900) {
    for (int frame = 0; frame < frames && !done(); ++frame) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      step(1);
    }
    return done();
  }
  game::Player* player() { return dynamic_cast<game::Player*>(app.globals().localPlayer.get()); }
};
