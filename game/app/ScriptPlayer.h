#pragma once
// Plays a PlayScript into the game's input: every command becomes the input event a
// device would have sent (an injected action press or release, a pointer motion), queued
// for the frame it names and routed like any other event, so the game cannot tell a
// script from a keyboard.
//
// Frame protocol: call beforeFrame(n) when n frames have run, before frame n runs; its
// events are handled at the start of that frame. "press" is a press in its frame and a
// release in the next; a frame that ran no physics step (its time did not fill one) does
// not count, so the fixed-rate game loop sees every press. "aim" keeps the pointer at its offset from the local player: the
// pointer moves again whenever the player or the view moves. "blast" and "save" are no
// device's events: they call their hooks in the frame they name, before its events, and
// so do "click" (a menu button pressed as a click would) and "type" (text typed in).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/input/InputEvent.h"
#include "game/app/PlayScript.h"

namespace game {

class ScriptPlayer {
 public:
  struct Hooks {
    // Whether the game reads this action; commands on other actions are logged and dropped.
    std::function<bool(std::string_view action)> hasAction;
    // Queues an event for the start of the next frame (MainLoop::injectInput).
    std::function<void(const engine::InputEvent& e)> inject;
    // The pointer's place, in base-resolution pixels, for an offset in world pixels from
    // the local player.
    std::function<engine::Vec2(engine::Vec2 offset)> pointerFor;
    std::function<void()> quit;
    // Breaks the tiles around the world point at that offset from the local player.
    std::function<void(engine::Vec2 offset)> blast;
    // Puts a creature nest on the tile at that offset from the local player and breaks it;
    // `creature` names the kind that comes out (empty: the usual nest).
    std::function<void(engine::Vec2 offset, const std::string& creature)> nest;
    // Saves the game under its name.
    std::function<void()> save;
    // Presses the shown control of that name or path (false: none found).
    std::function<bool(const std::string& name)> click;
    // Types the text into the focused control.
    std::function<void(const std::string& text)> type;
  };

  // Logs the script's errors and its commands on unknown actions, each with `source`
  // (the file name) and the line number.
  ScriptPlayer(PlayScript script, std::string source, Hooks hooks);

  // `physicsRan`: whether the frame just run had a physics step.
  void beforeFrame(int64_t frame, bool physicsRan = true);
  // Every command ran (or the script quit).
  bool finished() const { return m_quit || m_next >= m_script.commands.size(); }

 private:
  void send(const std::string& action, bool pressed);
  void movePointer();

  PlayScript m_script;
  std::string m_source;
  Hooks m_hooks;
  size_t m_next = 0;
  std::vector<std::string> m_releaseNext;  // presses of the last frame
  std::optional<engine::Vec2> m_aim;
  std::optional<engine::Vec2> m_pointer;  // where the last motion put it
  bool m_quit = false;
};

}  // namespace game
