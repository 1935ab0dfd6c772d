// The pictures of the task bar and the achievements tree: the sub-task check boxes and
// the medallion of the first achievement, "landing".
#include <cmath>
#include <sstream>

#include "Art.h"
#include "Icons.h"

namespace art {

// Paints the two check boxes and the medallion into images of their own, then the stat icons into
// one sheet of 16 x 16 cells, and describes both in the document. The pictures go through the
// local save(), which writes the file and its table row together. The icons come from a table
// whose order decides the cell, each drawn from a named picture or by a small painter function.
// Failures are gathered in one flag, so a file that cannot be written does not stop the ones after
// it.
bool writeTaskImages(const std::string& res, Doc& doc) {
  bool ok = true;
  std::ostringstream md;
  md << "### Task and achievement images: res/images/\n\n| file | size | what |\n|---|---|---|\n";
  auto save = [&](const Pixmap& p, const std::string& name, const std::string& what) {
    // The &= still calls savePng when ok is already false, and a later success cannot clear an
    // earlier failure.
    ok &= savePng(p, res + "/images/" + name + ".png");
    md << "| " << name << ".png | " << p.width() << " x " << p.height() << " | " << what << " |\n";
  };
  const RGBA ink = rgb(0x1a1418);
  const std::vector<PaletteEntry> pal = {{'k', ink}, {'l', rgb(0xb4b8c0)}, {'d', rgb(0x2a3040, 220)},
                                         {'g', rgb(0x6cc24a)}, {'G', rgb(0x2e7a34)}};
  {
    Pixmap p(10, 10);
    drawAscii(p, 0, 0, "kkkkkkkkkk|kllllllllk|klddddddlk|klddddddlk|klddddddlk|"
                       "klddddddlk|klddddddlk|klddddddlk|kllllllllk|kkkkkkkkkk", pal);
    save(p, "hud_checkbox", "open sub-task");
  }
  {
    Pixmap p(10, 10);
    drawAscii(p, 0, 0, "kkkkkkkkkk|kllllllllk|kldddddglk|kldddddggk|klgdddggdk|"
                       "kldgdggddk|klddgggdlk|klddgdddlk|kllllllllk|kkkkkkkkkk", pal);
    save(p, "hud_checkbox_checked", "sub-task done");
  }
  {
    // A bronze medallion with the landing craft coming down on its flame.
    Pixmap p(32, 32);
    for (int j = 0; j < 32; ++j)
      for (int i = 0; i < 32; ++i) {
        // Measured from pixel centres around (16, 16), which keeps the disc symmetric in an
        // even-sized image.
        const float dx = i + 0.5f - 16, dy = j + 0.5f - 16, d = std::sqrt(dx * dx + dy * dy);
        if (d > 14.5f) continue;
        // Two rings around a shaded face: the outer rim is bright where dx + dy is negative, the
        // upper left, and dark opposite. On the face the blend factor is 0.5 at the centre and
        // grows towards the upper left, so rim and face share one light.
        const RGBA c = d > 12.5f ? (dx + dy < 0 ? rgb(0xd89060) : rgb(0x5a321e))
                       : d > 11.5f ? rgb(0x5a321e)
                                   : mix(rgb(0x2a3444), rgb(0x3e4a5e), (-(dx + dy) / 24.0f) + 0.5f);
        p.set(i, j, c);
      }
    iconPicture(p, 8, 6, "rocket");
    for (int i = 9; i <= 22; ++i) p.set(i, 24, rgb(0x9a6a3a));  // the ground it lands on
    save(p, "achievement_landing", "medallion of the achievement \"landing\"");
  }
  doc.add(md.str() + "\n");

  // The info panel's stat icons: one 16 x 16 cell each, in the order of the Stat records
  // that name them ("empty" is a blank cell that keeps the drone rows aligned).
  struct Icon {
    const char* stat;
    const char* picture;  // a named picture, or null for a painter
    void (*paint)(Pixmap&, int, int);
  };
  // The index is the cell: entry 9, "time", lands at column 1, row 1. The 21 entries fit the 24
  // cells of the sheet; more than 24 need another row in its height and in the `tile_count` text.
  const Icon icons[] = {
      {"max_speed", "jetpack", nullptr},
      {"max_resist", nullptr, [](Pixmap& p, int x, int y) { iconShield(p, x + 2, y + 2, 12, rgb(0x70c0f0)); }},
      {"power", "bomb", nullptr},
      {"explosion_radius", "crosshair", nullptr},
      {"special_power", nullptr, [](Pixmap& p, int x, int y) { iconFlame(p, x + 2, y + 2, 12); }},
      {"speed", "blaster", nullptr},
      {"max_drones", nullptr, [](Pixmap& p, int x, int y) { iconGear(p, x + 2, y + 2, 12, rgb(0xa0a8b8)); }},
      {"fuel_consumption", nullptr, [](Pixmap& p, int x, int y) { iconDrop(p, x + 2, y + 2, 12, rgb(0xf08a30)); }},
      {"construct", "hammer", nullptr},
      {"time", nullptr, [](Pixmap& p, int x, int y) { iconSun(p, x + 1, y + 1, 14); }},
      {"recycle_rate", nullptr, [](Pixmap& p, int x, int y) { iconLeaf(p, x + 2, y + 2, 12); }},
      {"add_store_drone", "box_in", nullptr},
      {"add_craft_drone", "wrench", nullptr},
      {"add_sell_drone", nullptr, [](Pixmap& p, int x, int y) { iconCoin(p, x + 2, y + 2, 12); }},
      {"store_drone", "box_in", nullptr},
      {"craft_drone", "wrench", nullptr},
      {"sell_drone", nullptr, [](Pixmap& p, int x, int y) { iconCoin(p, x + 2, y + 2, 12); }},
      {"container", "bag", nullptr},
      {"furnace", "lamp", nullptr},
      {"sell_station", "house", nullptr},
      {"empty", nullptr, nullptr},
  };
  constexpr int kColumns = 8;
  Pixmap sheet(kColumns * 16, 3 * 16);
  std::ostringstream cells;
  cells << "### Sheet \"hud_stats\": res/sheets/hud_stats.png\n\n" << sheet.width() << " x " << sheet.height()
        << " pixels, `tile_count` (8, 3): cells of 16 x 16, the info panel's stat icons (Stat records of type"
           " \"equipment\" of the same names).\n\n| cell | stat |\n|---|---|\n";
  int n = 0;
  for (const Icon& icon : icons) {
    const int cx = n % kColumns, cy = n / kColumns;
    // A named picture wins over a painter. With both null nothing is drawn, yet n still advances,
    // which is what keeps the blank cell in place.
    if (icon.picture) iconPicture(sheet, cx * 16, cy * 16, icon.picture);
    else if (icon.paint) icon.paint(sheet, cx * 16, cy * 16);
    cells << "| (" << cx << "," << cy << ") | " << icon.stat << " |\n";
    ++n;
  }
  ok &= savePng(sheet, res + "/sheets/hud_stats.png");
  doc.add(cells.str() + "\n");
  return ok;
}

}  // namespace art
