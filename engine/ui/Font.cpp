/*
 * Measures, wraps and draws text through one of two back ends, and converts between UTF-8 bytes
 * and code points. A non-null m_sheet selects the glyph sheet; otherwise m_font is used, and when
 * both are null sizes are estimated and drawing returns early. drawLine goes either to drawGlyphs,
 * which looks up a cell per code point, or to lineTexture, which keeps rendered lines in a map
 * paired with a recency list. wrap relies on measure, so line breaks follow the same widths as
 * layout.
 */
#include "engine/ui/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/render/Canvas.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
constexpr size_t kMaxCachedLines = 512;
enum : uint8_t { kGlyphMissing = 0, kGlyphBlank = 1, kGlyphInked = 2 };
}

bool Font::isGlyphSheetPath(std::string_view path) {
  if (path.size() < 4) return false;
  // Lower-casing makes ".PNG" match too. The cast matters because std::tolower is undefined for
  // negative char values, which UTF-8 path bytes can be.
  std::string ext(path.substr(path.size() - 4));
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".png";
}

// The tag argument keeps this private constructor distinct from the path one; m_path is only a
// label here and nothing is opened from it.
Font::Font(GlyphTag, Image sheet, const GlyphGrid& grid, int pixelSize, std::string name)
    : m_path(std::move(name)), m_size(std::max(1, pixelSize)) {
  openGlyphSheet(std::move(sheet), grid);
}

std::unique_ptr<Font> Font::fromGlyphSheet(Image sheet, const GlyphGrid& grid, int pixelSize, std::string name) {
  return std::unique_ptr<Font>(new Font(GlyphTag{}, std::move(sheet), grid, pixelSize, std::move(name)));
}

void Font::openGlyphSheet(Image sheet, const GlyphGrid& grid) {
  m_grid = grid;
  const std::string what = m_path.empty() ? std::string("glyph sheet") : "glyph sheet \"" + m_path + "\"";
  // Leaving here keeps m_sheet null and m_glyphs empty, so the divisions by columns and cellH
  // below never see zero.
  if (grid.cellW <= 0 || grid.cellH <= 0 || grid.columns <= 0 || grid.last < grid.first) {
    Log::warn("UI: " + what + " has an unusable layout; texts are measured but not drawn");
    return;
  }
  m_grid.ascent = std::clamp(grid.ascent, 1, grid.cellH);
  // Integer division rounds down to whole magnification: size 20 with cells 8 high gives 2, so
  // lines are 16 pixels tall; size 6 would give 0 and is raised to 1.
  m_scale = std::max(1, m_size / grid.cellH);
  if (sheet.empty()) {
    // Image::load has said why; the font measures by estimate and draws nothing.
    Log::warn("UI: " + what + " is missing or empty; texts are measured but not drawn");
    return;
  }
  const size_t count = size_t(grid.last - grid.first) + 1;
  m_glyphs.assign(count, kGlyphMissing);
  size_t onSheet = 0;
  for (size_t i = 0; i < count; ++i) {
    // With the default grid 'A' is index 65 - 32 = 33, which is column 1 of row 2, so its cell
    // starts at x 6, y 16.
    const int x0 = int(i % size_t(grid.columns)) * grid.cellW, y0 = int(i / size_t(grid.columns)) * grid.cellH;
    // A cell cut off by the sheet's edge counts as missing. The loop goes on because on a sheet
    // narrower than the grid later rows can still hold whole cells.
    if (x0 + grid.cellW > sheet.width() || y0 + grid.cellH > sheet.height()) continue;
    ++onSheet;
    m_glyphs[i] = kGlyphBlank;
    // The first pixel with any alpha settles the cell as inked. The break leaves only the inner
    // loop; the state test in this condition ends the outer one.
    for (int y = y0; y < y0 + grid.cellH && m_glyphs[i] == kGlyphBlank; ++y)
      for (int x = x0; x < x0 + grid.cellW; ++x)
        if (sheet.pixel(x, y).a > 0) {
          m_glyphs[i] = kGlyphInked;
          break;
        }
  }
  if (onSheet < count)
    Log::warn("UI: " + what + " (" + std::to_string(sheet.width()) + " x " + std::to_string(sheet.height()) +
              ") holds " + std::to_string(onSheet) + " of its " + std::to_string(count) +
              " glyphs; the others draw as '?'");
  // Comes last because the move empties `sheet`, whose pixels and size are read above. Setting
  // m_sheet is also what switches measuring and drawing to the sheet.
  m_sheet = Texture::make(std::move(sheet), m_path);
}

int Font::glyphIndex(char32_t c) const {
  auto at = [this](char32_t cp) -> int {
    if (cp < m_grid.first || cp > m_grid.last) return -1;
    const size_t i = size_t(cp - m_grid.first);
    return i < m_glyphs.size() && m_glyphs[i] != kGlyphMissing ? int(i) : -1;
  };
  // The fallback goes through the same lookup, so the result is -1 when '?' is itself missing from
  // the sheet.
  int i = at(c);
  return i >= 0 ? i : at(U'?');
}

Font::Font(std::string path, int pixelSize) : m_path(std::move(path)), m_size(std::max(1, pixelSize)) {
  if (isGlyphSheetPath(m_path)) {
    openGlyphSheet(Image::load(m_path), GlyphGrid{});
    return;
  }
  if (!TTF_WasInit() && TTF_Init() != 0) {
    Log::error(std::string("UI: SDL_ttf failed to start: ") + TTF_GetError());
    return;
  }
  m_ttfInit = true;
  // An empty path opens nothing and logs nothing; the font then works by estimates.
  if (!m_path.empty()) m_font = TTF_OpenFont(m_path.c_str(), m_size);
  if (!m_font && !m_path.empty()) Log::warn("UI: cannot open font \"" + m_path + "\": " + TTF_GetError());
}

Font::~Font() {
  releaseTextures();
  if (m_font) TTF_CloseFont(m_font);
}

int Font::lineHeight() const {
  if (m_sheet) return m_grid.cellH * m_scale;
  // Without a face a line is a quarter taller than the pixel size: 16 gives 20.
  return m_font ? TTF_FontLineSkip(m_font) : m_size + m_size / 4;
}

int Font::ascent() const {
  if (m_sheet) return m_grid.ascent * m_scale;
  return m_font ? TTF_FontAscent(m_font) : m_size;
}

Vec2 Font::measure(std::string_view text) const {
  // Empty text still has the height of one line, so a control does not collapse when its text is
  // cleared.
  if (text.empty()) return {0, float(lineHeight())};
  if (m_sheet) {
    // Fixed advance: every code point takes one cell ('?' stands in for the missing),
    // a carriage return takes none.
    size_t widest = 0, cur = 0, lines = 1;
    for (char32_t c : utf8::decode(text)) {
      if (c == U'\n') {
        widest = std::max(widest, cur);
        cur = 0;
        ++lines;
      } else if (c != U'\r') {
        ++cur;
      }
    }
    // The last line has no newline after it, so it is compared here.
    widest = std::max(widest, cur);
    return {float(widest) * float(m_grid.cellW * m_scale), float(lines) * float(lineHeight())};
  }
  // Estimates 0.6 of the pixel size per code point: ten characters at size 16 come to 96 pixels.
  if (!m_font) return {float(utf8::length(text)) * float(m_size) * 0.6f, float(lineHeight())};
  std::string s(text);
  // Text alone is a sufficient key because the face and pixel size do not change after
  // construction.
  if (auto it = m_measured.find(s); it != m_measured.end()) return it->second;
  int w = 0, h = 0;
  TTF_SizeUTF8(m_font, s.c_str(), &w, &h);
  const Vec2 size{float(w), float(std::max(h, lineHeight()))};
  if (m_measured.size() >= kMeasuredMax) m_measured.clear();
  m_measured.emplace(std::move(s), size);
  return size;
}

// Rebuilds each paragraph word by word, measuring the whole candidate line each time. With 6-pixel
// glyphs and width 60, "hello big world" breaks after "big": 54 pixels fit, 90 do not. A width of
// 0 or less breaks only at newlines, and empty text yields one empty line.
std::vector<std::string> Font::wrap(std::string_view text, float width) const {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    std::string line;
    size_t i = 0;
    while (i <= para.size()) {
      size_t sp = para.find(' ', i);
      std::string_view word = para.substr(i, sp == std::string_view::npos ? std::string_view::npos : sp - i);
      std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
      // The test for a non-empty line lets a word wider than `width` stand on a line of its own,
      // overflowing, instead of pushing an empty line before it.
      if (!line.empty() && width > 0 && measure(candidate).x > width) {
        lines.push_back(line);
        line = std::string(word);
      } else {
        line = std::move(candidate);
      }
      if (sp == std::string_view::npos) break;
      i = sp + 1;
    }
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

// Returns the cached texture for a line, rendering it on a miss, or null when SDL fails. The entry
// belongs to the cache and a later call may evict it, so use the pointer at once.
Font::Entry* Font::lineTexture(SDL_Renderer* r, const std::string& text) {
  if (r != m_renderer) {
    // Textures of another renderer are useless here; the caller keeps that one alive.
    releaseTextures();
    m_renderer = r;
  }
  auto it = m_cache.find(text);
  if (it != m_cache.end()) {
    // splice relinks the node without invalidating iterators, so the one stored in the entry stays
    // good.
    m_lru.splice(m_lru.begin(), m_lru, it->second.lru);
    return &it->second;
  }
  SDL_Surface* surf = TTF_RenderUTF8_Blended(m_font, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!surf) return nullptr;
  SDL_Texture* tex = SDL_CreateTextureFromSurface(r, surf);
  int w = surf->w, h = surf->h;
  // Width and height are copied first, and the surface is freed before the texture check so that a
  // failed upload does not leak it.
  SDL_FreeSurface(surf);
  if (!tex) return nullptr;
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  // Evicts the least recently used line before the new one is added. Map and list must hold the
  // same keys, so both are trimmed together.
  if (m_cache.size() >= kMaxCachedLines) {
    auto old = m_cache.find(m_lru.back());
    SDL_DestroyTexture(old->second.tex);
    m_cache.erase(old);
    m_lru.pop_back();
  }
  m_lru.push_front(text);
  auto& e = m_cache[text];
  e = Entry{tex, w, h, m_lru.begin()};
  return &e;
}

void Font::drawGlyphs(Canvas& canvas, std::string_view text, Vec2 topLeft, Color color) {
  SDL_Texture* tex = canvas.textureFor(*m_sheet);
  if (!tex) return;
  // Rounding the origin, with whole-number advances, keeps every glyph on whole canvas units.
  const Vec2 origin = topLeft.round();
  const float cw = float(m_grid.cellW), ch = float(m_grid.cellH);
  const float advance = cw * float(m_scale), lh = float(lineHeight());
  Vec2 pen = origin;
  for (char32_t c : utf8::decode(text)) {
    if (c == U'\n') {
      pen = {origin.x, pen.y + lh};
      continue;
    }
    if (c == U'\r') continue;
    const int i = glyphIndex(c);
    // Blank cells such as the space, and code points without a glyph, issue no quad but still
    // advance the pen, which keeps drawing in step with measure.
    if (i >= 0 && m_glyphs[size_t(i)] == kGlyphInked) {
      const Rect2 src(float(i % m_grid.columns) * cw, float(i / m_grid.columns) * ch, cw, ch);
      canvas.drawTextureRect(tex, src, Rect2(pen, Vec2(advance, lh)), color);
    }
    pen.x += advance;
  }
}

void Font::drawLine(Canvas& canvas, std::string_view text, Vec2 topLeft, Color color) {
  if (m_sheet) {
    if (!text.empty() && canvas.sdl()) drawGlyphs(canvas, text, topLeft, color);
    return;
  }
  if (!m_font || text.empty() || !canvas.sdl()) return;
  Entry* e = lineTexture(canvas.sdl(), std::string(text));
  if (!e) return;
  canvas.drawTextureRect(e->tex, Rect2(0, 0, float(e->w), float(e->h)),
                         Rect2(topLeft.round(), Vec2(float(e->w), float(e->h))), color);
}

void Font::releaseTextures() {
  for (auto& [k, e] : m_cache) SDL_DestroyTexture(e.tex);
  m_cache.clear();
  m_lru.clear();
  m_renderer = nullptr;
}

namespace utf8 {

std::u32string decode(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the sequence length; 0 marks a stray continuation byte or an invalid
    // lead.
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + size_t(n) > s.size()) {
      out.push_back(0xFFFD);  // broken byte: one replacement, move on
      ++i;
      continue;
    }
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k < n; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
      if ((cc >> 6) != 2) ok = false;
      // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 0x29 = 0xE9.
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Skips only the lead byte, so a valid character right after a broken sequence is still
      // decoded.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += size_t(n);
  }
  return out;
}

std::string encode(char32_t c) {
  std::string o;
  if (c < 0x80) o += char(c);
  else if (c < 0x800) { o += char(0xC0 | (c >> 6)); o += char(0x80 | (c & 0x3F)); }
  else if (c < 0x10000) { o += char(0xE0 | (c >> 12)); o += char(0x80 | ((c >> 6) & 0x3F)); o += char(0x80 | (c & 0x3F)); }
  else { o += char(0xF0 | (c >> 18)); o += char(0x80 | ((c >> 12) & 0x3F)); o += char(0x80 | ((c >> 6) & 0x3F)); o += char(0x80 | (c & 0x3F)); }
  return o;
}

std::string encode(const std::u32string& s) {
  std::string o;
  for (char32_t c : s) o += encode(c);
  return o;
}

size_t insertAt(std::string& text, size_t& caret, std::string_view in, size_t maxLength,
                const std::function<bool(char32_t)>& accept) {
  std::u32string cur = decode(text), add;
  for (char32_t c : decode(in))
    if (accept(c)) add.push_back(c);
  if (maxLength > 0) {
    // Text already over the limit leaves no room but is not shortened. With 8 code points, a limit
    // of 10 and 5 accepted, the first 2 go in.
    const size_t room = cur.size() >= maxLength ? 0 : maxLength - cur.size();
    if (add.size() > room) add.resize(room);
  }
  if (add.empty()) return 0;
  // A caret beyond the end is treated as being at the end.
  const size_t at = std::min(caret, cur.size());
  cur.insert(at, add);
  text = encode(cur);
  caret = at + add.size();
  return add.size();
}

size_t length(std::string_view s) {
  size_t n = 0;
  // Continuation bytes have the form 10xxxxxx; counting the others counts code points without
  // decoding.
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

size_t offset(std::string_view s, size_t index) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (n == index) return i;
      ++n;
    }
  }
  return s.size();
}

}  // namespace utf8
}  // namespace engine
