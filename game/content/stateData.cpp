#include "game/content/stateData.h"

#include <cctype>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "game/content/Collections.h"
#include "game/content/ImageData.h"
#include "game/content/SheetData.h"

namespace game {

void stateData::connectWith(const RecordLookup& find) {
  auto get = [&](std::string_view sys, const std::string& n) { return linked(find, sys, n); };
  max_stat_data = dynamic_cast<const stateData*>(get("Stat", max_stat));
  icon_sheet_data = dynamic_cast<SheetData*>(get("Spritesheet", icon_sheet));
  large_icon_image_data = dynamic_cast<ImageData*>(get("Image", large_icon_image));
  icon_atlas = {};
  // A sheet without its picture has already reported that.
  if (!icon_sheet_data || !icon_sheet_data->hasPicture() || !(icon.x >= 0)) return;
  // A cell off the sheet would hand the cards a region outside the picture.
  const Vec2 cells = icon_sheet_data->cellCounts();
  if (!(icon.y >= 0) || std::floor(icon.x) >= cells.x || std::floor(icon.y) >= cells.y) {
    engine::Log::warn("Stat \"" + pan + "\": icon cell " + std::to_string(int(icon.x)) + "," +
                      std::to_string(int(icon.y)) + " lies outside the sheet \"" + icon_sheet + "\"; no icon");
    return;
  }
  icon_atlas = icon_sheet_data->getTileAtlas({std::floor(icon.x), std::floor(icon.y)});
}

void stateData::connectData(Collections& c) {
  connectWith(lookupIn(c, *this));
}


}  // namespace game
