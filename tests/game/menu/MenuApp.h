/*
 * Wraps the application for tests that need whole screens. Building it sets the language to
 * English, so texts do not depend on the system, and runs three frames. Tests then advance it with
 * step() or until() and reach the widgets through the accessors.
 */
#pragma once
// The real App, headless and windowless in temp folders, stepped frame by frame: the
// menu tests drive its screens through their widgets.
#include <chrono>
#include <thread>

#include "engine/ui/Button.h"
#include "engine/ui/UiRoot.h"
#include "game/app/App.h"
#include "game/app/AppFolders.h"
#include "game/menu/DialogLayer.h"
#include "game/menu/StartMenu.h"
#include "game/session/GameInstance.h"
#include "game/session/Settings.h"

struct MenuApp {
  // Must stay declared before app, whose initializer already uses the folders.
  AppFolders folders;
  game::App app;

  explicit MenuApp(std::vector<std::string> args = {})
      : app([&] {
          game::AppOptions o = folders.options(KORVAN_SOURCE_DIR "/res", std::move(args));
          o.logToFile = false;
          return o;
        }()) {
    app.settings().set_language("en");
    step(3);
  }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) app.loop().step(1.0 / 60);
  }
  template <class F>
  bool until(F&& done, int frames = 900) {
    // The short sleep gives work on other threads real time to finish. done() is also called once
    // more at the end, so it must bear repeated calls.
    for (int frame = 0; frame < frames && !done(); ++frame) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      step(1);
    }
    return done();
  }
  std::string scene() {
    engine::Node* s = app.tree().currentScene();
    return s ? s->name() : "";
  }
  game::StartMenu* menu() {
    engine::Node* s = app.tree().currentScene();
    return s ? s->getNodeAs<game::StartMenu>("StartMenuLayer/StartMenu") : nullptr;
  }
  game::DialogLayer* dialog() { return dynamic_cast<game::DialogLayer*>(app.gameInstance().dialog.get()); }
  engine::Control* focus() { return app.uiRoot()->focusOwner(); }
};
