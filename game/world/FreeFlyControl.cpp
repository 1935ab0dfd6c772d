/*
 * Moves the game camera and sets off blasts while no local player exists. Each frame, process
 * looks the camera up by name, applies the --look position once, then shifts the camera by the
 * action strengths. Mouse events record a screen position, which the key press turns into a world
 * position for debugBlast.
 */
#include "game/world/FreeFlyControl.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/input/InputEvent.h"
#include "engine/input/SdlNumbering.h"
#include "game/content/ProcGen.h"
#include "game/session/Globals.h"
#include "game/world/Dustparticle.h"
#include "game/world/TileHits.h"
#include "game/world/TileMaps.h"

namespace game {

FreeFlyControl::FreeFlyControl(Globals& globals, TileMaps& world)
    : engine::Node("FreeFlyControl"), m_globals(globals), m_world(&world) {}

// Asked anew on each frame and input event, so control comes back if the local player goes away.
bool FreeFlyControl::active() const { return !m_globals.localPlayer.get() && m_world.get(); }

engine::Node2D* FreeFlyControl::camera() const {
  engine::Node* scene = tree() ? tree()->currentScene() : nullptr;
  return scene ? dynamic_cast<engine::Node2D*>(scene->findChild("GameCamera")) : nullptr;
}

engine::Vec2 FreeFlyControl::pointerWorld() const {
  return tree() ? tree()->canvasTransform().affineInverse().xform(m_pointer) : m_pointer;
}

void FreeFlyControl::debugBlast(engine::Vec2 worldpos) {
  TileMaps* world = m_world.get();
  auto tile = TileHits::tileAt(worldpos);
  if (!world || !tile) return;
  world->blast(*tile, BLAST_RADIUS, BLAST_STRENGTH);
  m_globals.onSetLightSource.emit(worldpos, engine::Color{1.0f, 0.6f, 0.3f, 1}, 160, 0.5f, -1);
  // A few dust puffs thrown outward from the blast, each a little different.
  if (engine::Node* root = m_globals.entityRoot.get())
    for (int i = 0; i < DUST_PUFFS; ++i) {
      auto* dust = static_cast<Dustparticle*>(root->addChild(std::make_unique<Dustparticle>()));
      const float ang = float(ProcGen::getRandom(int64_t(i), int64_t(tile->x), int64_t(tile->y)) % 360) * float(engine::PI) / 180.f;
      dust->setGlobalPosition(worldpos);
      dust->start(engine::Vec2{std::cos(ang), std::sin(ang)} * 24.f);
    }
}

std::optional<engine::Vec2> FreeFlyControl::lookArgument() const {
  const auto& args = m_globals.services.args;
  // The bound i + 1 passes over a trailing --look that has no value. After a malformed value the
  // search goes on, so a later valid --look still counts.
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] != "--look") continue;
    const std::string& v = args[i + 1];
    const size_t comma = v.find(',');
    int x = 0, y = 0;
    bool ok = comma != std::string::npos;
    if (ok) {
      // from_chars stops at the first character it can't use, so both end pointers are checked:
      // "3,4x" and "3, 4" are refused.
      auto rx = std::from_chars(v.data(), v.data() + comma, x);
      auto ry = std::from_chars(v.data() + comma + 1, v.data() + v.size(), y);
      ok = rx.ec == std::errc() && rx.ptr == v.data() + comma && ry.ec == std::errc() && ry.ptr == v.data() + v.size() &&
           std::abs(x) < (1 << 24) && std::abs(y) < (1 << 24);
    }
    // Aims at the middle of an 8-pixel tile: 3,-2 becomes (28, -12).
    if (ok) return engine::Vec2{float(x) * 8 + 4, float(y) * 8 + 4};
    engine::Log::warn("--look expects tile X,Y; got '" + v + "'; the flight starts where it would");
  }
  return std::nullopt;
}

void FreeFlyControl::process(double delta) {
  if (!active()) return;
  engine::Node2D* cam = camera();
  if (cam && !m_placed) {
    // Set before the argument is read, so a malformed value is not logged again each frame and a
    // good one doesn't pull the camera back mid-flight.
    m_placed = true;
    if (auto at = lookArgument()) cam->setGlobalPosition(*at);
  }
  const auto& strength = m_globals.services.actionStrength;
  if (!cam || !strength) return;
  engine::Vec2 dir{strength("RIGHT") - strength("LEFT"), strength("DOWN") - strength("UP")};
  if (dir.x == 0 && dir.y == 0) return;
  cam->setGlobalPosition(cam->globalPosition() + dir * (SPEED * float(delta)));
}

void FreeFlyControl::unhandledInput(const engine::InputEvent& e) {
  // Recorded even while inactive, so the pointer is already known when control returns.
  if (e.isMouse()) m_pointer = e.position;
  if (!active() || e.type != engine::InputEventType::Key || !e.pressed || e.echo) return;
  if (e.keycode != engine::sdlnum::keycodeFromName("B")) return;
  debugBlast(pointerWorld());
  if (tree()) tree()->setInputAsHandled();
}

}  // namespace game
