#pragma once
// One block icon with a count: a reward entry of a delivery mission or of a task card.
#include "engine/ui/BoxContainer.h"

namespace engine {
class Label;
class TextureRect;
}  // namespace engine

namespace game {

struct BlockData;

class ResourceLabel : public engine::HBox {
 public:
  ResourceLabel();

  const BlockData* block = nullptr;

  void setData(const BlockData* blockData, int count);
  engine::Label* countLabel() const { return m_count; }
  engine::TextureRect* icon() const { return m_icon; }

 private:
  engine::Label* m_count = nullptr;
  engine::TextureRect* m_icon = nullptr;
};

}  // namespace game
