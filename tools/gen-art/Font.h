#pragma once
// The HUD pixel font (5 x 7 glyphs in 6 x 8 cells) and a 3 x 5 face for keycap labels.
#include <string_view>

#include "Pixmap.h"

namespace art {

constexpr int kGlyphW = 5, kGlyphH = 7;
constexpr int kFontCellW = 6, kFontCellH = 8, kFontColumns = 16;

bool glyphPixel(char c, int x, int y);
int textWidth(std::string_view text);
void drawText(Pixmap& p, int x, int y, std::string_view text, RGBA color);
void drawTinyText(Pixmap& p, int x, int y, std::string_view text, RGBA color);
int tinyTextWidth(std::string_view text);

}  // namespace art
