/*
 * Checks how a bitmap font cut from a glyph sheet measures, wraps and draws text, and which font a
 * Theme settles on when files are missing. A small sheet with four inked cells feeds most tests,
 * either as an Image in memory or, where a path is needed, as a PNG written once per process.
 * Drawing tests render into a software surface, and the exact one compares it with a picture built
 * from the sheet by plain arithmetic. Tests that count log messages create their LogCapture before
 * the font is requested, since loading is what logs.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/core/Log.h"
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/Theme.h"

using namespace engine;
using namespace uitest;

namespace {

const Rgba8 kInk{255, 255, 255, 255};

// A glyph sheet in the HUD font's layout where only a few cells are inked, each with a
// lopsided pattern so that a shifted, mirrored or wrong cell shows.
Image fixtureSheet() {
  // The default grid has 16 columns of 6 by 8 pixel cells starting at the space, so six rows hold
  // 96 characters.
  const GlyphGrid g;
  Image sheet(g.columns * g.cellW, 6 * g.cellH);
  auto cell = [&](char c, const std::vector<std::string>& rows) {
    // 'A' is 65 - 32 = 33, which gives column 1, row 2 and the top left pixel (6, 16).
    const int i = c - int(g.first);
    const int x0 = (i % g.columns) * g.cellW, y0 = (i / g.columns) * g.cellH;
    for (size_t y = 0; y < rows.size(); ++y)
      for (size_t x = 0; x < rows[y].size(); ++x)
        if (rows[y][x] == '#') sheet.setPixel(x0 + int(x), y0 + int(y), kInk);
  };
  cell('A', {".##..", "#..#.", "#..#.", "####.", "#..#.", "#..#.", "#..##"});
  cell('1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."});
  cell('?', {"####.", "....#", "...#.", "..#..", "..#..", ".....", "..#.."});
  cell('!', {"#....", "#....", "#....", "#....", "#....", ".....", "#...."});
  return sheet;
}

// The static is filled on the first call only, so later tests in the same process get the same
// path without writing the picture again.
std::string writeFixtureSheet() {
  static const std::string path = [] {
    // One file per test process: ctest runs the cases of this file side by side.
    std::string p = (std::filesystem::path(::testing::TempDir()) /
                     ("bitmap_font_fixture_" + std::to_string(getpid()) + ".png")).string();
    // EXPECT rather than ASSERT: a fatal assertion returns void, which a lambda returning a string
    // cannot do.
    EXPECT_TRUE(fixtureSheet().savePng(p));
    return p;
  }();
  return path;
}

// Owns a black surface and the software renderer that draws into it, so a test can read back what
// was drawn.
struct Target {
  SDL_Surface* surf;
  SDL_Renderer* r;
  Target(int w, int h) {
    // RGBA32 puts the bytes in memory as R, G, B, A on either endianness, which at() relies on
    // when it reads p[0] to p[3].
    surf = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    r = SDL_CreateSoftwareRenderer(surf);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
  }
  ~Target() {
    // The renderer goes first because it still refers to the surface.
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surf);
  }
  Rgba8 at(int x, int y) const {
    // Rows are pitch bytes apart, and pitch may be larger than w * 4, so the row offset must not
    // be computed from the width.
    const uint8_t* p = static_cast<const uint8_t*>(surf->pixels) + y * surf->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
};

// What `glyphs` (one sheet cell per character) must look like at `scale` from `origin`.
Image expectedPicture(const Image& sheet, const std::string& glyphs, Vec2i origin, int scale, Vec2i size, Rgba8 ink) {
  // Repeats each inked sheet pixel as a scale by scale block. With origin x 3 and scale 2, the
  // second glyph (k = 1) starts at 3 + 1 * 6 * 2 = 15. The caller must choose a size that holds
  // the whole text.
  const GlyphGrid g;
  Image out(size.x, size.y, Rgba8{0, 0, 0, 255});
  for (size_t k = 0; k < glyphs.size(); ++k) {
    const int i = glyphs[k] - int(g.first);
    const int sx = (i % g.columns) * g.cellW, sy = (i / g.columns) * g.cellH;
    for (int y = 0; y < g.cellH; ++y)
      for (int x = 0; x < g.cellW; ++x)
        if (sheet.pixel(sx + x, sy + y).a > 0)
          for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx)
              out.setPixel(origin.x + (int(k) * g.cellW + x) * scale + dx, origin.y + y * scale + dy, ink);
  }
  return out;
}

}  // namespace

TEST(BitmapFontMetrics, MeasureAndLineHeightFollowTheGrid) {
  struct Case {
    const char* what;
    std::string text;
    int cells;  // widest line in cells
    int lines;
  };
  // Width follows the widest line and height the number of lines: "ab\ncde" at size 16 has scale
  // 2, so it measures 3 * 6 * 2 = 36 by 2 * 8 * 2 = 32. Empty text still has the height of one
  // line, a trailing newline opens another, and each broken byte takes a cell of its own.
  const Case cases[] = {
      {"empty", "", 0, 1},
      {"one glyph", "A", 1, 1},
      {"ascii with space", "HP 100", 6, 1},
      {"newline breaks", "ab\ncde", 3, 2},
      {"trailing newline", "ab\n", 2, 2},
      {"carriage return takes no cell", "ab\r\ncd", 2, 2},
      {"two-byte code point is one cell", "caf\xC3\xA9", 4, 1},
      {"japanese", "\xE6\x97\xA5\xE6\x9C\xAC", 2, 1},
      {"broken bytes", "\xFF\xFE", 2, 1},
  };
  // Size 11 is no multiple of the cell height: 11 / 8 rounds down to scale 1, so it must measure
  // the same as size 8.
  for (int size : {8, 11, 16, 24}) {
    const int scale = size / 8;
    auto font = Font::fromGlyphSheet(fixtureSheet(), GlyphGrid{}, size);
    ASSERT_TRUE(font->isLoaded());
    EXPECT_EQ(font->scale(), scale) << size;
    EXPECT_EQ(font->lineHeight(), 8 * scale) << size;
    EXPECT_EQ(font->ascent(), 7 * scale) << size;
    for (const Case& c : cases) {
      Vec2 m = font->measure(c.text);
      EXPECT_EQ(m.x, float(c.cells * 6 * scale)) << c.what << " at size " << size;
      EXPECT_EQ(m.y, float(c.lines * 8 * scale)) << c.what << " at size " << size;
    }
  }
  // Tiny sizes still draw at scale 1.
  EXPECT_EQ(Font::fromGlyphSheet(fixtureSheet(), GlyphGrid{}, 3)->scale(), 1);
}

TEST(BitmapFontMetrics, WrapBreaksAtTheFixedAdvance) {
  for (int size : {8, 16}) {
    auto font = Font::fromGlyphSheet(fixtureSheet(), GlyphGrid{}, size);
    // Seven cells is exactly the width of "AAA BBB", 42 at size 8, so a line that just fits stays
    // whole. One unit less moves BBB down, where "BBB CC" needs only 36. The space at the break
    // belongs to neither line.
    const float seven = float(7 * 6 * font->scale());
    EXPECT_EQ(font->wrap("AAA BBB CC", seven), (std::vector<std::string>{"AAA BBB", "CC"})) << size;
    EXPECT_EQ(font->wrap("AAA BBB CC", seven - 1), (std::vector<std::string>{"AAA", "BBB CC"})) << size;
    EXPECT_EQ(font->wrap("A\nB", 0), (std::vector<std::string>{"A", "B"})) << size;
  }
}

TEST(BitmapFontDraw, GlyphPixelsLandExactlyWhereTheSheetHasThem) {
  struct Case {
    const char* what;
    std::string text;
    std::string glyphs;  // the cells expected on screen
    int size;
    Color color;
    Rgba8 ink;
  };
  // The literal before "A\xFF" is split on purpose: a hex escape takes as many hex digits as
  // follow, so "\xA5A" would be read as one escape. The three-byte code point and the stray byte
  // each become a single '?'.
  const Case cases[] = {
      {"A1 at scale 1", "A1", "A1", 8, {1, 1, 1, 1}, {255, 255, 255, 255}},
      {"A1 at scale 2", "A1", "A1", 16, {1, 1, 1, 1}, {255, 255, 255, 255}},
      {"tinted red", "A1", "A1", 8, {1, 0, 0, 1}, {255, 0, 0, 255}},
      {"unknown code points draw as ?", "\xE6\x97\xA5" "A\xFF", "?A?", 8, {1, 1, 1, 1}, {255, 255, 255, 255}},
      {"space leaves a gap", "1 !", "1 !", 16, {1, 1, 1, 1}, {255, 255, 255, 255}},
  };
  const Image sheet = fixtureSheet();
  const Vec2i origin{3, 2};
  for (const Case& c : cases) {
    // A fresh target for each case keeps earlier pixels out of the comparison. The longest text,
    // three glyphs at scale 2, ends at 3 + 36 = 39 across and 2 + 16 = 18 down, so nothing is cut
    // off.
    Target t(48, 24);
    Canvas canvas(t.r);
    auto font = Font::fromGlyphSheet(sheet, GlyphGrid{}, c.size);
    font->drawLine(canvas, c.text, Vec2(float(origin.x), float(origin.y)), c.color);
    // SDL may queue draw commands, so they have to be flushed before the surface is read directly.
    SDL_RenderFlush(t.r);
    const Image want = expectedPicture(sheet, c.glyphs, origin, font->scale(), {48, 24}, c.ink);
    // Counts each differing pixel but prints only the first three, so a shifted glyph does not
    // flood the output.
    int wrong = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 48; ++x)
        if (!(t.at(x, y) == want.pixel(x, y)) && ++wrong <= 3)
          ADD_FAILURE() << c.what << ": pixel " << x << "," << y << " is " << int(t.at(x, y).r) << ","
                        << int(t.at(x, y).g) << "," << int(t.at(x, y).b) << " want " << int(want.pixel(x, y).r)
                        << "," << int(want.pixel(x, y).g) << "," << int(want.pixel(x, y).b);
    EXPECT_EQ(wrong, 0) << c.what;
  }
}

TEST(BitmapFontDraw, SheetSmallerThanItsLayoutLogsAndDrawsWhatItHas) {
  LogCapture cap;
  // Only the first row (space to '/') is on this picture: 'A' and '?' are not.
  Image sheet = fixtureSheet().crop({0, 0, 96, 8});
  auto font = Font::fromGlyphSheet(sheet, GlyphGrid{}, 8, "cut.png");
  EXPECT_EQ(cap.count("cut.png"), 1u);
  // A character without a glyph keeps its advance: two cells of 6 give 12.
  EXPECT_EQ(font->measure("!A").x, 12.f);
  Target t(24, 10);
  Canvas canvas(t.r);
  font->drawLine(canvas, "!A", {0, 0}, {1, 1, 1, 1});
  SDL_RenderFlush(t.r);
  int lit = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 24; ++x)
      if (t.at(x, y).r > 0) {
        ++lit;
        EXPECT_LT(x, 6) << "only '!' has a glyph";
      }
  // '!' has five inked pixels, a gap and one more. 'A' adds nothing, and neither could a '?' in
  // its place, since that cell is cut off too.
  EXPECT_EQ(lit, 6);
}

TEST(BitmapFontDraw, MissingPictureStillMeasuresAndDrawsNothing) {
  LogCapture cap;
  Font font("/nonexistent/hud.png", 8);
  EXPECT_FALSE(font.isLoaded());
  EXPECT_TRUE(cap.contains("/nonexistent/hud.png"));
  // Layout still gets a usable width from a font whose picture did not load.
  EXPECT_GT(font.measure("abc").x, 0.f);
  Target t(8, 8);
  Canvas canvas(t.r);
  font.drawLine(canvas, "abc", {0, 0}, {1, 1, 1, 1});
}

TEST(BitmapFontLabel, LabelWithThePixelFontHasItsMinimumSize) {
  struct Case {
    std::string text;
    int fontSize;  // 0: the override's own size
    Vec2 min;
  };
  // "A\nBCD" is three cells wide and two lines high, so 3 * 6 = 18 by 2 * 8 = 16.
  const Case cases[] = {
      {"HP 100", 8, {36, 8}},
      {"HP 100", 16, {72, 16}},
      {"A\nBCD", 8, {18, 16}},
      {"\xE6\x97\xA5\xE6\x9C\xAC", 8, {12, 8}},
  };
  const std::string sheet = writeFixtureSheet();
  for (const Case& c : cases) {
    UiFixture f;
    auto* label = f.layer->makeChild<Label>("L", c.text);
    label->setTranslate(false);
    label->setFontOverride(sheet, 8);
    // The rows at 8 leave the label's font size alone and so test the size passed with the
    // override; the row at 16 tests that setFontSize takes precedence over it.
    if (c.fontSize != 8) label->setFontSize(c.fontSize);
    f.frame();
    EXPECT_EQ(label->minimumSize(), c.min) << c.text << " at " << c.fontSize;
  }
}

TEST(ThemeHudFont, LoadsTheSheetAndScalesBySize) {
  Theme th;
  th.setHudFontPath(writeFixtureSheet());
  Font* hud = th.hudFont();
  ASSERT_NE(hud, nullptr);
  EXPECT_TRUE(hud->isGlyphSheet());
  EXPECT_EQ(hud->lineHeight(), 8);
  EXPECT_EQ(th.hudFont(16)->lineHeight(), 16);
  // Asking for size 16 in between must not replace the font of the default size: the same pointer
  // comes back.
  EXPECT_EQ(th.hudFont(), hud);
}

TEST(ThemeHudFont, ShippedSheetIsFoundAndComplete) {
  LogCapture cap;
  // No path is set here, so the theme's own default path is what gets tested.
  Theme th;
  Font* hud = th.hudFont();
  ASSERT_NE(hud, nullptr);
  EXPECT_TRUE(hud->isGlyphSheet()) << th.hudFontPath();
  EXPECT_FALSE(cap.contains("glyphs")) << "the sheet lacks cells of its layout";
}

TEST(ThemeHudFont, MissingSheetLogsOnceAndFallsBackToTheStandardFont) {
  LogCapture cap;
  Theme th;
  th.setHudFontPath("/nonexistent/hud_font.png");
  Font* a = th.hudFont();
  // A second size must fall back as well, but without a second message.
  Font* b = th.hudFont(16);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(a->isGlyphSheet());
  EXPECT_EQ(a->path(), th.fontPath());
  EXPECT_EQ(cap.count("HUD pixel font"), 1u);
}

TEST(ThemeFontFallback, MissingTrueTypeFilesFallBackInOrder) {
  // One real font plays either role in the table, so the machine needs just one TrueType file.
  const std::string realFont = Theme().fontPath();
  if (realFont.empty() || Font::isGlyphSheetPath(realFont)) GTEST_SKIP() << "no TrueType font on this machine";
  const std::string sheet = writeFixtureSheet();
  struct Case {
    const char* what;
    std::string standard, cjk;
    bool useCjk;
    std::string want;
  };
  // The order is the preferred font, then the other system font, then the glyph sheet. useCjk
  // decides which of the two system fonts is preferred, and an empty path counts as missing.
  const Case cases[] = {
      {"standard missing: the Japanese-capable one", "/nonexistent/std.ttf", realFont, false, realFont},
      {"Japanese-capable missing: the standard one", realFont, "/nonexistent/cjk.ttc", true, realFont},
      {"Japanese-capable not found at all", realFont, "", true, realFont},
      {"both missing: the pixel font", "/nonexistent/std.ttf", "/nonexistent/cjk.ttc", false, sheet},
      {"both missing under Japanese too", "", "/nonexistent/cjk.ttc", true, sheet},
  };
  for (const Case& c : cases) {
    LogCapture cap;
    Theme th;
    th.setHudFontPath(sheet);
    th.setSystemFontPaths(c.standard, c.cjk);
    th.setUseCjkFont(c.useCjk);
    EXPECT_EQ(th.fontPath(), c.want) << c.what;
    Font* f = th.font();
    // Requests another size so that the count below proves one message per theme, not one per
    // size.
    th.font(14);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->path(), c.want) << c.what;
    EXPECT_TRUE(f->isLoaded()) << c.what;
    EXPECT_EQ(cap.count("instead"), 1u) << c.what;
  }
}

TEST(ThemeFontFallback, NothingUsableMeasuresAndSaysSo) {
  LogCapture cap;
  Theme th;
  // Without a HUD path the last fallback is gone too, yet font() must still return an object that
  // can measure.
  th.setHudFontPath("");
  th.setSystemFontPaths("/nonexistent/std.ttf", "");
  Font* f = th.font();
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(f->isLoaded());
  EXPECT_GT(f->measure("abc").x, 0.f);
  EXPECT_EQ(cap.count("measured but not drawn"), 1u);
}

TEST(ThemeFontFallback, UnusableControlOverrideUsesTheThemeFont) {
  LogCapture cap;
  UiFixture f;
  f.ui->theme().setHudFontPath(writeFixtureSheet());
  // With both system paths empty the theme font is the fixture sheet, so "abc" has to measure 3 *
  // 6 = 18 by 8.
  f.ui->theme().setSystemFontPaths("", "");
  auto* label = f.layer->makeChild<Label>("L", "abc");
  label->setTranslate(false);
  label->setFontOverride("/nonexistent/override.ttf");
  f.frame();
  EXPECT_EQ(label->minimumSize(), Vec2(18, 8));
  EXPECT_EQ(cap.count("/nonexistent/override.ttf\" unusable"), 1u);
}
