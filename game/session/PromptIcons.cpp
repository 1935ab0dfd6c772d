/*
 * Maps an input binding to its picture on the prompt sheet in two steps: cellOf picks a (column,
 * row) cell by the binding's kind, and region turns that cell into pixels. Keys are looked up by
 * their text in a table, pad buttons by array index, axes and mouse buttons by small rules. A key
 * or mouse button without its own picture gets a fall-back cell, while a pad input without one
 * gives nothing. No state is held, so the calls need no order.
 */
#include "game/session/PromptIcons.h"

#include <string_view>

#include "engine/input/SdlNumbering.h"

namespace game {

using engine::Vec2i;

namespace {

// The text must equal what sdlnum::keyText returns, character for character, because keyCell
// compares whole strings.
struct KeyCell {
  std::string_view text;
  int col, row;
};

// 77 keys.
constexpr KeyCell kKeyMap[] = {
    {"F1", 0, 2}, {"F2", 1, 2}, {"F3", 2, 2}, {"F4", 3, 2}, {"F5", 4, 2}, {"F6", 5, 2}, {"F7", 6, 2},
    {"F8", 7, 2}, {"F9", 8, 2}, {"F10", 9, 2}, {"F11", 10, 2}, {"F12", 11, 2}, {"Delete", 12, 2},
    {"Insert", 13, 2}, {"Home", 14, 2}, {"End", 15, 2},
    {"1", 0, 3}, {"2", 1, 3}, {"3", 2, 3}, {"4", 3, 3}, {"5", 4, 3}, {"6", 5, 3}, {"7", 6, 3},
    {"8", 7, 3}, {"9", 8, 3}, {"0", 9, 3}, {"+", 10, 3}, {"-", 11, 3}, {"=", 12, 3}, {"*", 13, 3},
    {"/", 14, 3},
    {"Space", 0, 4}, {"Escape", 1, 4}, {"Alt", 2, 4}, {"Control", 3, 4}, {"CapsLock", 4, 4},
    {"BackSpace", 5, 4}, {"Shift", 6, 4}, {"Enter", 7, 4}, {"Alt Gr", 8, 4}, {"Tab", 9, 4},
    {"Right Control", 10, 4},
    {"A", 0, 5}, {"B", 1, 5}, {"C", 2, 5}, {"D", 3, 5}, {"E", 4, 5}, {"F", 5, 5}, {"G", 6, 5},
    {"H", 7, 5}, {"I", 8, 5}, {"J", 9, 5}, {"K", 10, 5}, {"L", 11, 5}, {"M", 12, 5}, {"N", 13, 5},
    {"O", 14, 5}, {"P", 15, 5},
    {"Q", 0, 6}, {"R", 1, 6}, {"S", 2, 6}, {"T", 3, 6}, {"U", 4, 6}, {"V", 5, 6}, {"W", 6, 6},
    {"X", 7, 6}, {"Y", 8, 6}, {"Z", 9, 6}, {".", 10, 6}, {",", 11, 6},
    {"Left", 3, 7}, {"Right", 4, 7}, {"Up", 5, 7}, {"Down", 6, 7}, {"{", 7, 7}, {"}", 8, 7}, {"'", 9, 7},
};
static_assert(std::size(kKeyMap) == 77);

// The position in the array is the pad button number, so entries cannot be reordered: button 9
// gives {11, 0}, button 12 gives {7, 0}.
constexpr Vec2i kButtonMap[16] = {{0, 0},  {1, 0},  {2, 0},  {3, 0}, {12, 0}, {13, 0}, {14, 0}, {15, 0},
                                  {10, 0}, {11, 0}, {12, 1}, {13, 1}, {7, 0}, {9, 0},  {6, 0},  {8, 0}};

}  // namespace

std::optional<Vec2i> PromptIcons::buttonCell(int padButton) {
  if (padButton < 0 || padButton >= 16) return std::nullopt;
  return kButtonMap[padButton];
}

std::optional<Vec2i> PromptIcons::axisCell(int padAxis) {
  switch (padAxis) {
    case 0: return Vec2i{4, 1};
    case 1: return Vec2i{5, 0};
    case 2: return Vec2i{4, 1};
    case 3: return Vec2i{5, 0};
    case 6: return Vec2i{14, 0};
    case 7: return Vec2i{15, 0};
    default: return std::nullopt;
  }
}

// Button 1 lands in column 11 and button 5 in column 15 of row 4.
Vec2i PromptIcons::mouseCell(int mouseButton) {
  if (mouseButton >= 1 && mouseButton <= 5) return Vec2i{10 + mouseButton, 4};
  return kOtherMouse;
}

Vec2i PromptIcons::keyCell(const std::string& keyText) {
  for (const auto& k : kKeyMap)
    if (k.text == keyText) return Vec2i{k.col, k.row};
  return kOtherKey;
}

std::optional<Vec2i> PromptIcons::cellOf(const engine::Binding& b) {
  switch (b.kind) {
    case engine::BindingKind::Key: return keyCell(engine::sdlnum::keyText(b.keycode, b.mods));
    case engine::BindingKind::MouseButton: return mouseCell(b.button);
    case engine::BindingKind::PadButton: return buttonCell(b.button);
    case engine::BindingKind::PadAxis: return axisCell(b.axis);
  }
  return std::nullopt;
}

// Each sheet row is two cells high, hence y * 2. Cell {4, 5} pressed starts at x = 64, y = (10 +
// 1) * 16 = 176.
engine::Rect2i PromptIcons::region(Vec2i cell, bool pressed) {
  return engine::Rect2i(cell.x * kCell, (cell.y * 2 + (pressed ? 1 : 0)) * kCell, kCell, kCell);
}

}  // namespace game
