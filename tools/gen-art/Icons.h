#pragma once
// Icon painters shared by the icon, achievement, marker and HUD pictures. Each draws into a
// box of `size` pixels at (x, y).
#include <string>

#include "Pixmap.h"

namespace art {

// Named colours of the built-in blocks, so icons and fragments match their tiles.
RGBA blockColor(const std::string& block);

void iconChunk(Pixmap& p, int x, int y, int size, RGBA mid, uint32_t seed);     // a lump of rock or soil
void iconNugget(Pixmap& p, int x, int y, int size, RGBA host, RGBA ore, uint32_t seed);
void iconGem(Pixmap& p, int x, int y, int size, RGBA c);
void iconCoin(Pixmap& p, int x, int y, int size);
void iconHeart(Pixmap& p, int x, int y, int size, RGBA c);
void iconDrop(Pixmap& p, int x, int y, int size, RGBA c);                         // fuel
void iconShield(Pixmap& p, int x, int y, int size, RGBA c);
void iconGear(Pixmap& p, int x, int y, int size, RGBA c);
void iconArrowDown(Pixmap& p, int x, int y, int size, RGBA c);
void iconFlame(Pixmap& p, int x, int y, int size);
void iconSnowflake(Pixmap& p, int x, int y, int size, RGBA c);
void iconSun(Pixmap& p, int x, int y, int size);
void iconLeaf(Pixmap& p, int x, int y, int size);

// 16 x 16 hand-drawn pictures by name: "pickaxe", "hammer", "wrench", "flask", "rocket",
// "house", "skull", "bomb", "jetpack", "flag", "bag", "crosshair", "person", "trophy",
// "cross", "box_in", "lock", "blaster", "drill", "lamp", "scanner", "boss". Returns false for
// an unknown name.
bool iconPicture(Pixmap& p, int x, int y, const std::string& name);

}  // namespace art
