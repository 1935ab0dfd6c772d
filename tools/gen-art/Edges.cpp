// The edge pieces of terrain (res/images/tile_edges.png): see-through cells drawn over a
// solid tile along its open sides, so the ground's outline follows its neighbours instead
// of showing the square grid. Column m is the piece for the set m of open sides (1 top,
// 2 right, 4 bottom, 8 left; column 0 stays empty); row v is its v-th variant. Every
// material takes the same pieces: they only lighten and darken what is under them.
#include "Art.h"

namespace art {
namespace {

constexpr int T = 8;
constexpr int kVariants = 2;

RGBA shade(int alpha) { return {10, 8, 14, uint8_t(alpha)}; }
RGBA light(int alpha) { return {255, 250, 228, uint8_t(alpha)}; }

// How far the rim reaches in along an edge at offset k (0..7): 1, or 2 here and there so
// the line is ragged; the variant moves the bumps.
int rimDepth(int k, int side, int variant) {
  return hashf(k, side * 3 + variant, 907) > 0.72f ? 2 : 1;
}

void drawPiece(Pixmap& p, int ox, int oy, int mask, int variant) {
  const bool top = mask & 1, right = mask & 2, bottom = mask & 4, left = mask & 8;
  for (int k = 0; k < T; ++k) {
    if (top) {
      // A dark outline against the open air, a lit lip just inside.
      p.blend(ox + k, oy, shade(190));
      const int d = rimDepth(k, 0, variant);
      p.blend(ox + k, oy + 1, light(d == 2 ? 90 : 60));
      if (d == 2) p.blend(ox + k, oy + 2, light(25));
    }
    if (bottom) {
      p.blend(ox + k, oy + T - 1, shade(200));
      const int d = rimDepth(k, 2, variant);
      p.blend(ox + k, oy + T - 2, shade(d == 2 ? 90 : 55));
    }
    if (left) {
      p.blend(ox, oy + k, shade(180));
      if (rimDepth(k, 3, variant) == 2) p.blend(ox + 1, oy + k, shade(70));
    }
    if (right) {
      p.blend(ox + T - 1, oy + k, shade(185));
      const int d = rimDepth(k, 1, variant);
      p.blend(ox + T - 2, oy + k, shade(d == 2 ? 70 : 35));
    }
  }
  // Outer corners round off: the corner pixel nearly black, its inner neighbours shaded.
  auto corner = [&](bool a, bool b, int cx, int cy, int dx, int dy) {
    if (!a || !b) return;
    p.blend(ox + cx, oy + cy, shade(200));
    p.blend(ox + cx + dx, oy + cy, shade(90));
    p.blend(ox + cx, oy + cy + dy, shade(90));
    p.blend(ox + cx + dx, oy + cy + dy, shade(60));
  };
  corner(top, left, 0, 0, 1, 1);
  corner(top, right, T - 1, 0, -1, 1);
  corner(bottom, left, 0, T - 1, 1, -1);
  corner(bottom, right, T - 1, T - 1, -1, -1);
}

}  // namespace

bool writeEdgeImage(const std::string& res, Doc& doc) {
  Pixmap p(16 * T, kVariants * T);
  for (int v = 0; v < kVariants; ++v)
    for (int m = 1; m < 16; ++m) drawPiece(p, m * T, v * T, m, v);
  doc.add(
      "### Edge pieces: res/images/tile_edges.png\n\n"
      "128 x 16 pixels: cells of 8 x 8, column m (0-15) the piece for the set m of open sides of a solid "
      "tile (1 top, 2 right, 4 bottom, 8 left; column 0 is empty), row v (0-1) its variant. The tile layers "
      "draw them over the main tiles (game/world/TileEdges.h).\n\n");
  return savePng(p, res + "/images/tile_edges.png");
}

}  // namespace art
