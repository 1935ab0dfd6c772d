#pragma once
// One sub-task on the task bar. The card watches the player state's signals and decides by
// itself when its sub-task is done: a count of a block reached, an equipment held, a
// trade's output built, stored or removed, a mode entered or left, a machine repaired, a
// stat or equipment score reached. Done is once and for good; half a second later the
// card reports it.
#include "engine/core/Signal.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureRect.h"
#include "game/hud/HudContext.h"

namespace game {

class Equipment;
struct EquipmentData;
struct subTaskData;
class Record;

class TaskCard : public engine::HBox {
 public:
  explicit TaskCard(const HudContext& ctx);
  void init(PlayerStateComp* state, const subTaskData* subTask);

  // How far the sub-task is for a data item (removing: a removal is counted).
  int getCurrentCount(const Record* data, bool removing = false) const;
  void updateText(const Record* data);
  void onUpdate(const Record* data);
  void setDone();
  // The sub-task's marker target: its position, moved into the scenario's placed master
  // template when it names one.
  engine::Vec2 targetPoint() const;
  // The score of an equipment item for the sub-task's `stat` (-1 when none applies).
  double equipmentScore(const Equipment& e) const;

  PlayerStateComp* playerStateComp = nullptr;
  const subTaskData* subTask = nullptr;
  bool done = false;
  int storeCount = 0;
  engine::Signal<> onComplete;

  engine::Label* label() const { return m_label; }
  engine::TextureRect* checkbox() const { return m_check; }

  // Reactions to the player state's signals.
  void itemAdded(const Record* data, int amount);
  void built(const Record* data, engine::Vec2 location);
  void removed(const Record* data, engine::Vec2 location);
  void modeEvent(const std::string& name, bool isStart);
  void interaction(const Record* data);
  void equipmentChanged(const Equipment* equipment);

 private:
  bool radiusPasses(engine::Vec2 location) const;
  bool holdsEquipment(const EquipmentData* e) const;
  void writeLabel(int shown);
  bool countedLabel() const;
  const HudContext& m_ctx;
  engine::TextureRect* m_check = nullptr;
  engine::TextureRect* m_icon = nullptr;
  engine::TextureRect* m_arrow = nullptr;
  engine::TextureRect* m_icon2 = nullptr;
  engine::Label* m_label = nullptr;
};

}  // namespace game
