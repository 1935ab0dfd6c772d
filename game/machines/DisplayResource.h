#pragma once
// One row of a delivery mission on the space port display: what the console holds against
// what is still needed, and what that is worth in money. Grey once the need is met.
#include "engine/ui/BoxContainer.h"

namespace engine {
class Label;
class TextureRect;
}  // namespace engine

namespace game {

struct BlockData;

class DisplayResource : public engine::HBox {
 public:
  static constexpr engine::Color DONE_TINT{0.5f, 0.5f, 0.5f, 1};

  DisplayResource();

  const BlockData* resourceData = nullptr;

  // `money` gives the worth's icon; none leaves it empty.
  void setResource(const BlockData* blockData, int delivered, int target, const BlockData* money);
  engine::Label* countLabel() const { return m_in; }
  engine::Label* worthLabel() const { return m_out; }

 private:
  engine::Label* m_in = nullptr;
  engine::TextureRect* m_inIcon = nullptr;
  engine::Label* m_out = nullptr;
  engine::TextureRect* m_outIcon = nullptr;
};

}  // namespace game
