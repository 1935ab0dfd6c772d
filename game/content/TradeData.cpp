/*
 * Links trade records, prices them and carries them out against a player. Every amount passes
 * through getInCount, which applies the current multiplier, so a price change takes effect on the
 * next call without touching the record's counts. An immediate trade goes through execute, which
 * pays by craftingStart and delivers in the same call; for a crafting spread over time the caller
 * holds the Crafting result and later calls craftingEnd or craftingReturn. Price and lock live in
 * dataChange and change separately: executions move the price, setTradesLock spreads locks over
 * trades with a common output. The execution methods do not read the lock, so testing isLocked is
 * up to the caller.
 */
#include "game/content/TradeData.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "game/content/Collections.h"
#include "game/content/ConstructData.h"
#include "game/content/EquipmentData.h"
#include "game/content/ImageData.h"
#include "game/content/MachineData.h"
#include "game/content/ModuleData.h"
#include "game/content/SheetData.h"
#include "game/content/SoundData.h"
#include "game/content/TradePlayer.h"

namespace game {

namespace {

// Whole part of a real, cut toward zero and held inside the int range (NaN gives 0).
int wholePart(double v) { return engine::clampToInt(v); }

// Shortest text that reads back as the same number; whole numbers without a fraction.
std::string numberText(double v) {
  char buf[64];
  // The shortest form of a double takes at most 24 characters, so the buffer has room to spare and
  // "0" is only a fallback. 2.50 gives "2.5", 3.0 gives "3".
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0");
}

}  // namespace

// --- trade state

bool TradeChange::setMultiplier(double value) {
  // This test has to come first: NaN < 0 is false, so NaN would pass the next line unchanged and
  // spoil every later price, since new multipliers are products of the old one.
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

// A missing key leaves its field as it was, so applying an empty state resets nothing. The two
// keys are handled independently: a bad lock does not stop a good multiplier from being applied.
void TradeChange::setChange(const Json& state) {
  if (!state.is_object()) {
    if (!state.is_null()) engine::Log::warn("Trade state is no dictionary; it is ignored");
    return;
  }
  if (const Json* l = engine::json::find(state, "locked")) {
    auto v = engine::json::as<double>(*l);
    // A fraction is cut, so 1.7 becomes lock 1. The finite test is needed because wholePart would
    // turn NaN into 0, which means unlocked.
    if (v && std::isfinite(*v)) locked = wholePart(*v);
    else engine::Log::warn("Trade state: \"locked\" is no number; the lock is kept");
  }
  if (const Json* m = engine::json::find(state, "multiplier")) {
    auto v = engine::json::as<double>(*m);
    // The condition also does the work: setMultiplier stores the value when it accepts it, and is
    // not reached when the value is no number.
    if (!v || !setMultiplier(*v)) engine::Log::warn("Trade state: \"multiplier\" is no finite number; the price is kept");
  }
}

bool TradeChange::changeData(std::string_view field, const Json& value) {
  if (field != "locked") return false;
  auto v = engine::json::as<double>(value);
  if (!v || !std::isfinite(*v)) {
    engine::Log::warn("Trade change: \"locked\" is no number; ignored");
    // False tells the caller that the lock is unchanged, the same answer as for an unknown field.
    return false;
  }
  locked = wholePart(*v);
  return true;
}

// --- record operations

void TradeData::connectWith(const RecordLookup& find) {
  // Both results are cleared before any early return, so linking again after the icon was removed
  // or its sheet lost leaves no old pointer or region behind.
  icon_sheet_data = nullptr;
  iconAtlas = {};
  if (!(icon_pos.x >= 0)) return;  // no icon of its own (NaN counts as none)
  icon_sheet_data = dynamic_cast<SheetData*>(linked(find, "Spritesheet", icon_sheet));
  // A sheet without its picture has already reported that.
  if (!icon_sheet_data || !icon_sheet_data->hasPicture()) return;
  // A cell off the sheet would hand prompts a region outside the picture.
  const Vec2 cells = icon_sheet_data->cellCounts();
  // Cells count from 0: with 16 columns, x = 15.9 floors to 15 and is accepted, while 16 is
  // refused. The negated comparison also catches a NaN y; x has passed the same test above.
  if (!(icon_pos.y >= 0) || std::floor(icon_pos.x) >= cells.x || std::floor(icon_pos.y) >= cells.y) {
    engine::Log::warn("Trade \"" + pan + "\": icon cell " + std::to_string(wholePart(icon_pos.x)) + "," +
                      std::to_string(wholePart(icon_pos.y)) + " lies outside the sheet \"" + icon_sheet +
                      "\"; no icon");
    return;
  }
  iconAtlas = icon_sheet_data->getTileAtlas({std::floor(icon_pos.x), std::floor(icon_pos.y)});
}

// Linking in the base class comes first. Value 2 does not touch this trade's own lock, so the
// research order stays open while the other trades with the same output wait. No sender is passed,
// so nothing goes to other players.
void TradeData::connectData(Collections& c) {
  Record::connectData(c);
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

// The first input takes its two columns even when its name is empty, the others only when named.
// The duration is therefore the last column, not one at a fixed index.
std::string TradeData::getCSV() {
  std::string out = pan + "," + in_block_1.name + "," + std::to_string(in_count_1);
  if (!in_block_2.name.empty()) out += "," + in_block_2.name + "," + std::to_string(in_count_2);
  if (!in_block_3.name.empty()) out += "," + in_block_3.name + "," + std::to_string(in_count_3);
  out += "," + numberText(duration);
  return out;
}

bool TradeData::changeData(std::string_view field, const Json& value) {
  if (field == "locked") return dataChange.changeData(field, value);
  return Record::changeData(field, value);
}

// Each candidate is used only if it yields a non-empty region; a linked record without a picture
// falls through to the next one.
engine::TextureRegion TradeData::getPrevewTexture(const engine::TileSet* tileset) const {
  if (iconAtlas) return iconAtlas;
  if (out_equipment.data && out_equipment.data->image.data)
    if (auto r = out_equipment.data->image.data->getPreviewRegion()) return r;
  // Modules show their picture from the rectangle's corner, never from the preview offset.
  if (out_module.data && out_module.data->image.data)
    if (auto r = out_module.data->image.data->getCornerPreviewRegion()) return r;
  // Storing trades show the block's icon, the others may show a tile.
  const bool allowTile = out_action != "store";
  if (out_block.data)
    if (auto r = out_block.data->getPrevewTexture(tileset, allowTile)) return r;
  if (out_machine.data)
    if (auto r = out_machine.data->getPrevewTexture()) return r;
  if (out_construct.data)
    if (auto r = out_construct.data->getPrevewTexture()) return r;
  if (in_block_1.data)
    if (auto r = in_block_1.data->getPrevewTexture(tileset, allowTile)) return r;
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
  // Truncation favours the player: 5 at multiplier 0.5 costs 2, and at 0.1 costs 0, which
  // canExecute treats as free. The product is formed as a double, so a large price is held at the
  // int limit instead of overflowing.
  return wholePart(double(count) * dataChange.multiplier);
}

const Record* TradeData::getOutput() const {
  if (out_module.data) return out_module.data;
  if (out_construct.data) return out_construct.data;
  if (out_machine.data) return out_machine.data;
  return out_block.data;
}

// Output count, action, duration and price state are not compared, so two trades that differ only
// in those count as equal.
bool TradeData::compareTo(const TradeData* other) const {
  if (!other) return false;
  if (other == this) return true;
  return in_block_1.name == other->in_block_1.name && in_count_1 == other->in_count_1 &&
         in_block_2.name == other->in_block_2.name && in_count_2 == other->in_count_2 &&
         in_block_3.name == other->in_block_3.name && in_count_3 == other->in_count_3 &&
         out_block.name == other->out_block.name && out_equipment.name == other->out_equipment.name &&
         out_module.name == other->out_module.name && out_machine.name == other->out_machine.name &&
         out_construct.name == other->out_construct.name;
}

void TradeData::unlock() {
  // Applies the same step an execution would, without taking or giving anything: 1.0 times 0 gives
  // 0, and every need becomes 0. It goes straight to dataChange, so no player records it.
  if (cost_multiplier < 0.0001) dataChange.setMultiplier(dataChange.multiplier * cost_multiplier);
}

// --- trading against a player

namespace {

// A count times a number of executions, held inside the int range.
int times(int64_t a, int64_t b) {
  const int64_t v = a * b;  // both stay below 2^31, so the product fits
  return v > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
         : v < std::numeric_limits<int>::min() ? std::numeric_limits<int>::min()
                                               : int(v);
}

}  // namespace

int TradeData::canExecute(const TradePlayer* player) const {
  if (!player) return 0;
  const BlockData* inputs[3] = {in_block_1.data, in_block_2.data, in_block_3.data};
  // Starts at 1 so that a trade with nothing to pay can run once per call. A payable first input
  // replaces this value, while the second and third can only lower it; without a payable first
  // input the result is therefore never above 1.
  int affordable = 1;
  for (int k = 0; k < 3; ++k) {
    const BlockData* block = inputs[k];
    const int need = getInCount(k + 1);
    // Skipping a need of 0 also keeps the division below from dividing by zero.
    if (!block || need <= 0) continue;
    // Fuel is a stat, not an item; only the first input may be paid in fuel.
    const double held = (k == 0 && block->pan == "fuel") ? player->tradeStat("fuel")
                                                          : double(player->heldItemCount(block));
    // Only whole executions count: 17 held at a need of 5 gives 3.
    const int n = held > 0 ? wholePart(held / need) : 0;
    affordable = k == 0 ? n : std::min(affordable, n);
  }
  if (out_equipment.data && out_count > 0 && !player->canBuyEquipment(out_equipment.data)) return 0;
  // At most two construction tools are carried.
  if (out_equipment.data && out_equipment.data->isConstructionTool() && player->getConstructionWeaponCount() > 1)
    return 0;
  if (out_block.data && out_count > 0 && !player->canBuyItem(out_block.data)) return 0;
  return affordable;
}

TradeData::Crafting TradeData::craftingStart(int count, TradePlayer* player, const StoredCounts& stored) {
  Crafting crafting;
  if (!player) return crafting;
  // The request is cut to what can be paid, so callers may ask for more than the player can afford
  // and must read the real number from the result's count.
  count = std::min(count, canExecute(player));
  // An equipment is given once per call; paying for more executions would buy nothing.
  if (out_equipment.data) count = std::min(count, 1);
  if (count <= 0) return crafting;
  crafting.count = count;
  const BlockData* inputs[3] = {in_block_1.data, in_block_2.data, in_block_3.data};
  const int fields[3] = {in_count_1, in_count_2, in_count_3};
  for (int k = 0; k < 3; ++k) {
    if (!inputs[k]) continue;
    const int need = getInCount(k + 1);
    // Stored resources lower the amount taken once, not per execution.
    if (fields[k] > stored[k]) player->requestAddItem(inputs[k], -times(need, count) + std::min(fields[k], stored[k]));
    // The price is the one paid now, whatever happens to the multiplier meanwhile.
    crafting.refund[k] = times(need, count) + stored[k];
  }
  return crafting;
}

int TradeData::execute(int count, TradePlayer* player, const StoredCounts& stored) {
  const Crafting paid = craftingStart(count, player, stored);
  // A null player also ends here, because craftingStart then returns a count of 0; the code below
  // can use the pointer freely.
  if (paid.count <= 0) return 0;
  count = paid.count;
  // The type decides first: a "mode" or "notify" trade gives no output block even if one is
  // linked. Equipment is handled after this chain and is given for any type.
  if (type == "mode") {
    player->requestMode(out_action, true);
  } else if (type == "notify") {
    if (name == "set_achievements") {
      player->requestMode("inventory", true);
      player->openAchievements();
    }
  } else if (out_block.data) {
    player->announceTrade(out_block.data);
    player->requestAddItem(out_block.data, times(out_count, count));
    // Only money from a trade without an action counts as earnt.
    if (out_block.data->pan == "money" && out_action.empty()) player->addToStat("money_earnt", times(out_count, count));
  }
  if (out_equipment.data) {
    player->announceTrade(out_equipment.data);
    player->requestEquipment(out_equipment.data);
  }
  // Once per call, however many executions it made.
  if (cost_multiplier != 1.0) setMultiplier(dataChange.multiplier * cost_multiplier, player);
  return count;
}

// Affordability is not tested here, so the caller has to settle it first, along with how many
// units fit.
void TradeData::executeShare(int units, TradePlayer* player, const StoredCounts& stored, bool first) {
  if (!player || !out_block.data || units <= 0 || out_count <= 0) return;
  const BlockData* inputs[3] = {in_block_1.data, in_block_2.data, in_block_3.data};
  const int fields[3] = {in_count_1, in_count_2, in_count_3};
  for (int k = 0; k < 3; ++k) {
    const int need = getInCount(k + 1);
    if (!inputs[k] || need <= 0) continue;
    // Adding out_count - 1 rounds the division up: a need of 10 for 4 items, with 3 units wanted,
    // gives (30 + 3) / 4 = 8. The 64-bit product cannot overflow, and with units up to out_count
    // the share never exceeds the full need.
    int share = int((int64_t(need) * units + out_count - 1) / out_count);
    // With a share of 8, a field count of 10 and 5 stored, 5 are covered and 3 taken. The share is
    // part of the minimum so that a large store cannot push it below 0.
    if (first) share -= std::min({share, fields[k], stored[size_t(k)]});
    if (share > 0) player->requestAddItem(inputs[k], -share);
  }
  player->announceTrade(out_block.data);
  player->requestAddItem(out_block.data, units);
  // When whole executions ran before, execute has already moved the price for this call; moving it
  // again would charge the step twice.
  if (first && cost_multiplier != 1.0) setMultiplier(dataChange.multiplier * cost_multiplier, player);
}

void TradeData::craftingEnd(int count, TradePlayer* player) {
  if (!player) return;
  if (out_block.data) {
    player->announceTrade(out_block.data);
    // Here count is a number of items, not executions: execute multiplies by out_count, this does
    // not. Two executions of a trade giving 4 need a count of 8.
    player->requestAddItem(out_block.data, count);
  }
  if (out_equipment.data) {
    player->announceTrade(out_equipment.data);
    player->requestEquipment(out_equipment.data);
  }
}

void TradeData::craftingReturn(Crafting& crafting, TradePlayer* player) {
  // Leaves before the crafting is marked as returned, so a later call with a player can still give
  // everything back.
  if (!player) {
    engine::Log::warn("Trade \"" + pan + "\": a crafting return without a player; nothing given back");
    return;
  }
  if (crafting.returned || crafting.count <= 0) return;
  crafting.returned = true;
  const BlockData* inputs[3] = {in_block_1.data, in_block_2.data, in_block_3.data};
  for (int k = 0; k < 3; ++k)
    if (inputs[k] && crafting.refund[k] != 0) player->requestAddItem(inputs[k], crafting.refund[k]);
}

void TradeData::craftingReturn(int count, TradePlayer* player, const StoredCounts& stored) {
  if (!player) {
    engine::Log::warn("Trade \"" + pan + "\": a crafting return without a player; nothing given back");
    return;
  }
  const BlockData* inputs[3] = {in_block_1.data, in_block_2.data, in_block_3.data};
  count = std::max(count, 0);
  for (int k = 0; k < 3; ++k) {
    if (!inputs[k]) continue;
    // Each part is held at 0 or above on its own, so a negative stored count cannot eat into the
    // refund. A need of 5, 3 executions and 2 stored give 17. The sum is 64-bit because two values
    // near the int limit would overflow before the cap below.
    const int64_t back = int64_t(times(std::max(getInCount(k + 1), 0), count)) + std::max(stored[k], 0);
    if (back > 0) player->requestAddItem(inputs[k], int(std::min<int64_t>(back, std::numeric_limits<int>::max())));
  }
}

void TradeData::setMultiplier(double value, TradePlayer* recorder) {
  if (!dataChange.setMultiplier(value)) {
    engine::Log::warn("Trade \"" + pan + "\": price multiplier is no finite number; the price is kept");
    return;
  }
  // Recorded only after the value was accepted, and as the whole state, so an active lock travels
  // along with the price.
  if (recorder) recorder->recordTradeChange(*this, dataChange.getState());
}

// --- research locks

void TradeData::setLocked(double value, const TradeChangeSender& send) {
  dataChange.locked = wholePart(value);
  // Sends the stored whole number, not the raw value, so both sides hold the same lock. The
  // receiving end applies it through changeData, which sends nothing, so a change does not echo.
  if (send) send(*this, "locked", Json(dataChange.locked));
}

void TradeData::setTradesLock(int value, const std::vector<TradeData*>& trades, const TradeChangeSender& send) {
  // Values 2 and 0 concern only the other trades; this trade's own lock stays as it is.
  if (value == 1 || value == -1) setLocked(value, send);
  auto outputs = [](const TradeData& t) {
    return std::array<const std::string*, 5>{&t.out_block.name, &t.out_equipment.name, &t.out_module.name,
                                             &t.out_machine.name, &t.out_construct.name};
  };
  // Names are compared slot by slot, so a block and a machine that share a name do not match. The
  // arrays hold pointers into the trades, which must stay in place during the call.
  const auto mine = outputs(*this);
  for (TradeData* t : trades) {
    if (!t || t == this) continue;
    const auto theirs = outputs(*t);
    for (size_t i = 0; i < mine.size(); ++i)
      if (!mine[i]->empty() && *mine[i] == *theirs[i]) t->setLocked(value, send);
  }
}

void TradeData::setTradesLock(int value, const Collections& c, const TradeChangeSender& send) {
  setTradesLock(value, c.all<TradeData>(), send);
}

Json TradeData::getWorldChange() const {
  // A lock of 0 is saved too, which keeps finished research unlocked after loading, when linking
  // sets 2 again. A changed price without a lock gives null here; prices are handed to the player
  // in setMultiplier.
  if (dataChange.locked >= 0) return dataChange.getState();
  return nullptr;
}

}  // namespace game
