/*
 * Edits one line of UTF-8 text, with the caret counted in code points and not bytes. Typed and
 * pasted text both go through insertText(), which applies the character filter and length limit,
 * while setText() stores what it is given and sends no signal. guiInput() returns true for input
 * the field keeps and false for what others may use. drawControl() also moves m_scrollX to keep
 * the caret in view, and the next click relies on that offset.
 */
#include "engine/ui/LineEdit.h"

#include <SDL.h>

#include <cmath>

#include "engine/input/InputEvent.h"
#include "engine/render/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Theme.h"

namespace engine {

// Text in square brackets is a character class, any other text a plain list. "[a-c_]" gives the
// ranges a to c and _ to _, while "a-c" allows just those three characters.
CharFilter::CharFilter(std::string_view allowed) {
  std::u32string s = utf8::decode(allowed);
  bool cls = s.size() >= 2 && s.front() == U'[' && s.back() == U']';
  if (!cls) {
    for (char32_t c : s) m_ranges.emplace_back(c, c);
    return;
  }
  std::u32string body = s.substr(1, s.size() - 2);
  std::vector<char32_t> chars;
  std::vector<bool> literal;
  // Escapes are resolved first and remembered, so the second pass can tell an escaped dash from a
  // range: "[a\-z]" allows a, - and z only.
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] == U'\\' && i + 1 < body.size()) {
      chars.push_back(body[++i]);
      literal.push_back(true);
    } else {
      chars.push_back(body[i]);
      literal.push_back(false);
    }
  }
  for (size_t i = 0; i < chars.size(); ++i) {
    // A dash makes a range only with a character on both sides; in "[a-]" it stands for itself.
    // Ends given in reverse order are swapped.
    if (i + 2 < chars.size() && chars[i + 1] == U'-' && !literal[i + 1]) {
      char32_t a = chars[i], b = chars[i + 2];
      m_ranges.emplace_back(std::min(a, b), std::max(a, b));
      i += 2;
    } else {
      m_ranges.emplace_back(chars[i], chars[i]);
    }
  }
}

bool CharFilter::accepts(char32_t c) const {
  // Control characters are refused even if listed. An empty list, or "[]", accepts everything
  // else.
  if (c < 0x20 || c == 0x7F) return false;
  if (m_ranges.empty()) return true;
  for (auto& [a, b] : m_ranges)
    if (c >= a && c <= b) return true;
  return false;
}

LineEdit::LineEdit(std::string name) : Control(std::move(name)) {
  setFocusMode(FocusMode::All);
  setCustomMinimumSize({40, 0});
  setClipsContents(true);
}

void LineEdit::setText(std::string t) {
  m_text = std::move(t);
  // A shorter text could leave the caret past its end, so it is pulled back.
  m_caret = std::min(m_caret, utf8::length(m_text));
}

void LineEdit::setCaret(size_t c) { m_caret = std::min(c, utf8::length(m_text)); }

void LineEdit::insertText(std::string_view in) {
  if (!m_editable) return;
  auto accept = [this](char32_t c) { return m_filter.accepts(c); };
  if (utf8::insertAt(m_text, m_caret, in, m_maxLength, accept) > 0) onTextChanged.emit(m_text);
}

bool LineEdit::guiInput(const InputEvent& e) {
  if (e.type == InputEventType::Text) {
    insertText(e.text);
    return true;
  }
  if (e.type == InputEventType::MouseButton && e.button == 1 && e.pressed) {
    grabFocus();
    Font* f = font();
    if (f) {
      std::u32string cps = utf8::decode(shownText());
      // Takes off the 3 pixel inset and adds the scrolled part to get a position in the text. With
      // characters 6 wide, a click at 16 gives 13, and the first prefix at least that wide has
      // three characters. A click past the text puts the caret at the end.
      float x = e.position.x - 3 + m_scrollX;
      size_t best = cps.size();
      for (size_t i = 0; i <= cps.size(); ++i) {
        float w = f->measure(utf8::encode(cps.substr(0, i))).x;
        if (w >= x) {
          best = i;
          break;
        }
      }
      m_caret = best;
    }
    return true;
  }
  if (e.type == InputEventType::Action) {
    // Leaving the field stays possible; everything else is the field's.
    return !(e.action == "ui_up" || e.action == "ui_down" || e.action == "ui_cancel" || e.action == "ui_accept" ||
             e.action == "ui_focus_next" || e.action == "ui_focus_prev");
  }
  if (e.type != InputEventType::Key) return false;
  switch (e.keycode) {
    // Tested before the press check, so both press and release of these keys are left to others.
    case SDLK_UP: case SDLK_DOWN: case SDLK_TAB: case SDLK_ESCAPE: return false;
    default: break;
  }
  if (!e.pressed) return true;
  // Decoded so that erasing removes a whole code point and not one byte of it.
  std::u32string cur = utf8::decode(m_text);
  switch (e.keycode) {
    case SDLK_LEFT: if (m_caret > 0) --m_caret; break;
    case SDLK_RIGHT: if (m_caret < cur.size()) ++m_caret; break;
    case SDLK_HOME: m_caret = 0; break;
    case SDLK_END: m_caret = cur.size(); break;
    case SDLK_BACKSPACE:
      if (m_editable && m_caret > 0) {
        cur.erase(m_caret - 1, 1);
        --m_caret;
        m_text = utf8::encode(cur);
        onTextChanged.emit(m_text);
      }
      break;
    case SDLK_DELETE:
      if (m_editable && m_caret < cur.size()) {
        cur.erase(m_caret, 1);
        m_text = utf8::encode(cur);
        onTextChanged.emit(m_text);
      }
      break;
    case SDLK_RETURN: case SDLK_KP_ENTER:
      // Key repeats are skipped, so holding Enter submits once. The signal gets a copy, which
      // stays unchanged if a handler calls setText().
      if (!e.echo) {
        std::string t = m_text;
        onTextSubmitted.emit(t);
      }
      break;
    case SDLK_v:
      if ((e.mods & KMOD_CTRL) && SDL_HasClipboardText()) {
        char* clip = SDL_GetClipboardText();
        if (clip) {
          std::string s(clip);
          SDL_free(clip);
          // The field has a single line, so line breaks in pasted text are removed and its lines
          // run together.
          std::erase(s, '\n');
          std::erase(s, '\r');
          insertText(s);
        }
      }
      break;
    default: break;
  }
  return true;
}

std::string LineEdit::shownText() const {
  if (!m_secret) return m_text;
  // One star per code point, so the caret position fits the hidden text as well.
  return std::string(utf8::length(m_text), '*');
}

Vec2 LineEdit::contentMinimumSize() const {
  Font* f = font();
  return {0, std::ceil(float(f ? f->lineHeight() : 12) + 4)};
}

void LineEdit::drawControl(Canvas& canvas) {
  Theme* th = theme();
  if (!th) return;
  th->field.draw(canvas, Rect2({}, size()));
  Font* f = font();
  if (!f) return;
  float y = std::floor((size().y - float(f->lineHeight())) / 2);
  std::string shown = shownText();
  float caretX = f->measure(shown.substr(0, utf8::offset(shown, m_caret))).x;
  float inner = size().x - 6;
  // With 60 pixels inside, a caret at 75 moves the offset from 0 to 15; a caret then set to 10
  // brings it back to 10.
  if (caretX - m_scrollX > inner) m_scrollX = caretX - inner;
  if (caretX < m_scrollX) m_scrollX = caretX;
  if (shown.empty() && !m_placeholder.empty()) {
    f->drawLine(canvas, th->tr(m_placeholder), {3, y}, th->textPlaceholderColor);
  } else {
    f->drawLine(canvas, shown, {3 - m_scrollX, y}, isDisabled() ? th->textDisabledColor : th->textColor);
  }
  if (hasFocus() && m_editable) canvas.fillRect({3 + caretX - m_scrollX, y + 1, 1, float(f->lineHeight()) - 2}, th->accentColor);
}

}  // namespace engine
