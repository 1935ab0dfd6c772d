// The sheet of built stations: the machines a player builds on the surface and the
// console of the space port. Each station is one 32 x 40 look and its broken look side by
// side; the origin of a cut is the middle of its bottom edge, where the station stands.
#include <sstream>
#include <string>
#include <vector>

#include "Art.h"
#include "Icons.h"

namespace art {
namespace {

// Draws each row of kStations twice, whole and broken, into a grid of cells and writes the table
// of cut rectangles from the same coordinates, so that picture and description agree. station()
// builds one cell from back to front: slab, top feature, body, details, damage, outline. The
// broken look comes from the same code, with worn() dulling the colours and cracks() working over
// the finished body. Plate grain and specks are hashed from sheet positions, so a station moved to
// another cell changes slightly.
const RGBA kInk = rgb(0x1a1418);
const RGBA kSteelD = rgb(0x343c48), kSteelM = rgb(0x5e6878), kSteelL = rgb(0x8e9aac), kSteelW = rgb(0xc8d2de);
const RGBA kScreen = rgb(0x1e2a36), kScreenGlow = rgb(0x58d0b0);

// An intact station gets its colour back unchanged, so callers need no branch. Apply it once per
// colour: a second pass would scale by 0.6 again.
RGBA worn(RGBA c, bool broken) { return broken ? mix(scale(c, 0.6f), rgb(0x564c44), 0.35f) : c; }

// What sets one station apart from the next.
enum class Top { None, Chimney, TwinChimney, Dish, Mast, Tank, Lamp, Arm };
// One row of kStations. The body shares the 40 rows of its cell with the 4 pixel slab and the top
// feature: a height of 22 leaves 36 - 22 = 14 rows above it.
struct Style {
  const char* name;
  const char* what;
  RGBA body;    // main plate colour
  RGBA accent;  // stripes, lights, trims
  int width;    // body width inside the 32 pixel cell
  int height;   // body height above the slab
  Top top;
  bool screen;  // a display window in the body
  bool hatch;   // a door or hatch at the bottom
  // Feeds the cracks and the lit pixels of the screen; the plate grain ignores it.
  uint32_t seed;
};

// Both edge tones are derived from c before worn() is applied, so a broken plate keeps its relief.
// Pass c unworn for that reason.
void plate(Pixmap& p, int x, int y, int w, int h, RGBA c, bool broken) {
  const RGBA m = worn(c, broken), l = worn(mix(c, kSteelW, 0.45f), broken), d = worn(scale(c, 0.55f), broken);
  p.fill(x, y, w, h, m);
  for (int i = x; i < x + w; ++i) {
    p.set(i, y, l);
    p.set(i, y + h - 1, d);
  }
  // The sides go over the top and bottom rows: the top right corner ends up dark, the bottom left
  // one light.
  for (int j = y; j < y + h; ++j) {
    p.set(x, j, l);
    p.set(x + w - 1, j, d);
  }
  // Faint brushed rows.
  for (int j = y + 2; j < y + h - 2; j += 3)
    for (int i = x + 2; i < x + w - 2; ++i)
      if (hashf(i, j, 977) < 0.35f) p.set(i, j, worn(mix(c, kSteelW, 0.15f), broken));
}

void cracks(Pixmap& p, int x, int y, int w, int h, uint32_t seed) {
  const RGBA c = rgb(0x1c1818);
  for (int k = 0; k < 3; ++k) {
    // The maximum with 1 keeps the modulo from dividing by zero on a narrow body. With w = 24 a
    // crack starts between x + 2 and x + 21.
    int cx = x + 2 + int(hash3(k, 1, seed) % uint32_t(std::max(1, w - 4)));
    int cy = y + 2 + int(hash3(k, 2, seed) % uint32_t(std::max(1, h - 6)));
    // Gives 3 to 7 steps, each one row down and one pixel to the left or right.
    const int len = 3 + int(hash3(k, 3, seed) % 5);
    for (int s = 0; s < len; ++s) {
      p.set(cx, cy, c);
      cx += (hash3(k, s, seed + 5) & 1) ? 1 : -1;
      ++cy;
    }
  }
  // Specks skip transparent pixels, so they do not fill in the torn corner.
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (p.get(i, j).a > 0 && hashf(i, j, seed + 3) < 0.1f) p.set(i, j, rgb(0x2a2426));
}

void station(Pixmap& p, int x, int y, const Style& s, bool broken) {
  constexpr int kW = 32, kH = 40;
  // Slab.
  p.fill(x, y + kH - 4, kW, 4, worn(rgb(0x58545e), broken));
  for (int i = x; i < x + kW; ++i) {
    p.set(i, y + kH - 4, worn(rgb(0x8a8690), broken));
    p.set(i, y + kH - 1, worn(rgb(0x38343e), broken));
  }
  const int bw = s.width, bh = s.height;
  // Centres the body and stands it on the slab: a 24 x 22 body gets bx = x + 4 and by = y + 14,
  // and its last row is y + 35.
  const int bx = x + (kW - bw) / 2, by = y + kH - 4 - bh;
  // Top features first so the body overlaps their feet.
  const RGBA acc = worn(s.accent, broken);
  switch (s.top) {
    case Top::None:
      break;
    case Top::Chimney:
      // Nine rows from by - 8 end on row by, which the body then covers, so no gap can show at the
      // foot.
      plate(p, bx + bw - 8, by - 8, 5, 9, kSteelD, broken);
      if (!broken) p.fillBlend(bx + bw - 8, by - 12, 5, 3, rgb(0xb0b0b0, 90));
      break;
    case Top::TwinChimney:
      plate(p, bx + 2, by - 7, 4, 8, kSteelD, broken);
      plate(p, bx + bw - 6, by - 10, 4, 11, kSteelD, broken);
      break;
    case Top::Dish:
      p.line(bx + bw / 2, by, bx + bw / 2, by - 5, worn(kSteelL, broken));
      if (broken) {
        p.line(bx + bw / 2 - 6, by - 3, bx + bw / 2 + 2, by - 8, worn(kSteelM, true));
      } else {
        // Integer division bends the dish: the middle pixel is raised two rows, offsets 1 to 3 one
        // row, offsets 4 to 6 none.
        for (int i = -6; i <= 6; ++i) p.set(bx + bw / 2 + i, by - 6 - (6 - std::abs(i)) / 3, kSteelW);
        p.set(bx + bw / 2, by - 9, acc);
      }
      break;
    case Top::Mast:
      // The mast ends at y + 1 whatever the body height, so a low hut gets a long one. The antenna
      // (height 14, by = y + 22) has room for five rungs, the main station (by = y + 8) for one.
      p.line(bx + bw / 2, by, bx + bw / 2, y + 1, worn(kSteelL, broken));
      for (int j = y + 4; j < by; j += 4) {
        p.set(bx + bw / 2 - 1, j, worn(kSteelM, broken));
        p.set(bx + bw / 2 + 1, j, worn(kSteelM, broken));
      }
      p.set(bx + bw / 2, y + 1, broken ? worn(acc, true) : rgb(0xff5040));
      break;
    case Top::Tank:
      // Takes s.accent and not acc, because plate() wears the colour itself.
      plate(p, bx + 2, by - 9, bw - 4, 10, s.accent, broken);
      p.fill(bx + 4, by - 7, bw - 8, 1, worn(kSteelW, broken));
      break;
    case Top::Lamp:
      p.fill(bx + bw / 2 - 2, by - 4, 4, 4, broken ? worn(kSteelD, true) : s.accent);
      p.frame(bx + bw / 2 - 3, by - 5, 6, 6, worn(kSteelD, broken));
      break;
    case Top::Arm:
      p.line(bx + 3, by, bx + 8, by - 8, worn(kSteelL, broken));
      p.line(bx + 8, by - 8, bx + 16, by - 6, worn(kSteelL, broken));
      p.fill(bx + 15, by - 6, 3, 3, acc);
      break;
  }
  plate(p, bx, by, bw, bh, s.body, broken);
  // An accent band across the body.
  p.fill(bx + 1, by + 2, bw - 2, 2, acc);
  if (s.screen) {
    // A 22 x 26 body gets a 12 x 8 screen. The lower limit of 4 rows also keeps the modulo by sh -
    // 2 below from reaching zero.
    const int sw = std::max(6, bw - 10), sh = std::max(4, bh / 3);
    const int sx = bx + (bw - sw) / 2, sy = by + 6;
    p.fill(sx, sy, sw, sh, worn(kScreen, broken));
    p.frame(sx - 1, sy - 1, sw + 2, sh + 2, worn(kSteelD, broken));
    if (!broken)
      for (int i = 0; i < sw - 2; i += 2) p.set(sx + 1 + i, sy + 1 + int(hash3(i, 0, s.seed) % uint32_t(sh - 2)), kScreenGlow);
  }
  if (s.hatch) {
    // The hatch is flush with the bottom of the body and drawn over the screen. With both, a body
    // 18 high has the screen's frame and the hatch meet on row by + 12, so it needs more height.
    const int hw = std::max(4, bw / 3), hh = std::max(5, bh / 3);
    const int hx = bx + (bw - hw) / 2, hy = by + bh - hh;
    p.fill(hx, hy, hw, hh, worn(kSteelD, broken));
    p.set(hx + hw - 2, hy + hh / 2, acc);
  }
  // Rivets.
  for (int cx : {bx + 1, bx + bw - 2})
    for (int cy : {by + 1, by + bh - 2}) p.set(cx, cy, worn(kSteelW, broken));
  if (broken) {
    // A corner of the top plate missing.
    p.fill(bx + bw - 5, by, 5, 3, RGBA{});
    // Runs after the corner is cleared, since the specks test for transparency.
    cracks(p, bx, by, bw, bh, s.seed);
  }
  p.outline(x, y, kW, kH, kInk);
}

// The position in this table fixes the cell on the sheet. Inserting a row moves the rectangles of
// the rows after it, and the Image records that cut them must follow.
const Style kStations[] = {
    {"furnace_primitive", "primitive furnace: a squat stone oven", rgb(0x7a6a5a), rgb(0xe07a30), 22, 18, Top::Chimney, false, true, 101},
    {"furnace_small", "small furnace: a steel oven with one flue", rgb(0x6a5a52), rgb(0xf09a40), 24, 22, Top::Chimney, false, true, 102},
    {"container", "container: a ribbed storage crate", rgb(0x4a7a5a), rgb(0xd8c050), 28, 22, Top::None, false, true, 103},
    {"research", "research station: a terminal under a lamp", rgb(0x4a5a8a), rgb(0x70c0ff), 22, 26, Top::Lamp, true, false, 104},
    {"advanced_research", "advanced research station: a tall terminal with a dish", rgb(0x3a4a7a), rgb(0xa080ff), 24, 28, Top::Dish, true, false, 105},
    {"fuel_machine", "fuel machine: a refinery drum on a base", rgb(0x8a4a3a), rgb(0xf0c030), 24, 20, Top::Tank, false, true, 106},
    {"assembler", "assembler: a work cell with a robot arm", rgb(0x5a6a72), rgb(0xf08a30), 26, 22, Top::Arm, true, false, 107},
    {"advanced_assembler", "advanced assembler: a taller work cell with twin vents", rgb(0x4a5a66), rgb(0x40d0a0), 28, 26, Top::TwinChimney, true, true, 108},
    {"main", "main station: the base's command block", rgb(0x6a7484), rgb(0xf05040), 30, 28, Top::Mast, true, true, 109},
    {"antenna", "antenna: a mast on a small hut", rgb(0x5a6470), rgb(0xf0f0f0), 16, 14, Top::Mast, false, true, 110},
    {"tool_station", "tool station: a rack for weapons", rgb(0x7a5a3a), rgb(0xd0d0d0), 26, 24, Top::None, true, false, 111},
    {"armor_station", "armor station: a locker for jetpacks", rgb(0x3a5a6a), rgb(0x60b0e0), 24, 28, Top::Lamp, true, true, 112},
    {"station_console", "space port console: a desk with a screen", rgb(0x505a6a), rgb(0x58d0b0), 24, 16, Top::None, true, false, 113},
};

// The building platform, 64 x 20: a deck with the tops of its two legs.
void platform(Pixmap& p, int x, int y) {
  // Leg centres: the 8 pixel legs cover columns 4 to 11 and 48 to 55... measured from x + leg - 4,
  // so they sit evenly under the deck.
  for (int leg : {12, 52}) {
    p.fill(x + leg - 4, y + 6, 8, 14, kSteelD);
    for (int j = y + 8; j < y + 20; j += 4) p.line(x + leg - 3, j, x + leg + 2, j + 3, kSteelM);
  }
  plate(p, x, y, 64, 6, rgb(0x767f8c), false);
  for (int i = x + 3; i < x + 61; i += 6) p.set(i, y + 3, kSteelW);
  p.fill(x, y + 1, 64, 1, rgb(0xe0b030));
  p.outline(x, y, 64, 20, kInk);
}

}  // namespace

bool writeStationSheet(const std::string& res, Doc& doc) {
  constexpr int kW = 32, kH = 40, kPerRow = 4;  // four stations (look and broken look) a row
  const int n = int(sizeof(kStations) / sizeof(kStations[0]));
  // Rounds up: 13 stations need (13 + 3) / 4 = 4 rows, a sheet of 256 x 160.
  const int rows = (n + kPerRow - 1) / kPerRow;
  Pixmap sheet(kW * 2 * kPerRow, kH * rows);
  std::ostringstream md;
  md << "### Sheet \"stations\": res/sheets/stations.png\n\n" << sheet.width() << " x " << sheet.height()
     << " pixels. Built stations: each is a 32 x 40 look with its broken look to the right, cut by the Image"
        " records of the station's name and the name with \"_broken\"; `origin` is the middle of the bottom edge.\n\n"
        "| image | rect | origin | picture |\n|---|---|---|---|\n";
  for (int i = 0; i < n; ++i) {
    const Style& s = kStations[i];
    const int x = (i % kPerRow) * kW * 2, y = (i / kPerRow) * kH;
    station(sheet, x, y, s, false);
    station(sheet, x + kW, y, s, true);
    md << "| " << s.name << " | (" << x << ", " << y << ", 32, 40) | (" << x + 16 << ", " << y + kH << ") | " << s.what
       << " |\n";
    md << "| " << s.name << "_broken | (" << x + kW << ", " << y << ", 32, 40) | (" << x + kW + 16 << ", " << y + kH
       << ") | " << s.what << ", broken |\n";
  }
  // The platform takes the slot after the last station: n = 13 gives (64, 120). rows counts
  // stations alone, so this slot is on the sheet as long as n is not a multiple of 4.
  const int px = (n % kPerRow) * kW * 2, py = (n / kPerRow) * kH;
  platform(sheet, px, py);
  md << "| platform | (" << px << ", " << py << ", 64, 20) | (" << px << ", " << py
     << ") | building platform: the deck and the tops of its legs; the origin is the deck's top-left corner |\n";
  md << "\n";
  doc.add(md.str());
  return savePng(sheet, res + "/sheets/stations.png");
}

}  // namespace art
