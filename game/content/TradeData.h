#pragma once
// The one recipe type of the game: up to three kinds of resources taken from a player, and
// in return blocks, an equipment, a machine, a construct, a module or an action. Machines
// offer trades and craft them over time, build panels and construction tools use the
// build trades.
//
// Every trade also carries a small mutable state (`dataChange`): its price multiplier
// and its research lock. Both live only in memory, never in the record file; a full
// content load builds new trades, so they start fresh (multiplier 1, no lock, then the
// research locks that linking sets).
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Texture.h"
#include "game/content/BlockData.h"
#include "game/content/Record.h"

namespace engine {
class TileSet;
}

namespace game {

struct EquipmentData;
struct MachineData;
struct ConstructData;
struct ModuleData;
struct SheetData;
struct SoundData;
struct TradeData;
class TradePlayer;

// Hands one change of a trade's state to the other players (system "Trade", the trade's
// `pan`, field, value); the network layer supplies it in a network game, else it is unset.
using TradeChangeSender = std::function<void(const TradeData& trade, std::string_view field, const Json& value)>;

// The price and research-lock state of one trade.
struct TradeChange {
  static constexpr int UNLOCKED = -1;   // no lock
  double multiplier = 1.0;              // every input count is multiplied by it
  int locked = UNLOCKED;                // -1 none, 2 waits for research, 1 under way, 0 unlocked

  // Sets the price multiplier. Recording it in the local player's trade changes is the
  // player state's part. A negative or non-finite value would turn prices into payouts,
  // so negative becomes 0 (free) and a non-finite value is refused.
  bool setMultiplier(double value);
  // {"locked"} when a lock is set (0 or more), {"multiplier"} when it is not 1; else empty.
  Json getState() const;
  // Applies a saved state: each of "locked" and "multiplier" only when present. Values of
  // the wrong type or out of range are reported and skipped; nothing is sent.
  void setChange(const Json& state);
  // A change from another player: "locked" takes the whole part of the value; other
  // fields are ignored. False when nothing was applied.
  bool changeData(std::string_view field, const Json& value);
};

struct TradeData : RecordT<TradeData> {
  static constexpr std::string_view kSystem = "Trade";

  Link<const BlockData> in_block_1;
  int in_count_1 = 1;
  Link<const BlockData> in_block_2;
  int in_count_2 = 1;
  Link<const BlockData> in_block_3;
  int in_count_3 = 1;
  Link<const BlockData> out_block;
  Link<EquipmentData> out_equipment;
  Link<MachineData> out_machine;
  Link<ConstructData> out_construct;
  Link<ModuleData> out_module;
  int out_count = 1;
  std::string out_action;
  std::string type;
  double cost_multiplier = 1.0;
  double duration = 0.0;  // seconds of crafting per execution; at most 0.01 completes at once
  Vec2 offset;            // added to the prompt's (0, 30) below the placement preview
  std::string icon_sheet = "icons";  // linked only with an icon of its own (connectWith)
  Vec2 icon_pos{-1, -1};             // x below 0: no icon of its own
  double interact_delay = 0.0;
  Link<SoundData> trade_sound{"trade"};
  Link<SoundData> end_sound{"trade_end"};
  Link<SoundData> error_sound{"error"};
  Link<SoundData> finish_sound{"furnace_out"};

  template <class V>
  void fields(V& v) {
    v.field("in_block_1", in_block_1, Hint::link("Block"));
    v.field("in_count_1", in_count_1);
    v.field("in_block_2", in_block_2, Hint::link("Block"));
    v.field("in_count_2", in_count_2);
    v.field("in_block_3", in_block_3, Hint::link("Block"));
    v.field("in_count_3", in_count_3);
    v.field("out_block", out_block, Hint::link("Block"));
    v.field("out_equipment", out_equipment, Hint::link("Equipment"));
    v.field("out_machine", out_machine, Hint::link("Machine"));
    v.field("out_construct", out_construct, Hint::link("Construct"));
    v.field("out_module", out_module, Hint::link("Module"));
    v.field("out_count", out_count);
    v.field("out_action", out_action,
            Hint::choice({"", "store", "repair", "build", "research", "construct", "win", "set_home", "remove"}));
    v.field("type", type, Hint::choice({"", "mode", "notify"}));
    v.field("cost_multiplier", cost_multiplier);
    v.field("duration", duration);
    v.field("offset", offset);
    v.field("icon_sheet", icon_sheet, Hint::link("Spritesheet"));
    v.field("icon_pos", icon_pos);
    v.field("interact_delay", interact_delay);
    v.field("trade_sound", trade_sound, Hint::link("Sound"));
    v.field("end_sound", end_sound, Hint::link("Sound"));
    v.field("error_sound", error_sound, Hint::link("Sound"));
    v.field("finish_sound", finish_sound, Hint::link("Sound"));
  }

  // Working members, set by connectData.
  SheetData* icon_sheet_data = nullptr;  // only with an icon of its own
  engine::TextureRegion iconAtlas;        // empty without one

  // Price and lock; never stored in the record file.
  TradeChange dataChange;

  // Record operations. The research locks need the other trades, so connectData sets
  // them after linking.
  void connectData(Collections& c) override;
  // The own icon: its sheet and its cut.
  void connectWith(const RecordLookup& find) override;
  Json get_tooltips() override;
  std::string getCSV() override;
  // "locked" is the trade state's (a change from another player); every other field is
  // the generic field setter's.
  bool changeData(std::string_view field, const Json& value) override;

  // The preview icon: the own icon, else the first of the equipment's, the module's, the
  // output block's, the machine's, the construct's and the first input block's previews
  // that exists. Blocks may show a tile from `tileset`, except for storing trades.
  engine::TextureRegion getPrevewTexture(const engine::TileSet* tileset = nullptr) const;

  // The need of input k (1 to 3): its count times the price multiplier, truncated
  // toward zero; -1 for any other k.
  int getInCount(int k) const;
  // What the trade builds or gives as an item: the module, else the construct, else the
  // machine, else the output block; null for none (equipment is no output here).
  const Record* getOutput() const;
  // The same record, or one with the same inputs (names and counts) and the same five
  // output names; false for null.
  bool compareTo(const TradeData* other) const;
  // Makes a trade free that is meant to be (cost multiplier below 0.0001), for the
  // starting equipment's trades.
  void unlock();

  // The research lock: sets `locked` to the whole part of value and, with a sender,
  // tells the other players.
  void setLocked(double value, const TradeChangeSender& send = {});
  // Value 1 or -1 locks this trade itself; every other trade of `trades` that names one
  // of the same non-empty outputs gets the value, once for each output it shares.
  void setTradesLock(int value, const std::vector<TradeData*>& trades, const TradeChangeSender& send = {});
  void setTradesLock(int value, const Collections& c, const TradeChangeSender& send = {});
  // The state saved with the world: the state when a lock is set, else null.
  Json getWorldChange() const;
  void setChange(const Json& state) { dataChange.setChange(state); }

  // --- trading against a player (null player: nothing happens)
  using StoredCounts = std::array<int, 3>;  // resources already put into the machine, per input
  // What one crafting took, so that it is given back once at most.
  struct Crafting {
    int count = 0;                  // executions paid for
    std::array<int, 3> refund{};    // per input, what a return gives back
    bool returned = false;
  };
  // How many executions the player can afford now.
  int canExecute(const TradePlayer* player) const;
  // Up to `count` executions at once: takes the inputs, gives the output; returns how
  // many ran.
  int execute(int count, TradePlayer* player, const StoredCounts& stored = {0, 0, 0});
  // One more execution that gives only `units` of its output block (what fits below a cap):
  // it costs that share of the price, rounded up. `first`: no whole execution ran in this call,
  // so stored resources lower the price and the cost multiplier moves here.
  void executeShare(int units, TradePlayer* player, const StoredCounts& stored, bool first);
  // Takes the inputs of up to `count` executions (a machine starts crafting, a build is
  // paid); the result is what craftingReturn gives back.
  Crafting craftingStart(int count, TradePlayer* player, const StoredCounts& stored = {0, 0, 0});
  // Gives `count` output items (blocks) or the equipment.
  void craftingEnd(int count, TradePlayer* player);
  // Gives back what the crafting took, at the price it was paid, plus the stored counts;
  // a second return of the same crafting gives nothing.
  void craftingReturn(Crafting& crafting, TradePlayer* player);
  // Gives back the inputs of `count` executions at today's price plus the stored counts:
  // for a holder that keeps only counts (a machine's stored units, from its saved or
  // received state). The holder clears its counts with the return, which makes it once.
  // Negative counts give nothing: a return never takes from the player.
  void craftingReturn(int count, TradePlayer* player, const StoredCounts& stored = {0, 0, 0});
  // Sets the price multiplier and has the player record the new state (the player hands
  // it to the local player).
  void setMultiplier(double value, TradePlayer* recorder);

  bool isResearch() const { return out_action == "research"; }
  // Above 0.01 s the trade crafts over time at a machine.
  bool isTimed() const { return duration > 0.01; }
  bool isLocked() const { return dataChange.locked > 0; }
  bool hasIcon() const { return bool(iconAtlas); }
};

}  // namespace game
