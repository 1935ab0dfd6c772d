// The sheet "drones": the drilling rig machine and its moving gantry, the drone hangar,
// the transport drones (one colour band per filter) and the collector drone (the modules
// are on the sheet "modules").
#include "Art.h"

namespace art {

namespace {

const RGBA kInk = rgb(0x1a1418);
const RGBA kMetalD = rgb(0x3e4654), kMetalM = rgb(0x6a7484), kMetalL = rgb(0x9aa6b8), kMetalW = rgb(0xd0dae6);
const RGBA kYellow = rgb(0xf0c030), kYellowD = rgb(0xa07a18), kRed = rgb(0xe04a3a);
const RGBA kGlass = rgb(0x24303e), kGlassHi = rgb(0x5a7a9a), kLamp = rgb(0xfff0a0);

RGBA worn(RGBA c, bool broken) { return broken ? mix(scale(c, 0.65f), rgb(0x5a5048), 0.3f) : c; }

void rust(Pixmap& p, int x, int y, int w, int h, uint32_t seed) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      if (p.get(x + i, y + j).a == 0) continue;
      const float n = hashf(x + i, y + j, seed);
      if (n < 0.10f) p.set(x + i, y + j, rgb(0x6a3a22));
      else if (n < 0.14f) p.set(x + i, y + j, {});
    }
}

// A squat engine house with a fuel tank and a hazard-striped base; the gantry is its own part.
void drillRig(Pixmap& p, int x, int y, bool broken) {
  // Base slab with hazard stripes.
  for (int i = 0; i < 32; ++i)
    for (int j = 0; j < 4; ++j) p.set(x + i, y + 36 + j, worn(((i + j) / 3) % 2 ? kYellow : kInk, broken));
  // Engine house.
  p.fill(x + 2, y + 14, 20, 22, worn(kMetalM, broken));
  p.fill(x + 2, y + 14, 20, 2, worn(kMetalL, broken));
  p.fill(x + 2, y + 34, 20, 2, worn(kMetalD, broken));
  for (int j = 18; j < 32; j += 4) p.fill(x + 5, y + j, 14, 1, worn(kMetalD, broken));  // vents
  // Window with the operator's light.
  p.fill(x + 6, y + 6, 12, 8, worn(kMetalD, broken));
  p.fill(x + 7, y + 7, 10, 6, broken ? rgb(0x1e1a1c) : kGlass);
  if (!broken) p.fill(x + 8, y + 8, 3, 2, kGlassHi);
  // Fuel tank on the right with its gauge.
  p.fill(x + 23, y + 18, 8, 18, worn(kRed, broken));
  p.fill(x + 23, y + 18, 8, 2, worn(rgb(0xf07a6a), broken));
  p.fill(x + 25, y + 23, 4, 8, worn(kInk, broken));
  if (!broken) p.fill(x + 26, y + 26, 2, 4, kYellow);
  // Exhaust pipe.
  p.fill(x + 14, y + 1, 3, 6, worn(kMetalD, broken));
  if (!broken) p.set(x + 15, y + 0, kLamp);
  if (broken) rust(p, x + 2, y + 6, 30, 30, 7311);
  p.outline(x, y, 32, 40, kInk);
}

// The hangar of the collector drones: a tall cabinet with an open bay and a landing pad.
void droneHangar(Pixmap& p, int x, int y, bool broken) {
  for (int i = 0; i < 32; ++i)
    for (int j = 0; j < 4; ++j) p.set(x + i, y + 36 + j, worn(j == 0 ? kMetalL : kMetalD, broken));
  p.fill(x + 3, y + 4, 26, 32, worn(rgb(0x3a6a8a), broken));
  p.fill(x + 3, y + 4, 26, 2, worn(rgb(0x6a9aba), broken));
  p.fill(x + 27, y + 6, 2, 30, worn(rgb(0x24465e), broken));
  // The bay, with a parked drone's silhouette.
  p.fill(x + 7, y + 10, 18, 14, worn(kInk, broken));
  if (!broken) {
    p.fill(x + 12, y + 16, 8, 4, kMetalL);
    p.fill(x + 10, y + 15, 3, 1, kMetalW);
    p.fill(x + 19, y + 15, 3, 1, kMetalW);
    p.set(x + 15, y + 18, kLamp);
  }
  // Landing lights along the bay's sill.
  for (int i = 0; i < 4; ++i) p.set(x + 8 + i * 5, y + 25, broken ? kMetalD : (i % 2 ? kYellow : kLamp));
  // Antenna.
  p.line(x + 24, y + 4, x + 26, y + 0, worn(kMetalD, broken));
  if (!broken) p.set(x + 26, y + 0, kRed);
  if (broken) rust(p, x + 3, y + 4, 26, 32, 7312);
  p.outline(x, y, 32, 40, kInk);
}

// A transport drone, 12 x 10: a body under two rotors that blur between the frames, with a
// band in the filter's colour.
void transportDrone(Pixmap& p, int x, int y, int frame, RGBA band) {
  const RGBA rotor = frame == 0 ? kMetalW : kMetalL;
  p.fill(x + (frame == 0 ? 0 : 1), y + 1, frame == 0 ? 5 : 3, 1, rotor);
  p.fill(x + (frame == 0 ? 7 : 8), y + 1, frame == 0 ? 5 : 3, 1, rotor);
  p.set(x + 2, y + 2, kMetalD);
  p.set(x + 9, y + 2, kMetalD);
  p.fill(x + 2, y + 3, 8, 4, kMetalM);
  p.fill(x + 2, y + 3, 8, 1, kMetalL);
  p.fill(x + 2, y + 5, 8, 1, band);
  p.set(x + 8, y + 4, kLamp);
  // Claws that hold the load.
  p.set(x + 3, y + 7, kMetalD);
  p.set(x + 8, y + 7, kMetalD);
  p.outline(x, y, 12, 10, kInk);
}

// The collector drone, 12 x 10: rounder and yellow, one rotor, a scoop under it.
void collectorDrone(Pixmap& p, int x, int y, int frame) {
  p.fill(x + (frame == 0 ? 2 : 3), y + 1, frame == 0 ? 8 : 6, 1, frame == 0 ? kMetalW : kMetalL);
  p.set(x + 6, y + 2, kMetalD);
  p.disc(float(x) + 6, float(y) + 5.5f, 3.2f, kYellow);
  p.fill(x + 3, y + 6, 6, 1, kYellowD);
  p.set(x + 7, y + 4, kGlass);
  p.set(x + 8, y + 4, kGlassHi);
  p.fill(x + 4, y + 8, 4, 1, kMetalD);
  p.outline(x, y, 12, 10, kInk);
}

// The gantry: a girder the axle runs along, the axle, and a drill bit in four turns.
void gantryBar(Pixmap& p, int x, int y, int w) {
  for (int i = 0; i < w; ++i) {
    p.set(x + i, y, kYellow);
    p.set(x + i, y + 3, kYellowD);
    const bool web = (i % 6) == 0 || (i % 6) == 3;
    p.set(x + i, y + 1, web ? kYellowD : kInk);
    p.set(x + i, y + 2, web ? kYellowD : kInk);
  }
}

void gantryAxel(Pixmap& p, int x, int y, int h) {
  for (int j = 0; j < h; ++j) {
    p.set(x, y + j, kMetalD);
    p.set(x + 1, y + j, kMetalL);
    p.set(x + 2, y + j, kMetalM);
    p.set(x + 3, y + j, kMetalD);
  }
  p.fill(x, y + h / 2 - 2, 4, 4, kInk);  // the carriage on the girder
}

void drillBit(Pixmap& p, int x, int y, int frame) {
  p.disc(float(x) + 4, float(y) + 4, 3.6f, kMetalM);
  // A cross of teeth that turns a quarter step per frame.
  const int ox[4] = {0, 1, 1, 1}, oy[4] = {1, 1, 0, -1};
  for (int k = -3; k <= 3; ++k) {
    p.set(x + 4 + k * ox[frame], y + 4 + k * oy[frame], kMetalW);
    p.set(x + 4 - k * oy[frame], y + 4 + k * ox[frame], kMetalD);
  }
  p.set(x + 4, y + 4, kInk);
}

}  // namespace

bool writeDroneSheet(const std::string& res, Doc& doc) {
  Pixmap sheet(128, 96);
  std::vector<SheetCut> cuts;
  drillRig(sheet, 0, 0, false);
  drillRig(sheet, 32, 0, true);
  droneHangar(sheet, 64, 0, false);
  droneHangar(sheet, 96, 0, true);
  cuts.push_back({"drill_rig", 0, 0, 32, 40, 1, 16, 40, "drilling rig (its gantry is the drill head's parts)"});
  cuts.push_back({"drill_rig_broken", 32, 0, 32, 40, 1, 48, 40, "drilling rig, broken"});
  cuts.push_back({"drone_hangar", 64, 0, 32, 40, 1, 80, 40, "drone hangar"});
  cuts.push_back({"drone_hangar_broken", 96, 0, 32, 40, 1, 112, 40, "drone hangar, broken"});

  const std::pair<const char*, RGBA> bands[] = {
      {"drone_fly_store", rgb(0x4a8ae0)}, {"drone_fly_craft", rgb(0xf08a30)}, {"drone_fly_sell", rgb(0x5ac05a)}};
  for (int b = 0; b < 3; ++b) {
    for (int f = 0; f < 2; ++f) transportDrone(sheet, b * 24 + f * 12, 40, f, bands[b].second);
    cuts.push_back({bands[b].first, b * 24, 40, 24, 10, 2, b * 24 + 6, 45,
                    std::string("transport drone, ") + (b == 0 ? "store" : b == 1 ? "craft" : "sell") + " filter"});
  }
  for (int f = 0; f < 2; ++f) collectorDrone(sheet, 72 + f * 12, 40, f);
  cuts.push_back({"collector_drone", 72, 40, 24, 10, 2, 78, 45, "collector drone"});

  gantryBar(sheet, 0, 56, 108);
  cuts.push_back({"drill_bar", 0, 56, 108, 4, 1, 4, 58, "drill gantry girder, origin 4 px in from its left end"});
  gantryAxel(sheet, 120, 56, 40);
  cuts.push_back({"drill_axel", 120, 56, 4, 40, 1, 122, 76, "drill axle, origin at its middle"});
  for (int f = 0; f < 4; ++f) drillBit(sheet, f * 8, 64, f);
  cuts.push_back({"drill_rotating", 0, 64, 32, 8, 4, 0, 0, "spinning drill bit (drawn centred)"});

  const bool ok = savePng(sheet, res + "/sheets/drones.png");
  describeSheet(doc, "### Sheet \"drones\": res/sheets/drones.png",
                "128 x 96 pixels. The drilling rig and the drone hangar (machines: origin at the middle of the"
                " bottom edge), the drill head's parts, the transport drones (a colour band per filter: blue"
                " store, orange craft, green sell) and the collector drone (both drawn centred, rotors"
                " blurring over two frames).",
                cuts);
  return ok;
}

}  // namespace art
