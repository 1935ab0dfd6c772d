#pragma once
// The white flash over blocks that were just placed or removed: the blocks are stamped into
// a tile layer of their own (cells are world tiles), drawn as white silhouettes added over
// the scene, fading from white to nothing in 0.4 seconds with a slight overshoot. The
// overlay frees itself after a second. Only the machine that built sees it.
#include <memory>

#include "engine/core/CanvasItem.h"
#include "engine/render/TileLayer.h"
#include "engine/render/TileSet.h"
#include "game/content/BlockData.h"

namespace game {

class BlockEffect : public engine::Node2D {
 public:
  static constexpr double FLASH_TIME = 0.4;
  static constexpr double LIFETIME = 1.0;

  explicit BlockEffect(engine::TileSetPtr tileset);

  void addBlocks(const TileBlocks& blocks);
  // Removed tiles flash in the orientation they had.
  void removeBlocks(const TileBlocks& blocks, const TileAlignments& alignments);

  // The flash's tint now: white at the start, black (adding nothing) from FLASH_TIME on.
  engine::Color color() const;
  double age() const { return m_age; }
  const engine::TileLayer& layer() const { return *m_layer; }
  // The silhouettes, built on the first draw after a change.
  const engine::Image& mask();
  engine::Vec2 maskOrigin() const { return m_maskOrigin; }

  void process(double delta) override;
  void draw(engine::Canvas& canvas) override;

 private:
  void stamp(const TileBlocks& blocks, const TileAlignments& alignments);
  void buildMask();

  engine::TileSetPtr m_tileset;
  // Holds the stamped cells only; never in the tree, never drawn itself.
  std::unique_ptr<engine::TileLayer> m_layer;
  engine::TexturePtr m_mask;
  engine::Vec2 m_maskOrigin;
  bool m_maskDirty = true;
  double m_age = 0;
};

}  // namespace game
