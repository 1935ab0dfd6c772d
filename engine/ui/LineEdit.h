#pragma once
// One line of text input. While focused it takes every key (so typing never reaches the
// game) except those that leave it: Up, Down, Tab and Escape. Enter submits.
#include "engine/ui/Control.h"

namespace engine {

// Which characters a field accepts: a bracket class such as "[A-Za-z0-9_\-]" or, without
// brackets, the listed characters themselves. Empty accepts everything printable.
class CharFilter {
 public:
  CharFilter() = default;
  explicit CharFilter(std::string_view allowed);
  bool accepts(char32_t c) const;
  bool empty() const { return m_ranges.empty(); }

 private:
  std::vector<std::pair<char32_t, char32_t>> m_ranges;
};

class LineEdit : public Control {
 public:
  explicit LineEdit(std::string name = "LineEdit");

  const std::string& text() const { return m_text; }
  // Code that sets the text is not limited and emits nothing.
  void setText(std::string t);
  void clear() { setText(""); }
  size_t caret() const { return m_caret; }
  void setCaret(size_t c);
  // In code points; 0 is unlimited. Typed or pasted text beyond it is cut off.
  void setMaxLength(size_t n) { m_maxLength = n; }
  size_t maxLength() const { return m_maxLength; }
  void setAllowedCharacters(std::string_view chars) { m_filter = CharFilter(chars); }
  void setPlaceholder(std::string key) { m_placeholder = std::move(key); }
  void setSecret(bool s) { m_secret = s; }
  void setEditable(bool e) { m_editable = e; }
  // Inserts at the caret as if typed (filtered and limited).
  void insertText(std::string_view utf8);

  Signal<const std::string&> onTextChanged;
  Signal<const std::string&> onTextSubmitted;

  Vec2 contentMinimumSize() const override;
  bool guiInput(const InputEvent& e) override;
  void drawControl(Canvas& canvas) override;

 private:
  std::string shownText() const;
  std::string m_text;
  size_t m_caret = 0;
  size_t m_maxLength = 0;
  CharFilter m_filter;
  std::string m_placeholder;
  bool m_secret = false;
  bool m_editable = true;
  float m_scrollX = 0;
};

}  // namespace engine
