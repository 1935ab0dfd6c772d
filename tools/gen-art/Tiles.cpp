// The block tile sheet "tileset": every block's pictures at 8 pixels per cell, grouped by
// block, one row per light level (0 open, 1 enclosed, 2 deep inside rock).
//
// Terrain pictures share one base texture per material that repeats every 8 pixels, so any
// two pictures of a material join without a seam; the variants differ only inside a
// one-pixel border, and pairs and squares carry one larger feature across their cells.
#include <cstdio>
#include <functional>
#include <sstream>

#include "Art.h"

namespace art {
namespace {

// Builds the list of groups first and paints later: each Group carries the entries that describe
// its cells and a closure that draws them. writeTileset() packs the groups into bands of three
// rows, runs the closures at the places found and prints the entries with the same offsets.
// Pictures are made of shade numbers, which ramp() and its like turn into colours from a
// seven-step ramp, shifted darker by light level. The order of the groups decides their cells, so
// it is part of the sheet's contract with whoever cuts it.
constexpr int kCols = 40;  // cells across the sheet (320 pixels)
// Pixels per cell and also the period of the base texture. stoneAt() and the noise calls hold
// literal 4s and 8s that depend on it, so it cannot be changed alone.
constexpr int T = 8;

// The style selects the formula in baseShade(); the colours come from the material's ramp.
enum class Style { Rock, Slate, Dense, Sandstone, Basalt, Permafrost, Dirt, Sand, Snow, Ice, Ash, Rubble };
enum class Special { Fossil, Crystal, Ember, Bubble, Root, Bone };

// Make one with mat(): ramp() indexes the colour list without a check for an empty one.
struct Material {
  Style style;
  RGBA mid;
  // Drives the stones, the grain and the noise, so two materials with the same style and seed have
  // the same pattern in different colours.
  uint32_t seed;
  Special special;
  RGBA accent;  // colour of the special feature
  // Contrast of the ramp: below 1 the steps lie closer together, as for snow.
  float spread = 1.0f;
  std::vector<RGBA> ramp;
};

Material mat(Style s, int mid, uint32_t seed, Special sp, int accent, float spread = 1.0f) {
  Material m{s, rgb(mid), seed, sp, rgb(accent), spread, {}};
  m.ramp = makeRamp(m.mid, spread);
  return m;
}

// Shade 1 in the open is the material's own colour, index 1 + 2 - 0 = 3. Shades 0 to 4 use indices
// 2 to 6 at light 0 and 0 to 4 at light 2, so a cell deep in rock loses two steps and none of its
// contrast steps merge.
RGBA ramp(const Material& m, int k, int light) {
  return m.ramp[size_t(std::clamp(k + 2 - light, 0, 6))];
}

// Periodic Worley stones: four feature points on an 8 x 8 torus.
struct Stone {
  // Distances to the nearest and second nearest feature point, and the offset from the nearest
  // point to the pixel. Where d1 and d2 are almost equal the pixel lies on the seam between two
  // stones.
  float d1, d2, ox, oy;
};
// `cells` counts the points per axis, so 2 gives four stones and 3 gives nine. Coordinates may lie
// outside the cell, as they are wrapped.
Stone stoneAt(int x, int y, uint32_t seed, int cells = 2) {
  Stone s{99, 99, 0, 0};
  // Box size per feature point: 4 pixels for two per axis, about 2.67 for three.
  float cs = float(T) / float(cells);
  for (int cy = 0; cy < cells; ++cy)
    for (int cx = 0; cx < cells; ++cx) {
      // Places the point at random in its box but half a pixel from the edges: with two boxes the
      // second one gives 4.5 to 7.5. That keeps neighbouring points from falling together.
      float fx = cx * cs + 0.5f + hashf(cx, cy, seed) * (cs - 1.0f);
      float fy = cy * cs + 0.5f + hashf(cx, cy, seed + 7) * (cs - 1.0f);
      float dx = float(wrap(x, T)) + 0.5f - fx, dy = float(wrap(y, T)) + 0.5f - fy;
      // Takes the shorter way around the torus. A pixel at 7.5 and a point at 0.5 are 7 apart,
      // which becomes -1, so a stone continues across the cell's edge.
      if (dx > 4) dx -= 8;
      if (dx < -4) dx += 8;
      if (dy > 4) dy -= 8;
      if (dy < -4) dy += 8;
      float d = std::sqrt(dx * dx + dy * dy);
      // The old nearest distance moves down to second place before it is replaced; without that d2
      // would be too large and seams would vanish.
      if (d < s.d1) {
        s.d2 = s.d1;
        s.d1 = d;
        s.ox = dx;
        s.oy = dy;
      } else if (d < s.d2) {
        s.d2 = d;
      }
    }
  return s;
}

// Shade index 0..4 of a material's base texture at a pixel; period 8 in both axes.
int baseShade(const Material& m, int x, int y) {
  // All patterns below use the wrapped position or pass through stoneAt(), which wraps too. An
  // unwrapped coordinate here would break the joins between cells.
  int wx = wrap(x, T), wy = wrap(y, T);
  float grain = hashf(wx, wy, m.seed + 101);
  // Half a pixel per step makes the noise period of 4 equal to 8 pixels.
  float soft = periodicNoise(wx * 0.5f, wy * 0.5f, 4, m.seed + 3);
  switch (m.style) {
    case Style::Rock:
    case Style::Sandstone:
    case Style::Permafrost: {
      // Nine small stones with soft shading: a few large lit stones per cell read as a
      // grid of dots once the cell repeats over a wall of rock.
      Stone s = stoneAt(x, y, m.seed, 3);
      // Broken crack lines read as natural rock; unbroken ones as masonry.
      if (s.d2 - s.d1 < 0.45f) return grain > 0.45f ? 1 : 2;
      // Positive on the upper left of a stone, negative on the lower right. The added 1.2 avoids a
      // division by zero at the feature point and softens the light near it.
      float lit = -(s.ox + s.oy) / (s.d1 + 1.2f);
      float v = 2.3f + lit * 0.45f + (soft - 0.5f) * 1.5f + (grain - 0.5f) * 0.8f;
      // Two lighter rows, 2 and 6, suggest bedding. Being four apart they stay evenly spaced when
      // cells are stacked.
      if (m.style == Style::Sandstone && (wy == 2 || wy == 6) && grain > 0.3f) v += 0.6f;
      return std::clamp(int(std::lround(v)), 1, 4);
    }
    case Style::Slate: {
      // Layered: bands slanting gently, with fine cleavage lines.
      int band = wrap(wy + (wx >= 4 ? 1 : 0), 4);
      // The dark line lies on rows 0 and 4 in the left half and on rows 3 and 7 in the right half,
      // which gives the slant. Low grain values leave gaps in it.
      if (band == 0 && grain > 0.25f) return 1;
      float v = 2.4f + (soft - 0.5f) * 1.4f + (grain - 0.5f) * 0.8f + (band == 1 ? 0.6f : 0.0f);
      return std::clamp(int(std::lround(v)), 1, 4);
    }
    case Style::Dense:
    case Style::Basalt: {
      Stone s = stoneAt(x, y, m.seed, 2);
      // Seams take shade 0, one step darker than the darkest in the rock styles, so the stones
      // look tightly set.
      if (s.d2 - s.d1 < 0.45f) return 0;
      // Only the vertical offset counts here: the upper part of a stone is a little lighter,
      // without the side light of common rock.
      float v = 1.8f + (soft - 0.5f) * 1.2f + (grain - 0.5f) * 0.5f - s.oy * 0.12f;
      // A rare glint. It replaces v before the clamp, so it still ends as shade 4.
      if (grain > 0.965f) v = 4;
      return std::clamp(int(std::lround(v)), 1, 4);
    }
    case Style::Rubble: {
      Stone s = stoneAt(x, y, m.seed, 2);
      // Twice the seam width of the solid styles; the wide dark gaps are what make the rock look
      // broken apart.
      if (s.d2 - s.d1 < 0.9f) return 0;
      float lit = -(s.ox + s.oy) / (s.d1 + 0.5f);
      return std::clamp(int(std::lround(2.3f + lit * 1.2f + (grain - 0.5f) * 0.6f)), 1, 4);
    }
    case Style::Dirt: {
      float v = 2.0f + (soft - 0.5f) * 2.0f + (grain - 0.5f) * 1.2f;
      // Single bright and dark grains override the smooth value at both ends of the grain range.
      if (grain > 0.93f) v = 4;
      if (grain < 0.05f) v = 0;
      return std::clamp(int(std::lround(v)), 0, 4);
    }
    case Style::Sand: {
      // One sine wave across the 8 columns (0.785398 is a quarter of pi). After rounding it shifts
      // the layers in columns 2 and 6 alone.
      float wave = std::sin((wx + wy * 0.0f) * 0.785398f) * 0.5f;
      // Counts in half rows, so values 0 and 1 mark the dark layers: rows 0 and 4, but rows 1 and
      // 5 in column 6, where the shift is -1.
      int strata = wrap(wy * 2 + int(std::lround(wave)), 8);
      float v = 2.5f + (soft - 0.5f) * 1.0f + ((strata == 0 || strata == 1) ? -0.8f : 0.0f) +
                ((grain > 0.5f) == ((wx + wy) % 2 == 0) ? 0.35f : -0.2f);
      if (grain > 0.95f) v = 1;
      return std::clamp(int(std::lround(v)), 1, 4);
    }
    case Style::Snow: {
      float v = 3.0f + (soft - 0.5f) * 1.6f + (grain - 0.5f) * 0.5f;
      // 4.4 rounds to 4, a sparkle at the brightest shade.
      if (grain > 0.97f) v = 4.4f;
      return std::clamp(int(std::lround(v)), 1, 4);
    }
    case Style::Ice: {
      // Marks the diagonal where wx + wy is a multiple of 8. A bright line with a softer one
      // beside it runs on through neighbouring cells because the sum has the same period as the
      // texture.
      int diag = wrap(wx + wy, 8);
      float v = 2.3f + (soft - 0.5f) * 1.4f + (diag == 0 ? 1.2f : diag == 1 ? 0.5f : 0.0f) +
                (grain - 0.5f) * 0.3f;
      return std::clamp(int(std::lround(v)), 1, 4);
    }
    case Style::Ash: {
      float v = 1.8f + (soft - 0.5f) * 1.8f + (grain - 0.5f) * 1.0f;
      // The upper limit of 3 keeps ash dull; the bright points come from the glow in fillBase().
      return std::clamp(int(std::lround(v)), 0, 3);
    }
  }
  // Reached just for a value outside the enum, since each style above returns.
  return 2;
}

// w and h may span several cells, and the texture then repeats. The glow is painted after the base
// with colours that bypass the ramp, so it stays bright in the dark rows. Its threshold falls from
// 0.975 to 0.955 between light 0 and 2, so more pixels pass it.
void fillBase(Pixmap& t, const Material& m, int light, int w, int h) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t.set(x, y, ramp(m, baseShade(m, x, y), light));
  // Ash glows here and there, more of it deeper down.
  if (m.style == Style::Ash || m.style == Style::Basalt)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (hashf(wrap(x, T), wrap(y, T), m.seed + 55) > 0.975f - 0.01f * light)
          t.set(x, y, mix(rgb(0xff7a2a), rgb(0xffd25a), hashf(x, y, 9)));
}

// A small stone or clod inside the border: light top-left, shadow bottom-right.
void pebble(Pixmap& t, const Material& m, int light, int x, int y, int w, int h) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      // A 3 x 2 pebble comes out as shades 4 3 1 over 1 1 1. One of 2 x 2 has a single lit pixel
      // and three in shadow.
      int k = (i + j == 0) ? 4 : (i == w - 1 || j == h - 1) ? 1 : 3;
      t.set(x + i, y + j, ramp(m, k, light));
    }
}

// Descends about one row for two columns: a length of 4 sets rows y, y + 1, y + 1 and y + 2. The
// caller picks start and length so that it stays inside the border.
void crack(Pixmap& t, const Material& m, int light, int x, int y, int len, int dir) {
  for (int k = 0; k < len; ++k) t.set(x + k * dir, y + k / 2 + (k % 2), ramp(m, 0, light));
}

// Drawn over a finished base. All six pictures stay within pixels 1 to 6, which leaves the border
// free to join the neighbours. The accent is scaled by 1, 0.82 and 0.64 over the light levels,
// while the white and yellow highlights keep their strength.
void specialFeature(Pixmap& t, const Material& m, int light, uint32_t seed) {
  RGBA a = scale(m.accent, 1.0f - 0.18f * light);
  RGBA dark = scale(m.accent, 0.55f - 0.1f * light);
  switch (m.special) {
    case Special::Fossil:  // a small spiral shell
      drawAscii(t, 1, 1, "..aa..|.a..a.|a.aa.a|a.a..a|.a..a.|..dd..", {{'a', a}, {'d', dark}});
      break;
    case Special::Crystal:
      drawAscii(t, 2, 1, "..w.|.aa.|.aad|aaad|.ad.|..d.", {{'a', a}, {'d', dark}, {'w', rgb(0xffffff)}});
      break;
    case Special::Ember:
      drawAscii(t, 1, 2, "..a...|.aya..|..ayd.|...dd.", {{'a', a}, {'y', rgb(0xffe070)}, {'d', dark}});
      break;
    case Special::Bubble:
      drawAscii(t, 2, 2, ".aa.|a.wa|a..a|.aa.", {{'a', a}, {'w', rgb(0xffffff)}});
      t.set(5, 5, a);
      break;
    case Special::Root:
      drawAscii(t, 1, 1, "a.....|.a..a.|..aa..|..a.a.|.a...a|a.....", {{'a', a}});
      break;
    case Special::Bone:
      drawAscii(t, 1, 2, "a....a|.aaaa.|.aaaa.|a....a", {{'a', a}});
      break;
  }
  (void)seed;
}

// Redraws the inside of a picture (all but its one-pixel border) with the material's
// texture under another seed, so that variants of a block differ in more than one pebble
// and a repeated cell does not show as a pattern.
void reseedInside(Pixmap& t, const Material& m, int light, uint32_t salt, int w, int h) {
  // Copies the material to change the seed alone; the ramp is the same, so the new pattern has the
  // old colours. Glowing pixels of ash and basalt inside the border are painted over.
  Material other = m;
  other.seed = m.seed + salt;
  for (int y = 1; y < h - 1; ++y)
    for (int x = 1; x < w - 1; ++x) t.set(x, y, ramp(m, baseShade(other, x, y), light));
}

// Expects fillBase() to have run on t: variant 0 adds nothing, and the others rely on the border
// it left.
void plainVariant(Pixmap& t, const Material& m, int light, int v) {
  uint32_t s = m.seed * 31 + uint32_t(v) * 977;
  // The salts 1000 and 2000 differ from the 3000 and 4000 used for pairs and squares, so no two of
  // these pictures share their inside pattern by design.
  if (v > 0) reseedInside(t, m, light, 1000u * uint32_t(v), T, T);
  // Both start positions are 2 to 4. A pebble up to 3 wide then ends at pixel 6 at the latest,
  // inside the border.
  int px = 2 + int(hash3(v, 1, s) % 3), py = 2 + int(hash3(v, 2, s) % 3);
  switch (v) {
    case 0: break;  // the bare texture is the most common picture
    case 1:
      pebble(t, m, light, px, py, 2 + int(hash3(v, 3, s) % 2), 2);
      break;
    case 2:
      // Loose ground gets two clods where solid rock gets a crack.
      if (m.style == Style::Snow || m.style == Style::Sand || m.style == Style::Dirt) {
        pebble(t, m, light, px, py, 2, 2);
        // Moves the second clod away from the first and wraps it into 1 to 5, so its 2 pixels end
        // at 6 or before. From px = py = 2 it lands at (1, 5).
        pebble(t, m, light, 1 + (px + 3) % 5, 1 + (py + 2) % 5, 1 + 1, 1 + 1);
      } else {
        // Starting one pixel further up and left lets the 4 pixel crack end at column 6 or before.
        crack(t, m, light, px - 1, py - 1, 4, 1);
      }
      break;
  }
}

// A wide slab across a pair, or a boulder across a square; both keep a one-pixel border.
void wideFeature(Pixmap& t, const Material& m, int light, int w, int h) {
  // An embedded stone, elongated across a pair, round across a square.
  float cx = w * 0.5f, cy = h * 0.5f, rx = w * 0.5f - 1.6f, ry = h == T ? 2.9f : 5.6f;
  // Skips the border pixels, so the outer edge still matches plain cells. The inner edge between
  // the halves is drawn across, which is why a pair or square has to be used whole.
  for (int y = 1; y < h - 1; ++y)
    for (int x = 1; x < w - 1; ++x) {
      // Offsets are divided by the radii, so a distance of 1 is the edge of the ellipse whether
      // the picture is a pair or a square.
      float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
      // A lumpy outline, shadowed only on its lower right: a full dark ring around a round
      // stone on every square reads as a dot pattern across the rock.
      float d = std::sqrt(dx * dx + dy * dy) + (hashf(x, y, m.seed + 21) - 0.5f) * 0.3f;
      if (d > 1.05f) continue;
      // In this ring only the lower right is darkened; elsewhere the base texture shows through
      // and the stone blends into the rock.
      if (d > 0.88f) {
        if (dx + dy > 0.3f) t.set(x, y, ramp(m, 1, light));
        continue;
      }
      float lit = -(dx + dy);
      // Light from the upper left with a little noise. The clamp leaves shade 0 for the crack.
      int k = std::clamp(int(std::lround(2.4f + lit * 0.8f + (hashf(x, y, m.seed + 9) - 0.5f) * 0.8f)), 1, 4);
      t.set(x, y, ramp(m, k, light));
    }
  // A crack across the stone.
  if (h == T) {
    // Steps one column right for two rows down: (10, 3), (10, 4), (11, 5).
    for (int k = 0; k < 3; ++k) t.set(10 + k / 2, 3 + k, ramp(m, 0, light));
  } else {
    for (int k = 0; k < 4; ++k) t.set(9 + k / 2, 6 + k, ramp(m, 0, light));
  }
}

// One cell of a group as the document lists it. The column and row are relative to the group's
// corner; writeTileset() adds the position.
struct Entry {
  int col;
  int row;  // 0..2 (light) for most blocks
  std::string fit;
  std::string what;
};

// A block's cells, three rows high. `entries` and `paint` must agree on what lies where; nothing
// compares them, so change both together.
struct Group {
  std::string name;
  std::string note;
  // In cells, at most kCols: packing starts a new band for a group that is too wide for the rest
  // of the row, but does not split one.
  int width;
  std::vector<Entry> entries;
  // gx and gy count cells, not pixels. The closures run after the function that made them has
  // returned, so they must capture by value.
  std::function<void(Pixmap&, int gx, int gy)> paint;
};

// Indexed by column, in step with what[] and with the order in which terrainGroup() paints: three
// plain, one special, two halves of a pair, four quarters of a square.
const char* kFullFits[10] = {"", "", "", "s", "l", "r", "tl", "tr", "bl", "br"};

// Ten columns by three light levels, the layout shared by solid blocks and their broken variants.
Group terrainGroup(std::string name, std::string note, const Material& m) {
  Group g{std::move(name), std::move(note), 10, {}, nullptr};
  const char* what[10] = {"plain", "plain, pebble", "plain, crack or clods", "special",
                          "pair left", "pair right", "square top-left", "square top-right",
                          "square bottom-left", "square bottom-right"};
  for (int l = 0; l < 3; ++l)
    for (int c = 0; c < 10; ++c) g.entries.push_back({c, l, kFullFits[c], what[c]});
  // Copies the material, which is a local variable of buildGroups().
  g.paint = [m](Pixmap& sheet, int gx, int gy) {
    for (int l = 0; l < 3; ++l) {
      int y = (gy + l) * T;
      for (int v = 0; v < 3; ++v) {
        // Each picture gets its own small pixmap, so the features can work in coordinates from 0
        // and the sheet is touched by the blit alone.
        Pixmap t(T, T);
        fillBase(t, m, l, T, T);
        plainVariant(t, m, l, v);
        sheet.blit(t, 0, 0, T, T, (gx + v) * T, y);
      }
      Pixmap s(T, T);
      // The special cell keeps the base texture unchanged around its feature, with no reseeding.
      fillBase(s, m, l, T, T);
      specialFeature(s, m, l, m.seed);
      sheet.blit(s, 0, 0, T, T, (gx + 3) * T, y);
      // Painted as one 16 x 8 picture, so the stone runs unbroken from column 4 into column 5.
      Pixmap pr(2 * T, T);
      fillBase(pr, m, l, 2 * T, T);
      reseedInside(pr, m, l, 3000u, 2 * T, T);
      wideFeature(pr, m, l, 2 * T, T);
      sheet.blit(pr, 0, 0, 2 * T, T, (gx + 4) * T, y);
      // The 16 x 16 picture is cut into quarters laid side by side in one row, since the rows
      // below belong to the other light levels.
      Pixmap sq(2 * T, 2 * T);
      fillBase(sq, m, l, 2 * T, 2 * T);
      reseedInside(sq, m, l, 4000u, 2 * T, 2 * T);
      wideFeature(sq, m, l, 2 * T, 2 * T);
      sheet.blit(sq, 0, 0, T, T, (gx + 6) * T, y);
      sheet.blit(sq, T, 0, T, T, (gx + 7) * T, y);
      sheet.blit(sq, 0, T, T, T, (gx + 8) * T, y);
      sheet.blit(sq, T, T, T, T, (gx + 9) * T, y);
    }
  };
  return g;
}

// Ore: the host rock with specks of the ore's colour.
Group oreGroup(std::string name, std::string note, const Material& host, int oreHex, uint32_t seed) {
  // Four columns: three with specks and one with a large crystal.
  Group g{std::move(name), std::move(note), 4, {}, nullptr};
  for (int l = 0; l < 3; ++l) {
    for (int c = 0; c < 3; ++c) g.entries.push_back({c, l, "", "plain, specks"});
    g.entries.push_back({3, l, "s", "special, a large crystal"});
  }
  // A spread above 1 gives the ore stronger contrast than most hosts, so that specks stand out.
  std::vector<RGBA> ore = makeRamp(rgb(oreHex), 1.2f);
  g.paint = [host, ore, seed](Pixmap& sheet, int gx, int gy) {
    for (int l = 0; l < 3; ++l) {
      // Same shift as ramp(), applied to the ore's colours: it darkens along with its host.
      auto oc = [&](int k) { return ore[size_t(std::clamp(k + 2 - l, 0, 6))]; };
      for (int v = 0; v < 4; ++v) {
        Pixmap t(T, T);
        fillBase(t, host, l, T, T);
        if (v < 3) {
          // 3, 4 and 3 clusters for the three variants.
          int n = 3 + v % 2;
          for (int k = 0; k < n; ++k) {
            // A start of 1 to 5 keeps the 2 x 2 cluster inside the border, which stays pure host
            // texture. Ore cells therefore join the plain rock around them without a seam.
            int x = 1 + int(hash3(v, k, seed) % 5), y = 1 + int(hash3(k, v, seed + 1) % 5);
            t.set(x, y, oc(4));
            t.set(x + 1, y, oc(3));
            t.set(x, y + 1, oc(2));
            t.set(x + 1, y + 1, oc(1));
            // Half of the hash values add a fifth pixel, above the cluster or, when y is 1 and
            // that would touch the border, below it at y + 2.
            if (hash3(k, k, seed + v) % 2) t.set(x + 1, y - 1 < 1 ? y + 2 : y - 1, oc(3));
          }
        } else {
          drawAscii(t, 1, 1, "..hw..|.hmmd.|hmmmdd|.mmdd.|..dd..|......",
                    {{'w', rgb(0xffffff)}, {'h', oc(4)}, {'m', oc(3)}, {'d', oc(1)}});
          // Two loose chips at the foot of the crystal.
          t.set(6, 5, oc(3));
          t.set(1, 6, oc(2));
        }
        sheet.blit(t, 0, 0, T, T, (gx + v) * T, (gy + l) * T);
      }
    }
  };
  return g;
}

// Back walls: plain pictures, the border decorations c1 to c4, and c1 to c3 drawn the other
// way up for a block that serves as a biome's second wall kind (its border runs against the
// first kind with flips inverted).
// The two plain back walls of row 0 (`backTile1`, `backTile2`).
constexpr int kBack1Mid = 0x3e3430, kBack2Mid = 0x343a46;
// Shared by row 0 and by the underlay in backGroup(). If the two used different seeds, the
// second-kind pieces would not match the plain wall around them.
constexpr uint32_t kBack1Seed = 61, kBack2Seed = 62;

// Darker and with less contrast than a terrain ramp, so walls recede behind the blocks in front.
std::vector<RGBA> backRamp(int mid) { return makeRamp(scale(rgb(mid), 0.82f), 0.7f); }

// Gives 0 to 3, one shade fewer than terrain. The stones, noise and grain all have a period of 8,
// so plain wall cells join in both directions.
int backShade(int x, int y, uint32_t seed) {
  Stone s = stoneAt(x, y, seed);
  if (s.d2 - s.d1 < 0.5f) return 0;
  float v = 1.6f + (periodicNoise(wrap(x, T) * 0.5f, wrap(y, T) * 0.5f, 4, seed) - 0.5f) * 1.2f -
            (s.ox + s.oy) * 0.08f + (hashf(wrap(x, T), wrap(y, T), seed + 4) - 0.5f) * 0.5f;
  return std::clamp(int(std::lround(v)), 1, 3);
}

// ox and oy are pixels on the target. The shade is taken from the position inside the cell, so the
// texture is the same wherever it is placed.
void backPlain(Pixmap& p, int ox, int oy, const std::vector<RGBA>& r, int light, uint32_t seed, int variant) {
  for (int y = 0; y < T; ++y)
    for (int x = 0; x < T; ++x) {
      int k = backShade(x, y, seed);
      // The hollow is 4 x 3 pixels: its top row takes the darkest shade as a cast shadow, the two
      // rows below are one step darker than the wall.
      if (variant == 1 && x >= 2 && x <= 5 && y >= 3 && y <= 5) k = (y == 3) ? 0 : std::max(0, k - 1);
      p.set(ox + x, oy + y, r[size_t(std::clamp(k + 2 - light, 0, 6))]);
    }
}

// Edge lip: `depth` pixel rows of wall that reach into the open cell, ragged at the tip.
Pixmap backPiece(const std::vector<RGBA>& r, int light, uint32_t seed, const std::string& fit, int accentHex) {
  // Paints a full wall cell in t and copies over the pixels that belong to the piece. The rest of
  // `out` stays transparent, which the rim test for c2 depends on.
  Pixmap t(T, T);
  backPlain(t, 0, 0, r, light, seed, 0);
  // Corresponds to shade 3, the brightest that backShade() returns, so the edge stands out from
  // the wall at each light level.
  RGBA rim = r[size_t(std::clamp(5 - light, 0, 6))];
  Pixmap out(T, T);
  if (fit == "c1") {  // lip along the bottom of the cell, wall below
    for (int x = 0; x < T; ++x) {
      // Halving x makes the tip change in steps two pixels wide; the depth is 2 or 3 rows.
      int depth = 2 + int(hash3(x / 2, 0, seed) % 2);
      for (int y = T - depth; y < T; ++y) out.set(x, y, t.get(x, y));
      // The rim replaces the topmost wall pixel of the column.
      out.set(x, T - depth, rim);
    }
  } else if (fit == "c2") {  // wall cell with its bottom-right corner worn away
    for (int y = 0; y < T; ++y)
      for (int x = 0; x < T; ++x) {
        // Keeps a quarter disc around (1.5, 1.5) plus the first two rows and columns, so the top
        // and left edges meet the next wall at full length. Pixel (5, 5) gives 24.5 and stays, (6,
        // 5) gives 32.5 and goes.
        float dx = float(x) - 1.5f, dy = float(y) - 1.5f;
        if (x < 2 || y < 2 || dx * dx + dy * dy < 30.0f) out.set(x, y, t.get(x, y));
      }
    // A kept pixel with an open neighbour to the right or below becomes rim. The limits on x + 1
    // and y + 1 stop the cell's own edge from counting as open. Changing pixels during the scan is
    // harmless, as the test looks at alpha alone.
    for (int y = 0; y < T; ++y)
      for (int x = 0; x < T; ++x)
        if (out.get(x, y).a && ((!out.get(x + 1, y).a && x + 1 < T) || (!out.get(x, y + 1).a && y + 1 < T)))
          out.set(x, y, rim);
  } else if (fit == "c3") {  // lip along the right side, wall to the right
    for (int y = 0; y < T; ++y) {
      // The c1 lip turned on its side: the depth changes every two rows, and another seed gives it
      // a different outline.
      int depth = 2 + int(hash3(0, y / 2, seed + 1) % 2);
      for (int x = T - depth; x < T; ++x) out.set(x, y, t.get(x, y));
      out.set(T - depth, y, rim);
    }
  } else {  // c4: the wall with a root, a crystal or a hole
    // Any fit other than c1 to c3 ends here. The seed chooses between the two ornaments.
    out = t;
    RGBA a = scale(rgb(accentHex), 1.0f - 0.2f * light);
    RGBA d = scale(rgb(accentHex), 0.55f - 0.1f * light);
    if (hash3(1, 1, seed) % 2)
      drawAscii(out, 1, 1, "...a..|..a...|..aa..|.a..a.|.a....|a.....", {{'a', a}});
    else
      drawAscii(out, 2, 2, ".a..|aad.|.dd.|....", {{'a', a}, {'d', d}});
  }
  return out;
}

// Returns a mirrored copy; row y moves to height - 1 - y, so a lip at the bottom ends up at the
// top.
Pixmap flippedY(const Pixmap& p) {
  Pixmap o(p.width(), p.height());
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < p.width(); ++x) o.set(x, p.height() - 1 - y, p.get(x, y));
  return o;
}
// Used together with flippedY() it moves the worn corner of c2 from the bottom right to the top
// left.
Pixmap flippedX(const Pixmap& p) {
  Pixmap o(p.width(), p.height());
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < p.width(); ++x) o.set(p.width() - 1 - x, y, p.get(x, y));
  return o;
}

// Ten columns: two plain, the pieces c1 to c3, two scatter cells and the three second-kind forms.
Group backGroup(std::string name, std::string note, int mid, uint32_t seed, int accent) {
  Group g{std::move(name), std::move(note), 10, {}, nullptr};
  const char* fits[10] = {"", "", "c1", "c2", "c3", "c4", "c4", "c1", "c2", "c3"};
  const char* what[10] = {"plain", "plain, hollow", "edge lip (wall below)", "corner (bottom-right worn)",
                          "side lip (wall to the right)", "scatter", "scatter",
                          "edge lip, second-kind form (on first-kind wall, lip at top)",
                          "corner, second-kind form (top-left worn to first-kind wall)",
                          "side lip, second-kind form (on first-kind wall, lip at left)"};
  for (int l = 0; l < 3; ++l)
    for (int c = 0; c < 10; ++c) g.entries.push_back({c, l, fits[c], what[c]});
  g.paint = [mid, seed, accent](Pixmap& sheet, int gx, int gy) {
    auto r = backRamp(mid);
    for (int l = 0; l < 3; ++l) {
      int y = (gy + l) * T;
      // The plain cells are written straight to the sheet, so the position is given in pixels.
      backPlain(sheet, gx * T, y, r, l, seed, 0);
      backPlain(sheet, (gx + 1) * T, y, r, l, seed, 1);
      sheet.blit(backPiece(r, l, seed, "c1", accent), 0, 0, T, T, (gx + 2) * T, y);
      sheet.blit(backPiece(r, l, seed, "c2", accent), 0, 0, T, T, (gx + 3) * T, y);
      sheet.blit(backPiece(r, l, seed, "c3", accent), 0, 0, T, T, (gx + 4) * T, y);
      sheet.blit(backPiece(r, l, seed, "c4", accent), 0, 0, T, T, (gx + 5) * T, y);
      // The next seed changes the wall texture too and may pick the other ornament.
      sheet.blit(backPiece(r, l, seed + 1, "c4", accent), 0, 0, T, T, (gx + 6) * T, y);
      // Second-kind forms replace a first-kind wall cell (or sit on one), so what the lip or
      // the worn corner leaves open shows the first kind's plain wall, not the sky.
      auto onFirstKind = [&](const Pixmap& piece) {
        // Starts from the first kind's plain wall at the same light level and blends the piece
        // over it, so transparent pixels show that wall.
        Pixmap under(T, T);
        backPlain(under, 0, 0, backRamp(kBack1Mid), l, kBack1Seed, 0);
        under.blitBlend(piece, 0, 0);
        return under;
      };
      sheet.blit(onFirstKind(flippedY(backPiece(r, l, seed, "c1", accent))), 0, 0, T, T, (gx + 7) * T, y);
      sheet.blit(onFirstKind(flippedX(flippedY(backPiece(r, l, seed, "c2", accent)))), 0, 0, T, T, (gx + 8) * T, y);
      sheet.blit(onFirstKind(flippedX(backPiece(r, l, seed, "c3", accent))), 0, 0, T, T, (gx + 9) * T, y);
    }
  };
  return g;
}

// Decorations: sprites on transparent cells. "yt" stands on the cell below (touches the
// bottom row), "yb" hangs from the cell above (touches the top row).
Group decoGroup(std::string name, std::string note, std::string fit, std::vector<std::string> arts,
                std::vector<PaletteEntry> pal) {
  // The number of pictures is the group's width, so adding one shifts the groups packed after it.
  int n = int(arts.size());
  Group g{std::move(name), std::move(note), n, {}, nullptr};
  for (int l = 0; l < 3; ++l)
    for (int c = 0; c < n; ++c) g.entries.push_back({c, l, fit, "decoration " + std::to_string(c + 1)});
  g.paint = [arts, pal](Pixmap& sheet, int gx, int gy) {
    for (int l = 0; l < 3; ++l) {
      // A fresh copy for each light level; scaling the palette in place would darken it
      // cumulatively.
      std::vector<PaletteEntry> p = pal;
      for (auto& e : p) {
        float f = 1.0f - 0.2f * l;
        // The key letter decides how fast a colour fades: 'g' and 'y' lose 5% per level, others
        // 20%. Choose letters in new palettes with that in mind.
        e.color = (e.key == 'g' || e.key == 'y') ? scale(e.color, 1.0f - 0.05f * l) : scale(e.color, f);
      }
      // Drawn directly on the sheet, which is still empty in these cells, so the '.' pixels remain
      // transparent.
      for (size_t c = 0; c < arts.size(); ++c) drawAscii(sheet, (gx + int(c)) * T, (gy + l) * T, arts[c], p);
    }
  };
  return g;
}

// Placed blocks and special blocks: a few hand-drawn pictures per light level.
Group spriteGroup(std::string name, std::string note, std::vector<std::string> arts,
                  std::vector<PaletteEntry> pal, std::string what = "plain") {
  // `what` is numbered per picture in the document, as "plain 1" and "plain 2".
  int n = int(arts.size());
  Group g{std::move(name), std::move(note), n, {}, nullptr};
  for (int l = 0; l < 3; ++l)
    for (int c = 0; c < n; ++c) g.entries.push_back({c, l, "", what + " " + std::to_string(c + 1)});
  g.paint = [arts, pal](Pixmap& sheet, int gx, int gy) {
    for (int l = 0; l < 3; ++l) {
      std::vector<PaletteEntry> p = pal;
      // 'y' and 'R' are left at full strength, which keeps lamps and warning marks bright in the
      // dark; the rest lose 17% per level.
      for (auto& e : p)
        if (e.key != 'y' && e.key != 'R') e.color = scale(e.color, 1.0f - 0.17f * l);
      for (size_t c = 0; c < arts.size(); ++c) drawAscii(sheet, (gx + int(c)) * T, (gy + l) * T, arts[c], p);
    }
  };
  return g;
}

// Each push claims the next free cells, so inserting, removing or widening a group moves those
// behind it. Add new ones at the end.
std::vector<Group> buildGroups() {
  std::vector<Group> gs;
  // Rock, in rising hardness.
  Material soft = mat(Style::Rock, 0x9a7b5c, 11, Special::Fossil, 0xe8dcc0);
  // The values are repeated in writeTileset() for the default tile; change both together.
  Material rock = mat(Style::Rock, 0x7a7570, 12, Special::Bone, 0xd8d0bc);
  Material hard = mat(Style::Slate, 0x56607a, 13, Special::Crystal, 0x8ad8ff);
  Material dense = mat(Style::Dense, 0x3e3448, 14, Special::Crystal, 0xc070ff, 0.9f);
  // Four groups of ten columns fill a band of 40 exactly.
  gs.push_back(terrainGroup("rock_soft", "soft rock (hardness 1), meadow underground", soft));
  gs.push_back(terrainGroup("rock", "common rock (hardness 2)", rock));
  gs.push_back(terrainGroup("rock_hard", "hard slate (hardness 4)", hard));
  gs.push_back(terrainGroup("rock_dense", "dense deep rock (hardness 8)", dense));
  // Biome surface blocks and biome rock.
  Material dirt = mat(Style::Dirt, 0x7a5232, 21, Special::Root, 0x4a3220);
  Material sand = mat(Style::Sand, 0xd8b070, 22, Special::Bone, 0xf4ecd8, 0.8f);
  Material sandstone = mat(Style::Sandstone, 0xb8864e, 23, Special::Fossil, 0xf0e0c0);
  Material snow = mat(Style::Snow, 0xc8d8ec, 24, Special::Crystal, 0x9fe8ff, 0.7f);
  Material ice = mat(Style::Ice, 0x6ab4dc, 25, Special::Bubble, 0xe8f8ff);
  Material permafrost = mat(Style::Permafrost, 0x6a7c8c, 26, Special::Crystal, 0xb0f0ff);
  Material ash = mat(Style::Ash, 0x4a4040, 27, Special::Ember, 0xff6a20);
  Material basalt = mat(Style::Basalt, 0x2e2a30, 28, Special::Ember, 0xff8a30);
  gs.push_back(terrainGroup("dirt", "meadow soil", dirt));
  gs.push_back(terrainGroup("sand", "desert sand", sand));
  gs.push_back(terrainGroup("sandstone", "desert rock (hardness 2)", sandstone));
  gs.push_back(terrainGroup("snow", "frost surface snow", snow));
  gs.push_back(terrainGroup("ice", "frost ice (hardness 2)", ice));
  gs.push_back(terrainGroup("permafrost", "frost rock (hardness 3)", permafrost));
  gs.push_back(terrainGroup("ash", "volcanic ash soil", ash));
  gs.push_back(terrainGroup("basalt", "volcanic rock (hardness 5)", basalt));
  // Ores: specks in common rock, or in the rock they are found in.
  gs.push_back(oreGroup("ore_coal", "coal in rock_soft", soft, 0x2a2630, 41));
  // Passing the same Material as the rock itself gives the ore the same base pattern, and so the
  // seamless join.
  gs.push_back(oreGroup("ore_copper", "copper in rock", rock, 0xe07a3a, 42));
  gs.push_back(oreGroup("ore_iron", "iron in rock", rock, 0xb04a3a, 43));
  gs.push_back(oreGroup("ore_gold", "gold in rock_hard", hard, 0xf0c040, 44));
  gs.push_back(oreGroup("ore_crystal", "crystal in rock_dense", dense, 0x50e0f0, 45));
  gs.push_back(oreGroup("ore_emerald", "emerald in basalt", basalt, 0x40d070, 46));
  // Broken variants (same layout as their block, cracked apart).
  Material rub = mat(Style::Rubble, 0x7a7570, 31, Special::Bone, 0xd8d0bc);
  // Colour, special feature and accent match the solid block; the Rubble style and the seed make
  // the difference.
  Material rubSoft = mat(Style::Rubble, 0x9a7b5c, 32, Special::Fossil, 0xe8dcc0);
  Material rubHard = mat(Style::Rubble, 0x56607a, 33, Special::Crystal, 0x8ad8ff);
  Material rubDense = mat(Style::Rubble, 0x3e3448, 34, Special::Crystal, 0xc070ff, 0.9f);
  gs.push_back(terrainGroup("rock_broken", "broken variant of rock and of rock_falling", rub));
  gs.push_back(terrainGroup("rock_soft_broken", "broken variant of rock_soft", rubSoft));
  gs.push_back(terrainGroup("rock_hard_broken", "broken variant of rock_hard", rubHard));
  gs.push_back(terrainGroup("rock_dense_broken", "broken variant of rock_dense", rubDense));
  // Back walls.
  gs.push_back(backGroup("back_cave", "neutral cave wall (suits \"defaultBack\")", 0x463a34, 51, 0x6a5a48));
  // The last argument colours the scatter ornament of the c4 cells.
  gs.push_back(backGroup("back_dirt", "meadow wall with roots", 0x4a3424, 52, 0x6a8a3a));
  gs.push_back(backGroup("back_sand", "desert wall", 0x6a5034, 53, 0xc8a060));
  gs.push_back(backGroup("back_snow", "frost wall", 0x3a4a5e, 54, 0x9fe8ff));
  gs.push_back(backGroup("back_ash", "volcanic wall with embers", 0x302628, 55, 0xff6a20));

  // Decorations.
  std::vector<PaletteEntry> grassPal = {{'g', rgb(0x6cc24a)}, {'G', rgb(0x3e8a34)}, {'y', rgb(0xf4e05a)},
                                        {'p', rgb(0xe86ab0)}, {'w', rgb(0xf8f8f0)}};
  // For "yt" the plant has to reach the bottom row of its picture, or it would float above the
  // ground.
  gs.push_back(decoGroup("grass", "meadow grass on top of soil", "yt",
                         {"........|........|........|........|....g...|.g..gG..|.Gg.GgG.|gGGgGGgG",
                          "........|........|........|.....y..|.g..yG..|gG..G.g.|.Gg.GgG.|gGGgGGGg",
                          "........|........|..p.....|.pwp....|..G...g.|..G.gGg.|g.GgG.Gg|GgGGgGGG",
                          "........|........|........|........|........|g...g..g|Gg.gGg.G|gGgGGgGg"},
                         grassPal));
  std::vector<PaletteEntry> rootPal = {{'r', rgb(0x6a4a2c)}, {'R', rgb(0x4a3020)}, {'g', rgb(0x5aa040)}};
  // For "yb" the same holds for the top row. The 'g' tips fade more slowly than the roots.
  gs.push_back(decoGroup("roots", "hanging roots under meadow soil", "yb",
                         {"rRr.Rr.r|.r..R..r|.r..r...|.R..r...|....r...|....R...|........|........",
                          "RrR.rRrg|..r..r.g|..R..r..|..r.....|...r....|........|........|........",
                          "rR.rRr.R|.r.r...r|.R.....r|.r......|........|........|........|........"},
                         rootPal));
  std::vector<PaletteEntry> cactusPal = {{'c', rgb(0x5a9a4a)}, {'C', rgb(0x3a6a34)}, {'p', rgb(0xf07a9a)},
                                         {'d', rgb(0x9a7a4a)}, {'D', rgb(0x6a5030)}};
  gs.push_back(decoGroup("desert_plants", "cactus and dry brush on sand", "yt",
                         {"...p....|...c....|.c.cC...|.cCcC.c.|..CcCcC.|...cC...|...cC...|..CcCC..",
                          "........|........|........|...d..d.|.d.D.d..|..dDdD.d|.D.DD.D.|DdDDdDdD",
                          "........|........|........|........|....c...|...cCp..|..CcC...|.CCcCC.."},
                         cactusPal));
  std::vector<PaletteEntry> icePal = {{'i', rgb(0xc8f0ff)}, {'I', rgb(0x7ac0e8)}, {'w', rgb(0xffffff)}};
  gs.push_back(decoGroup("icicles", "icicles under frost ceilings", "yb",
                         {"wIiIIiwI|.Ii.Ii.I|.I..i..I|.i..I...|.I..i...|....I...|....i...|........",
                          "IiwIiIIi|.iI..Ii.|..I..i..|..i..I..|..I.....|..i.....|........|........",
                          "wiIiIwIi|.I..iI.I|.i...I..|.....i..|........|........|........|........"},
                         icePal));
  // Two pictures, so this group is just two columns wide.
  gs.push_back(decoGroup("frost_crystals", "frost crystals on snow", "yt",
                         {"........|........|...w....|..wI..w.|..Ii.wI.|.iIi.Ii.|.IiIiIi.|IiIIiIIi",
                          "........|........|........|.....w..|.w..wI..|.Ii.Ii..|iIiiIIi.|IIiIIiIi"},
                         icePal));
  std::vector<PaletteEntry> emberPal = {{'b', rgb(0x3a3034)}, {'B', rgb(0x262024)}, {'o', rgb(0xff7a2a)},
                                        {'y', rgb(0xffd25a)}};
  gs.push_back(decoGroup("ember_vents", "smouldering vents on ash", "yt",
                         {"........|........|....y...|...o....|...yo...|..BboB..|.BbooBb.|BbBboBbB",
                          "........|........|........|........|.o......|.Bb..yo.|BbBb.BoB|BBbBBbBB",
                          "........|........|..y.....|..o.....|.bob..b.|.BbB.bBb|BbBBbBBb|BbBBBbBB"},
                         emberPal));
  std::vector<PaletteEntry> stonePal = {{'s', rgb(0x8a8078)}, {'S', rgb(0x5a544e)}, {'h', rgb(0xb0a89c)}};
  gs.push_back(decoGroup("stalagmites", "stalagmites on cave floors", "yt",
                         {"........|...h....|...s....|..hsS...|..ssS...|.hsssS..|.sssSS..|hssSSSS.",
                          "........|........|......h.|......s.|..h..hS.|..sS.sS.|.hsS.ssS|hssSSssS",
                          "........|........|........|........|...h....|..hsS...|.hssSS..|hsssSSS."},
                         stonePal));
  gs.push_back(decoGroup("stalactites", "stalactites under cave ceilings", "yb",
                         {"hssSSSS.|.sssSS..|.hsssS..|..ssS...|..hsS...|...s....|...S....|........",
                          "hssSssSS|.hsS.sS.|..sS..S.|..S...S.|..S.....|........|........|........",
                          "hsssSSS.|.hssSS..|..hsS...|...S....|........|........|........|........"},
                         stonePal));
  std::vector<PaletteEntry> shroomPal = {{'m', rgb(0x50e0c0)}, {'M', rgb(0x2a9a8a)}, {'w', rgb(0xd8fff4)},
                                         {'t', rgb(0xc8c0b0)}, {'T', rgb(0x8a8478)}};
  gs.push_back(decoGroup("mushrooms", "glowing cave mushrooms", "yt",
                         {"........|........|..mmmm..|.mwmmMm.|.MMMMMM.|...tT...|...tT...|..tTTT..",
                          "........|........|........|.....mm.|.mm.mwMm|mwMM.tT.|.tT..tT.|.tTT.tT.",
                          "........|........|........|........|...mm...|..mwMm..|...tT...|..tTT..."},
                         shroomPal));

  // Blocks that players build.
  std::vector<PaletteEntry> metal = {{'k', rgb(0x1e2228)}, {'d', rgb(0x4a5260)}, {'m', rgb(0x7a8494)},
                                     {'l', rgb(0xaab4c4)}, {'w', rgb(0xdce4ee)}, {'y', rgb(0xf0c030)},
                                     {'o', rgb(0x2a2a2a)}, {'R', rgb(0xff4a3a)}, {'b', rgb(0x8a6a44)},
                                     {'B', rgb(0x5a4228)}, {'c', rgb(0xb08a58)}, {'g', rgb(0x6a7060)},
                                     {'G', rgb(0x4a5044)}, {'h', rgb(0x8a907e)}};
  gs.push_back(spriteGroup("block_polished", "polished stone block",
                           {"wllllllm|lmmmmmmd|lmmmmlmd|lmmmlmmd|lmmlmmmd|lmlmmmmd|lmmmmmmd|mddddddk",
                            "wllllllm|lmmmmmmd|lmlmmmmd|lmmmmmmd|lmmmmmmd|lmmmmlmd|lmmmmmmd|mddddddk"},
                           metal));
  gs.push_back(spriteGroup("wall_box", "crate wall panel",
                           {"BccccccB|cBbbbbBc|cbBbbBbc|cbbBBbbc|cbbBBbbc|cbBbbBbc|cBbbbbBc|BccccccB",
                            "BccccccB|cbbbbbbc|cbbbbbbc|BccccccB|cbbbbbbc|cbbbbbbc|cbbbbbbc|BccccccB"},
                           metal));
  // The '.' pixels are left open, so whatever lies behind the grill shows through.
  gs.push_back(spriteGroup("wall_grill", "metal grill (see-through)",
                           {"mlmlmlml|l.d.d.dm|m.d.d.dl|l.d.d.dm|m.d.d.dl|l.d.d.dm|m.d.d.dl|dmdmdmdk",
                            "mlmlmlml|l......m|mddddddl|l......m|mddddddl|l......m|mddddddl|dmdmdmdk"},
                           metal));
  gs.push_back(spriteGroup("bunker_wall", "reinforced bunker wall",
                           {"hhhhhhhg|hwgggggG|hgggggGG|hggggggG|hgggggGG|hggggggG|hgGgggGG|gGGGGGGG",
                            "hhhhhhhg|hggggggG|hgkggkgG|hggggggG|hggggggG|hgkggkgG|hggggggG|gGGGGGGG"},
                           metal));
  gs.push_back(spriteGroup("bunker_floor", "bunker floor plate with tread",
                           {"wlllllll|lmlmmlmd|mmmmmmmd|mlmmlmmd|mmmmmmmd|lmmlmmld|mmmmmmmd|dddddddk",
                            "ykykykyk|kykykykd|lmmmmmmd|mlmmlmmd|mmmmmmmd|lmmlmmld|mmmmmmmd|dddddddk"},
                           metal));
  gs.push_back(spriteGroup("blastdoor_1", "blast door segment",
                           {"dddddddd|dyykkyyd|dykkyykd|dkkyykkd|dmmmmmmd|dlmRmmld|dmmmmmmd|kkkkkkkk",
                            "dmmmmmmd|dlmmmmld|dmmmmmmd|dmmkkmmd|dmmkkmmd|dmmmmmmd|dlmmmmld|kkkkkkkk"},
                           metal));
  // Special blocks.
  std::vector<PaletteEntry> specialPal = {{'r', rgb(0xc83a2a)}, {'R', rgb(0xff6a3a)}, {'D', rgb(0x7a2018)},
                                    {'y', rgb(0xffe070)}, {'k', rgb(0x1e1a1c)}, {'s', rgb(0x7a7570)},
                                    {'S', rgb(0x54504c)}, {'h', rgb(0xa8a098)}, {'p', rgb(0x9a4ab0)},
                                    {'P', rgb(0x6a2a80)}, {'q', rgb(0xd08ae8)}, {'e', rgb(0xf0e8c0)},
                                    {'m', rgb(0x6a6e76)}, {'M', rgb(0x40444a)}, {'l', rgb(0xb0b4bc)}};
  gs.push_back(spriteGroup("explosive", "volatile rock (special \"explode\")",
                           {"SsRsssSs|sRyRsSss|ssRrsRss|SsDssRys|sssSsrRs|sRsssDss|RyRsSsss|sRDssSsS",
                            "ssSsRsss|sSsRyRss|RssDRrsS|yRssDsss|RDssSsRs|sssRsRyR|sSRyRsRs|sssRDsss"},
                           specialPal, "plain"));
  gs.push_back(spriteGroup("rock_falling", "loose rock that falls (special \"fall\"; broken: rock_broken)",
                           {"hsss.hss|sssS.ssS|SsSS.SSk|k...k...|hss.hsss|sSS.ssSS|SSk.SsSk|...k....",
                            "shs.hsss|sssS.sSS|SSSk.SSk|k...k...|.hsss.hs|.ssSS.sS|.SSSk.Sk|k....k.."},
                           specialPal, "plain"));
  gs.push_back(spriteGroup("spawner_nest", "creature nest (special \"spawn\")",
                           {"PpPPpPPp|pqpPPqpP|PpeePpPp|pPeePPqp|PPpPpeeP|pqPPpeeP|PpPqpPPp|PPpPPpPP",
                            "pPPpPPpP|PeePpqpP|PeePPpPp|pPPpPPpP|PpqPeePp|pPPPeePP|PqpPpPqp|PPpPPpPP"},
                           specialPal, "plain"));
  gs.push_back(spriteGroup("spikes", "spikes pointing up (special \"damage\", direction (0, -1))",
                           {"........|.l...l..|.l...l..|lml.lml.|lml.lml.|mMmlmMml|mMmmmMmm|MMMMMMMM",
                            "........|...l...l|...l...l|..lml.lm|..lml.lm|lmmMmlmM|mmmMmmmM|MMMMMMMM"},
                           specialPal, "plain"));
  // The pictures differ in one pixel, 'R' or 'y' for the lamp. Both letters are exempt from
  // dimming, so either state can be read in the dark.
  gs.push_back(spriteGroup("proximity_mine", "buried mine (special \"proximity\")",
                           {"sSssSsss|ssSsshsS|sS.mmm.s|s.mlRlm.|S.mMmMm.|sS.MMM.S|ssSssSss|SsssSsSs",
                            "sSssSsss|ssSsshsS|sS.mmm.s|s.mlylm.|S.mMmMm.|sS.MMM.S|ssSssSss|SsssSsSs"},
                           specialPal, "plain (the second has the lamp lit)"));
  // Loot.
  std::vector<PaletteEntry> loot = {{'b', rgb(0x9a6a3a)}, {'B', rgb(0x6a4422)}, {'c', rgb(0xc89a5a)},
                                    {'y', rgb(0xf0c040)}, {'Y', rgb(0xa07a20)}, {'k', rgb(0x2a1e14)}};
  // The 'y' straps stay at full brightness while the 'Y' corners fade with the wood.
  gs.push_back(spriteGroup("loot_crate", "buried supply crate (category \"loot\")",
                           {"kkkkkkkk|kYccccYk|kcbbbbck|kyyyyyyk|kbbYybbk|kBbbbbBk|kYBBBBYk|kkkkkkkk",
                            "kkkkkkkk|kYbbbbYk|kbcbbcbk|kbbyybbk|kbbYYbbk|kbcbbcbk|kYBBBBYk|kkkkkkkk"},
                           loot));
  // Surface plants and pieces: what grows and lies on the ground of each biome, besides
  // the grass and the desert plants. Last, so the groups before keep their cells.
  std::vector<PaletteEntry> flowerPal = {{'g', rgb(0x6cc24a)}, {'G', rgb(0x3e8a34)}, {'y', rgb(0xf4e05a)},
                                         {'p', rgb(0xe86ab0)}, {'w', rgb(0xf8f8f0)}, {'r', rgb(0xd83a3a)}};
  gs.push_back(decoGroup("meadow_flowers", "flowers, tall grass and berry bushes on meadow soil", "yt",
                         {"........|........|..w.....|.wyw..p.|..w..pyp|..g...p.|.gG..gG.|gGg.gGGg",
                          "........|...g....|...g.g..|.g.gGg..|.gGg.g..|..gGgG..|.gGGgGg.|gGGgGGGg",
                          "........|........|..gGgg..|.gGrgGg.|gGgGgrGg|GgGGgGgG|.GgGGgG.|...GG..."},
                         flowerPal));
  std::vector<PaletteEntry> dunePal = {{'s', rgb(0xb89a70)}, {'S', rgb(0x7a6448)}, {'h', rgb(0xe0cca0)},
                                       {'b', rgb(0xf0ead8)}, {'B', rgb(0xb0a890)}};
  gs.push_back(decoGroup("desert_stones", "stones and bleached bones on sand", "yt",
                         {"........|........|........|...hss..|..hsssS.|.hssSSS.|.ssSSSS.|sSSSSSSs",
                          "........|........|........|........|........|.....hs.|.hs..sS.|hsSs.sSS",
                          "........|........|........|........|..bbb...|.bBbBb..|.bbbbb.b|bBb.bBbB"},
                         dunePal));
  std::vector<PaletteEntry> shrubPal = {{'t', rgb(0x5a4a44)}, {'T', rgb(0x3a302c)}, {'w', rgb(0xf4fbff)},
                                        {'W', rgb(0xc8d8ec)}};
  gs.push_back(decoGroup("frost_shrubs", "snowy shrubs, bare twigs and drifts on snow", "yt",
                         {"........|........|..wwW...|.wWtwW..|.tWtWtw.|..tTtT..|...tT...|..tTTt..",
                          "........|...t..t.|..t..t..|..Tt.t..|...tTt.T|...tT.t.|..wtTw..|.wWWwWw.",
                          "........|........|........|........|...ww...|..wwWw..|.wWWwWW.|wWWWwWWW"},
                         shrubPal));
  std::vector<PaletteEntry> charPal = {{'k', rgb(0x1e1a1c)}, {'c', rgb(0x3a3034)}, {'C', rgb(0x5a4a44)},
                                       {'o', rgb(0xff7a2a)}, {'y', rgb(0xffd25a)}, {'g', rgb(0x8a8078)}};
  gs.push_back(decoGroup("ash_stumps", "charred stumps, ash weeds and glowing rocks on ash", "yt",
                         {"........|........|...c....|...cC...|..ckcC..|..cCkc..|.ccCkcC.|ckcCCkcC",
                          "........|........|........|..g...g.|..g.g.g.|.gCg.gC.|.gC.gCg.|gCCgCCgC",
                          "........|........|........|...kc...|..kcoC..|.kcoyCc.|.kccCcC.|kcCcCCcC"},
                         charPal));
  gs.push_back(decoGroup("surface_stones", "boulders, pebbles and slabs lying on bare rock", "yt",
                         {"........|........|........|........|...hss..|..hssSS.|.hssSSS.|hsSSSSSs",
                          "........|........|........|........|........|.hs...hs|hsSs.hsS|sSSs.sSS",
                          "........|........|........|........|........|........|.hhsssS.|hsssSSSs"},
                         stonePal));
  return gs;
}

}  // namespace

// Packs, paints and documents in that order: the sheet's height is known only after packing.
bool writeTileset(const std::string& res, Doc& doc) {
  std::vector<Group> groups = buildGroups();
  // Pack groups into bands of three rows, left to right.
  struct Placed { const Group* g; int gx, gy; };
  // Holds pointers into `groups`, which must not grow or be reordered from here on.
  std::vector<Placed> placed;
  // Starts at row 1, because row 0 is kept for the plain walls and the default tile.
  int cx = 0, cy = 1;
  for (const Group& g : groups) {
    // An exact fit is allowed: the fourth group of ten ends at 40, and the fifth moves to column
    // 0, row 4. Columns left over at the end of a band stay empty.
    if (cx + g.width > kCols) { cx = 0; cy += 3; }
    placed.push_back({&g, cx, cy});
    cx += g.width;
  }
  // cy is the first row of the last band, which is three rows high.
  int rows = cy + 3;
  Pixmap sheet(kCols * T, rows * T);

  // Row 0: the two plain back-wall pictures, and the default tile at (5, 0).
  backPlain(sheet, 0, 0, backRamp(kBack1Mid), 0, kBack1Seed, 0);
  // The second kind appears here as a plain wall alone, next to the first.
  backPlain(sheet, T, 0, backRamp(kBack2Mid), 0, kBack2Seed, 0);
  {
    Material rock = mat(Style::Rock, 0x7a7570, 12, Special::Bone, 0xd8d0bc);
    Pixmap t(T, T);
    // Light level 1, the middle one.
    fillBase(t, rock, 1, T, T);
    sheet.blit(t, 0, 0, T, T, 5 * T, 0);
  }
  for (const Placed& p : placed) p.g->paint(sheet, p.gx, p.gy);

  std::ostringstream md;
  md << "### Sheet \"tileset\": res/sheets/tileset.png\n\n"
     << sheet.width() << " x " << sheet.height() << " pixels, " << kCols << " x " << rows
     << " cells of 8 x 8 pixels. Cells are given as (column, row) for `spos`; `light` is the row"
        " inside the block's group (0 open, 1 enclosed, 2 deep). Unlisted cells are empty.\n\n"
     << "Row 0: (0,0) plain back wall, first kind (`backTile1`); (1,0) plain back wall, second kind"
        " (`backTile2`); (5,0) the default tile (plain rock).\n\n";
  for (const Placed& p : placed) {
    md << "#### " << p.g->name << "\n\n" << p.g->note << ". Group at (" << p.gx << "," << p.gy << "), "
       << p.g->width << " x 3 cells.\n\n| spos | fit | light | picture |\n|---|---|---|---|\n";
    // Adds the group's corner to the relative cell, the same sum that the painters make.
    for (const Entry& e : p.g->entries)
      md << "| (" << p.gx + e.col << "," << p.gy + e.row << ") | \"" << e.fit << "\" | " << e.row << " | "
         << e.what << " |\n";
    md << "\n";
  }
  doc.add(md.str());
  return savePng(sheet, res + "/sheets/tileset.png");
}

// Returns seven colours from dark to bright with the given one at index 3. Callers clamp their
// index to 0 to 6, so the length is fixed by them.
std::vector<RGBA> makeRamp(RGBA mid, float spread) {
  // Work in HSV so shadows can lean toward blue and highlights toward yellow.
  float r = mid.r / 255.0f, g = mid.g / 255.0f, b = mid.b / 255.0f;
  // A grey has d = 0 and keeps hue 0, which avoids the division below.
  float mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
  float h = 0;
  if (d > 0) {
    // Adding 6 before the remainder keeps the hue positive when blue exceeds green.
    if (mx == r) h = 60.0f * std::fmod((g - b) / d + 6.0f, 6.0f);
    else if (mx == g) h = 60.0f * ((b - r) / d + 2.0f);
    else h = 60.0f * ((r - g) / d + 4.0f);
  }
  // Black would divide by zero, so it counts as unsaturated.
  float s = mx > 0 ? d / mx : 0, v = mx;
  auto toward = [](float hue, float target, float amount) {
    // The signed shorter way around the colour circle: from hue 10 to 250 it is -120, not 240. The
    // clamp then limits the move to `amount` degrees and stops it from overshooting the target.
    float diff = std::fmod(target - hue + 540.0f, 360.0f) - 180.0f;
    float step = std::clamp(diff, -amount, amount);
    return std::fmod(hue + step + 360.0f, 360.0f);
  };
  std::vector<RGBA> out;
  for (int k = -3; k <= 3; ++k) {
    float hh = h, ss = s, vv = v;
    if (k < 0) {
      // Up to 21 degrees at the darkest step. Near-greys keep their hue, since turning it would
      // have no sound basis at so little saturation.
      hh = toward(h, 250.0f, -k * 7.0f * (s > 0.05f ? 1.0f : 0.0f));
      ss = std::min(1.0f, s + 0.04f * -k);
      // With spread 1 each step is 0.76 of the one before: a brightest channel of 122 falls to
      // about 93, 70 and 54.
      vv = v * std::pow(0.8f - 0.04f * spread, float(-k) * spread);
    } else if (k > 0) {
      hh = toward(h, 50.0f, k * 5.0f * (s > 0.05f ? 1.0f : 0.0f));
      ss = std::max(0.0f, s - 0.05f * k);
      // Rises linearly, so 122 becomes about 139, 156 and 173. Bright colours stop at full value,
      // where the falling saturation still sets the steps apart.
      vv = std::min(1.0f, v * (1.0f + 0.14f * k * spread));
    }
    // Back to RGB: c is the range between the strongest and weakest channel, x the middle one, and
    // m lifts all three to the wanted brightness.
    float c = vv * ss, x = c * (1 - std::fabs(std::fmod(hh / 60.0f, 2.0f) - 1)), m = vv - c;
    float rr = 0, gg = 0, bb = 0;
    // Six sectors of 60 degrees; the remainder keeps a hue that rounds up to 360 in sector 0.
    int seg = int(hh / 60.0f) % 6;
    switch (seg) {
      case 0: rr = c; gg = x; break;
      case 1: rr = x; gg = c; break;
      case 2: gg = c; bb = x; break;
      case 3: gg = x; bb = c; break;
      case 4: rr = x; bb = c; break;
      default: rr = c; bb = x; break;
    }
    // Rounds to the nearest value, and the result is opaque whatever alpha `mid` had.
    out.push_back({uint8_t(std::lround((rr + m) * 255)), uint8_t(std::lround((gg + m) * 255)),
                   uint8_t(std::lround((bb + m) * 255)), 255});
  }
  return out;
}

}  // namespace art
