#pragma once
// What a trade asks of the player it runs against. The player state (a higher layer)
// implements it; trades only read counts and send requests, so every change still goes
// through the player's own request signals and every listener hears it.
#include <string>
#include <string_view>

#include "engine/core/Json.h"

namespace game {

struct BlockData;
struct EquipmentData;
struct TradeData;
class Record;

class TradePlayer {
 public:
  virtual ~TradePlayer() = default;

  // --- reading
  virtual double tradeStat(std::string_view statName) const = 0;  // 0 when not held
  virtual int heldItemCount(const BlockData* block) const = 0;     // 0 when none
  virtual bool canBuyItem(const BlockData* block) const = 0;
  virtual bool canBuyEquipment(const EquipmentData* equipment) const = 0;
  virtual int getConstructionWeaponCount() const = 0;

  // --- requests (the player's signals: onAddItem, onSetMode, onTrade, onSetEquipment)
  virtual void requestAddItem(const BlockData* block, int count) = 0;
  virtual void requestMode(const std::string& mode, bool isStart) = 0;
  virtual void announceTrade(const Record* given) = 0;
  virtual void requestEquipment(const EquipmentData* equipment) = 0;
  virtual void addToStat(std::string_view statName, double amount) = 0;
  // Opens the bag on its achievements tab (the "set_achievements" notice).
  virtual void openAchievements() = 0;
  // Price changes are the local player's: it keeps the trade's state as it was after
  // the change, for its save.
  virtual void recordTradeChange(const TradeData& trade, const engine::Json& state) = 0;
};

}  // namespace game
