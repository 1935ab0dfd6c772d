#pragma once
// The column that shows the local player's current task: its title, one card per
// sub-task and a reward row. It points the task marker at the first open sub-task and,
// when every card is done, hands out the reward and finishes the task, which starts the
// next one of the chain. A task started while the cards of the previous start are still
// being added waits and is shown right after, so the bar always shows (and finishes) the
// player's current task.
#include <vector>

#include "engine/ui/BoxContainer.h"
#include "engine/ui/Label.h"
#include "game/hud/HudContext.h"

namespace game {

struct TaskData;
class TaskCard;

class TaskbarPanel : public engine::VBox {
 public:
  explicit TaskbarPanel(const HudContext& ctx);
  void bind(PlayerStateComp* state);
  void onStartTask(const TaskData* task);

  std::vector<TaskCard*> tasks;
  const TaskData* currentTask = nullptr;
  std::string currentMarker;
  PlayerStateComp* playerStateComp = nullptr;
  bool addingNewTasks = false;
  bool finished = false;
  engine::Control* rewardDisplay = nullptr;

  engine::Label* titleLabel() const { return m_title; }
  bool hasQueuedStart() const { return m_queued; }

 private:
  void addTaskCards(const TaskData* task);
  void setActiveSubTask();
  void onSubTaskComplete();
  void taskComplete();
  void blinkPanel(double wait, int toggles);
  const HudContext& m_ctx;
  engine::Label* m_title = nullptr;
  bool m_queued = false;
  const TaskData* m_queuedTask = nullptr;
  uint64_t m_startGen = 0;
};

}  // namespace game
