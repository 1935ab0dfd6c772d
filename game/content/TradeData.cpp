#include "game/content/TradeData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "game/content/Collections.h"
#include "game/content/ConstructData.h"
#include "game/content/EquipmentData.h"
#include "game/content/ImageData.h"
#include "game/content/MachineData.h"
#include "game/content/ModuleData.h"
#include "game/content/SheetData.h"
#include "game/content/SoundData.h"

namespace game {

namespace {

// Whole part of a real, cut toward zero and held inside the int range (NaN gives 0).
int wholePart(double v) {
  if (!(v == v)) return 0;
  constexpr double lo = double(std::numeric_limits<int>::min()), hi = double(std::numeric_limits<int>::max());
  return v <= lo ? std::numeric_limits<int>::min() : v >= hi ? std::numeric_limits<int>::max() : int(std::trunc(v));
}

// Shortest text that reads back as the same number; whole numbers without a fraction.
std::string numberText(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0");
}

}  // namespace

// --- trade state

bool TradeChange::setMultiplier(double value) {
  if (!std::isfinite(value)) return false;
  multiplier = value < 0 ? 0.0 : value;
  return true;
}

Json TradeChange::getState() const {
  Json out = Json::object();
  if (locked >= 0) out["locked"] = locked;
  if (multiplier != 1.0) out["multiplier"] = multiplier;
  return out;
}

void TradeChange::setChange(const Json& state) {
  if (!state.is_object()) {
    if (!state.is_null()) engine::Log::warn("Trade state is no dictionary; it is ignored");
    return;
  }
  if (const Json* l = engine::json::find(state, "locked")) {
    auto v = engine::json::as<double>(*l);
    if (v && std::isfinite(*v)) locked = wholePart(*v);
    else engine::Log::warn("Trade state: \"locked\" is no number; the lock is kept");
  }
  if (const Json* m = engine::json::find(state, "multiplier")) {
    auto v = engine::json::as<double>(*m);
    if (!v || !setMultiplier(*v)) engine::Log::warn("Trade state: \"multiplier\" is no finite number; the price is kept");
  }
}

bool TradeChange::changeData(std::string_view field, const Json& value) {
  if (field != "locked") return false;
  auto v = engine::json::as<double>(value);
  if (!v || !std::isfinite(*v)) {
    engine::Log::warn("Trade change: \"locked\" is no number; ignored");
    return false;
  }
  locked = wholePart(*v);
  return true;
}

// --- record operations

void TradeData::connectWith(const RecordLookup& find) {
  auto get = [&](std::string_view sys, const std::string& n) { return linked(find, sys, n); };
  in_block_1_data = dynamic_cast<const BlockData*>(get("Block", in_block_1));
  in_block_2_data = dynamic_cast<const BlockData*>(get("Block", in_block_2));
  in_block_3_data = dynamic_cast<const BlockData*>(get("Block", in_block_3));
  out_block_data = dynamic_cast<const BlockData*>(get("Block", out_block));
  out_equipment_data = dynamic_cast<EquipmentData*>(get("Equipment", out_equipment));
  out_machine_data = dynamic_cast<MachineData*>(get("Machine", out_machine));
  out_construct_data = dynamic_cast<ConstructData*>(get("Construct", out_construct));
  out_module_data = dynamic_cast<ModuleData*>(get("Module", out_module));
  trade_sound_data = dynamic_cast<SoundData*>(get("Sound", trade_sound));
  end_sound_data = dynamic_cast<SoundData*>(get("Sound", end_sound));
  error_sound_data = dynamic_cast<SoundData*>(get("Sound", error_sound));
  finish_sound_data = dynamic_cast<SoundData*>(get("Sound", finish_sound));

  icon_sheet_data = nullptr;
  iconAtlas = {};
  if (!(icon_pos.x >= 0)) return;  // no icon of its own (NaN counts as none)
  icon_sheet_data = dynamic_cast<SheetData*>(get("Spritesheet", icon_sheet));
  // A sheet without its picture has already reported that.
  if (!icon_sheet_data || !icon_sheet_data->hasPicture()) return;
  // A cell off the sheet would hand prompts a region outside the picture.
  const Vec2 cells = icon_sheet_data->cellCounts();
  if (!(icon_pos.y >= 0) || std::floor(icon_pos.x) >= cells.x || std::floor(icon_pos.y) >= cells.y) {
    engine::Log::warn("Trade \"" + pan + "\": icon cell " + std::to_string(wholePart(icon_pos.x)) + "," +
                      std::to_string(wholePart(icon_pos.y)) + " lies outside the sheet \"" + icon_sheet +
                      "\"; no icon");
    return;
  }
  iconAtlas = icon_sheet_data->getTileAtlas({std::floor(icon_pos.x), std::floor(icon_pos.y)});
}

void TradeData::connectData(Collections& c) {
  connectWith(lookupIn(c, *this));
  // Trades that give what a research order gives wait until the research is done.
  if (isResearch()) setTradesLock(2, c);
}

Json TradeData::get_tooltips() {
  return Json{{"mode", "The player enters to this mode on interact."},
              {"in_block", "The block that is taken from player."},
              {"in_block_count", "The number of blocks that is taken from player."},
              {"out_block", "The block that is given to player."},
              {"out_block_count", "The number of blocks that is given to player."},
              {"out_equipment", "The equipment that is given to player."},
              {"out_action", "An action that is done when trade is performed."},
              {"trade_sound", "Sound that is played when trade succeeds."},
              {"end_sound", "Sound that is played when trading stops but player still presses button."},
              {"error_sound", "Sound that is played the trading is restricted but player presses the button."}};
}

std::string TradeData::getCSV() {
  std::string out = pan + "," + in_block_1 + "," + std::to_string(in_count_1);
  if (!in_block_2.empty()) out += "," + in_block_2 + "," + std::to_string(in_count_2);
  if (!in_block_3.empty()) out += "," + in_block_3 + "," + std::to_string(in_count_3);
  out += "," + numberText(duration);
  return out;
}

bool TradeData::changeData(std::string_view field, const Json& value) {
  if (field == "locked") return dataChange.changeData(field, value);
  return Record::changeData(field, value);
}

engine::TextureRegion TradeData::getPrevewTexture(const engine::TileSet* tileset) const {
  if (iconAtlas) return iconAtlas;
  if (out_equipment_data && out_equipment_data->image_data)
    if (auto r = out_equipment_data->image_data->getPreviewRegion()) return r;
  // Modules show their picture from the rectangle's corner, never from the preview offset.
  if (out_module_data && out_module_data->image_data)
    if (auto r = out_module_data->image_data->getCornerPreviewRegion()) return r;
  // Storing trades show the block's icon, the others may show a tile.
  const bool allowTile = out_action != "store";
  if (out_block_data)
    if (auto r = out_block_data->getPrevewTexture(tileset, allowTile)) return r;
  if (out_machine_data)
    if (auto r = out_machine_data->getPrevewTexture()) return r;
  if (out_construct_data)
    if (auto r = out_construct_data->getPrevewTexture()) return r;
  if (in_block_1_data)
    if (auto r = in_block_1_data->getPrevewTexture(tileset, allowTile)) return r;
  return {};
}

// --- trading

int TradeData::getInCount(int k) const {
  int count = 0;
  switch (k) {
    case 1: count = in_count_1; break;
    case 2: count = in_count_2; break;
    case 3: count = in_count_3; break;
    default: return -1;
  }
  return wholePart(double(count) * dataChange.multiplier);
}

const Record* TradeData::getOutput() const {
  if (out_module_data) return out_module_data;
  if (out_construct_data) return out_construct_data;
  if (out_machine_data) return out_machine_data;
  return out_block_data;
}

bool TradeData::compareTo(const TradeData* other) const {
  if (!other) return false;
  if (other == this) return true;
  return in_block_1 == other->in_block_1 && in_count_1 == other->in_count_1 && in_block_2 == other->in_block_2 &&
         in_count_2 == other->in_count_2 && in_block_3 == other->in_block_3 && in_count_3 == other->in_count_3 &&
         out_block == other->out_block && out_equipment == other->out_equipment &&
         out_module == other->out_module && out_machine == other->out_machine &&
         out_construct == other->out_construct;
}

void TradeData::unlock() {
  if (cost_multiplier < 0.0001) dataChange.setMultiplier(dataChange.multiplier * cost_multiplier);
}

// --- research locks

void TradeData::setLocked(double value, const TradeChangeSender& send) {
  dataChange.locked = wholePart(value);
  if (send) send(*this, "locked", Json(dataChange.locked));
}

void TradeData::setTradesLock(int value, const std::vector<TradeData*>& trades, const TradeChangeSender& send) {
  if (value == 1 || value == -1) setLocked(value, send);
  const std::string TradeData::*outputs[] = {&TradeData::out_block, &TradeData::out_equipment, &TradeData::out_module,
                                             &TradeData::out_machine, &TradeData::out_construct};
  for (TradeData* t : trades) {
    if (!t || t == this) continue;
    for (auto out : outputs)
      if (!(this->*out).empty() && this->*out == t->*out) t->setLocked(value, send);
  }
}

void TradeData::setTradesLock(int value, const Collections& c, const TradeChangeSender& send) {
  setTradesLock(value, c.all<TradeData>(), send);
}

Json TradeData::getWorldChange() const {
  if (dataChange.locked >= 0) return dataChange.getState();
  return nullptr;
}

}  // namespace game
