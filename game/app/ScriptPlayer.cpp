/*
 * Turns the commands of a play script into input events and hook calls, frame by frame. The
 * constructor drops commands on unknown actions; beforeFrame then walks the rest with m_next, a
 * cursor that moves forward and stops at the first command whose frame is still to come. The
 * commands must therefore stand in frame order, since one listed behind a later frame waits for
 * it. A press leaves its action in m_releaseNext for a later call, and the pointer moves after the
 * commands have run.
 */
#include "game/app/ScriptPlayer.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace game {

ScriptPlayer::ScriptPlayer(PlayScript script, std::string source, Hooks hooks)
    : m_script(std::move(script)), m_source(std::move(source)), m_hooks(std::move(hooks)) {
  auto where = [this](int line) { return "Script " + m_source + ":" + std::to_string(line) + ": "; };
  for (const ScriptError& e : m_script.errors) engine::Log::warn(where(e.line) + e.message + "; line skipped");
  auto& cmds = m_script.commands;
  cmds.erase(std::remove_if(cmds.begin(), cmds.end(),
                            [&](const ScriptCommand& c) {
                              // Commands that carry no action pass, and without a hasAction hook
                              // nothing is filtered.
                              if (c.action.empty() || !m_hooks.hasAction || m_hooks.hasAction(c.action)) return false;
                              engine::Log::warn(where(c.line) + "unknown action '" + c.action + "'; line skipped");
                              return true;
                            }),
             cmds.end());
  engine::Log::info("Script " + m_source + ": " + std::to_string(cmds.size()) + " commands");
}

void ScriptPlayer::send(const std::string& action, bool pressed) {
  engine::InputEvent e;
  e.type = engine::InputEventType::Action;
  e.action = action;
  e.pressed = pressed;
  e.strength = pressed ? 1.0f : 0.0f;
  if (m_hooks.inject) m_hooks.inject(e);
}

void ScriptPlayer::movePointer() {
  if (!m_aim || !m_hooks.pointerFor || !m_hooks.inject) return;
  const engine::Vec2 p = m_hooks.pointerFor(*m_aim);
  // A pointer that stays in place sends no event, although this runs after the commands of every
  // frame until the script quits.
  if (m_pointer && m_pointer->x == p.x && m_pointer->y == p.y) return;
  engine::InputEvent e;
  e.type = engine::InputEventType::MouseMotion;
  e.position = p;
  // The first motion has no earlier place to measure from. Later ones do: from (100, 50) to (110,
  // 50) the relative motion is (10, 0).
  if (m_pointer) e.relative = p - *m_pointer;
  m_pointer = p;
  m_hooks.inject(e);
}

void ScriptPlayer::beforeFrame(int64_t frame, bool physicsRan) {
  if (m_quit) return;
  // Releases go out ahead of this frame's commands, so an action pressed in two successive frames
  // is let go before it goes down again.
  if (physicsRan) {
    std::vector<std::string> released;
    released.swap(m_releaseNext);
    for (const std::string& a : released) send(a, false);
  }
  const auto& cmds = m_script.commands;
  // Commands of frames already passed are caught up: at frame 12, waiting commands for 10 and 12
  // both run, in list order.
  for (; m_next < cmds.size() && cmds[m_next].frame <= frame; ++m_next) {
    const ScriptCommand& c = cmds[m_next];
    switch (c.verb) {
      // Holds and releases are logged: a run's log shows when a held action began and ended.
      case ScriptVerb::Hold:
        engine::Log::info("Script " + m_source + ": hold " + c.action + " at frame " + std::to_string(frame));
        send(c.action, true);
        break;
      case ScriptVerb::Release:
        engine::Log::info("Script " + m_source + ": release " + c.action + " at frame " + std::to_string(frame));
        send(c.action, false);
        break;
      case ScriptVerb::Press:
        send(c.action, true);
        m_releaseNext.push_back(c.action);
        break;
      // Stores the offset; movePointer at the end of this call makes the motion from it.
      case ScriptVerb::Aim: m_aim = c.offset; break;
      case ScriptVerb::Blast:
        if (m_hooks.blast) m_hooks.blast(c.offset);
        break;
      case ScriptVerb::Nest:
        if (m_hooks.nest) m_hooks.nest(c.offset, c.text);
        break;
      case ScriptVerb::Save:
        engine::Log::info("Script " + m_source + ": save at frame " + std::to_string(frame));
        if (m_hooks.save) m_hooks.save();
        break;
      case ScriptVerb::Click:
        // A missing click hook is logged in the same way as a control that was not found.
        if (!m_hooks.click || !m_hooks.click(c.text))
          engine::Log::warn("Script " + m_source + ":" + std::to_string(c.line) + ": no shown control '" + c.text +
                            "' to click at frame " + std::to_string(frame));
        break;
      case ScriptVerb::Type:
        if (m_hooks.type) m_hooks.type(c.text);
        break;
      case ScriptVerb::Quit:
        engine::Log::info("Script " + m_source + ": quit at frame " + std::to_string(frame));
        m_quit = true;
        if (m_hooks.quit) m_hooks.quit();
        // Leaves the commands behind the quit unplayed. Pending releases are not sent either,
        // because m_quit ends later calls at once.
        return;
    }
  }
  movePointer();
}

}  // namespace game
