#pragma once
// Entry points of the art generator and the cell notes it writes into res/ART.md.
#include <string>
#include <vector>

#include "Pixmap.h"

namespace art {

// Collects the generated cell tables; main writes them into res/ART.md.
struct Doc {
  std::vector<std::string> sections;
  void add(std::string s) { sections.push_back(std::move(s)); }
};

// One picture cut from a sheet by the Image record of the same name; (ox, oy) is its origin.
struct SheetCut {
  std::string name;
  int x, y, w, h, frames;
  int ox, oy;
  std::string what;
};

// The sheet's section of res/ART.md: its heading, the `intro` text, and a table of the cuts.
void describeSheet(Doc& doc, const std::string& heading, const std::string& intro, const std::vector<SheetCut>& cuts);

// Hue-shifted seven-step ramp around a mid colour: shadows lean blue, highlights lean yellow.
std::vector<RGBA> makeRamp(RGBA mid, float spread = 1.0f);

// Each writer puts its files below `res` and returns false when a file could not be written.
bool writeTileset(const std::string& res, Doc& doc);
bool writeEdgeImage(const std::string& res, Doc& doc);
bool writeIconSheets(const std::string& res, Doc& doc);
bool writePromptSheet(const std::string& res, Doc& doc);
bool writeSkySheets(const std::string& res, Doc& doc);
bool writeHudImages(const std::string& res, Doc& doc);
bool writeObjectSheet(const std::string& res, Doc& doc);  // machines, creature parts, hazards
bool writeBlastSheet(const std::string& res, Doc& doc);   // explosion animations, beam weapons
bool writeStationSheet(const std::string& res, Doc& doc);  // built stations and the port console
bool writeCreatureSheet(const std::string& res, Doc& doc);  // the strider and the gloomwing
bool writeFontSheet(const std::string& res, Doc& doc);
bool writePlayerImages(const std::string& res, Doc& doc);  // the miner, its jet flame, the landing craft
bool writeWeaponSheet(const std::string& res, Doc& doc);   // held tools, their shots, small puffs
bool writeTaskImages(const std::string& res, Doc& doc);    // task check boxes, achievement medallions
bool writeSpacePortImages(const std::string& res, Doc& doc);  // the space port building
bool writeDroneSheet(const std::string& res, Doc& doc);    // drilling rig, drone hangar, drones
bool writeModuleSheet(const std::string& res, Doc& doc);   // machine modules and the slot frame

}  // namespace art
