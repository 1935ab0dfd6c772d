/*
 * Supplies the controls with boxes, fonts and translated texts. A font request picks a path
 * through resolvedPath(), which probes candidates with usable(), and ends in cachedFont(), which
 * owns the Font objects. Three layers of memory are involved: the chosen path per language case,
 * the verdict per path, and the face per path and size. The setters for font paths drop just the
 * first layer.
 */
#include "engine/ui/Theme.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/render/Canvas.h"
#include "engine/ui/Font.h"

namespace engine {

namespace {
const char* const kStandardFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
};
const char* const kCjkFonts[] = {
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/google-noto-cjk/NotoSansCJK-Regular.ttc",
};

// Uses the error_code form, so an unreadable folder counts as not found instead of throwing. Gives
// an empty string when nothing in the list exists.
std::string firstExisting(const char* const* list, size_t n) {
  std::error_code ec;
  for (size_t i = 0; i < n; ++i)
    if (std::filesystem::is_regular_file(list[i], ec)) return list[i];
  return {};
}
}  // namespace

StyleBox StyleBox::flat(Color bg, Color border, float borderWidth, float margin) {
  StyleBox s;
  s.bg = bg;
  s.border = border;
  s.borderWidth = borderWidth;
  s.contentMargin = margin;
  return s;
}

// Draws either the nine-patch or the flat box. With a texture set, bg becomes the colour passed
// with each patch, and border and drawBackground have no effect.
void StyleBox::draw(Canvas& canvas, const Rect2& r) const {
  if (r.size.x <= 0 || r.size.y <= 0) return;
  if (texture) {
    float m = patchMargin;
    // Corners shrink to half the box at most so that opposite ones do not overlap: a margin of 8
    // on a box 10 wide and 30 high becomes 5. The source cuts keep the full margin.
    float dm = std::min({m, r.size.x / 2, r.size.y / 2});
    float sx[4] = {region.position.x, region.position.x + m, region.end().x - m, region.end().x};
    float sy[4] = {region.position.y, region.position.y + m, region.end().y - m, region.end().y};
    float dx[4] = {r.position.x, r.position.x + dm, r.end().x - dm, r.end().x};
    float dy[4] = {r.position.y, r.position.y + dm, r.end().y - dm, r.end().y};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        Rect2 src(sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]);
        Rect2 dst(dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]);
        // Empty patches are skipped; with a margin of 0 just the middle one remains and the region
        // is stretched over the box.
        if (src.size.x > 0 && src.size.y > 0 && dst.size.x > 0 && dst.size.y > 0)
          canvas.drawTextureRect(texture, src, dst, bg);
      }
    return;
  }
  if (drawBackground && bg.a > 0) canvas.fillRect(r, bg);
  if (borderWidth > 0 && border.a > 0) canvas.drawRect(r, border, borderWidth);
}

Theme::Theme() {
  m_standard = firstExisting(kStandardFonts, std::size(kStandardFonts));
  m_cjkPath = firstExisting(kCjkFonts, std::size(kCjkFonts));
  m_hudPath = files::join(files::resDir(), "fonts/hud_font.png");
  panel = StyleBox::flat({0.1f, 0.11f, 0.15f, 0.94f}, {0.33f, 0.36f, 0.45f, 1}, 1, 4);
  buttonNormal = StyleBox::flat({0.2f, 0.22f, 0.29f, 1}, {0.4f, 0.43f, 0.53f, 1}, 1, 3);
  buttonHover = StyleBox::flat({0.27f, 0.3f, 0.39f, 1}, {0.55f, 0.58f, 0.7f, 1}, 1, 3);
  buttonPressed = StyleBox::flat({0.5f, 0.36f, 0.13f, 1}, {0.98f, 0.72f, 0.25f, 1}, 1, 3);
  buttonDisabled = StyleBox::flat({0.15f, 0.16f, 0.19f, 1}, {0.25f, 0.26f, 0.3f, 1}, 1, 3);
  focus = StyleBox::flat({0, 0, 0, 0}, {0.98f, 0.85f, 0.45f, 1}, 1, 0);
  focus.drawBackground = false;
  field = StyleBox::flat({0.05f, 0.06f, 0.08f, 1}, {0.33f, 0.36f, 0.45f, 1}, 1, 2);
  tab = StyleBox::flat({0.15f, 0.16f, 0.21f, 1}, {0.33f, 0.36f, 0.45f, 1}, 1, 3);
  tabSelected = StyleBox::flat({0.28f, 0.31f, 0.4f, 1}, {0.98f, 0.72f, 0.25f, 1}, 1, 3);
  progressBackground = StyleBox::flat({0.05f, 0.06f, 0.08f, 1}, {0.33f, 0.36f, 0.45f, 1}, 1, 1);
  progressFill = StyleBox::flat({0.3f, 0.7f, 0.35f, 1}, {0, 0, 0, 0}, 0, 0);
  tooltip = StyleBox::flat({0.05f, 0.05f, 0.06f, 0.96f}, {0.6f, 0.6f, 0.65f, 1}, 1, 3);
}

// Defined here because the header merely forward-declares Font, and destroying the unique_ptr map
// needs the complete type.
Theme::~Theme() = default;

void Theme::setFontPath(std::string path) {
  m_override = std::move(path);
  forgetResolution();
}

// No forgetResolution() needed: the two cases have their own slots in m_resolved.
void Theme::setUseCjkFont(bool on) { m_cjk = on; }

void Theme::setSystemFontPaths(std::string standard, std::string cjk) {
  m_standard = std::move(standard);
  m_cjkPath = std::move(cjk);
  forgetResolution();
}

void Theme::setHudFontPath(std::string path) {
  m_hudPath = std::move(path);
  // A new path gets its own chance to be reported by hudFont().
  m_warnedHud = false;
  forgetResolution();
}

// Makes the next request walk the candidates again. Verdicts in m_usable and opened faces stay, so
// a path that failed once keeps counting as unusable for the life of this theme.
void Theme::forgetResolution() { m_resolvedValid[0] = m_resolvedValid[1] = false; }

// Returned pointers belong to the map and stay valid while the theme lives, since entries are
// never erased and std::map does not move them. A face that failed to load is cached as well, so
// the file is not tried again at that size.
Font* Theme::cachedFont(const std::string& path, int size) const {
  auto key = std::make_pair(path, size);
  auto it = m_fonts.find(key);
  if (it != m_fonts.end()) return it->second.get();
  return m_fonts.emplace(key, std::make_unique<Font>(path, size)).first->second.get();
}

bool Theme::usable(const std::string& path) const {
  if (path.empty()) return false;
  auto it = m_usable.find(path);
  if (it != m_usable.end()) return it->second;
  // The file opens at one size or not at all; the probe stays cached for later use.
  const int probe = Font::isGlyphSheetPath(path) ? GlyphGrid{}.cellH : std::max(1, defaultFontSize);
  // A glyph sheet is probed at its cell height and other fonts at the default size, forced to at
  // least 1.
  const bool ok = cachedFont(path, probe)->isLoaded();
  m_usable.emplace(path, ok);
  return ok;
}

// Picks the font path for one language case and remembers it. For example, with no override, no
// CJK file and a working standard font, the CJK case notes the missing file, takes the standard
// path and logs that once. The reference points into m_resolved and changes when the slot is
// resolved again.
const std::string& Theme::resolvedPath(bool cjk) const {
  const int slot = cjk ? 1 : 0;
  if (m_resolvedValid[slot]) return m_resolved[slot];
  struct Candidate {
    const std::string* path;
    const char* role;
  };
  const Candidate standard{&m_standard, "standard font"}, japanese{&m_cjkPath, "Japanese-capable font"};
  // Order of preference: the override, then the face suited to the language, then the other face,
  // and the HUD sheet as the last resort.
  const Candidate chain[] = {{&m_override, "font override"}, cjk ? japanese : standard, cjk ? standard : japanese,
                             {&m_hudPath, "HUD pixel font"}};
  std::string result;
  std::string skipped;  // the first candidate wanted but unusable, for the log line
  for (const Candidate& c : chain) {
    if (c.path->empty()) {
      // An unset override is the normal case and not worth a warning; the HUD path, last in line,
      // is passed over silently too.
      if (c.path != &m_override && skipped.empty() && c.path != &m_hudPath)
        skipped = std::string("no ") + c.role + " found";
      continue;
    }
    if (usable(*c.path)) {
      result = *c.path;
      break;
    }
    // Just the first miss is kept, as that is the font really wanted.
    if (skipped.empty()) skipped = std::string(c.role) + " \"" + *c.path + "\" unusable";
  }
  // One line per wish that could not be met (the first one skipped), not per call.
  if (!skipped.empty() && !m_warnedPath[skipped]) {
    // Keyed by the message text, so both language cases together log the same miss once, even
    // after forgetResolution().
    m_warnedPath[skipped] = true;
    if (result.empty())
      Log::warn("UI: " + skipped + " and no other font opens; texts are measured but not drawn");
    else
      Log::warn("UI: " + skipped + "; using \"" + result + "\" instead");
  }
  // An empty result is stored as valid too, so a failed search is not repeated on each call.
  m_resolved[slot] = std::move(result);
  m_resolvedValid[slot] = true;
  return m_resolved[slot];
}

std::string Theme::fontPath() const { return resolvedPath(m_cjk); }

Font* Theme::font(int pixelSize) { return cachedFont(resolvedPath(m_cjk), pixelSize > 0 ? pixelSize : defaultFontSize); }

Font* Theme::fontAt(const std::string& path, int pixelSize) {
  const int size = pixelSize > 0 ? pixelSize : defaultFontSize;
  // An unusable path is swapped for the theme's own choice, at the size the caller asked for.
  if (!path.empty() && !usable(path)) {
    const std::string& fallback = resolvedPath(m_cjk);
    if (!m_warnedPath[path]) {
      m_warnedPath[path] = true;
      Log::warn("UI: font \"" + path + "\" unusable; those texts use \"" + fallback + "\"");
    }
    return cachedFont(fallback, size);
  }
  return cachedFont(path, size);
}

Font* Theme::hudFont(int pixelSize) {
  // Without a given size, the sheet is used at its cell height, while the fallback below takes the
  // theme's default size.
  if (usable(m_hudPath)) return cachedFont(m_hudPath, pixelSize > 0 ? pixelSize : GlyphGrid{}.cellH);
  if (!m_warnedHud) {
    m_warnedHud = true;
    Log::warn("UI: HUD pixel font \"" + m_hudPath + "\" missing or unusable; the HUD uses the standard font");
  }
  // Asks for the standard case whatever m_cjk says, so the HUD fallback does not change with the
  // language.
  return cachedFont(resolvedPath(false), pixelSize > 0 ? pixelSize : defaultFontSize);
}

void Theme::setTranslator(TranslateFn fn) {
  m_translate = std::move(fn);
  // Texts already on screen came from the former translator, so a swap counts as a language
  // change.
  languageChanged();
}

std::string Theme::tr(std::string_view key) const {
  if (m_translate) return m_translate(key);
  return std::string(key);
}

void Theme::languageChanged() {
  // Raised before the signal, so a listener that compares generations already sees the new number.
  ++m_langGen;
  onLanguageChanged.emit();
}

void Theme::releaseTextures() {
  // The Font objects stay in the cache, so pointers handed out earlier remain valid.
  for (auto& [k, f] : m_fonts) f->releaseTextures();
}

}  // namespace engine
