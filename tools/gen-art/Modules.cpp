// The sheet "modules": the machine modules (8 x 8, drawn centred in their slot), the
// removal tool's ghost, and the slot frame in its normal and highlighted look.
//
// Every module is one casing with a coloured face, so a row of slots reads as a set while
// the face tells them apart: yellow chevrons speed, a red bolt power, an amber drop fuel and
// a drone in its filter's colour (the colour of the drone it sends out).
#include "Art.h"

namespace art {

namespace {

const RGBA kInk = rgb(0x1a1418);
const RGBA kMetalD = rgb(0x3e4654), kMetalM = rgb(0x6a7484), kMetalL = rgb(0x9aa6b8), kMetalW = rgb(0xd0dae6);

// The casing: a plate with a light top edge, a dark foot and two rivets, the face left open.
void casing(Pixmap& p, int x, int y) {
  p.fill(x, y, 8, 8, kMetalM);
  p.fill(x, y, 8, 1, kMetalL);
  p.fill(x, y + 7, 8, 1, kMetalD);
  p.fill(x + 1, y + 1, 6, 6, kInk);
}

void face(Pixmap& p, int x, int y, std::string_view art, RGBA c, RGBA hi) {
  drawAscii(p, x + 1, y + 1, art, {{'c', c}, {'h', hi}});
}

void speedModule(Pixmap& p, int x, int y) {
  casing(p, x, y);
  // Upward chevrons: a slot right of the machine mirrors its module, so the face reads both ways.
  face(p, x, y, "..hh..|.hcch.|hc..ch|..hh..|.hcch.|hc..ch", rgb(0xc89a18), rgb(0xf8d850));
}

void powerModule(Pixmap& p, int x, int y) {
  casing(p, x, y);
  face(p, x, y, "...hc.|..hc..|.hhhc.|...cc.|..cc..|.c....", rgb(0xc83a2a), rgb(0xff7a5a));
}

void fuelModule(Pixmap& p, int x, int y) {
  casing(p, x, y);
  face(p, x, y, "..h...|..hc..|.hccc.|.hccc.|.cccc.|..cc..", rgb(0xe08a20), rgb(0xf8c860));
}

// A drone seen from the front: two rotors over a body with the filter's band.
void droneModule(Pixmap& p, int x, int y, RGBA band) {
  casing(p, x, y);
  drawAscii(p, x + 1, y + 1, "ww..ww|.m..m.|.mmmm.|.bbbb.|.mmmm.|.d..d.",
            {{'w', kMetalW}, {'m', kMetalL}, {'b', band}, {'d', kMetalD}});
}

// The removal tool's ghost: an empty casing under a red cross, so it never looks like a
// module one could fit.
void removeModule(Pixmap& p, int x, int y) {
  p.frame(x, y, 8, 8, kMetalL);
  drawAscii(p, x + 1, y + 1, "R....R|.R..R.|..RR..|..RR..|.R..R.|R....R", {{'R', rgb(0xff4a3a)}});
}

// The frame an empty slot shows in construct mode: a dark socket with a rim, lit in the
// highlighted look.
void slotFrame(Pixmap& p, int x, int y, bool highlighted) {
  const RGBA rim = highlighted ? rgb(0xf8d850) : kMetalL, rimD = highlighted ? rgb(0xc89a18) : kMetalD;
  p.fill(x, y, 12, 12, rimD);
  p.fill(x, y, 12, 1, rim);
  p.fill(x, y, 1, 12, rim);
  p.fill(x + 1, y + 1, 10, 10, rgb(0x101418, 200));
  for (int i : {1, 10})
    for (int j : {1, 10}) p.set(x + i, y + j, highlighted ? rim : kMetalM);
}

}  // namespace

bool writeModuleSheet(const std::string& res, Doc& doc) {
  Pixmap sheet(64, 32);
  std::vector<SheetCut> cuts;
  speedModule(sheet, 0, 0);
  cuts.push_back({"module_speed", 0, 0, 8, 8, 1, 0, 0, "speed module"});
  powerModule(sheet, 8, 0);
  cuts.push_back({"module_power", 8, 0, 8, 8, 1, 0, 0, "power module"});
  fuelModule(sheet, 16, 0);
  cuts.push_back({"module_fuel", 16, 0, 8, 8, 1, 0, 0, "fuel module"});
  // The bands match the transport drones of the sheet "drones".
  const std::pair<const char*, RGBA> drones[] = {
      {"module_drone_craft", rgb(0xf08a30)}, {"module_drone_sell", rgb(0x5ac05a)}, {"module_drone_store", rgb(0x4a8ae0)}};
  for (int k = 0; k < 3; ++k) {
    droneModule(sheet, 24 + k * 8, 0, drones[k].second);
    cuts.push_back({drones[k].first, 24 + k * 8, 0, 8, 8, 1, 0, 0,
                    std::string("drone module, ") + (k == 0 ? "craft" : k == 1 ? "sell" : "store") + " filter"});
  }
  removeModule(sheet, 48, 0);
  cuts.push_back({"module_remove", 48, 0, 8, 8, 1, 0, 0, "the module removal tool's ghost"});
  slotFrame(sheet, 0, 16, false);
  cuts.push_back({"module_slot", 0, 16, 12, 12, 1, 0, 0, "an empty slot's frame"});
  slotFrame(sheet, 16, 16, true);
  cuts.push_back({"module_slot_highlighted", 16, 16, 12, 12, 1, 0, 0, "a slot's frame under the build cursor"});

  const bool ok = savePng(sheet, res + "/sheets/modules.png");
  describeSheet(doc, "### Sheet \"modules\": res/sheets/modules.png",
                "64 x 32 pixels. The machine modules (8 x 8, drawn centred in their slot; a drone module's band"
                " has its drone's colour), the removal tool's ghost and the slot frame (12 x 12, drawn centred"
                " behind the module).",
                cuts);
  return ok;
}

}  // namespace art
