/*
 * Shows one task at a time. A start discards the old cards, blinks the panel and adds the new
 * cards after a delay; their completion signals then move the direction marker from one open card
 * to the next. When no card is open, the rewards are handed out and the player state is told.
 * Timers carry the start number they were made under, so those of an earlier start do nothing to
 * the new cards.
 */
#include "game/hud/TaskbarPanel.h"

#include "game/content/BlockData.h"
#include "game/content/TaskData.h"
#include "game/hud/DirectionMarker.h"
#include "game/hud/HudNodes.h"
#include "game/hud/TaskCard.h"
#include "game/player/PlayerStateComp.h"
#include "game/session/Globals.h"

namespace game {

namespace {
constexpr double CARDS_DELAY = 1.0;
const char* const MARKER_ID = "01";
}  // namespace

TaskbarPanel::TaskbarPanel(const HudContext& ctx) : engine::VBox("TaskbarPanel"), m_ctx(ctx) {
  setSeparation(1);
  setMouseFilter(engine::MouseFilter::Ignore);
  m_title = makeChild<engine::Label>("Title");
  m_title->setTranslate(false);
  m_title->setColor({1, 0.85f, 0.4f, 1});
  m_title->hide();
}

void TaskbarPanel::bind(PlayerStateComp* state) {
  playerStateComp = state;
  // Child 0 is the title, which stays; the cards and the reward row come after it.
  hud::freeChildren(this, 1);
  if (state) state->onStartTask.connect(this, [this](const TaskData* t) { onStartTask(t); });
}

void TaskbarPanel::onStartTask(const TaskData* task) {
  if (addingNewTasks) {
    // Shown once the cards of the start under way are in (see addTaskCards).
    m_queued = true;
    // Just the latest request is kept. The separate flag is needed because the queued task may be
    // null.
    m_queuedTask = task;
    return;
  }
  currentTask = task;
  // The start may come from the last card's own completion signal: the old cards go at
  // the end of the frame.
  hud::discardChildren(this, 1);
  // The discarded cards must not be reached through this list any more, and the same goes for the
  // reward row.
  tasks.clear();
  rewardDisplay = nullptr;
  if (!task) return;
  addingNewTasks = true;
  const uint64_t gen = ++m_startGen;
  if (task->name == "tutorial_1") {
    hide();
    blinkPanel(7, 7);
    m_ctx.later(this, 7, [this, gen] {
      if (gen == m_startGen) m_ctx.playSound("tasklist_start");
    });
  } else {
    m_ctx.later(this, 1, [this, gen] {
      if (gen == m_startGen) m_ctx.playSound("tasklist_start");
    });
    blinkPanel(1, 8);
  }
  m_ctx.later(this, CARDS_DELAY, [this, task, gen] {
    if (gen == m_startGen) addTaskCards(task);
  });
  m_title->setText(m_ctx.tr(task->title));
  m_title->setVisible(!task->title.empty());
}

// Flips visibility every 0.2 s by calling itself with one toggle less. Seven toggles from hidden
// and eight from visible both end visible, and the final show() makes sure of it.
void TaskbarPanel::blinkPanel(double wait, int toggles) {
  // A newer task's start takes over the blinking.
  const uint64_t gen = m_startGen;
  if (wait > 0) {
    m_ctx.later(this, wait, [this, toggles, gen] {
      if (gen == m_startGen) blinkPanel(0, toggles);
    });
    return;
  }
  if (toggles <= 0) {
    show();
    return;
  }
  setVisible(!isVisible());
  m_ctx.later(this, 0.2, [this, toggles, gen] {
    if (gen == m_startGen) blinkPanel(0, toggles - 1);
    else show();
  });
}

void TaskbarPanel::addTaskCards(const TaskData* task) {
  for (const subTaskData& st : task->subtasks) {
    auto* card = makeChild<TaskCard>(m_ctx);
    // The card keeps a pointer into the task's own list, so the task must outlive its cards and
    // the list must not change.
    card->init(playerStateComp, &st);
    tasks.push_back(card);
    card->onComplete.connect(this, [this] { onSubTaskComplete(); });
  }
  // Cleared before the queued start below, which would otherwise queue itself again.
  addingNewTasks = false;
  if (m_queued) {
    // The player moved on while these cards were being added: show its current task.
    m_queued = false;
    onStartTask(m_queuedTask);
    return;
  }
  if (!task->reward_table.empty()) {
    auto* row = makeChild<engine::HBox>("Reward");
    row->setSeparation(2);
    auto* caption = row->makeChild<engine::Label>("Caption", m_ctx.tr("HUD_REWARD"));
    caption->setTranslate(false);
    for (const auto& entry : task->reward_table) {
      auto* b = m_ctx.find<BlockData>(entry.block.name);
      if (b) row->makeChild<engine::TextureRect>("Icon", b->iconAtlas)->setStretchMode(engine::StretchMode::KeepCentered);
      auto* n = row->makeChild<engine::Label>("Count", std::to_string(entry.count));
      n->setTranslate(false);
    }
    rewardDisplay = row;
  }
  finished = false;
  setActiveSubTask();
}

// Picks the first card in list order that is not done, and just that one gets a marker. A task
// without sub-tasks therefore completes as soon as its cards are added.
void TaskbarPanel::setActiveSubTask() {
  for (TaskCard* card : tasks) {
    if (card->done) continue;
    if (card->subTask && card->subTask->hasMarker()) {
      currentMarker = MARKER_ID;
      if (m_ctx.globals)
        m_ctx.globals->onAddDirectionMarker.emit(MARKER_ID, card->targetPoint(), DirectionMarker::TASK, 1, false);
    }
    return;
  }
  taskComplete();
}

void TaskbarPanel::onSubTaskComplete() {
  // Two cards done within half a second of each other both report after the last is done. When a
  // next task follows, this drops the second report, so the reward is not given twice.
  if (finished) return;
  if (!currentMarker.empty()) {
    if (m_ctx.globals) m_ctx.globals->onRemoveDirectionMarker.emit(currentMarker);
    currentMarker.clear();
  }
  // Cards may finish out of order, so the marker can be put back for the same card it was just
  // removed from.
  setActiveSubTask();
}

void TaskbarPanel::taskComplete() {
  const TaskData* task = currentTask;
  if (!task) return;
  if (rewardDisplay) rewardDisplay->setModulate({0.5f, 0.5f, 0.5f, 1});
  if (playerStateComp)
    for (const auto& entry : task->reward_table)
      if (auto* b = m_ctx.find<BlockData>(entry.block.name)) playerStateComp->onAddItem.emit(b, entry.count);
  // Set before finishTask(), and cleared once the next task's cards are in.
  if (task->next_task.data) finished = true;
  m_title->hide();
  // The player state may have moved to another task by now, and that one must not be finished
  // here.
  if (playerStateComp && playerStateComp->task == task) playerStateComp->finishTask();
  m_ctx.playSound("task_complete");
}

}  // namespace game
