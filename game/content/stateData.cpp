#include "game/content/stateData.h"

#include <cctype>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "game/content/Collections.h"
#include "game/content/ImageData.h"
#include "game/content/SheetData.h"

namespace game {

void stateData::connectWith(const RecordLookup&) {
  icon_atlas = {};
  const SheetData* sheet = icon_sheet.data;
  // A sheet without its picture has already reported that.
  if (!sheet || !sheet->hasPicture() || !(icon.x >= 0)) return;
  // A cell off the sheet would hand the cards a region outside the picture.
  const Vec2 cells = sheet->cellCounts();
  if (!(icon.y >= 0) || std::floor(icon.x) >= cells.x || std::floor(icon.y) >= cells.y) {
    engine::Log::warn("Stat \"" + pan + "\": icon cell " + std::to_string(engine::clampToInt(icon.x)) + "," +
                      std::to_string(engine::clampToInt(icon.y)) + " lies outside the sheet \"" + icon_sheet.name +
                      "\"; no icon");
    return;
  }
  icon_atlas = sheet->getTileAtlas({std::floor(icon.x), std::floor(icon.y)});
}


}  // namespace game
