/*
 * Shows a text, translated through the theme if wanted, broken into lines and cut to the visible
 * ratio. contentMinimumSize() and drawControl() both take their lines from lines() and their font
 * from labelFont(), so measured and drawn text agree.
 */
#include "engine/ui/Label.h"

#include "engine/ui/Font.h"
#include "engine/ui/Theme.h"

namespace engine {

Label::Label(std::string name, std::string text) : Control(std::move(name)), m_text(std::move(text)) {
  setMouseFilter(MouseFilter::Ignore);
}

// The translation is kept until the theme's language generation changes. The setters store 0 as
// the generation to force a new lookup.
const std::string& Label::displayedText() const {
  if (!m_translate) return m_text;
  Theme* th = theme();
  uint64_t gen = th ? th->languageGeneration() : 1;
  if (gen != m_cacheGen) {
    m_cached = th ? th->tr(m_text) : m_text;
    m_cacheGen = gen;
  }
  return m_cached;
}

Color Label::color() const {
  if (m_hasColor) return m_color;
  Theme* th = theme();
  return th ? th->textColor : Color{};
}

Font* Label::labelFont() const {
  Theme* th = theme();
  if (!th) return nullptr;
  // A size of 0 means the control's own font; otherwise the same font file is requested at the
  // given size.
  if (m_fontSize > 0) {
    Font* base = font();
    return th->fontAt(base ? base->path() : th->fontPath(), m_fontSize);
  }
  return font();
}

std::vector<std::string> Label::lines() const {
  const std::string& t = displayedText();
  Font* f = labelFont();
  if (!f) return {t};
  if (m_wrap) return f->wrap(t, size().x);
  return f->wrap(t, 0);
}

size_t Label::visibleCharacters() const {
  size_t n = utf8::length(displayedText());
  // Rounds down: ten characters at 0.25 show two.
  return m_ratio >= 1 ? n : size_t(float(n) * m_ratio);
}

Vec2 Label::contentMinimumSize() const {
  Font* f = labelFont();
  if (!f) return {};
  auto ls = lines();
  float w = 0;
  for (auto& l : ls) w = std::max(w, f->measure(l).x);
  float h = float(f->lineHeight()) * float(std::max<size_t>(1, ls.size()));
  if (m_wrap) w = 0;  // a wrapping label takes the width it is given
  return {std::ceil(w), h};
}

void Label::drawControl(Canvas& canvas) {
  Font* f = labelFont();
  if (!f) return;
  auto ls = lines();
  float lh = float(f->lineHeight());
  float total = lh * float(ls.size());
  float y = m_v == VAlign::Top ? 0 : m_v == VAlign::Bottom ? size().y - total : std::floor((size().y - total) / 2);
  size_t budget = visibleCharacters();
  Color c = color();
  if (isDisabled()) if (Theme* th = theme()) c = th->textDisabledColor;
  for (auto& l : ls) {
    size_t n = utf8::length(l);
    // The budget runs across lines: with 7 left and lines of 5 and 4 characters, the first is
    // shown whole and the second gets 2.
    std::string shown = n <= budget ? l : l.substr(0, utf8::offset(l, budget));
    budget = n <= budget ? budget - n : 0;
    // Measures the full line, not the shown part, so centred or right-aligned text stays put while
    // it is typed in.
    float w = f->measure(l).x;
    float x = m_h == HAlign::Left ? 0 : m_h == HAlign::Right ? size().x - w : std::floor((size().x - w) / 2);
    f->drawLine(canvas, shown, {x, y}, c);
    y += lh;
  }
}

}  // namespace engine
