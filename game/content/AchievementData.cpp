/*
 * Works out what an achievement card shows: its picture, tint and text, plus a CSV line for
 * export. connectWith has to run before descriptionText, because it copies the description into
 * desc and puts the record's name into an empty resource, and the built text reads both.
 */
#include "game/content/AchievementData.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "game/content/Collections.h"
#include "game/content/ImageData.h"
#include "game/content/SheetData.h"
#include "game/content/TaskData.h"

namespace game {

namespace {

// Whole numbers without a fraction, as the editor's export shows them.
std::string numberText(float f) {
  // %g drops trailing zeros and keeps six significant digits: 3.0 gives "3" and 2.5 gives "2.5".
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", double(f));
  return buf;
}

}  // namespace

std::optional<Color> AchievementData::categoryColor(std::string_view category) {
  if (category == "main") return Color(0.968627f, 0.458824f, 0.129412f, 1);
  if (category == "res") return Color(0.423529f, 0.694118f, 0.321569f, 1);
  if (category == "milestone" || category == "faction") return Color(1, 0.678431f, 0.2f, 1);
  if (category == "machine") return Color(0.290196f, 0.713726f, 0.639216f, 1);
  if (category == "enemy") return Color(0.392157f, 0.156863f, 0.207843f, 1);
  return std::nullopt;
}

// Resources, milestones, factions and unknown categories share the last word.
std::string AchievementData::goalWord(std::string_view category) {
  if (category == "enemy") return "Kill:";
  if (category == "machine") return "Build:";
  if (category == "main") return "Investigate:";
  return "Get:";
}

// A written description wins. Otherwise category "enemy", count 5 and resource "cave_bat" give
// "Kill: 5 cave bat"; a count of 1 is left out.
std::string AchievementData::descriptionText() const {
  if (!desc.empty()) return desc;
  std::string what = resource;
  for (char& ch : what)
    if (ch == '_') ch = ' ';
  std::string out = goalWord(category);
  if (count > 1) out += " " + std::to_string(count);
  return out + " " + what;
}

void AchievementData::connectWith(const RecordLookup& find) {
  desc = description;
  if (resource.empty()) resource = name;

  // Cleared first, so linking again can't leave an earlier picture on the card.
  texture = {};
  const SheetData* sheet = icon_sheet.data;
  if (sheet && icon.x >= 0) {
    // A cell off the sheet would hand the card a region outside the picture.
    const Vec2 cells = sheet->cellCounts();
    // Fractions are floored before the test: with 4 columns, x = 3.7 is column 3 and passes, while
    // x = 4 fails. A sheet without a picture gives no icon and no warning.
    if (sheet->hasPicture() && icon.y >= 0 && std::floor(icon.x) < cells.x && std::floor(icon.y) < cells.y)
      texture = sheet->getTileAtlas({std::floor(icon.x), std::floor(icon.y)});
    else if (sheet->hasPicture())
      engine::Log::warn("Achievement \"" + pan + "\": icon cell lies outside the sheet \"" + icon_sheet.name +
                        "\"; no icon");
  } else if (category == "machine" || category == "enemy") {
    // Machine and creature records carry no picture yet; those cards show none.
  } else if (auto* b = dynamic_cast<const BlockData*>(linked(find, "Block", resource))) {
    // Without a tile set at hand the block's icon serves as its preview.
    texture = b->getPrevewTexture(nullptr);
  }
  // White means no tint, so an unknown category leaves the card as drawn.
  color = categoryColor(category).value_or(Color(1, 1, 1, 1));
}

std::string AchievementData::getCSV() {
  std::string preds = "[";
  for (size_t i = 0; i < predecessors.size(); ++i) preds += (i ? ", " : "") + predecessors[i];
  preds += "]";
  return pan + "," + steam_name + "," + category + "," + resource + "," + std::to_string(count) + "," + preds + ",(" +
         numberText(pos.x) + ", " + numberText(pos.y) + ")";
}

}  // namespace game
