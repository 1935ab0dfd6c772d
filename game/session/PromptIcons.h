#pragma once
// Where each binding's button picture sits on the prompt-icon sheet.
//
// Sheet layout (the used area is 256 x 256 pixels, cells of 16 x 16):
//   a cell is addressed as (column 0-15, row 0-7); row r occupies two pixel rows of
//   cells: the normal picture at y = r * 32 and the pressed picture at y = r * 32 + 16.
//   row 0  pad: 0 A/bottom, 1 B/right, 2 X/left, 3 Y/top, 5 left stick (vertical; also
//          axes 1 and 3), 6 d-pad left, 7 d-pad up, 8 d-pad right, 9 d-pad down,
//          10 L3, 11 R3, 12 L shoulder, 13 R shoulder, 14 L2 trigger, 15 R2 trigger
//   row 1  pad: 4 stick horizontal (axes 0 and 2), 12 select, 13 start
//   row 2  keys: F1-F12 in columns 0-11, Delete, Insert, Home, End
//   row 3  keys: 1-9, 0, +, -, =, *, /
//   row 4  keys: Space, Escape, Alt, Control, CapsLock, BackSpace, Shift, Enter, Alt Gr,
//          Tab, Right Control; mouse: 11 left, 12 right, 13 middle, 14 wheel up,
//          15 wheel down
//   row 5  keys: A-P
//   row 6  keys: Q-Z, ".", ","
//   row 7  keys: 3 Left, 4 Right, 5 Up, 6 Down, 7 "{", 8 "}", 9 "'";
//          14 any other mouse button, 15 any other key
// res/README.md repeats this for the artist; the picture is res/sheets/prompts.png.
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/input/InputMap.h"

namespace game {

class PromptIcons {
 public:
  static constexpr int kCell = 16;
  static constexpr engine::Vec2i kOtherKey{15, 7};
  static constexpr engine::Vec2i kOtherMouse{14, 7};

  static std::optional<engine::Vec2i> buttonCell(int padButton);
  static std::optional<engine::Vec2i> axisCell(int padAxis);
  // With the fall-back cells: these never come back empty.
  static engine::Vec2i mouseCell(int mouseButton);
  static engine::Vec2i keyCell(const std::string& keyText);

  // The binding's cell by its kind; nothing for a pad input without a picture.
  static std::optional<engine::Vec2i> cellOf(const engine::Binding& b);
  // The 16 x 16 region of a cell on the sheet.
  static engine::Rect2i region(engine::Vec2i cell, bool pressed);
};

}  // namespace game
