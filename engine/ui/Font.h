#pragma once
// One TrueType face at one pixel size. Lines are rendered white once and cached as
// textures, then tinted by the canvas modulate; a missing font file still measures text
// (by an estimate) so layout works, but draws nothing.
//
// Cached textures belong to the renderer they were made on: call releaseTextures()
// before that renderer is destroyed.
#include <SDL.h>

#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Canvas;

class Font {
 public:
  Font(std::string path, int pixelSize);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  bool isLoaded() const { return m_font != nullptr; }
  const std::string& path() const { return m_path; }
  int pixelSize() const { return m_size; }
  int lineHeight() const;
  int ascent() const;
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

  std::string m_path;
  int m_size;
  TTF_Font* m_font = nullptr;
  SDL_Renderer* m_renderer = nullptr;
  std::unordered_map<std::string, Entry> m_cache;
  std::list<std::string> m_lru;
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
