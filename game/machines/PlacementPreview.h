#pragma once
// The ghost of what the local player is about to build: a block as its tile, a machine or
// construct as its picture over its footprint, a module as its picture. It follows the build
// cursor, drops entities onto the ground below (a ray of 60 px), lets modules jump into the
// nearest fitting slot of a machine, and tints itself with the deny colour where the build
// is not allowed (unaffordable, no ground, overlapping a body or another area, no slot).
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "game/player/ConstructionPreview.h"

namespace engine {
class PhysicsWorld;
class Sprite;
}  // namespace engine

namespace game {

class Machine;
class Record;
class Slot;

struct PlacementPreviewServices {
  std::function<engine::PhysicsWorld*()> physics;
  std::function<std::vector<engine::Node*>(engine::Vec2 pos, float radius)> entitiesInRadius;
  // Whether the local player can afford one execution of the trade.
  std::function<bool(const TradeData& trade)> canAfford;
  // Whether a rectangle (world pixels) overlaps any body or area.
  std::function<bool(engine::Rect2 rect)> overlapsSomething;
};

class PlacementPreview : public ConstructionPreview {
 public:
  static constexpr float GROUND_SEARCH = 60;
  static constexpr int DEFAULT_SNAP = 60;
  static constexpr uint32_t GROUND_MASK = 3;
  static constexpr engine::Vec2 MODULE_OFFSET{-2, -4};
  static constexpr float MODULE_OFFSET_LEFT_X = -6;

  explicit PlacementPreview(PlacementPreviewServices services);

  engine::Color denyColor{1.0f, 0.3f, 0.25f, 0.85f};
  std::optional<engine::Color> allowColor;
  const Record* data = nullptr;
  Slot* snapSlotPtr = nullptr;
  Machine* snapMachine = nullptr;
  // The boundary (outline or ground line) and the marker, in local pixels.
  std::optional<engine::Rect2> boundary;
  bool markerShown = false;
  engine::Vec2 markerPos;
  // The footprint of an entity preview relative to the preview's origin; none: no area.
  std::optional<engine::Rect2> footprint;

  void setSize(std::optional<engine::Vec2i> size) override;
  void clear() override;
  void setData(const TradeData* trade, int alignment) override;
  void updateVisuals() override;
  std::optional<engine::Vec2> testSetPosition(engine::Vec2 pos, engine::Vec2 parentOffset) override;
  void setAllowed(bool value);
  bool isAllowed() const override { return m_allowed; }
  const TradeData* tradeData() const override { return m_trade; }
  engine::Node* snapSlot() const override;
  engine::Node* entityParent() const override { return m_entities; }
  engine::Node2D* entities() const { return m_entities; }

  void draw(engine::Canvas& canvas) override;

 private:
  bool removing() const;
  bool affordable() const;
  void snapModule(engine::Vec2 pos, engine::Vec2 parentOffset);
  engine::Sprite* addPicture(const engine::TextureRegion& picture, engine::Vec2 offset, bool highlight);

  PlacementPreviewServices m_services;
  engine::Node2D* m_entities = nullptr;
  const TradeData* m_trade = nullptr;
  bool m_allowed = true;
};

}  // namespace game
