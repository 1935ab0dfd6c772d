/*
 * Edits a multi-line string with a caret and scrolls vertically to keep that caret in view. The
 * text is stored as UTF-8 but m_caret counts code points, so caret arithmetic and erasing work on
 * a decoded copy that is encoded back after a change. Edits from the keyboard emit onTextChanged,
 * setText() does not. The scroll position is settled while drawing, as the line height comes from
 * the font.
 */
#include "engine/ui/TextEdit.h"

#include <SDL.h>

#include <cmath>

#include "engine/input/InputEvent.h"
#include "engine/render/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Theme.h"

namespace engine {

TextEdit::TextEdit(std::string name) : Control(std::move(name)) {
  setFocusMode(FocusMode::All);
  setCustomMinimumSize({60, 40});
  setClipsContents(true);
}

void TextEdit::setText(std::string t) {
  m_text = std::move(t);
  // The caret keeps its place if it can; a shorter text pulls it back to the end.
  m_caret = std::min(m_caret, utf8::length(m_text));
}

void TextEdit::insertText(std::string_view in) {
  // Line feeds are let through, other control characters such as tab and carriage return are
  // dropped. The signal fires only if something was inserted.
  auto accept = [](char32_t c) { return c == U'\n' || (c >= 0x20 && c != 0x7F); };
  if (utf8::insertAt(m_text, m_caret, in, m_maxLength, accept) > 0) onTextChanged.emit(m_text);
}

// Moves the caret a line up or down, keeping its column where the target line is long enough. In
// "abcd\nef" with the caret at 4, down gives min(5 + 4, 7) = 7, the end of "ef"; up from there has
// column 2 and gives 2. On the first or last line the caret stays put.
void TextEdit::moveLine(int dir) {
  std::u32string cur = utf8::decode(m_text);
  size_t lineStart = m_caret;
  while (lineStart > 0 && cur[lineStart - 1] != U'\n') --lineStart;
  size_t col = m_caret - lineStart;
  if (dir < 0) {
    if (lineStart == 0) return;
    size_t prevStart = lineStart - 1;
    while (prevStart > 0 && cur[prevStart - 1] != U'\n') --prevStart;
    // lineStart - 1 is the index of the line feed that ends the previous line, the furthest the
    // caret may go there.
    m_caret = std::min(prevStart + col, lineStart - 1);
  } else {
    size_t next = m_caret;
    while (next < cur.size() && cur[next] != U'\n') ++next;
    if (next >= cur.size()) return;
    size_t nextStart = next + 1, nextEnd = nextStart;
    while (nextEnd < cur.size() && cur[nextEnd] != U'\n') ++nextEnd;
    m_caret = std::min(nextStart + col, nextEnd);
  }
}

bool TextEdit::guiInput(const InputEvent& e) {
  if (e.type == InputEventType::Text) {
    insertText(e.text);
    return true;
  }
  if (e.type == InputEventType::MouseButton && e.button == 1 && e.pressed) {
    grabFocus();
    return true;
  }
  // Actions are swallowed while typing so that keys bound to them do not also steer the interface;
  // cancel and focus-next pass so that the field can be left.
  if (e.type == InputEventType::Action) return !(e.action == "ui_cancel" || e.action == "ui_focus_next");
  if (e.type != InputEventType::Key) return false;
  if (e.keycode == SDLK_TAB || e.keycode == SDLK_ESCAPE) return false;
  // Releases are consumed as well, so nobody else sees half of a key press.
  if (!e.pressed) return true;
  std::u32string cur = utf8::decode(m_text);
  switch (e.keycode) {
    case SDLK_LEFT: if (m_caret > 0) --m_caret; break;
    case SDLK_RIGHT: if (m_caret < cur.size()) ++m_caret; break;
    case SDLK_UP: moveLine(-1); break;
    case SDLK_DOWN: moveLine(1); break;
    case SDLK_RETURN: case SDLK_KP_ENTER: insertText("\n"); break;
    case SDLK_BACKSPACE:
      if (m_caret > 0) {
        cur.erase(m_caret - 1, 1);
        --m_caret;
        m_text = utf8::encode(cur);
        onTextChanged.emit(m_text);
      }
      break;
    case SDLK_DELETE:
      if (m_caret < cur.size()) {
        cur.erase(m_caret, 1);
        m_text = utf8::encode(cur);
        onTextChanged.emit(m_text);
      }
      break;
    default: break;
  }
  return true;
}

Vec2 TextEdit::contentMinimumSize() const { return {}; }

void TextEdit::drawControl(Canvas& canvas) {
  Theme* th = theme();
  if (!th) return;
  th->field.draw(canvas, Rect2({}, size()));
  Font* f = font();
  if (!f) return;
  float lh = float(f->lineHeight());
  // Caret line and column, to keep the caret in view and draw it.
  size_t line = 0, colStart = 0;
  std::u32string cur = utf8::decode(m_text);
  for (size_t i = 0; i < m_caret && i < cur.size(); ++i)
    if (cur[i] == U'\n') {
      ++line;
      colStart = i + 1;
    }
  float caretY = float(line) * lh;
  if (caretY + lh - m_scrollY > size().y - 4) m_scrollY = caretY + lh - size().y + 4;
  if (caretY < m_scrollY) m_scrollY = caretY;
  float y = 2 - m_scrollY;
  size_t start = 0;
  std::string all = m_text;
  // Runs once more after the last line feed, so an empty final line also takes its turn; the break
  // comes when no further line feed is found.
  while (true) {
    size_t nl = all.find('\n', start);
    std::string l = all.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    // Lines wholly outside the control are skipped but still advance y.
    if (y + lh > 0 && y < size().y) f->drawLine(canvas, l, {3, y}, th->textColor);
    y += lh;
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  if (hasFocus()) {
    // The caret's x is the measured width of the text before it on its line, which also holds for
    // fonts of varying glyph width.
    std::string before = utf8::encode(cur.substr(colStart, m_caret - colStart));
    canvas.fillRect({3 + f->measure(before).x, 2 + caretY - m_scrollY + 1, 1, lh - 2}, th->accentColor);
  }
}

}  // namespace engine
