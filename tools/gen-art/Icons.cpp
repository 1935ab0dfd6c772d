/*
 * Paints small icons straight into a caller's Pixmap, either from character art or from shapes
 * computed pixel by pixel. The art route looks a name up in a table, joins its rows into one
 * string and hands that to drawAscii with a shared palette. The computed painters turn one base
 * colour into a ramp with rampOf, or use fixed colours, set the pixels inside their shape and
 * finish with an outline call. That call comes last because it has to see the finished silhouette.
 * The only lasting state is constant tables, so a painter's result depends on its arguments and on
 * what the Pixmap already holds.
 */
#include "Icons.h"

#include <map>
#include <vector>

namespace art {
namespace {

// Maps the letters in kPictures to colours. Where a letter appears in both cases, the capital is
// the darker shade of the same hue, as with 'r' and 'R'. The '.' used for empty cells has no entry
// here. A new letter in a picture needs an entry in this table first.
const std::vector<PaletteEntry> kPal = {
    {'k', rgb(0x1a1418)}, {'w', rgb(0xf4f4ec)}, {'l', rgb(0xb4b8c0)}, {'m', rgb(0x7c808c)},
    {'d', rgb(0x4a4c58)}, {'b', rgb(0x9a6a3a)}, {'B', rgb(0x5e3e22)}, {'c', rgb(0xcc9a5c)},
    {'r', rgb(0xe04a3a)}, {'R', rgb(0x8a2420)}, {'o', rgb(0xf08a30)}, {'y', rgb(0xf8d050)},
    {'Y', rgb(0xb08a28)}, {'g', rgb(0x6cc24a)}, {'G', rgb(0x2e7a34)}, {'u', rgb(0x4a9ae8)},
    {'U', rgb(0x24508a)}, {'s', rgb(0xf0c8a0)}, {'p', rgb(0xb060d8)}, {'P', rgb(0x6a2a8a)},
    {'c', rgb(0xcc9a5c)}, {'t', rgb(0x70e0f0)},
};

// One string per pixel row, top row first. Nothing here or in iconPicture checks row lengths or
// the number of rows, so an edited picture must keep its 16 rows of 16 characters by hand. These
// pictures carry their own 'k' outline, since iconPicture adds none.
const std::map<std::string, std::vector<const char*>> kPictures = {
    {"pickaxe", {"................", "....kkkkkk......", "..kkllllllkk....", ".klmmmmmmmmlk...",
                 ".kmkkkkbbkkmmk..", ".kk....kbk..kmk.", "......kbk....kk.", ".....kbk........",
                 "....kbk.........", "...kbk..........", "..kbk...........", ".kbk............",
                 "kbBk............", "kBk.............", ".k..............", "................"}},
    {"hammer", {"................", "....kkkkkk......", "...klllllmk.....", "...kllllmmdk....",
                "...kmmmmmddk....", "....kkkbkkk.....", "......kbk.......", "......kbk.......",
                "......kbk.......", "......kbk.......", "......kbk.......", "......kBk.......",
                "......kBk.......", "......kkk.......", "................", "................"}},
    {"wrench", {"................", "..........kkk...", ".........kllk.k.", "........klmk.klk",
                "........kmmkklmk", "........kmmmmmdk", ".......kmmmmddk.", "......kmmkkkkk..",
                ".....kmmk.......", "....kmmk........", "...kmmk.........", "..kmmk..........",
                ".kmmk...........", ".kddk...........", "..kk............", "................"}},
    {"flask", {"................", ".....kkkkk......", "......klk.......", "......klk.......",
               "......klk.......", ".....kl.lk......", "....kl...lk.....", "...kl.....lk....",
               "..kggggggggk....", "..kgwggggggk....", ".kgggggwgggk....", ".kggGgggggGgk...",
               ".kgGggggGgggk...", "..kkkkkkkkkk....", "................", "................"}},
    {"rocket", {"................", ".......kk.......", "......kllk......", ".....kllmmk.....",
                ".....klwumk.....", ".....kluumk.....", ".....kllmmk.....", ".....kllmmk.....",
                "....krllmmrk....", "...krrllmmrrk...", "...krkllmmkrk...", "...kk.kmdk.kk...",
                "......kook......", "......koyk......", ".......yk.......", "................"}},
    {"house", {"................", ".......kk.......", "......krrk......", ".....krrrrk.....",
               "....krrRRrrk....", "...krrRRRRrrk...", "..krrrrrrrrrrk..", "..kkccccccccck..",
               "...kcccckkccck..", "...kcuuckbbcck..", "...kcuuckbbcck..", "...kcccckbbcck..",
               "...kccccbbbcck..", "...kkkkkkkkkkk..", "................", "................"}},
    {"skull", {"................", "................", ".....kkkkkk.....", "....kwwwwwwk....",
               "...kwwwwwwwwk...", "...kwwwwwwwwk...", "...kwkkwwkkwk...", "...kwkkwwkkwk...",
               "...kwwwkkwwwk...", "....kwwwwwwk....", ".....kwkwkwk....", ".....kwwwwwk....",
               "......kkkkk.....", "................", "................", "................"}},
    {"boss", {"................", "..k..........k..", "..kk........kk..", "..klk.kkkk.klk..",
              "...klkwwwwklk...", "...kwwwwwwwwk...", "...kwrrwwrrwk...", "...kwrrwwrrwk...",
              "...kwwwkkwwwk...", "....kwwwwwwk....", ".....kwkwkwk....", ".....kwwwwwk....",
              "......kkkkk.....", "................", "................", "................"}},
    {"bomb", {"................", "..........o.y...", ".........kyo....", "........kk......",
              "......kkmk......", "....kkddddkk....", "...kddmmdddddk..", "...kdmwddddddk..",
              "..kddmddddddddk.", "..kdddddddddddk.", "..kddddddddddk..", "...kdddddddddk..",
              "....kkddddkkk...", "......kkkk......", "................", "................"}},
    {"jetpack", {"................", "....kkk..kkk....", "...klmmkkmmlk...", "...kmmmkkmmmk...",
                 "...kmrmkkmrmk...", "...kmmmkkmmmk...", "...kmmmkkmmmk...", "...kmmmkkmmmk...",
                 "...kdddkkdddk...", "....kdk..kdk....", "....kok..kok....", "....koy..koy....",
                 ".....y....y.....", "................", "................", "................"}},
    {"flag", {"................", "...kk...........", "...kwkkkkk......", "...kwrrrrrkkk...",
              "...kwrrrrrrrrk..", "...kwrrwrrrrrk..", "...kwrrrrrrrk...", "...kwkkkrrrk....",
              "...kwk..kkk.....", "...kwk..........", "...kwk..........", "...kwk..........",
              "..kkwkk.........", "..kkkkk.........", "................", "................"}},
    {"bag", {"................", "......kkkk......", ".....kbkkbk.....", ".....kk..kk.....",
             "...kkkkkkkkkk...", "..kcccccccccbk..", "..kcbbbbbbbbbk..", "..kcbyyybbbbbk..",
             "..kcbyYybbbbbk..", "..kcbbbbbbbbbk..", "..kcbbbbbbbbbk..", "..kcbbbbbbbbBk..",
             "..kbBBBBBBBBBk..", "...kkkkkkkkkk...", "................", "................"}},
    {"crosshair", {"................", ".......kk.......", ".......ww.......", ".....kkwwkk.....",
                   "....kw....wk....", "...kw..ww..wk...", "...w...rr...w...", ".kwww.wrrw.wwwk.",
                   ".kwww.wrrw.wwwk.", "...w...rr...w...", "...kw..ww..wk...", "....kw....wk....",
                   ".....kkwwkk.....", ".......ww.......", ".......kk.......", "................"}},
    {"person", {"................", "......kkkk......", ".....kuuuuk.....", "....kuwsssuk....",
                "....kussssuk....", "....kuskskuk....", ".....kssssk.....", "....kkkuukkk....",
                "...kuuuuuuuuk...", "...kuukuukuuk...", "...kuukuukuuk...", "...kskuuuukskk..",
                ".....kuUUuk.....", ".....kUkkUk.....", ".....kkk.kkk....", "................"}},
    {"trophy", {"................", "...kkkkkkkkkk...", "..kyyyyyyyyyyk..", ".kykyyywyyyykyk.",
                ".kykyyywyyyykyk.", ".kkyyyyyyyyyykk.", "...kyyyyyyyYk...", "....kyyyyyYk....",
                ".....kyyyYk.....", "......kyYk......", "......kyYk......", ".....kYYYYk.....",
                "....kkkkkkkk....", "....kBBBBBBk....", "....kkkkkkkk....", "................"}},
    {"cross", {"................", "................", "..kk........kk..", ".krrk......krrk.",
               ".krrrk....krrrk.", "..krrrk..krrrk..", "...krrrkkrrrk...", "....krrrrrrk....",
               "....krrrrrrk....", "...krrrkkrrrk...", "..krrrk..krrrk..", ".krrrk....krrrk.",
               ".kRRk......kRRk.", "..kk........kk..", "................", "................"}},
    {"box_in", {"................", ".......kk.......", "......kggk......", "......kggk......",
                "....kkkggkkk....", ".....kggggk.....", "......kggk......", "..kkkkkkkkkkkk..",
                "..kcccccccccck..", "..kcbbbbbbbbck..", "..kcbkkkkkkbck..", "..kcbbbbbbbbck..",
                "..kcbbbbbbbbck..", "..kkkkkkkkkkkk..", "................", "................"}},
    {"lock", {"................", "................", ".....kkkkkk.....", "....kllkklllk...",
              "....klk...klk...", "....klk...klk...", "....klk...klk...", "..kkkkkkkkkkkk..",
              "..kyyyyyyyyyyk..", "..kyyyyyyyyyYk..", "..kyyyykkyyyYk..", "..kyyyykkyyyYk..",
              "..kyyyyykyyyYk..", "..kYYYYYYYYYYk..", "..kkkkkkkkkkkk..", "................"}},
    {"blaster", {"................", "................", "................", "...kkkkkkkkkk...",
                 "..kllllllllmmkk.", "..klmmmmmmmmmtk.", "..kmmddddddddkk.", "..kkkkbbkkkkk...",
                 "....kbbk.kk.....", "....kbbk........", "...kbbk.........", "...kbBk.........",
                 "...kkkk.........", "................", "................", "................"}},
    {"drill", {"................", "................", "................", "..kkkkkk........",
               ".kyyyyyykk......", ".kyyyyyymmkk....", ".kyYyyyymlmlkk..", ".kyYyyyymmlmmlkk",
               ".kyYyyyymlmlkk..", ".kyyyyyymmkk....", ".kyyyyyykk......", "..kkbbkk........",
               "...kbbk.........", "...kkkk.........", "................", "................"}},
    {"lamp", {"................", "......kkkk......", ".....kmmmmk.....", "....kyyyyyyk....",
              "...kywwyyyyyk...", "...kywyyyyyyk...", "...kyyyyyyyyk...", "...kyyyyyyyyk...",
              "....kyyyyyyk....", ".....kyyyyk.....", "......kmmk......", "......kllk......",
              "......kmmk......", "......kkkk......", "................", "................"}},
    {"scanner", {"................", "....kkkkkkkk....", "...kmmmmmmmmk...", "...kmkkkkkkmk...",
                 "...kmkgGgGkmk...", "...kmkGgggkmk...", "...kmkgggGkmk...", "...kmkkkkkkmk...",
                 "...kmmmmmmmmk...", "...kmrmmmmumk...", "...kmmmmmmmmk...", "...kddddddddk...",
                 "....kkkkkkkk....", "................", "................", "................"}},
};

}  // namespace

// The table is built on the first call and kept for later ones.
RGBA blockColor(const std::string& b) {
  static const std::map<std::string, int> kColors = {
      {"rock_soft", 0x9a7b5c}, {"rock", 0x7a7570}, {"rock_hard", 0x56607a}, {"rock_dense", 0x3e3448},
      {"dirt", 0x7a5232}, {"sand", 0xd8b070}, {"sandstone", 0xb8864e}, {"snow", 0xc8d8ec},
      {"ice", 0x6ab4dc}, {"permafrost", 0x6a7c8c}, {"ash", 0x4a4040}, {"basalt", 0x2e2a30},
      {"ore_coal", 0x2a2630}, {"ore_copper", 0xe07a3a}, {"ore_iron", 0xb04a3a}, {"ore_gold", 0xf0c040},
      {"ore_crystal", 0x50e0f0}, {"ore_emerald", 0x40d070}, {"loot_crate", 0x9a6a3a},
      {"explosive", 0xc83a2a}, {"rock_falling", 0x7a7570}, {"spawner_nest", 0x9a4ab0},
  };
  auto it = kColors.find(b);
  // An unknown block name gives mid grey rather than an error, so a misspelt name shows up only as
  // a grey icon.
  return it == kColors.end() ? rgb(0x808080) : rgb(it->second);
}

// The lookup comes before any drawing, so an unknown name leaves the Pixmap untouched and the
// caller can paint something else instead.
bool iconPicture(Pixmap& p, int x, int y, const std::string& name) {
  auto it = kPictures.find(name);
  if (it == kPictures.end()) return false;
  std::string art;
  for (size_t r = 0; r < it->second.size(); ++r) {
    // The separator goes between rows only: three rows become "a|b|c", with no empty row at either
    // end.
    if (r) art += '|';
    art += it->second[r];
  }
  drawAscii(p, x, y, art, kPal);
  return true;
}

namespace {
// Shades a filled mask: light top-left, dark bottom-right, dark outline.
void shadeMask(Pixmap& p, int x, int y, int size, const std::vector<uint8_t>& mask, const std::vector<RGBA>& ramp,
               uint32_t seed, float grain = 0.5f) {
  // Coordinates outside the box count as empty, so a shape touching the border still gets its
  // light or dark edge there, and neighbour lookups never index past the mask. The mask is stored
  // row by row and must hold size * size entries.
  auto in = [&](int i, int j) { return i >= 0 && j >= 0 && i < size && j < size && mask[size_t(j) * size + i]; };
  for (int j = 0; j < size; ++j)
    for (int i = 0; i < size; ++i) {
      if (!in(i, j)) continue;
      // Picks a ramp step from 1 (dark) to 5 (light), with 3 as the plain interior. The tests run
      // in order and later ones win: a pixel open on both the left and the right first gets 5,
      // then ends as 1. The ramp therefore needs at least six entries.
      int k = 3;
      if (!in(i - 1, j) || !in(i, j - 1)) k = 5;
      if (!in(i + 1, j) || !in(i, j + 1)) k = 1;
      // An inner corner: the right and lower neighbours are filled but the one diagonally between
      // them is not. Step 2 joins the dark edges that meet there.
      if (!in(i + 1, j + 1) && in(i + 1, j) && in(i, j + 1)) k = 2;
      // Hashes the position within the icon, not on the sheet, so the same seed gives the same
      // grain wherever the icon is placed.
      float h = hashf(i, j, seed);
      // Grain touches only interior pixels still at step 3, which keeps the edges crisp. With the
      // default grain of 0.5, a hash above 0.85 darkens the pixel and one below 0.10 lightens it.
      if (k == 3 && h > 1.0f - grain * 0.3f) k = 2;
      if (k == 3 && h < grain * 0.2f) k = 4;
      p.set(x + i, y + j, ramp[size_t(k)]);
    }
  // The rectangle starts one pixel outside the box and is two pixels larger each way, so a shape
  // that reaches the box edge has room for its outline. Callers placing icons side by side should
  // allow for that margin.
  p.outline(x - 1, y - 1, size + 2, size + 2, rgb(0x1a1418));
}
std::vector<RGBA> rampOf(RGBA mid) {
  // Local ramp (kept apart from the tile ramps): seven steps from dark to light.
  std::vector<RGBA> r;
  // Steps 0 to 2 scale the colour by 0.45, 0.63 and 0.81. Step 3 mixes in nothing and so is the
  // base colour itself, and steps 4 to 6 move towards a warm white by 0.2, 0.4 and 0.6. The
  // painters rely on 3 being the middle tone.
  for (int k = 0; k < 7; ++k) r.push_back(k < 3 ? scale(mid, 0.45f + 0.18f * k) : mix(mid, rgb(0xfff4d8), (k - 3) * 0.2f));
  return r;
}
}  // namespace

// Builds a mask of an uneven disc, then leaves colour, grain and outline to shadeMask. The seed
// drives both the silhouette and the grain.
void iconChunk(Pixmap& p, int x, int y, int size, RGBA mid, uint32_t seed) {
  std::vector<uint8_t> mask(size_t(size) * size);
  float c = size * 0.5f, r = size * 0.42f;
  for (int j = 0; j < size; ++j)
    for (int i = 0; i < size; ++i) {
      // Stretching dy before the distance test makes the lump wider than it is tall.
      float dx = i + 0.5f - c, dy = (j + 0.5f - c) * 1.15f;
      float a = std::atan2(dy, dx);
      // Cuts the circle into angular sectors and gives each its own radius, which makes the
      // angular silhouette. Adding 3.2 makes the angle positive; without it, truncation towards
      // zero would merge the two sectors on either side of angle 0. The sector number runs from 0
      // to 10.
      float rr = r * (0.8f + 0.25f * hashf(int((a + 3.2f) * 1.6f), 0, seed));
      // The row test flattens the top: at size 16 rows 0 to 2 stay empty.
      mask[size_t(j) * size + i] = dx * dx + dy * dy < rr * rr && j > size / 6;
    }
  shadeMask(p, x, y, size, mask, rampOf(mid), seed);
}

// The host lump must be painted first, because the ore specks are placed by looking at the pixels
// it left. The size must be at least 2, as size / 2 is used as a modulus.
void iconNugget(Pixmap& p, int x, int y, int size, RGBA host, RGBA ore, uint32_t seed) {
  iconChunk(p, x, y, size, host, seed);
  auto r = rampOf(ore);
  int n = std::max(2, size / 4);
  for (int k = 0; k < n; ++k) {
    // The second hash argument, 1 for columns and 2 for rows, keeps the two coordinates
    // independent. At size 16 the offsets run from 4 to 11 across and from 5 to 12 down.
    int i = x + size / 4 + int(hash3(k, 1, seed) % uint32_t(size / 2));
    int j = y + size / 3 + int(hash3(k, 2, seed) % uint32_t(size / 2));
    // A speck is dropped, not moved, when either end of its diagonal is on a transparent pixel, so
    // n is an upper limit. The test reads the Pixmap rather than the mask, so it separates lump
    // from surroundings only on a transparent background.
    if (p.get(i, j).a == 0 || p.get(i + 1, j + 1).a == 0) continue;
    // Each speck is a 2 x 2 block lit from the top left, like the lump under it.
    p.set(i, j, r[5]);
    p.set(i + 1, j, r[4]);
    p.set(i, j + 1, r[3]);
    p.set(i + 1, j + 1, r[1]);
  }
}

void iconGem(Pixmap& p, int x, int y, int size, RGBA c) {
  auto r = rampOf(c);
  float cx = size * 0.5f;
  // At size 16 the crown spans rows 3 to 5 and the point below it rows 6 to 13.
  int top = size / 5, mid = size * 2 / 5, bot = size - size / 8;
  for (int j = top; j < bot; ++j)
    for (int i = 0; i < size; ++i) {
      // Half the gem's width in this row. At size 16 it starts at 4.4 on row 3, reaches 7.2 on row
      // 6 where the two formulas meet, and shrinks to 0.9 on row 13. The max calls prevent
      // division by zero when a small size makes two of the bounds equal.
      float half = j < mid ? cx * 0.55f + (cx * 0.35f) * (j - top) / float(std::max(1, mid - top))
                           : cx * 0.9f * (bot - j) / float(std::max(1, bot - mid));
      float dx = i + 0.5f - cx;
      if (std::fabs(dx) > half) continue;
      // Flat facets: the crown has two halves, and the lower part has three bands that narrow with
      // the row because their limits are fractions of half.
      int k = j < mid ? (dx < 0 ? 5 : 4) : (dx < -half * 0.3f ? 3 : dx < half * 0.3f ? 2 : 1);
      p.set(x + i, y + j, r[size_t(k)]);
    }
  p.set(x + int(cx) - 2, y + top + 1, rgb(0xffffff));
  p.outline(x - 1, y - 1, size + 2, size + 2, rgb(0x1a1418));
}

void iconCoin(Pixmap& p, int x, int y, int size) {
  float c = size * 0.5f, r = size * 0.42f;
  for (int j = 0; j < size; ++j)
    for (int i = 0; i < size; ++i) {
      float dx = i + 0.5f - c, dy = j + 0.5f - c, d = std::sqrt(dx * dx + dy * dy);
      if (d > r) continue;
      // The rim is the outer 1.2 pixels, light on the top left and dark on the bottom right. The
      // face uses the same diagonal, moved to dx + dy > 2 so that its shaded part is the smaller
      // one.
      RGBA col = d > r - 1.2f ? rgb(dx + dy > 0 ? 0xa07020 : 0xf8e080) : rgb(dx + dy > 2 ? 0xd8a030 : 0xf0c040);
      p.set(x + i, y + j, col);
    }
  // A stamped diamond in the middle.
  int ci = x + int(c), cj = y + int(c);
  // The rows are 1, 3, 5, 3 and 1 pixels wide, whatever the coin's size. At size 16 the diamond is
  // centred on column and row 7.
  for (int k = -2; k <= 2; ++k) {
    int w = 2 - std::abs(k);
    for (int i = -w; i <= w; ++i) p.set(ci + i - 1, cj + k - 1, rgb(0xfff0b0));
  }
  p.outline(x - 1, y - 1, size + 2, size + 2, rgb(0x1a1418));
}

void iconHeart(Pixmap& p, int x, int y, int size, RGBA c) {
  auto r = rampOf(c);
  for (int j = 0; j < size; ++j)
    for (int i = 0; i < size; ++i) {
      // Pixel rows grow downwards, so v is negated to put the lobes at the top.
      float u = (i + 0.5f - size * 0.5f) / (size * 0.45f), v = -(j + 0.5f - size * 0.45f) / (size * 0.45f);
      float a = u * u + v * v - 1;
      // The implicit heart curve (u² + v² - 1)³ = u²v³; positive values lie outside it.
      if (a * a * a - u * u * v * v * v > 0) continue;
      // The highlight sits on the upper left lobe and the shade towards the lower right.
      int k = (u < -0.2f && v > 0.2f) ? 5 : (u + -v > 0.6f ? 2 : 3);
      p.set(x + i, y + j, r[size_t(k)]);
    }
  p.outline(x - 1, y - 1, size + 2, size + 2, rgb(0x1a1418));
}

// Joins a round bottom with a tapering top: a pixel is filled if it lies in the circle or in the
// triangle above the circle's centre.
void iconDrop(Pixmap& p, int x, int y, int size, RGBA c) {
  auto r = rampOf(c);
  float cx = size * 0.5f, cy = size * 0.62f, rad = size * 0.3f;
  for (int j = 0; j < size; ++j)
    for (int i = 0; i < size; ++i) {
      float dx = i + 0.5f - cx, dy = j + 0.5f - cy;
      bool in = dx * dx + dy * dy < rad * rad;
      // The half width grows from 0 near the top to the circle's radius at its centre. At size 16,
      // row 3 allows 0.81, so just the two middle columns, at dx -0.5 and 0.5, are filled.
      if (!in && dy < 0 && j > size / 10) in = std::fabs(dx) < rad * (j - size / 10.0f) / (cy - size / 10.0f);
      if (!in) continue;
      int k = (dx < -rad * 0.2f && dy > -rad * 0.3f && dy < rad * 0.3f) ? 5 : (dx + dy > rad * 0.5f ? 2 : 3);
      p.set(x + i, y + j, r[size_t(k)]);
    }
  p.outline(x - 1, y - 1, size + 2, size + 2, rgb(0x1a1418));
}

void iconShield(Pixmap& p, int x, int y, int size, RGBA c) {
  auto r = rampOf(c);
  for (int j = size / 8; j < size - 1; ++j)
    for (int i = size / 8; i < size - size / 8; ++i) {
      float t = float(j - size / 8) / float(size - size / 8);
      // The upper half has straight sides, then a square root curve closes the shield. At size 16
      // the half width is 6.08 down to the middle and about 3.25 on the last row, 14.
      float half = (size * 0.38f) * (t < 0.5f ? 1.0f : std::sqrt(std::max(0.0f, 1 - (t - 0.5f) * 2)));
      float dx = i + 0.5f - size * 0.5f;
      if (std::fabs(dx) > half) continue;
      p.set(x + i, y + j, r[size_t(dx < 0 ? 4 : 2)]);
    }
  p.outline(x - 1, y - 1, size + 2, size + 2, rgb(0x1a1418));
}

void iconGear(Pixmap& p, int x, int y, int size, RGBA c) {
  auto r = rampOf(c);
  float cx = size * 0.5f;
  for (int j = 0; j < size; ++j)
    for (int i = 0; i < size; ++i) {
      float dx = i + 0.5f - cx, dy = j + 0.5f - cx, d = std::sqrt(dx * dx + dy * dy);
      float a = std::atan2(dy, dx);
      // cos(a * 8) peaks eight times per turn, giving eight teeth. At size 16 a tooth reaches 7.52
      // pixels from the centre and a gap 5.76, while the next line leaves a hole of radius 2.24.
      float outer = size * (std::cos(a * 8) > 0.2f ? 0.47f : 0.36f);
      if (d > outer || d < size * 0.14f) continue;
      p.set(x + i, y + j, r[size_t(dx + dy < 0 ? 4 : 2)]);
    }
  p.outline(x - 1, y - 1, size + 2, size + 2, rgb(0x1a1418));
}

void iconArrowDown(Pixmap& p, int x, int y, int size, RGBA c) {
  auto r = rampOf(c);
  int cx = size / 2;
  for (int j = 1; j < size - 1; ++j) {
    // A shaft of constant width, then a head that narrows to the tip. At size 16 the shaft is 4
    // pixels wide, the head starts at 10 on row 8 and is 2 wide on row 13; row 14 rounds down to
    // nothing. Multiplying before dividing keeps those steps in integer arithmetic.
    int half = j < size / 2 ? size / 6 : (size - 1 - j) * 5 / 6;
    // The half-open range puts the same number of columns on each side of the line left of cx.
    for (int i = cx - half; i < cx + half; ++i) p.set(x + i, y + j, r[size_t(i < cx ? 4 : 2)]);
  }
  p.outline(x - 1, y - 1, size + 2, size + 2, rgb(0x1a1418));
}

void iconFlame(Pixmap& p, int x, int y, int size) {
  for (int j = 0; j < size; ++j)
    for (int i = 0; i < size; ++i) {
      float u = (i + 0.5f) / size - 0.5f, v = (j + 0.5f) / size;
      // Half the flame's width at height v, where 0 is the top. The first sine swells to its
      // widest a little below the middle and is still above zero at v = 1, so the base stays
      // broad; the second adds a ripple.
      float w = 0.42f * std::sin(v * 3.14159f * 0.9f) * (0.8f + 0.2f * std::sin(v * 12 + 1));
      // The sine added to u sways the silhouette from side to side, and the v test trims the thin
      // tip.
      if (std::fabs(u + 0.08f * std::sin(v * 7)) > w || v < 0.08f) continue;
      // Measured from the unswayed axis, so the hot core stays upright while the edge moves around
      // it. The floor of 0.01 guards the division where w is close to zero.
      float core = std::fabs(u) / std::max(w, 0.01f);
      RGBA col = v > 0.45f && core < 0.45f ? rgb(0xfff0a0) : core < 0.7f ? rgb(0xffb040) : rgb(0xe04a20);
      p.set(x + i, y + j, col);
    }
  p.outline(x - 1, y - 1, size + 2, size + 2, rgb(0x1a1418));
}

void iconSnowflake(Pixmap& p, int x, int y, int size, RGBA c) {
  int cx = x + size / 2, cy = y + size / 2, r = size / 2 - 1;
  // Three lines through the centre, 60 degrees apart (1.0472 radians), make six arms. At size 14
  // the arm length is 6 and the end offsets are (6, 0), (3, 5) and (-3, 5).
  for (int k = 0; k < 3; ++k) {
    float a = k * 1.0472f;
    int dx = int(std::lround(std::cos(a) * r)), dy = int(std::lround(std::sin(a) * r));
    p.line(cx - dx, cy - dy, cx + dx, cy + dy, c);
  }
  p.set(cx, cy, rgb(0xffffff));
  // Dark blue here, unlike the near-black outline of the other painters.
  p.outline(x - 1, y - 1, size + 2, size + 2, rgb(0x24508a));
}

void iconSun(Pixmap& p, int x, int y, int size) {
  float c = size * 0.5f;
  for (int j = 0; j < size; ++j)
    for (int i = 0; i < size; ++i) {
      float dx = i + 0.5f - c, dy = j + 0.5f - c, d = std::sqrt(dx * dx + dy * dy);
      float a = std::atan2(dy, dx);
      // The disc is tested first, so rays fill only the ring outside it, out to 0.46 of the size.
      // The cosine threshold of 0.6 leaves eight separate rays that start right at the disc.
      if (d < size * 0.26f) p.set(x + i, y + j, rgb(d < size * 0.15f ? 0xfff4b0 : 0xf8d050));
      else if (d < size * 0.46f && std::cos(a * 8) > 0.6f) p.set(x + i, y + j, rgb(0xf0a030));
    }
  p.outline(x - 1, y - 1, size + 2, size + 2, rgb(0x1a1418));
}

void iconLeaf(Pixmap& p, int x, int y, int size) {
  for (int j = 0; j < size; ++j)
    for (int i = 0; i < size; ++i) {
      float u = (i + 0.5f) / size - 0.5f, v = (j + 0.5f) / size - 0.5f;
      float a = u + v, b = u - v;  // leaf along the diagonal
      // An ellipse in the rotated axes. The heavier weight on b makes it narrow across the
      // diagonal, and its long axis runs from top left to bottom right.
      if (b * b * 6 + a * a * 1.6f > 0.42f) continue;
      // The thin band around b = 0 is the midrib. Since b equals (i - j) / size, at size 16 it
      // steps by 0.0625 and only pixels with i == j qualify, while at size 32 the band is three
      // pixels wide.
      p.set(x + i, y + j, std::fabs(b) < 0.04f ? rgb(0x2e7a34) : (b < 0 ? rgb(0x8ad860) : rgb(0x5aa840)));
    }
  p.outline(x - 1, y - 1, size + 2, size + 2, rgb(0x1a1418));
}

}  // namespace art
