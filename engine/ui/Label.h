#pragma once
// Text by translation key (or as it stands), with alignment, word wrap and a ratio of
// visible characters for typing a text in.
#include "engine/ui/Control.h"

namespace engine {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

class Label : public Control {
 public:
  explicit Label(std::string name = "Label", std::string text = "");

  const std::string& text() const { return m_text; }
  void setText(std::string t) { m_text = std::move(t); m_cacheGen = 0; }
  // Off: the text is shown as it stands (names, numbers, already translated texts).
  void setTranslate(bool on) { m_translate = on; m_cacheGen = 0; }
  bool translates() const { return m_translate; }
  // What is drawn: the translation of the key under the current language.
  const std::string& displayedText() const;

  void setColor(Color c) { m_color = c; m_hasColor = true; }
  void clearColor() { m_hasColor = false; }
  Color color() const;
  void setFontSize(int px) { m_fontSize = px; }
  void setAlign(HAlign h, VAlign v = VAlign::Center) { m_h = h; m_v = v; }
  void setAutowrap(bool on) { m_wrap = on; }
  // 0..1 of the code points shown; 1 shows everything.
  void setVisibleRatio(float r) { m_ratio = std::clamp(r, 0.f, 1.f); }
  float visibleRatio() const { return m_ratio; }
  size_t visibleCharacters() const;

  Vec2 contentMinimumSize() const override;
  void drawControl(Canvas& canvas) override;

 protected:
  Font* labelFont() const;
  std::vector<std::string> lines() const;

 private:
  std::string m_text;
  bool m_translate = true;
  mutable std::string m_cached;
  mutable uint64_t m_cacheGen = 0;
  Color m_color;
  bool m_hasColor = false;
  int m_fontSize = 0;
  HAlign m_h = HAlign::Left;
  VAlign m_v = VAlign::Center;
  bool m_wrap = false;
  float m_ratio = 1;
};

}  // namespace engine
