/*
 * Fills an input map from one table that pairs each action name with its default keys, mouse
 * buttons, pad buttons and pad axis directions. Four short helpers turn the table's values into
 * Binding descriptions, and load walks the rows, adding the action first and then one binding
 * object per description. No state is kept between calls, so a second load rebuilds the whole map.
 */
#include "game/session/DefaultInputMap.h"

#include <initializer_list>
#include <string>

#include "engine/input/SdlNumbering.h"

namespace game {

namespace {

using engine::Binding;

Binding key(const char* name) { return Binding::key(engine::sdlnum::keycodeFromName(name)); }
Binding pad(int button) { return Binding::padButton(button); }
Binding axis(int a, float dir) { return Binding::padAxis(a, dir); }
Binding mouse(int button) { return Binding::mouseButton(button); }

struct Row {
  const char* action;
  // An initializer_list only refers to its elements. The arrays behind it live as long as the rows
  // array because load fills Row by aggregate initialization; with a constructor on Row, or a Row
  // copied out of load, the list would dangle.
  std::initializer_list<Binding> bindings;
};

}  // namespace

void DefaultInputMap::load(engine::InputMap& map) {
  map.clear();
  const Row rows[] = {
      // rebindable, in the order of the controls screen
      {"LEFT", {key("A"), key("Left"), axis(0, -1), pad(14)}},
      {"RIGHT", {key("D"), key("Right"), axis(0, 1), pad(15)}},
      {"UP", {key("W"), key("Up"), axis(1, -1), pad(12)}},
      {"DOWN", {key("S"), key("Down"), axis(1, 1), pad(13)}},
      {"JUMP", {key("Space"), pad(0)}},
      {"PRIMARY", {mouse(1), axis(7, 1)}},
      {"SECONDARY", {mouse(2), key("Shift"), axis(6, 1)}},
      {"INTERACT", {key("E"), pad(2)}},
      {"INVENTORY", {key("Tab"), key("I"), pad(3)}},
      {"PLACE", {mouse(1), axis(7, 1)}},
      {"REMOVE", {mouse(2), axis(6, 1)}},
      {"SCREENSHOT", {key("F12")}},
      {"FULLSCREEN", {key("F11")}},
      {"TAKE", {key("Q"), pad(1)}},
      {"LAUNCH", {key("L"), pad(10)}},
      {"NEXT", {mouse(5), pad(5)}},
      {"PREVIOUS", {mouse(4), pad(4)}},
      {"NEXT2", {key("X")}},
      {"PREVIOUS2", {key("Z")}},
      // fixed
      {"JUMP2", {key("W"), key("Up")}},
      {"OPENMENU", {key("Escape"), pad(11)}},
      {"OPEN_MEDIA_CAPTURE", {key("F9")}},
      {"R_JOY_L", {axis(2, -1)}},
      {"R_JOY_R", {axis(2, 1)}},
      {"R_JOY_T", {axis(3, -1)}},
      {"R_JOY_B", {axis(3, 1)}},
      {"controller_L3", {pad(8)}},
      {"controller_R3", {pad(9)}},
      {"ui_accept", {key("Enter"), key("Kp Enter"), key("Space"), pad(0)}},
      {"ui_cancel", {key("Escape"), pad(1)}},
      {"ui_unselect", {key("BackSpace")}},
      {"ui_up", {key("Up"), axis(1, -1), pad(12)}},
      {"ui_down", {key("Down"), axis(1, 1), pad(13)}},
      {"ui_left", {key("Left"), axis(0, -1), pad(14)}},
      {"ui_right", {key("Right"), axis(0, 1), pad(15)}},
      {"ui_pan_left", {key("A"), axis(2, -1)}},
      {"ui_pan_right", {key("D"), axis(2, 1)}},
      {"ui_pan_up", {key("W"), axis(3, -1)}},
      {"ui_pan_down", {key("S"), axis(3, 1)}},
  };
  for (const Row& r : rows) {
    map.addAction(r.action);
    // Rows may share an input: mouse button 1 serves both PRIMARY and PLACE. makeBinding runs for
    // each entry, so such actions do not share a binding object.
    for (const Binding& b : r.bindings) map.actionAddBinding(r.action, engine::makeBinding(b));
  }
}

}  // namespace game
