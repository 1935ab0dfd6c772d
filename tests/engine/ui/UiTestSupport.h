/*
 * Drives UI controls without a window by building input events in code and pushing them into a
 * scene tree. All the senders share the fixture's one tree, and a push is dispatched at once,
 * while per-frame work waits for frame(). A test therefore adds controls under the layer, runs a
 * frame, then sends input and checks the result. The spy is a node for the same tree that collects
 * the events the UI left unhandled.
 */
#pragma once
// A scene tree with a UiRoot and one screen layer, plus synthetic input helpers.
#include <SDL.h>

#include <string>

#include "engine/core/CanvasItem.h"
#include "engine/core/SceneTree.h"
#include "engine/input/InputEvent.h"
#include "engine/ui/Control.h"
#include "engine/ui/UiRoot.h"

namespace uitest {

using namespace engine;

struct UiFixture {
  SceneTree tree;
  // Both pointers are non-owning: the nodes belong to the tree and live no longer than the
  // fixture.
  UiRoot* ui;
  CanvasLayer* layer;

  UiFixture() {
    tree.setViewportSize({320, 180});
    ui = tree.root()->makeChild<UiRoot>();
    layer = tree.root()->makeChild<CanvasLayer>("Screen", 1);
  }
  void frame(double dt = 1.0 / 60) { tree.processFrame(dt); }
  void key(int keycode, bool pressed = true) {
    InputEvent e;
    e.type = InputEventType::Key;
    e.keycode = keycode;
    e.pressed = pressed;
    tree.pushInput(e);
  }
  void tap(int keycode) {
    key(keycode, true);
    key(keycode, false);
  }
  void action(const std::string& name, bool pressed = true) {
    InputEvent e;
    e.type = InputEventType::Action;
    e.action = name;
    e.pressed = pressed;
    e.strength = pressed ? 1 : 0;
    tree.pushInput(e);
  }
  void padButton(int button, bool pressed = true) {
    InputEvent e;
    e.type = InputEventType::JoypadButton;
    e.joyButton = button;
    e.pressed = pressed;
    tree.pushInput(e);
  }
  void padAxis(int axis, float value) {
    InputEvent e;
    e.type = InputEventType::JoypadMotion;
    e.axis = axis;
    e.axisValue = value;
    tree.pushInput(e);
  }
  void text(const std::string& t) {
    InputEvent e;
    e.type = InputEventType::Text;
    e.text = t;
    tree.pushInput(e);
  }
  void mouseMove(Vec2 p) {
    InputEvent e;
    e.type = InputEventType::MouseMotion;
    e.position = p;
    tree.pushInput(e);
  }
  // The handled flag is read straight after the push, before another event can change it.
  bool mouseButton(Vec2 p, bool pressed, int button = 1) {
    InputEvent e;
    e.type = InputEventType::MouseButton;
    e.button = button;
    e.pressed = pressed;
    e.position = p;
    tree.pushInput(e);
    return tree.isInputHandled();
  }
  void click(Vec2 p) {
    // The pointer arrives before the press, as with a real mouse.
    mouseMove(p);
    mouseButton(p, true);
    mouseButton(p, false);
  }
};

// Records what reaches the game after the UI had its turn.
struct GameInputSpy : Node {
  std::vector<InputEvent> seen;
  GameInputSpy() : Node("GameInputSpy") {}
  void unhandledInput(const InputEvent& e) override { seen.push_back(e); }
};

}  // namespace uitest
