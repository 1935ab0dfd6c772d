#pragma once
// Multi-line text input; while focused it takes every key but Tab and Escape.
#include "engine/ui/Control.h"

namespace engine {

class TextEdit : public Control {
 public:
  explicit TextEdit(std::string name = "TextEdit");
  const std::string& text() const { return m_text; }
  void setText(std::string t);
  size_t caret() const { return m_caret; }
  void setMaxLength(size_t n) { m_maxLength = n; }
  void insertText(std::string_view utf8);
  Signal<const std::string&> onTextChanged;

  Vec2 contentMinimumSize() const override;
  bool guiInput(const InputEvent& e) override;
  void drawControl(Canvas& canvas) override;

 private:
  void moveLine(int dir);
  std::string m_text;
  size_t m_caret = 0;
  size_t m_maxLength = 0;
  float m_scrollY = 0;
};

}  // namespace engine
