#pragma once
// The ghost of what the build cursor would place, as the construction component drives it.
// The real preview lives with the machines (it builds machine and slot previews), which lie
// above this folder, so the component sees only this; the wiring hands one in.
#include <optional>

#include "engine/core/CanvasItem.h"
#include "engine/core/Math.h"

namespace game {

struct TradeData;

class ConstructionPreview : public engine::Node2D {
 public:
  using engine::Node2D::Node2D;
  // Shown exactly with a size (in tiles); clears the preview objects.
  virtual void setSize(std::optional<engine::Vec2i> size) = 0;
  virtual void clear() = 0;
  // The trade whose output is shown (null: the preview forgets its record).
  virtual void setData(const TradeData* trade, int alignment) = 0;
  // Allowed exactly when there is no trade or the local player can afford it.
  virtual void updateVisuals() = 0;
  // Places the ghost for the cursor (world pixels) and gives where the build goes: a scene
  // output dropped onto the ground, a module the cursor, a block nothing.
  virtual std::optional<engine::Vec2> testSetPosition(engine::Vec2 pos, engine::Vec2 parentOffset) = 0;
  virtual bool isAllowed() const = 0;
  virtual const TradeData* tradeData() const = 0;
  // The machine slot a module snapped to, or null.
  virtual engine::Node* snapSlot() const = 0;
  // The parent of the preview objects: overlap tests leave its children out.
  virtual engine::Node* entityParent() const = 0;
};

}  // namespace game
