// The space port building, 144 x 64: a hangar with a launch tower on the right, where the
// port's rocket stands, and a deck along the ground where its three consoles sit. The
// recolourable trim is pure red, green and blue so that a faction's palette swaps it.
#include <sstream>

#include "Art.h"

namespace art {

namespace {

const RGBA kInk = rgb(0x14161c);
const RGBA kWallD = rgb(0x3a4250), kWallM = rgb(0x566070), kWallL = rgb(0x7a8494);
const RGBA kGlass = rgb(0x2a4a6a), kGlassL = rgb(0x6ab0d8);
const RGBA kRed = rgb(0xff0000), kGreen = rgb(0x00c000, 255), kBlue = rgb(0x0000ff);

void hangar(Pixmap& p) {
  const int w = p.width(), h = p.height();
  // Deck along the ground.
  p.fill(0, h - 6, w, 6, kWallD);
  for (int x = 2; x < w; x += 8) p.set(x, h - 3, kWallL);
  p.fill(0, h - 7, w, 1, kRed);
  // The hall: a low block with a curved roof.
  const int hx = 4, hw = 92, hy = 18;
  p.fill(hx, hy, hw, h - 7 - hy, kWallM);
  for (int i = 0; i < hw; ++i) {
    const float t = (i - hw / 2.f) / (hw / 2.f);
    const int lift = int(8 * (1 - t * t));
    p.fill(hx + i, hy - lift, 1, lift, kWallM);
    p.set(hx + i, hy - lift, kWallL);
  }
  // Panels with a little wear.
  for (int y = hy + 4; y < h - 8; y += 6)
    for (int x = hx + 2; x < hx + hw - 2; ++x)
      if ((hash3(x, y, 7) & 7) != 0) p.set(x, y, kWallD);
  // A band of windows and the faction stripe under the roof.
  p.fill(hx + 6, hy + 2, hw - 12, 5, kGlass);
  for (int x = hx + 8; x < hx + hw - 8; x += 10) p.fill(x, hy + 2, 1, 5, kWallD), p.set(x + 3, hy + 3, kGlassL);
  p.fill(hx, hy + 9, hw, 2, kBlue);
  // The place of the faction logo (a 16 x 16 sign) on the left of the front.
  p.frame(hx + 6, hy + 12, 18, 18, kGreen);
  p.outline(hx, hy - 8, hw, h - 7 - hy + 8, kInk);
  // The launch tower with its gantry arms.
  const int tx = 122;
  p.fill(tx, 2, 6, h - 9, kWallD);
  for (int y = 4; y < h - 8; y += 6) p.line(tx, y, tx + 5, y + 5, kWallL);
  for (int y : {14, 30, 44}) p.fill(tx - 14, y, 14, 2, kWallL);
  p.set(tx + 2, 1, kRed);
  p.set(tx + 3, 1, kRed);
  p.outline(tx, 2, 6, h - 9, kInk);
  // The launch pad.
  p.fill(100, h - 9, 34, 3, kWallL);
  p.fill(100, h - 9, 34, 1, kGreen);
}

}  // namespace

bool writeSpacePortImages(const std::string& res, Doc& doc) {
  Pixmap p(144, 64);
  hangar(p);
  const bool ok = savePng(p, res + "/images/space_port.png");
  std::ostringstream md;
  md << "### The space port: res/images/\n\n| file | size | what |\n|---|---|---|\n"
     << "| space_port.png | 144 x 64 | space port: a hangar with the logo's place on its front, a deck for the"
        " three consoles and a launch tower on the right; pure red, green and blue trim takes a faction's colours |\n\n";
  doc.add(md.str());
  return ok;
}

}  // namespace art
