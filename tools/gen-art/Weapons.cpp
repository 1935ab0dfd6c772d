// The weapon sheet: the held tools (gel sprayers, bomb launchers, rocket launchers), the
// shots they fire and two small blast animations.
#include <sstream>
#include <vector>

#include "Art.h"

namespace art {


namespace {

using Cut = SheetCut;

// These four colours are shared by the helpers below. The gel, band and tube colours come in as
// parameters, so one shape serves several variants.
const RGBA kOutline = rgb(0x1a1420);
const RGBA kSteel = rgb(0x7d8794);
const RGBA kSteelDark = rgb(0x4a5260);
const RGBA kSteelLight = rgb(0xb9c3cc);

// A held tool drawn pointing right in a 16 x 8 cell; its grip (the pivot) is at (3, 5).
void gelGun(Pixmap& p, int x, int y, RGBA gel) {
  // Later calls paint over earlier ones, so the order of these lines is part of the picture. The
  // body covers columns 2 to 10, the nozzle continues it at column 11, and the grip is laid over
  // the body's bottom row.
  p.fill(x + 2, y + 3, 9, 3, kSteel);         // body
  p.fill(x + 2, y + 3, 9, 1, kSteelLight);
  p.fill(x + 2, y + 5, 2, 3, kSteelDark);     // grip
  p.fill(x + 11, y + 4, 2, 1, kSteelDark);    // nozzle
  p.set(x + 13, y + 4, kSteelLight);
  // The gel tank on top, lighter at its top.
  p.fill(x + 4, y + 1, 5, 2, gel);
  p.set(x + 5, y + 1, mix(gel, rgb(0xffffff), 0.6f));
  p.set(x + 8, y + 2, scale(gel, 0.7f));
  // The outline takes the whole cell rather than a shape, so it comes after the last coloured
  // pixel.
  p.outline(x, y, 16, 8, kOutline);
}

// Uses the same 16 x 8 cell and pivot as the gel gun: (3, 5) is the tube's bottom row, directly
// above the grip. Moving the grip means changing the pivots in writeWeaponSheet too.
void bombLauncher(Pixmap& p, int x, int y, RGBA band) {
  p.fill(x + 2, y + 2, 11, 4, kSteelDark);    // wide tube
  p.fill(x + 2, y + 2, 11, 1, kSteel);
  // The ring covers the tube's last column and stands one pixel above and below the tube.
  p.fill(x + 12, y + 1, 2, 6, kSteel);        // muzzle ring
  p.fill(x + 6, y + 2, 2, 4, band);
  p.fill(x + 3, y + 6, 2, 2, kSteelDark);     // grip
  p.outline(x, y, 16, 8, kOutline);
}

void rocketLauncher(Pixmap& p, int x, int y, RGBA tube) {
  p.fill(x + 0, y + 3, 15, 3, tube);          // long tube over the shoulder
  p.fill(x + 0, y + 3, 15, 1, mix(tube, rgb(0xffffff), 0.35f));
  // The darker end piece repaints the tube's last column, so it must follow the tube and its
  // highlight.
  p.fill(x + 14, y + 2, 1, 5, scale(tube, 0.7f));
  p.fill(x + 6, y + 1, 3, 2, kSteelDark);     // sight
  p.fill(x + 3, y + 6, 2, 2, kSteelDark);     // grip
  p.outline(x, y, 16, 8, kOutline);
}

// Shots, centred in 8 x 8 cells.
void gelBlob(Pixmap& p, int x, int y, RGBA gel, float r) {
  // The centre (4, 4) is also the pivot that writeWeaponSheet records for the shot cells.
  p.disc(x + 4, y + 4, r, gel);
  p.set(x + 3, y + 3, mix(gel, rgb(0xffffff), 0.7f));
}

void bomb(Pixmap& p, int x, int y, RGBA band) {
  p.disc(x + 4, y + 4, 2.6f, rgb(0x30343c));
  p.fill(x + 2, y + 4, 5, 1, band);
  p.set(x + 3, y + 2, kSteelLight);
  p.set(x + 4, y + 1, rgb(0xffd24a));  // fuse spark
  p.outline(x, y, 8, 8, kOutline);
}

void rocket(Pixmap& p, int x, int y, RGBA body) {
  p.fill(x + 1, y + 3, 5, 2, body);
  p.fill(x + 6, y + 3, 1, 2, rgb(0xd04030));  // nose
  // The fins sit in the rows just above and below the two-pixel body, one column behind it.
  p.set(x + 0, y + 2, kSteelDark);             // fins
  p.set(x + 0, y + 5, kSteelDark);
  p.outline(x, y, 8, 8, kOutline);
}

// Four frames of a puff growing and thinning out.
void puff(Pixmap& p, int x, int y, RGBA c) {
  for (int f = 0; f < 4; ++f) {
    // The base radius runs 1.5, 2.5, 3.5, 4.5 over the frames while the alpha below falls 220,
    // 170, 120, 70. A fifth frame would still have a positive alpha of 20, a sixth would not.
    const float r = 1.5f + f;
    const int a = 220 - f * 50;
    for (int k = 0; k < 3; ++k) {
      // The offsets depend only on frame and blob number, so the smoke and the gel splash get the
      // same shapes and differ only in colour.
      const float dx = (hashf(f, k, 71) - 0.5f) * 2, dy = (hashf(f, k, 72) - 0.5f) * 2;
      // With radius 4.5 the last frame is wider than its cell. Drawing into a pixmap of exactly
      // one cell keeps the blob out of the neighbouring frames.
      Pixmap blob(8, 8);
      blob.disc(4 + dx, 4 + dy, r * (0.6f + 0.2f * k), RGBA{c.r, c.g, c.b, uint8_t(a)});
      p.blitBlend(blob, x + 8 * f, y);
    }
  }
}

}  // namespace

bool writeWeaponSheet(const std::string& res, Doc& doc) {
  // Three rows of 8 pixels: tools in 16 x 8 cells, shots in 8 x 8 cells, then two strips of four 8
  // x 8 frames. Each drawing call is paired with a cut that repeats its position, so the two must
  // be moved together.
  Pixmap sheet(128, 24);
  std::vector<Cut> cuts;
  // Tools and blobs index this one array, so a sprayer and the shot with the same number share a
  // colour.
  const RGBA gels[] = {rgb(0x62d35a), rgb(0x4ec8e0), rgb(0xd05ad8), rgb(0xf09a3a)};
  const char* gelNames[] = {"gel_weapon_1", "gel_weapon_2", "gel_weapon_3", "gel_weapon_4"};
  const char* gelWhat[] = {"gel sprayer (green)", "fast gel sprayer (cyan)", "splitting gel sprayer (magenta)",
                           "heavy gel sprayer (orange)"};
  for (int i = 0; i < 4; ++i) {
    gelGun(sheet, 16 * i, 0, gels[i]);
    // Pivots are in sheet coordinates, not relative to the cell: for i = 2 the cell starts at x =
    // 32 and the pivot is at 35.
    cuts.push_back({gelNames[i], 16 * i, 0, 16, 8, 1, 16 * i + 3, 5, gelWhat[i]});
  }
  bombLauncher(sheet, 64, 0, rgb(0xd04030));
  cuts.push_back({"bombweapon_1", 64, 0, 16, 8, 1, 67, 5, "bomb launcher (red band)"});
  bombLauncher(sheet, 80, 0, rgb(0xf0c040));
  cuts.push_back({"bombweapon_2", 80, 0, 16, 8, 1, 83, 5, "cluster bomb launcher (yellow band)"});
  rocketLauncher(sheet, 96, 0, rgb(0x6f7d3c));
  cuts.push_back({"rocketweapon_1", 96, 0, 16, 8, 1, 99, 5, "rocket launcher (olive)"});
  rocketLauncher(sheet, 112, 0, rgb(0x8a96a8));
  cuts.push_back({"rocketweapon_2", 112, 0, 16, 8, 1, 115, 5, "heavy rocket launcher (steel)"});

  const char* blobNames[] = {"gel_1", "gel_2", "gel_3", "gel_4"};
  const float radii[] = {1.6f, 1.4f, 1.8f, 2.4f};
  for (int i = 0; i < 4; ++i) {
    gelBlob(sheet, 8 * i, 8, gels[i], radii[i]);
    cuts.push_back({blobNames[i], 8 * i, 8, 8, 8, 1, 8 * i + 4, 12, "gel blob"});
  }
  bomb(sheet, 32, 8, rgb(0xd04030));
  cuts.push_back({"bomb_1", 32, 8, 8, 8, 1, 36, 12, "bomb"});
  bomb(sheet, 40, 8, rgb(0xf0c040));
  cuts.push_back({"bomb_2", 40, 8, 8, 8, 1, 44, 12, "cluster bomb"});
  sheet.disc(52, 12, 1.2f, rgb(0x50545c));
  sheet.set(51, 11, kSteelLight);
  cuts.push_back({"bomb_fragment", 48, 8, 8, 8, 1, 52, 12, "cluster bomblet"});
  rocket(sheet, 56, 8, rgb(0x6f7d3c));
  cuts.push_back({"rocket_1", 56, 8, 8, 8, 1, 60, 12, "rocket, nose to the right"});
  rocket(sheet, 64, 8, rgb(0x8a96a8));
  cuts.push_back({"rocket_2", 64, 8, 8, 8, 1, 68, 12, "heavy rocket, nose to the right"});

  puff(sheet, 0, 16, rgb(0xb0aaa0));
  // A strip is one cut covering all 32 pixels with a frame count of 4; its pivot is the centre of
  // the first frame.
  cuts.push_back({"smoke_puff", 0, 16, 32, 8, 4, 4, 20, "rocket trail puff, four frames"});
  puff(sheet, 32, 16, rgb(0x9de88a));
  cuts.push_back({"gel_splash", 32, 16, 32, 8, 4, 36, 20, "gel splash, four frames"});

  // The result is held back so that the sheet is still described in the document when saving
  // fails.
  bool ok = savePng(sheet, res + "/sheets/weapons.png");
  describeSheet(doc, "### Sheet \"weapons\": res/sheets/weapons.png",
                "128 x 24 pixels. Held tools drawn pointing right with their grip at the `origin` (the weapon turns"
                " about it), the shots they fire centred in 8 x 8 cells, and two four-frame puffs.",
                cuts);
  return ok;
}

}  // namespace art
