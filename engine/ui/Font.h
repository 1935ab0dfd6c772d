#pragma once
// One face at one pixel size, backed either by a TrueType file or by a glyph sheet: a
// picture of white glyphs on transparent in a fixed grid (the HUD pixel font). Callers
// see no difference: both measure, wrap and draw lines tinted by a colour.
//
// TrueType lines are rendered white once and cached as textures, then tinted by the
// canvas modulate. A glyph sheet is drawn as one quad per glyph from a single texture,
// scaled by a whole factor (pixel size / cell height, at least 1); code points the sheet
// lacks draw as '?'. A missing font file still measures text (by an estimate) so layout
// works, but draws nothing.
//
// Cached TrueType textures belong to the renderer they were made on: call
// releaseTextures() before that renderer is destroyed. The glyph sheet's renderer copy is
// kept by the Canvas like every other texture.
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Image.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class Canvas;
class Texture;

// Where the glyphs lie on a sheet: code points first..last, row by row in cells of
// cellW x cellH pixels, `columns` cells per row, each glyph in its cell's top-left corner.
// The defaults are the HUD font's layout (res/fonts/hud_font.png).
struct GlyphGrid {
  char32_t first = 32;
  char32_t last = 126;
  int cellW = 6;
  int cellH = 8;
  int columns = 16;
  int ascent = 7;  // cell rows from the top down to and including the baseline row
};

class Font {
 public:
  // A path ending in ".png" opens a glyph sheet in the HUD font's layout; any other path
  // a TrueType (or OpenType) face.
  Font(std::string path, int pixelSize);
  // A glyph sheet already in memory; `name` is what path() reports.
  static std::unique_ptr<Font> fromGlyphSheet(Image sheet, const GlyphGrid& grid, int pixelSize,
                                              std::string name = {});
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // True for a glyph sheet path (".png"), whether or not the file is there.
  static bool isGlyphSheetPath(std::string_view path);

  bool isLoaded() const { return m_font != nullptr || m_sheet != nullptr; }
  bool isGlyphSheet() const { return m_sheet != nullptr; }
  const std::string& path() const { return m_path; }
  int pixelSize() const { return m_size; }
  // Whole-pixel magnification of a glyph sheet (1 for TrueType faces).
  int scale() const { return m_scale; }
  int lineHeight() const;
  int ascent() const;
  // Width of the widest line and height of all lines (a glyph sheet breaks at '\n').
  Vec2 measure(std::string_view text) const;
  // Greedy word wrap to `width`; explicit newlines always break.
  std::vector<std::string> wrap(std::string_view text, float width) const;
  void drawLine(Canvas& canvas, std::string_view text, Vec2 topLeft, Color color);
  void releaseTextures();

 private:
  struct Entry {
    SDL_Texture* tex;
    int w, h;
    std::list<std::string>::iterator lru;
  };
  Entry* lineTexture(SDL_Renderer* r, const std::string& text);
  struct GlyphTag {};
  Font(GlyphTag, Image sheet, const GlyphGrid& grid, int pixelSize, std::string name);
  void openGlyphSheet(Image sheet, const GlyphGrid& grid);
  // Sheet index of the glyph drawn for `c` ('?' for what the sheet lacks), -1 for none.
  int glyphIndex(char32_t c) const;
  void drawGlyphs(Canvas& canvas, std::string_view text, Vec2 topLeft, Color color);

  std::string m_path;
  int m_size;
  int m_scale = 1;
  TTF_Font* m_font = nullptr;
  // Glyph sheet back end.
  std::shared_ptr<Texture> m_sheet;
  GlyphGrid m_grid;
  std::vector<uint8_t> m_glyphs;  // per glyph: 0 not on the sheet, 1 blank cell, 2 inked
  SDL_Renderer* m_renderer = nullptr;
  std::unordered_map<std::string, Entry> m_cache;
  std::list<std::string> m_lru;
  // TrueType widths by text: the controls are laid out every frame, and shaping the same
  // texts again each time cost most of a frame's layout. Emptied when it grows past a bound.
  static constexpr size_t kMeasuredMax = 1024;
  mutable std::unordered_map<std::string, Vec2> m_measured;
  bool m_ttfInit = false;
};

// UTF-8 helpers shared by the text controls.
namespace utf8 {
size_t length(std::string_view s);
// Byte offset of code point `index` (clamped to the end).
size_t offset(std::string_view s, size_t index);
std::u32string decode(std::string_view s);
std::string encode(const std::u32string& s);
std::string encode(char32_t c);
// Inserts the code points of `in` that `accept` takes at code point `caret` of `text`,
// no more than leave `text` at `maxLength` code points (0: no limit). Returns how many
// went in and moves `caret` behind them.
size_t insertAt(std::string& text, size_t& caret, std::string_view in, size_t maxLength,
                const std::function<bool(char32_t)>& accept);
}  // namespace utf8

}  // namespace engine
