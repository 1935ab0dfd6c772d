#pragma once
// The reward of a delivery mission (or of a task card): "REWARD: " and one icon with a
// count per entry; "Finished" with grey entries once it has been paid.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/BoxContainer.h"
#include "game/content/BlockData.h"

namespace engine {
class Label;
}

namespace game {

class ResourceLabel;

class DisplayReward : public engine::HBox {
 public:
  using Translate = std::function<std::string(std::string_view key)>;
  // Names a reward entry's block when its link was not resolved.
  using FindBlock = std::function<const BlockData*(const std::string& name)>;

  explicit DisplayReward(Translate translate = {}, FindBlock findBlock = {});

  std::vector<ResourceLabel*> resourceLabels;

  void setReward(const std::vector<BlockData::dropTableData>& reward_table);
  void setFinished();
  engine::Label* label() const { return m_label; }

 private:
  std::string tr(std::string_view key) const { return m_translate ? m_translate(key) : std::string(key); }

  Translate m_translate;
  FindBlock m_findBlock;
  engine::Label* m_label = nullptr;
};

}  // namespace game
