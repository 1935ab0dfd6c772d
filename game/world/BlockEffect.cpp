/*
 * Gathers blocks in a private tile layer, flattens them into one white picture that keeps the
 * tiles' alpha, and adds it to the scene with a tint that darkens with age. Stamping only marks
 * the mask stale, so several stamps before a draw cost one rebuild. Age counts from construction
 * and a later stamp does not restart it.
 */
#include "game/world/BlockEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Tween.h"
#include "engine/render/Canvas.h"

namespace game {

BlockEffect::BlockEffect(engine::TileSetPtr tileset)
    : engine::Node2D("BlockEffect"),
      m_tileset(std::move(tileset)),
      m_layer(std::make_unique<engine::TileLayer>("BlockEffectCells", m_tileset)),
      m_mask(engine::Texture::make({}, "block_flash")) {}

void BlockEffect::stamp(const TileBlocks& blocks, const TileAlignments& alignments) {
  BlockData::addBlocksToMap(nullptr, m_layer.get(), nullptr, nullptr, blocks, {}, alignments);
  m_maskDirty = true;
}

void BlockEffect::addBlocks(const TileBlocks& blocks) { stamp(blocks, {}); }

void BlockEffect::removeBlocks(const TileBlocks& blocks, const TileAlignments& alignments) { stamp(blocks, alignments); }

engine::Color BlockEffect::color() const {
  // Back easing runs past 1 before it settles, which would make 1 - e negative; the clamp holds
  // the tint at black there.
  const double e = engine::easeValue(engine::Trans::Back, engine::Ease::Out, m_age / FLASH_TIME);
  const float v = float(std::clamp(1.0 - e, 0.0, 1.0));
  return {v, v, v, 1};
}

void BlockEffect::process(double delta) {
  m_age += delta;
  // The queued check avoids a second queueFree if process runs again before the node is gone.
  if (m_age >= LIFETIME && !isQueuedForDeletion()) queueFree();
}

const engine::Image& BlockEffect::mask() {
  if (m_maskDirty) buildMask();
  return m_mask->image();
}

void BlockEffect::buildMask() {
  m_maskDirty = false;
  const engine::Rect2 bounds = m_layer->drawnRect();
  // The origin is floored and the size measured from it, so fractional edges still fit: 10.3 to
  // 26.3 gives origin 10 and width 17.
  const engine::Vec2 lo = bounds.position.floor();
  const int w = int(std::ceil(bounds.end().x - lo.x)), h = int(std::ceil(bounds.end().y - lo.y));
  m_maskOrigin = lo;
  if (!m_tileset || w <= 0 || h <= 0) {
    // An empty image replaces the old silhouettes, and draw then returns early.
    m_mask->setImage({});
    return;
  }
  engine::Image out(w, h);
  const float cs = float(m_tileset->cellSize);
  for (const engine::Vec2i& cell : m_layer->usedCells()) {
    const engine::TileLayer::Cell* c = m_layer->cellAt(cell);
    const engine::TileDef* t = c ? std::as_const(*m_tileset).tile(c->tile) : nullptr;
    if (!t || !t->texture) continue;
    const engine::Image& src = t->texture->image();
    const int rw = t->region.size.x, rh = t->region.size.y;
    const int dw = c->transpose ? rh : rw, dh = c->transpose ? rw : rh;
    const int ox = int(std::floor(float(cell.x) * cs + t->offset.x - lo.x));
    const int oy = int(std::floor(float(cell.y) * cs + t->offset.y - lo.y));
    // The same mapping the tile layer draws with: flips in the cell's space, then the
    // transpose as a swap of the picture's axes.
    for (int dy = 0; dy < dh; ++dy)
      for (int dx = 0; dx < dw; ++dx) {
        // For a transposed 16 x 32 region the drawn box is 32 x 16, and unflipped pixel (20, 3)
        // reads source pixel (3, 20).
        const int fx = c->flipX ? dw - 1 - dx : dx, fy = c->flipY ? dh - 1 - dy : dy;
        const int sx = c->transpose ? fy : fx, sy = c->transpose ? fx : fy;
        const uint8_t a = src.pixel(t->region.position.x + sx, t->region.position.y + sy).a;
        if (!a) continue;
        // Where tiles overlap the stronger alpha wins, so the order of the cells does not matter.
        const uint8_t had = out.pixel(ox + dx, oy + dy).a;
        out.setPixel(ox + dx, oy + dy, engine::Rgba8{255, 255, 255, std::max(a, had)});
      }
  }
  m_mask->setImage(std::move(out));
}

void BlockEffect::draw(engine::Canvas& canvas) {
  if (m_maskDirty) buildMask();
  const engine::Color c = color();
  if (m_mask->empty() || (c.r <= 0 && c.g <= 0 && c.b <= 0)) return;
  const engine::Vec2 size{float(m_mask->width()), float(m_mask->height())};
  canvas.drawTextureBlended(*m_mask, {{0, 0}, size}, {m_maskOrigin, size}, engine::BlendMode::Add, c);
}

}  // namespace game
