/*
 * Shows a reward table as a caption followed by one label per entry. setReward rebuilds the
 * entries, and setFinished later changes the caption and greys the entries in place.
 */
#include "game/machines/DisplayReward.h"

#include "engine/ui/Label.h"
#include "game/machines/DisplayResource.h"
#include "game/machines/ResourceLabel.h"

namespace game {

DisplayReward::DisplayReward(Translate translate, FindBlock findBlock)
    : engine::HBox("DisplayReward"), m_translate(std::move(translate)), m_findBlock(std::move(findBlock)) {
  setSeparation(2);
  m_label = makeChild<engine::Label>("Label", "");
  // The caption is translated before it is set, so the label must not translate it again.
  m_label->setTranslate(false);
  m_label->setFontSize(8);
}

void DisplayReward::setReward(const std::vector<BlockData::dropTableData>& reward_table) {
  if (reward_table.empty()) {
    setVisible(false);
    return;
  }
  m_label->setText(tr("REWARD") + ": ");
  // Freed at once, not at the frame's end, so that the row lays out only the new entries.
  for (ResourceLabel* l : resourceLabels) removeChild(l);
  resourceLabels.clear();
  for (const BlockData::dropTableData& e : reward_table) {
    const BlockData* b = e.block.data;
    // An entry whose block is not resolved is looked up by name, if a lookup was given; otherwise
    // setData receives null.
    if (!b && m_findBlock) b = m_findBlock(e.block.name);
    auto* l = makeChild<ResourceLabel>();
    l->setData(b, e.count);
    resourceLabels.push_back(l);
  }
}

void DisplayReward::setFinished() {
  m_label->setText(tr("Finished") + " ");
  for (ResourceLabel* l : resourceLabels) l->setModulate(DisplayResource::DONE_TINT);
}

}  // namespace game
