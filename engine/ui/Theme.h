#pragma once
// Looks and texts shared by the controls: fonts, colours, the flat (or nine-patch)
// boxes of panels and buttons, and the translation of caption keys. A theme is owned by
// the UiRoot (or set on a subtree) and never global.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/Signal.h"

struct SDL_Texture;

namespace engine {

class Canvas;
class Font;

// A box: flat fill and border, or a nine-patch cut from a texture region.
struct StyleBox {
  Color bg{0.12f, 0.13f, 0.17f, 0.94f};
  Color border{0.35f, 0.38f, 0.46f, 1};
  float borderWidth = 1;
  bool drawBackground = true;
  float contentMargin = 3;  // inner padding on every side
  SDL_Texture* texture = nullptr;
  Rect2 region;               // texture pixels
  float patchMargin = 0;      // nine-patch corner size in texture pixels
  void draw(Canvas& canvas, const Rect2& r) const;
  static StyleBox flat(Color bg, Color border, float borderWidth = 1, float margin = 3);
};

class Theme {
 public:
  using TranslateFn = std::function<std::string(std::string_view key)>;

  Theme();
  ~Theme();
  Theme(const Theme&) = delete;
  Theme& operator=(const Theme&) = delete;

  // The standard and the Japanese-capable font are looked up at run time; a path set
  // here wins over both (a pixel font from content, for instance).
  void setFontPath(std::string path);
  // Japanese needs the CJK face; other languages keep the standard one.
  void setUseCjkFont(bool on);
  bool usesCjkFont() const { return m_cjk; }
  // Where the standard and the Japanese-capable TrueType files are (found on the system
  // by default; an empty path means "none").
  void setSystemFontPaths(std::string standard, std::string cjk);
  // The file texts are drawn with: the override, else the language's TrueType font, else
  // the other TrueType font, else the HUD pixel font; a font that cannot be opened is
  // logged once and skipped. Empty when none of them opens.
  std::string fontPath() const;
  // Size 0 is the theme's default size.
  Font* font(int pixelSize = 0);
  // A face by path (font overrides of single controls), cached with the theme's fonts.
  // A path that cannot be opened is logged once and gives the theme's font instead.
  Font* fontAt(const std::string& path, int pixelSize);

  // The HUD's pixel font: a glyph sheet, by default fonts/hud_font.png in the engine's
  // resource folder (the game sets its own resource path).
  void setHudFontPath(std::string path);
  const std::string& hudFontPath() const { return m_hudPath; }
  // Size 0 is the sheet's own size (scale 1); 16 doubles an 8-pixel sheet. Without a
  // usable sheet (logged once) this is the standard font.
  Font* hudFont(int pixelSize = 0);
  int defaultFontSize = 11;

  // Translation by key. Without a translator a key is shown as it stands.
  void setTranslator(TranslateFn fn);
  std::string tr(std::string_view key) const;
  // Call after the language switched: bumps the generation every label compares with.
  void languageChanged();
  uint64_t languageGeneration() const { return m_langGen; }
  Signal<> onLanguageChanged;

  // Destroys cached text textures (before their renderer goes away).
  void releaseTextures();

  Color textColor{0.92f, 0.93f, 0.96f, 1};
  Color textDisabledColor{0.5f, 0.52f, 0.56f, 1};
  Color textPlaceholderColor{0.55f, 0.57f, 0.62f, 1};
  Color accentColor{0.98f, 0.72f, 0.25f, 1};
  Color selectionColor{0.28f, 0.45f, 0.75f, 0.9f};
  Color scrollbarColor{0.55f, 0.58f, 0.66f, 0.8f};
  Color dimColor{0, 0, 0, 0.55f};

  StyleBox panel;
  StyleBox buttonNormal, buttonHover, buttonPressed, buttonDisabled;
  StyleBox focus;  // drawn over the focused control (border only)
  StyleBox field;  // line edits, spin boxes, lists
  StyleBox tab, tabSelected;
  StyleBox progressBackground, progressFill;
  StyleBox tooltip;
  float separation = 4;
  float scrollbarWidth = 4;

 private:
  // Opens (once) and caches; const so that fontPath() can probe the candidates.
  Font* cachedFont(const std::string& path, int size) const;
  bool usable(const std::string& path) const;
  const std::string& resolvedPath(bool cjk) const;
  void forgetResolution();

  std::string m_override;
  std::string m_standard;
  std::string m_cjkPath;
  std::string m_hudPath;
  bool m_cjk = false;
  bool m_warnedHud = false;
  mutable std::string m_resolved[2];  // fontPath() for the standard and the CJK case
  mutable bool m_resolvedValid[2] = {false, false};
  mutable std::map<std::string, bool> m_usable;
  mutable std::map<std::string, bool> m_warnedPath;
  mutable std::map<std::pair<std::string, int>, std::unique_ptr<Font>> m_fonts;
  TranslateFn m_translate;
  uint64_t m_langGen = 1;
};

}  // namespace engine
