#include "game/content/TaskData.h"

#include "game/content/AchievementData.h"
#include "game/content/Collections.h"
#include "game/content/DisplayData.h"
#include "game/content/EquipmentData.h"
#include "game/content/ImageData.h"
#include "game/content/MasterTemplateData.h"
#include "game/content/TradeData.h"
#include "game/content/stateData.h"

namespace game {

void subTaskData::connectWith(const RecordLookup& find) {
  location_data = dynamic_cast<MasterTemplateData*>(linked(find, "MasterTemplate", location));
  block_data = dynamic_cast<const BlockData*>(linked(find, "Block", block));
  equipment_data = dynamic_cast<EquipmentData*>(linked(find, "Equipment", equipment));
  trade_data = dynamic_cast<TradeData*>(linked(find, "Trade", trade));
  image2_data = dynamic_cast<ImageData*>(linked(find, "Image", image2));
  stat_data = dynamic_cast<const stateData*>(linked(find, "Stat", stat));
}

void subTaskData::connectData(Collections& c) { connectWith(lookupIn(c)); }

engine::TextureRegion subTaskData::getPrevewTexture() const {
  if (image2_data) return image2_data->getPreviewRegion();
  if (stat_data) return stat_data->icon_atlas;
  return {};
}

void TaskData::connectWith(const RecordLookup& find) {
  next_task_data = dynamic_cast<TaskData*>(linked(find, "Task", next_task));
  for (auto& s : subtasks) s.connectWith(find);
  // The rewards are handed out by block, so resolve them with the rest.
  for (auto& r : reward_table) r.block_data = dynamic_cast<const BlockData*>(linked(find, "Block", r.block));
  display_data = dynamic_cast<DisplayData*>(linked(find, "Display", display));
  achievement_data = dynamic_cast<AchievementData*>(linked(find, "Achievement", achievement));
}

void TaskData::connectData(Collections& c) { connectWith(lookupIn(c, *this)); }

std::vector<std::string> TaskData::animations() const {
  std::vector<std::string> out;
  if (!animation_1.empty()) out.push_back(animation_1);
  if (!animation_2.empty() && animation_2 != animation_1) out.push_back(animation_2);
  return out;
}

}  // namespace game
