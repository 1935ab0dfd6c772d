// The sheet of world objects: machine looks and their animated overlays, creature parts
// and hazard pictures. Every picture is a rectangle of one sheet, so the Image records cut
// them by `rect` (animations as `h_frames` frames of equal width side by side).
#include <functional>
#include <sstream>

#include "Art.h"
#include "Icons.h"

namespace art {
namespace {

const RGBA kInk = rgb(0x1a1418);

// Metal and stone ramps shared by the machines.
const RGBA kMetalD = rgb(0x3e4654), kMetalM = rgb(0x6a7484), kMetalL = rgb(0x9aa6b8), kMetalW = rgb(0xd0dae6);
const RGBA kGlass = rgb(0x24303e), kGlassHi = rgb(0x5a7a9a);
const RGBA kYellow = rgb(0xf0c030), kYellowD = rgb(0xa07a18), kRed = rgb(0xe04a3a), kRedD = rgb(0x8a2420);
const RGBA kLamp = rgb(0xfff0a0), kLampOff = rgb(0x6a5a30);

// A broken machine is drawn darker and duller.
RGBA wear(RGBA c, bool broken) { return broken ? mix(scale(c, 0.65f), rgb(0x5a5048), 0.3f) : c; }

// A framed metal panel with a light top edge and a dark bottom edge.
void panel(Pixmap& p, int x, int y, int w, int h, bool broken) {
  p.fill(x, y, w, h, wear(kMetalM, broken));
  for (int i = x; i < x + w; ++i) {
    p.set(i, y, wear(kMetalL, broken));
    p.set(i, y + h - 1, wear(kMetalD, broken));
  }
  for (int j = y; j < y + h; ++j) {
    p.set(x, j, wear(kMetalL, broken));
    p.set(x + w - 1, j, wear(kMetalD, broken));
  }
}

// Rivets in the corners of a panel.
void rivets(Pixmap& p, int x, int y, int w, int h, bool broken) {
  RGBA r = wear(kMetalW, broken);
  p.set(x + 1, y + 1, r);
  p.set(x + w - 2, y + 1, r);
  p.set(x + 1, y + h - 2, r);
  p.set(x + w - 2, y + h - 2, r);
}

// Cracks and a missing corner for the broken looks.
void damage(Pixmap& p, int x, int y, int w, int h, uint32_t seed) {
  RGBA c = rgb(0x1e1a1c);
  for (int k = 0; k < 3; ++k) {
    int cx = x + 3 + int(hash3(k, 1, seed) % uint32_t(w - 6)), cy = y + 6 + int(hash3(k, 2, seed) % uint32_t(h - 12));
    int len = 3 + int(hash3(k, 3, seed) % 4);
    for (int s = 0; s < len; ++s) {
      p.set(cx, cy, c);
      cx += (hash3(k, s, seed + 7) & 1) ? 1 : -1;
      ++cy;
    }
  }
  // Soot.
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (p.get(i, j).a > 0 && hashf(i, j, seed + 11) < 0.08f) p.set(i, j, rgb(0x2a2426));
}

// The stone slab every machine stands on, the full width of the picture.
void slab(Pixmap& p, int x, int y, int w, bool broken) {
  p.fill(x, y, w, 4, wear(rgb(0x5a5660), broken));
  for (int i = x; i < x + w; ++i) {
    p.set(i, y, wear(rgb(0x8a8690), broken));
    p.set(i, y + 3, wear(rgb(0x3a3640), broken));
  }
}

// --- trading post, 32 x 40 ------------------------------------------------------------

void tradingPost(Pixmap& p, int x, int y, bool broken) {
  slab(p, x, y + 36, 32, broken);
  panel(p, x + 2, y + 14, 28, 22, broken);  // booth body
  rivets(p, x + 2, y + 14, 28, 22, broken);
  // Serving hatch with the dark inside and a counter.
  p.fill(x + 6, y + 17, 20, 9, wear(kGlass, broken));
  for (int i = x + 7; i < x + 25; i += 3) p.set(i, y + 18, wear(kGlassHi, broken));
  p.fill(x + 4, y + 26, 24, 2, wear(rgb(0xb08a58), broken));
  for (int i = x + 4; i < x + 28; ++i) p.set(i, y + 27, wear(rgb(0x6a4a28), broken));
  // Crates on the counter: a coin and an ore lump for sale.
  if (!broken) {
    iconCoin(p, x + 8, y + 21, 5);
    iconNugget(p, x + 18, y + 20, 6, rgb(0x7a7570), rgb(0xf0c040), 31);
  }
  // Door panel below the counter.
  p.fill(x + 12, y + 29, 8, 7, wear(kMetalD, broken));
  p.set(x + 18, y + 32, wear(kYellow, broken));
  // Striped awning.
  for (int j = 0; j < 5; ++j)
    for (int i = -1; i < 31; ++i) {
      bool stripe = ((i + 1) / 4) % 2 == 0;
      RGBA c = stripe ? kYellow : kRed;
      if (j == 4) c = stripe ? kYellowD : kRedD;
      if (j == 4 && (i % 4) == 3) continue;  // scalloped edge
      p.set(x + 1 + i, y + 10 + j, wear(c, broken));
    }
  // Sign on a post: a coin on a board.
  p.fill(x + 15, y + 7, 2, 3, wear(kMetalD, broken));
  p.fill(x + 8, y + 1, 16, 7, wear(rgb(0x2a3040), broken));
  p.frame(x + 8, y + 1, 16, 7, wear(kMetalL, broken));
  if (broken) {
    // The sign hangs from one corner.
    p.fill(x + 8, y + 1, 16, 7, RGBA{});
    p.line(x + 15, y + 7, x + 10, y + 3, wear(kMetalD, broken));
    p.fill(x + 8, y + 2, 5, 5, wear(rgb(0x2a3040), broken));
    damage(p, x + 2, y + 10, 28, 26, 4101);
  } else {
    iconCoin(p, x + 13, y + 2, 5);
    for (int i = x + 10; i < x + 12; ++i) p.set(i, y + 4, kYellow);
    for (int i = x + 20; i < x + 22; ++i) p.set(i, y + 4, kYellow);
  }
  p.outline(x, y, 32, 40, kInk);
}

// Idle overlay: the four bulbs under the awning light one after another.
void tradingPostLights(Pixmap& p, int x, int y, int frame) {
  for (int b = 0; b < 4; ++b) {
    int bx = x + 5 + b * 7, by = y + 15;
    RGBA c = b == frame ? kLamp : kLampOff;
    p.set(bx, by, c);
    p.set(bx + 1, by, c);
    if (b == frame) {
      p.set(bx, by + 1, rgb(0xfff0a0, 120));
      p.set(bx + 1, by + 1, rgb(0xfff0a0, 120));
    }
  }
}

// --- fuel station, 24 x 40 ------------------------------------------------------------

void fuelStation(Pixmap& p, int x, int y, bool broken) {
  slab(p, x, y + 36, 24, broken);
  // Pump body, red with a white band.
  RGBA body = wear(rgb(0xc8402e), broken), bodyD = wear(rgb(0x7a2418), broken), bodyL = wear(rgb(0xf07a5a), broken);
  p.fill(x + 3, y + 6, 14, 30, body);
  for (int j = y + 6; j < y + 36; ++j) {
    p.set(x + 3, j, bodyL);
    p.set(x + 16, j, bodyD);
  }
  p.fill(x + 3, y + 4, 14, 2, wear(kMetalL, broken));  // cap
  p.fill(x + 4, y + 3, 12, 1, wear(kMetalW, broken));
  p.fill(x + 3, y + 24, 14, 3, wear(rgb(0xe8e4dc), broken));
  // Display window with the price digits.
  p.fill(x + 5, y + 9, 10, 6, wear(kGlass, broken));
  if (!broken) {
    for (int i = 0; i < 3; ++i) p.fill(x + 6 + i * 3, y + 11, 2, 3, rgb(0x6cc24a));
  }
  // Fuel drop badge.
  iconDrop(p, x + 7, y + 16, 6, wear(rgb(0xf0a030), broken));
  // Hose and nozzle on the right side.
  RGBA hose = wear(rgb(0x2a2a30), broken);
  p.line(x + 17, y + 12, x + 20, y + 14, hose);
  p.line(x + 20, y + 14, x + 20, y + 28, hose);
  p.line(x + 20, y + 28, x + 18, y + 30, hose);
  p.fill(x + 18, y + 10, 3, 3, wear(kMetalM, broken));  // nozzle holder
  p.set(x + 19, y + 9, wear(kMetalL, broken));
  // Base plinth.
  p.fill(x + 2, y + 33, 16, 3, wear(kMetalD, broken));
  if (broken) damage(p, x + 3, y + 4, 14, 32, 4102);
  p.outline(x, y, 24, 40, kInk);
}

// Idle overlay: the display's digits roll and the top lamp pulses.
void fuelStationBlink(Pixmap& p, int x, int y, int frame) {
  for (int i = 0; i < 3; ++i) {
    int d = (frame + i * 2) % 4;
    p.fill(x + 6 + i * 3, y + 11 + (d == 0 ? 1 : 0), 2, d == 0 ? 2 : 3, d == 3 ? rgb(0xa0f080) : rgb(0x6cc24a));
  }
  RGBA lamp = frame % 2 == 0 ? rgb(0xf8d050) : rgb(0xb08a28);
  p.fill(x + 9, y + 1, 2, 2, lamp);
  p.outline(x + 8, y, 4, 4, kInk);
}

// --- furnace, 32 x 40 -----------------------------------------------------------------

void furnace(Pixmap& p, int x, int y, bool broken) {
  slab(p, x, y + 36, 32, broken);
  // Chimney.
  p.fill(x + 21, y + 2, 6, 12, wear(rgb(0x5a4a48), broken));
  p.fill(x + 20, y + 1, 8, 2, wear(rgb(0x3e3434), broken));
  // Brick body: courses of bricks with mortar lines.
  RGBA brick = wear(rgb(0xa0523a), broken), brickL = wear(rgb(0xc8704a), broken), mortar = wear(rgb(0x5a3a30), broken);
  for (int j = 0; j < 24; ++j)
    for (int i = 0; i < 28; ++i) {
      int row = j / 4, off = row % 2 ? 3 : 0;
      bool line = j % 4 == 3 || (i + off) % 6 == 5;
      RGBA c = line ? mortar : (hashf(x + i, y + j, 977) < 0.2f ? brickL : brick);
      p.set(x + 2 + i, y + 12 + j, c);
    }
  // Dome top.
  for (int i = 0; i < 24; ++i) p.set(x + 4 + i, y + 11, wear(rgb(0x7a3e2c), broken));
  for (int i = 0; i < 20; ++i) p.set(x + 6 + i, y + 10, wear(rgb(0x7a3e2c), broken));
  // Mouth with an iron frame and the glow inside.
  p.fill(x + 9, y + 20, 14, 11, wear(kMetalD, broken));
  p.fill(x + 10, y + 21, 12, 9, broken ? rgb(0x1e1a1c) : rgb(0x3a1a10));
  if (!broken) {
    p.fill(x + 10, y + 27, 12, 3, rgb(0x8a3010));
    for (int i = x + 11; i < x + 21; i += 2) p.set(i, y + 28, rgb(0xf08a30));  // embers
  }
  // Ingot tray at the side.
  p.fill(x + 24, y + 31, 6, 2, wear(kMetalM, broken));
  if (!broken) p.fill(x + 25, y + 30, 3, 1, rgb(0xd0dae6));
  if (broken) damage(p, x + 2, y + 10, 28, 26, 4103);
  p.outline(x, y, 32, 40, kInk);
}

// Running overlay: flames in the mouth and a puff of smoke rising from the chimney.
void furnaceFire(Pixmap& p, int x, int y, int frame) {
  for (int i = 0; i < 12; ++i) {
    int h = 2 + int(hash3(i, frame, 4131) % 5u);
    for (int j = 0; j < h; ++j) {
      RGBA c = j < 1 ? rgb(0xfff0a0) : j < 3 ? rgb(0xf8d050) : rgb(0xf08a30);
      p.set(x + 10 + i, y + 29 - j, c);
    }
  }
  // Smoke: two soft grey blobs that rise a little every frame.
  for (int k = 0; k < 2; ++k) {
    int sy = y + 8 - frame * 2 - k * 4;
    if (sy < y) continue;
    float r = 1.5f + 0.5f * float(frame % 2) + float(k);
    RGBA c = rgb(0xb8b4bc, uint8_t(200 - 40 * k - 20 * frame));
    for (int j = int(sy - r); j <= int(sy + r); ++j)
      for (int i = int(x + 24 - r); i <= int(x + 24 + r); ++i) {
        float dx = i + 0.5f - float(x + 24 + (frame + k) % 2), dy = j + 0.5f - float(sy);
        if (dx * dx + dy * dy <= r * r && j >= y && j < y + 40) p.blend(i, j, c);
      }
  }
}

// --- cave crawler parts ---------------------------------------------------------------

const RGBA kShell = rgb(0x6a4a7a), kShellL = rgb(0x9a72ae), kShellD = rgb(0x3a2648), kBelly = rgb(0x4a3a40);

// Body, 16 x 12: a low armoured beetle looking right, mandibles at the front.
void crawlerBody(Pixmap& p, int x, int y, int frame, bool attacking) {
  for (int j = 0; j < 9; ++j)
    for (int i = 0; i < 14; ++i) {
      float dx = (i + 0.5f - 7.0f) / 7.0f, dy = (j + 0.5f - 7.0f) / 6.0f;
      if (dx * dx + dy * dy > 1.0f || j > 8) continue;
      RGBA c = j < 2 ? kShellL : j > 6 ? kBelly : kShell;
      if (i % 4 == 1 && j > 1 && j < 7) c = kShellD;  // plate seams
      p.set(x + i, y + 2 + j, c);
    }
  // Head and eyes at the front.
  p.fill(x + 12, y + 4, 3, 4, kShellD);
  RGBA eye = attacking ? rgb(0xff4a3a) : rgb(0xf8d050);
  p.set(x + 13, y + 5, eye);
  // Mandibles: closed, opening, wide open.
  int open = attacking ? 2 + frame : frame;
  p.set(x + 15, y + 5 - open / 2, rgb(0xd0c0a0));
  p.set(x + 15, y + 7 + open / 2, rgb(0xd0c0a0));
  p.set(x + 14, y + 4 - open / 2, rgb(0xd0c0a0));
  p.set(x + 14, y + 8 + open / 2, rgb(0xd0c0a0));
  // Antenna.
  p.line(x + 12, y + 3, x + 14, y + 1 - (frame % 2), kShellD);
  p.outline(x, y, 16, 12, kInk);
}

// Leg, 4 x 10: two segments with a claw, hanging down from the hip at the top.
void crawlerLeg(Pixmap& p, int x, int y) {
  p.fill(x + 1, y + 0, 2, 5, kShellD);
  p.set(x + 1, y + 0, kShell);
  p.fill(x + 1, y + 5, 2, 4, kShell);
  p.set(x + 2, y + 5, kShellL);
  p.set(x + 1, y + 9, rgb(0xd0c0a0));
  p.outline(x, y, 4, 10, kInk);
}

// --- poison cloud, 32 x 32 ------------------------------------------------------------

void poisonCloud(Pixmap& p, int x, int y) {
  for (int j = 0; j < 32; ++j)
    for (int i = 0; i < 32; ++i) {
      float dx = (i + 0.5f - 16) / 15.0f, dy = (j + 0.5f - 17) / 13.0f;
      float d = dx * dx + dy * dy;
      float n = periodicNoise(i / 5.0f, j / 5.0f, 7, 5151) * 0.6f + periodicNoise(i / 2.5f, j / 2.5f, 13, 5152) * 0.4f;
      float v = n - d * 0.55f;
      if (v < 0.12f) continue;
      RGBA c = v > 0.32f ? rgb(0xb8e070, 200) : v > 0.22f ? rgb(0x8ac04a, 170) : rgb(0x5a8a3a, 130);
      p.set(x + i, y + j, c);
    }
}

using Cut = SheetCut;

// A machine in one row of the sheet at `y`: its look (w x 40) at x 0, a four-frame overlay of
// the same size after it, and its broken look after that; the origin of each cut is the
// middle of its bottom edge, where the machine stands. `title` names the looks in res/ART.md.
void machineRow(Pixmap& sheet, std::vector<Cut>& cuts, int y, int w, const std::string& name,
                const std::string& title, const std::string& overlay, const std::string& overlayWhat,
                void (*look)(Pixmap&, int, int, bool), void (*frame)(Pixmap&, int, int, int)) {
  constexpr int kH = 40, kFrames = 4;
  const int brokenX = w * (1 + kFrames);
  look(sheet, 0, y, false);
  for (int f = 0; f < kFrames; ++f) frame(sheet, w + w * f, y, f);
  look(sheet, brokenX, y, true);
  cuts.push_back({name, 0, y, w, kH, 1, w / 2, y + kH, title});
  cuts.push_back({overlay, w, y, w * kFrames, kH, kFrames, w + w / 2, y + kH, overlayWhat});
  cuts.push_back({name + "_broken", brokenX, y, w, kH, 1, brokenX + w / 2, y + kH, title + ", broken"});
}

}  // namespace

bool writeObjectSheet(const std::string& res, Doc& doc) {
  Pixmap sheet(256, 160);
  std::vector<Cut> cuts;
  // Machines: the look, its broken look, and a four-frame overlay of the same size.
  machineRow(sheet, cuts, 0, 32, "trading_post", "trading post", "trading_post_idle",
             "trading post overlay: bulbs light in turn", tradingPost, tradingPostLights);
  machineRow(sheet, cuts, 40, 24, "fuel_station", "fuel station", "fuel_station_idle",
             "fuel station overlay: rolling digits, lamp", fuelStation, fuelStationBlink);
  machineRow(sheet, cuts, 80, 32, "furnace", "furnace", "furnace_running",
             "furnace overlay while smelting: flames, smoke", furnace, furnaceFire);

  // Cave crawler: body animations (two frames each) centred on the body, and a leg whose
  // origin is its hip at the top.
  for (int f = 0; f < 2; ++f) crawlerBody(sheet, 16 * f, 120, f, false);
  for (int f = 0; f < 2; ++f) crawlerBody(sheet, 32 + 16 * f, 120, f, true);
  crawlerLeg(sheet, 64, 120);
  cuts.push_back({"crawler_idle", 0, 120, 32, 12, 2, 8, 126, "cave crawler body, idle and walking"});
  cuts.push_back({"crawler_attack", 32, 120, 32, 12, 2, 40, 126, "cave crawler body, attacking (mandibles open)"});
  cuts.push_back({"crawler_leg", 64, 120, 4, 10, 1, 66, 121, "cave crawler leg, hip at the top"});

  poisonCloud(sheet, 192, 40);
  cuts.push_back({"poison_cloud", 192, 40, 32, 32, 1, 208, 56, "poison cloud hazard"});

  bool ok = savePng(sheet, res + "/sheets/objects.png");
  describeSheet(doc, "### Sheet \"objects\": res/sheets/objects.png",
                "256 x 160 pixels. Machine looks, creature parts and hazard pictures, each cut by one Image record of"
                " the same name (`rect` below; an animation has `h_frames` frames of equal width side by side;"
                " `origin` is the point the picture is placed at: the middle of the bottom edge for machines, the"
                " body centre for creatures, the hip for legs). A machine's overlay frames are the machine's size"
                " and hold only what moves.",
                cuts);
  return ok;
}

}  // namespace art
