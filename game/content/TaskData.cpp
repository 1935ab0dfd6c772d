/*
 * Picks a step's card picture, lists a task's effects without repeats and takes a finished step's
 * blocks from the player.
 */
#include "game/content/TaskData.h"

#include "game/content/AchievementData.h"
#include "game/content/Collections.h"
#include "game/content/DisplayData.h"
#include "game/content/EquipmentData.h"
#include "game/content/ImageData.h"
#include "game/content/MasterTemplateData.h"
#include "game/content/TradeData.h"
#include "game/content/TradePlayer.h"
#include "game/content/stateData.h"

namespace game {

engine::TextureRegion subTaskData::getPrevewTexture() const {
  // A connected image wins even if its region turns out empty.
  if (image2.data) return image2.data->getPreviewRegion();
  if (stat.data) return stat.data->icon_atlas;
  return {};
}

std::vector<std::string> TaskData::animations() const {
  std::vector<std::string> out;
  if (!animation_1.empty()) out.push_back(animation_1);
  if (!animation_2.empty() && animation_2 != animation_1) out.push_back(animation_2);
  return out;
}

void subTaskData::complete(TradePlayer* player) const {
  // Removal is requested as adding a negative amount: a count of 5 asks for -5.
  if (player && block.data && take_away && count != 0) player->requestAddItem(block.data, -count);
}

}  // namespace game
